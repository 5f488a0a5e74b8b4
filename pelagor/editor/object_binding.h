// A weak handle on an engine object for the editor's pages, panels and pickers: it
// follows the engine's destruction notice and drops the pointer (and tells its owner)
// when the object is destroyed, by Ctrl+Delete, a new scene, a load or anything else.
#pragma once

#include <array>
#include <functional>
#include <utility>

#include "engine/storage/object_notice.h"

template <class T>
class ObjectBinding {
 public:
  // on_unbind runs when the bound object is destroyed (not on Bind or Unbind).
  explicit ObjectBinding(std::function<void()> on_unbind = {}) : on_unbind_(std::move(on_unbind)) {}
  ~ObjectBinding() { Unbind(); }
  ObjectBinding(const ObjectBinding&) = delete;
  ObjectBinding& operator=(const ObjectBinding&) = delete;

  // Binds to the object (null unbinds).
  void Bind(T* object) {
    Unbind();
    if (!object) return;
    object_ = object;
    keys_ = ObjectKeysOf(object);
    listener_ = AddObjectNoticeListener([this](const void* gone) { OnGone(gone); });
  }
  void Unbind() {
    if (listener_) RemoveObjectNoticeListener(listener_);
    listener_ = 0;
    object_ = nullptr;
    keys_ = {};
  }
  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  void OnGone(const void* gone) {
    bool match = false;
    for (const void* key : keys_) match = match || (key && key == gone);
    if (!match) return;
    Unbind();
    if (on_unbind_) on_unbind_();
  }

  T* object_ = nullptr;
  std::array<const void*, 4> keys_{};
  int listener_ = 0;
  std::function<void()> on_unbind_;
};
