// The saver's own window, "Screen Saver": full screen, borderless and above every other
// window, the cursor hidden (or, given a window to live in, a child filling that window). Its
// keys, buttons, mouse moves and close requests go to the saver's input rules, and its timer
// (every 5 ms) moves the camera sway and lets the mouse-move score decay. The render framework
// swallows close requests of its render window; this window takes its own first, through an
// application-wide filter.
#pragma once

#include <QTimer>

#include "saver/app/camera_sway.h"
#include "saver/app/gl_render_widget.h"
#include "saver/app/saver_keys.h"
#include "saver/app/saver_sway_host.h"

class QKeyEvent;

// The virtual-key code of a key event (vk::kOther for keys of no meaning to the saver).
int SaverVirtualKey(const QKeyEvent& event);

class SaverWindow : public GlRenderWidget {
 public:
  static constexpr const char* kTitle = "Screen Saver";

  // Given a window of the display (its number, not 0) the saver lives inside it; else it
  // takes the whole screen.
  explicit SaverWindow(unsigned long parent = 0);
  ~SaverWindow() override;

  // Places the window (at the screen's or the parent's size) and shows it on top.
  void ShowSaver();

  const SaverKeys& Keys() const { return keys_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void Tick();

  unsigned long parent_id_ = 0;
  QWindow* parent_window_ = nullptr;
  SaverKeys keys_;
  SaverFrameTimer sway_;
  SaverSwayHost sway_host_;
  QTimer timer_;
};
