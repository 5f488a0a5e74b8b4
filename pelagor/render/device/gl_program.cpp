/*
 * Builds a GLSL program as a chain of compile vertex, compile fragment and link, where each step
 * runs only if the one before gave a non-zero name. The failing step writes its message through
 * the error pointer, which must not be null, and 0 travels back to the caller. Shader objects are
 * deleted on both paths, so only a linked program outlives the call.
 */
#include "render/device/gl_program.h"

#include <epoxy/gl.h>

#include "render/device/device_log.h"

namespace {

// A shader's or a program's info log (the driver's words on a failed compile or link).
std::string InfoLog(GLuint object, PFNGLGETSHADERIVPROC getIv,
                    PFNGLGETSHADERINFOLOGPROC getLog) {
  GLint length = 0;
  getIv(object, GL_INFO_LOG_LENGTH, &length);
  if (length <= 0) return {};
  std::string log(static_cast<std::size_t>(length), '\0');
  getLog(object, length, nullptr, log.data());
  // GL counts the terminating NUL in the length, so a log of "abc" arrives as 4 characters and is
  // cut to 3.
  log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
  return log;
}

GLuint Compile(GLenum type, const std::string& source, std::string* error) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    *error = std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") +
             InfoLog(shader, glGetShaderiv, glGetShaderInfoLog) + "\n" + source;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint Link(GLuint vs, GLuint fs, std::string* error) {
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // A linked program no longer needs its shaders; once detached, they are freed as soon as
  // BuildGlProgram deletes them.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    *error = "link: " + InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace

unsigned BuildGlProgram(const char* name, const std::string& vertexSource,
                        const std::string& fragmentSource, std::string* error) {
  GLuint program = 0;
  if (GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error)) {
    if (GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error)) {
      program = Link(vs, fs, error);
      glDeleteShader(fs);
    }
    glDeleteShader(vs);
  }
  if (!program) qCWarning(lcDevice, "%s shader build failed: %s", name, error->c_str());
  return program;
}
