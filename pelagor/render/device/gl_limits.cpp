/*
 * Measures the GL implementation once per process through a temporary off-screen context and keeps
 * the answers in a function-local static, which later calls return untouched.
 */
#include "render/device/gl_limits.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <mutex>

#include "render/device/egl_context.h"

const GlLimits& GetGlLimits() {
  static GlLimits limits;
  static std::once_flag once;
  std::call_once(once, [] {
    // Whatever EGL context the caller has current is put back afterwards.
    EGLDisplay display = eglGetCurrentDisplay();
    EGLContext previous = eglGetCurrentContext();
    EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
    struct Restore {
      EGLDisplay d;
      EGLContext c;
      EGLSurface dr, rd;
      // Runs on any exit from the lambda, after ctx, declared later, is destroyed.
      ~Restore() {
        if (c != EGL_NO_CONTEXT) eglMakeCurrent(d, dr, rd, c);
      }
    } restore{display, previous, draw, read};
    std::unique_ptr<EglContext> ctx = EglContext::Create(false, nullptr);
    // Returning early still uses up the once_flag: a failed probe is not retried and the defaults
    // stay.
    if (!ctx || !ctx->MakeCurrent()) return;
    limits.available = true;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limits.maxTextureSize);
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &limits.maxCubeSize);
    glGetIntegerv(GL_MAX_SAMPLES, &limits.maxSamples);
    limits.clipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    ctx->ReleaseCurrent();
  });
  return limits;
}
