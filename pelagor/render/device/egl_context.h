// An off-screen GL 3.3 core context on EGL (Mesa's surfaceless platform, or the
// software device for the reference rasteriser). Drawing goes into framebuffer objects.
#pragma once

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

 private:
  EglContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
};
