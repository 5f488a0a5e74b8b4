// The small preview that a display-settings window embeds: a 160 x 120 child window titled
// "2" at the top left of the given window, drawn with GL. Its loop ends after 15 seconds, when
// the given window goes away, or when the program is asked to end; destroying the preview
// asks the program to end.
#pragma once

#include <QWidget>
#include <functional>

#include "saver/app/gl_render_widget.h"

class QWindow;

class PreviewWindow : public GlRenderWidget {
 public:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;
  static constexpr int kLoopMs = 15000;
  static constexpr int kFrameMs = 7;
  static constexpr const char* kTitle = "2";

  // The parent is a native window of the display (its number after "/p").
  explicit PreviewWindow(unsigned long parent);
  ~PreviewWindow() override;

  // False once the parent window is gone (or there never was one).
  bool ParentExists() const;

  // Shows the preview and runs its loop, drawing a frame every 7 ms, until one of the ends
  // above. Returns how the loop ended.
  enum class End { kTimeUp, kParentGone, kExit };
  End Run(const std::function<void()>& draw_frame);

 private:
  unsigned long parent_id_;
  QWindow* parent_ = nullptr;
};
