/*
 * Creates off-screen desktop OpenGL contexts on EGL, with no surface, and keeps track of the one a
 * thread uses. Create takes a display from a process-wide cache, looks for a config only where EGL
 * needs one, and gives each context its own serial. MakeCurrent writes that serial to a
 * thread-local mark that LastMadeCurrent compares without an EGL call; releasing or destroying the
 * context, or a report that another was made current, clears it.
 */
#include "render/device/egl_context.h"

#include <epoxy/egl.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

// Matches whole names only: a plain search would find EGL_EXT_platform inside
// EGL_EXT_platform_device. A null list counts as empty, and name must not be empty or the search
// would not advance.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  std::size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

EGLDisplay SoftwareDisplay() {
  // Without a display, EGL reports its client extensions, which say whether devices can be listed
  // at all.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(client, "EGL_EXT_device_enumeration") ||
      !HasExtension(client, "EGL_EXT_platform_device"))
    return EGL_NO_DISPLAY;
  EGLDeviceEXT devices[16];
  EGLint count = 0;
  if (!eglQueryDevicesEXT(16, devices, &count)) return EGL_NO_DISPLAY;
  for (EGLint i = 0; i < count; ++i) {
    const char* ext = eglQueryDeviceStringEXT(devices[i], EGL_EXTENSIONS);
    if (HasExtension(ext, "EGL_MESA_device_software"))
      return eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
  }
  return EGL_NO_DISPLAY;
}

EGLDisplay DefaultDisplay() {
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (HasExtension(client, "EGL_MESA_platform_surfaceless")) {
    EGLDisplay d =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d != EGL_NO_DISPLAY) return d;
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

// Displays are initialised once per process and kept: terminating one that another
// context still uses would break it.
EGLDisplay GetDisplay(bool software) {
  static std::mutex m;
  static EGLDisplay cached[2] = {EGL_NO_DISPLAY, EGL_NO_DISPLAY};
  static bool tried[2] = {false, false};
  std::lock_guard lock(m);
  int k = software ? 1 : 0;
  if (!tried[k]) {
    // Set before the attempt, so a failure is remembered too and later calls get EGL_NO_DISPLAY
    // without another try.
    tried[k] = true;
    EGLDisplay d = software ? SoftwareDisplay() : EGL_NO_DISPLAY;
    // Software is a preference: where no such device is found, the default display serves.
    if (d == EGL_NO_DISPLAY) d = DefaultDisplay();
    EGLint major = 0, minor = 0;
    if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) cached[k] = d;
  }
  return cached[k];
}

// The serial of the context this thread last made current through an EglContext (0: none
// or another one since). Serials are never reused, unlike addresses.
thread_local std::uint64_t t_madeCurrent = 0;
std::atomic<std::uint64_t> g_lastSerial{0};
}  // namespace

std::unique_ptr<EglContext> EglContext::Create(bool software, std::string* error) {
  EGLDisplay display = GetDisplay(software);
  if (display == EGL_NO_DISPLAY) {
    if (error) *error = "no EGL display";
    return nullptr;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    if (error) *error = "EGL has no desktop OpenGL";
    return nullptr;
  }
  // A null config is valid for eglCreateContext where either extension below is present.
  EGLConfig config = nullptr;
  const char* ext = eglQueryString(display, EGL_EXTENSIONS);
  if (!HasExtension(ext, "EGL_KHR_no_config_context") &&
      !HasExtension(ext, "EGL_MESA_configless_context")) {
    const EGLint want[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLint n = 0;
    if (!eglChooseConfig(display, want, &config, 1, &n) || n < 1) {
      if (error) *error = "no EGL config";
      return nullptr;
    }
  }
  const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                            3,
                            EGL_CONTEXT_MINOR_VERSION,
                            3,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                            EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attribs);
  if (context == EGL_NO_CONTEXT) {
    if (error) *error = "no GL 3.3 core context";
    return nullptr;
  }
  std::unique_ptr<EglContext> c(new EglContext);
  c->display_ = display;
  c->context_ = context;
  // The first serial is 1, which leaves 0 free to mean no context.
  c->serial_ = ++g_lastSerial;
  return c;
}

EglContext::~EglContext() {
  if (t_madeCurrent == serial_) t_madeCurrent = 0;
  if (context_) {
    // EGL puts off destroying a context that is still current, so it is released first.
    if (IsCurrent()) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
}

bool EglContext::MakeCurrent() {
  if (!IsCurrent()) {
    // The bound API is kept per thread, and this thread may not be the one that ran Create.
    eglBindAPI(EGL_OPENGL_API);
    if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) != EGL_TRUE)
      return false;
  }
  // Also written when the context was already current, for instance after OtherContextMadeCurrent
  // cleared the mark.
  t_madeCurrent = serial_;
  return true;
}

bool EglContext::LastMadeCurrent() const { return t_madeCurrent == serial_; }

void EglContext::OtherContextMadeCurrent() { t_madeCurrent = 0; }

bool EglContext::IsCurrent() const { return eglGetCurrentContext() == context_; }

void EglContext::ReleaseCurrent() {
  if (t_madeCurrent == serial_) t_madeCurrent = 0;
  if (IsCurrent()) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
