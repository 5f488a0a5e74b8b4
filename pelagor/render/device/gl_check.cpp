/*
 * Reads GL's error flags and passes them to a replaceable handler, or turns them into a result
 * code for an allocation. BeginGlAllocation reports older errors first, so that EndGlAllocation
 * judges only the calls in between.
 */
#include "render/device/gl_check.h"

#include <epoxy/gl.h>

#include <atomic>
#include <cstdio>

namespace {

void PrintGlError(const char* where, unsigned error) {
  std::fprintf(stderr, "device: GL error 0x%04x in %s\n", error, where);
}

std::atomic<GlErrorHandler> g_handler{PrintGlError};
std::atomic<bool> g_simulateOutOfMemory{false};

// GL keeps one flag per kind of error: a handful of reads clears them all.
constexpr int kMaxErrorFlags = 8;

}  // namespace

GlErrorHandler SetGlErrorHandler(GlErrorHandler handler) {
  // Null brings back the printing handler; the previous one is returned.
  return g_handler.exchange(handler ? handler : PrintGlError);
}

void ReportGlErrors(const char* where) {
  for (int i = 0; i < kMaxErrorFlags; ++i) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return;
    g_handler.load()(where, e);
  }
}

void BeginGlAllocation(const char* where) { ReportGlErrors(where); }

HRESULT EndGlAllocation(const char* where) {
  // The exchange uses up the simulated failure, so only one allocation sees it.
  bool outOfMemory = g_simulateOutOfMemory.exchange(false);
  bool other = false;
  for (int i = 0; i < kMaxErrorFlags; ++i) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    if (e == GL_OUT_OF_MEMORY) {
      outOfMemory = true;
    } else {
      g_handler.load()(where, e);
      other = true;
    }
  }
  // Running out of memory outranks other errors, which the handler has already received.
  if (outOfMemory) return D3DERR_OUTOFVIDEOMEMORY;
  return other ? D3DERR_INVALIDCALL : D3D_OK;
}

void SimulateGlOutOfMemoryOnce() { g_simulateOutOfMemory = true; }
