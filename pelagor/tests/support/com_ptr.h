// A pointer that holds one reference on a device interface and gives it back when it
// goes away, so that a failing assertion leaks nothing and tests need no Release().
#pragma once

#include <cstddef>
#include <utility>

#include "render/device/d3d8.h"

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes over a reference the caller already holds (what a Create call hands out).
  explicit ComPtr(T* owned) : p_(owned) {}
  ComPtr(const ComPtr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~ComPtr() { reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  operator T*() const { return p_; }

  // Gives the held reference back; returns the count the interface reported (0 when
  // nothing was held), so a test can check that nothing else keeps the object.
  ULONG reset() {
    ULONG left = 0;
    if (p_) left = p_->Release();
    p_ = nullptr;
    return left;
  }
  // For out parameters: drops what is held and lets the call fill the pointer.
  T** out() {
    reset();
    return &p_;
  }

 private:
  T* p_ = nullptr;
};
