/*
 * Shows the cursor picture in two ways: Draw blends a textured quad into the bound framebuffer,
 * and Composite blends the same pixels into a byte picture on the CPU. SetImage feeds both by
 * keeping a copy of the pixels beside the texture. Both subtract the hot spot from the position
 * and do nothing while the cursor is hidden. SetImage, Draw and the destructor need a current GL
 * context; Draw leaves its program, vertex array, viewport and disabled tests in place, so later
 * drawing must set its own.
 */
#include "render/device/device_cursor.h"

#include <epoxy/gl.h>

#include <string>

#include "render/device/gl_program.h"

namespace {

// Needs no vertex buffer: vertex ids 0 to 3 give the corners (0,0), (1,0), (0,1), (1,1) of a
// strip. uRect goes straight into gl_Position, so it is in clip space with its origin at the lower
// left. v is flipped because the picture's top row is stored first.
const char* kVertex = R"(#version 330 core
uniform vec4 uRect;  // x, y, width, height in GL window coordinates
out vec2 vUv;
void main() {
  vec2 c = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  vUv = vec2(c.x, 1.0 - c.y);
  gl_Position = vec4(uRect.xy + c * uRect.zw, 0.0, 1.0);
})";
const char* kFragment = R"(#version 330 core
uniform sampler2D uCursor;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = texture(uCursor, vUv); })";

}  // namespace

DeviceCursor::~DeviceCursor() {
  if (texture_) glDeleteTextures(1, &texture_);
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void DeviceCursor::SetImage(UINT hotX, UINT hotY, UINT width, UINT height,
                            const std::vector<BYTE>& pixels) {
  hotX_ = hotX;
  hotY_ = hotY;
  width_ = width;
  height_ = height;
  pixels_ = pixels;
  if (!texture_) glGenTextures(1, &texture_);
  glActiveTexture(GL_TEXTURE7);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void DeviceCursor::Draw(int targetWidth, int targetHeight, float scaleX, float scaleY) {
  if (!shown_ || !texture_ || targetWidth <= 0 || targetHeight <= 0) return;
  if (!programTried_) {  // once: a program that does not build is reported once
    programTried_ = true;
    std::string error;
    program_ = BuildGlProgram("cursor", kVertex, kFragment, &error);
    // A core profile refuses to draw without a vertex array object, even when no attribute is
    // read.
    if (program_) glGenVertexArrays(1, &vao_);
  }
  if (!program_) return;
  // Cursor rectangle in window pixels, top-left origin, then in GL's clip space.
  float left = (static_cast<float>(x_) - static_cast<float>(hotX_)) * scaleX;
  float top = (static_cast<float>(y_) - static_cast<float>(hotY_)) * scaleY;
  float w = static_cast<float>(width_) * scaleX, h = static_cast<float>(height_) * scaleY;
  // With a 640 x 480 target, scale 1 and a 32 x 32 cursor at (320, 240), cx is 0 and cw 0.1; cy is
  // 1 - 272/480*2 = -0.133 and ch 0.133, so the top edge lies at 0, mid-screen.
  float cx = left / targetWidth * 2 - 1, cw = w / targetWidth * 2;
  float cy = 1 - (top + h) / targetHeight * 2, ch = h / targetHeight * 2;
  glUseProgram(program_);
  glUniform4f(glGetUniformLocation(program_, "uRect"), cx, cy, cw, ch);
  glUniform1i(glGetUniformLocation(program_, "uCursor"), 7);
  glActiveTexture(GL_TEXTURE7);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vao_);
  glViewport(0, 0, targetWidth, targetHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBlendEquation(GL_FUNC_ADD);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisable(GL_BLEND);
}

void DeviceCursor::Composite(std::vector<BYTE>* bgra, UINT width, UINT height) const {
  if (!shown_ || pixels_.size() < static_cast<std::size_t>(width_) * height_ * 4 ||
      bgra->size() < static_cast<std::size_t>(width) * height * 4)
    return;
  // Signed, because the hot spot can push the corner left of or above the picture; such pixels are
  // skipped one by one below.
  const long left = static_cast<long>(x_) - static_cast<long>(hotX_);
  const long top = static_cast<long>(y_) - static_cast<long>(hotY_);
  for (UINT cy = 0; cy < height_; ++cy) {
    const long y = top + static_cast<long>(cy);
    if (y < 0 || y >= static_cast<long>(height)) continue;
    for (UINT cx = 0; cx < width_; ++cx) {
      const long x = left + static_cast<long>(cx);
      if (x < 0 || x >= static_cast<long>(width)) continue;
      const BYTE* c = &pixels_[(static_cast<std::size_t>(cy) * width_ + cx) * 4];
      BYTE* d = &(*bgra)[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4];
      const unsigned a = c[3];
      // Blends B, G and R and keeps the destination's alpha. Adding 127 rounds to nearest: 200
      // over 100 at alpha 128 is (25600 + 12700 + 127) / 255 = 150.
      for (int k = 0; k < 3; ++k)
        d[k] = static_cast<BYTE>((c[k] * a + d[k] * (255 - a) + 127) / 255);
    }
  }
}
