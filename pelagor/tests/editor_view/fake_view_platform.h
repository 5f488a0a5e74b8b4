// A window system for the navigation tests: a cursor on a 1280 x 1024 screen, and a log of
// what the navigation asked of it.
#pragma once

#include <string>
#include <vector>

#include "editor/view_3d_navigation.h"

class FakeViewPlatform : public ViewPlatform {
 public:
  void CursorPos(int* x, int* y) override {
    *x = cursor_x;
    *y = cursor_y;
  }
  void SetCursorPos(int x, int y) override {
    cursor_x = x;
    cursor_y = y;
  }
  void ScreenSize(int* width, int* height) override {
    *width = 1280;
    *height = 1024;
  }
  void HideCursorShape() override { calls.push_back("hide shape"); }
  void RestoreCursorShape() override { calls.push_back("restore shape"); }
  void ShowCursor(bool show) override { calls.push_back(show ? "show" : "unshow"); }
  void RunRecentreTimer(bool run) override { calls.push_back(run ? "timer on" : "timer off"); }
  void CaptureMouse(bool on) override { calls.push_back(on ? "capture" : "release"); }
  void FocusView() override { ++focused; }
  bool CapsLock() override { return caps_lock; }

  int cursor_x = 640;
  int cursor_y = 512;
  bool caps_lock = false;
  int focused = 0;
  std::vector<std::string> calls;
};
