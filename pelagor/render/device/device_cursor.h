// The device cursor: an A8R8G8B8 picture drawn over the presented image at the cursor
// position while it is shown.
#pragma once

#include <vector>

#include "render/device/d3d8_records.h"

class DeviceCursor {
 public:
  DeviceCursor() = default;
  ~DeviceCursor();  // needs the device's context current
  DeviceCursor(const DeviceCursor&) = delete;
  DeviceCursor& operator=(const DeviceCursor&) = delete;

  // pixels: width x height A8R8G8B8, top row first.
  void SetImage(UINT hotX, UINT hotY, UINT width, UINT height, const std::vector<BYTE>& pixels);
  void SetPosition(int x, int y) {
    x_ = x;
    y_ = y;
  }
  bool Show(bool show) {
    bool old = shown_;
    shown_ = show;
    return old;
  }
  // Draws into the bound draw framebuffer of the given size; back-buffer coordinates
  // are scaled by scaleX/scaleY. Draws nothing when its program could not be built
  // (reported once, on the first draw).
  void Draw(int targetWidth, int targetHeight, float scaleX, float scaleY);
  // Blends the cursor, while it is shown, into a back-buffer-sized B, G, R, A picture
  // (top row first); for windows drawn without the device's context.
  void Composite(std::vector<BYTE>* bgra, UINT width, UINT height) const;

 private:
  bool shown_ = false;
  int x_ = 0, y_ = 0;
  UINT hotX_ = 0, hotY_ = 0, width_ = 0, height_ = 0;
  std::vector<BYTE> pixels_;  // the image, A8R8G8B8 top row first
  unsigned texture_ = 0, program_ = 0, vao_ = 0;
  bool programTried_ = false;
};
