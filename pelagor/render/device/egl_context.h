// An off-screen GL 3.3 core context on EGL (Mesa's surfaceless platform, or the
// software device for the reference rasteriser). Drawing goes into framebuffer objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class EglContext {
 public:
  // software: ask for the software rasteriser where EGL can name it.
  static std::unique_ptr<EglContext> Create(bool software, std::string* error);
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  bool MakeCurrent();
  bool IsCurrent() const;
  void ReleaseCurrent();
  // This context is the last one this thread made current through MakeCurrent, and no
  // other context was made current since by a call that told OtherContextMadeCurrent. It
  // asks EGL nothing (each EGL call costs a system call), so it is only as good as the
  // callers' word that nothing else switched the thread's context.
  bool LastMadeCurrent() const;
  // Another (not EGL-managed here) context was made current on this thread.
  static void OtherContextMadeCurrent();

 private:
  EglContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  std::uint64_t serial_ = 0;
};
