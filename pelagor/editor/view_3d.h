// C3DViewDlg: the editor's 3D view (template 131, no controls), the window the device
// draws into in windowed mode. Its keys and mouse moves go to the navigation; resizing it
// resizes the device's back buffer. One view exists; it lives as long as the main frame.
#pragma once

#include <QEvent>
#include <functional>

#include "editor/view_3d_navigation.h"
#include "saver/app/gl_render_widget.h"

class QKeyEvent;

class C3DViewDlg : public GlRenderWidget {
 public:
  static constexpr int kTemplate = 131;

  explicit C3DViewDlg(QWidget* parent = nullptr);
  ~C3DViewDlg() override;

  // The navigation for one message of the view, of the view host or of the fullscreen
  // window; false (the base result: nothing translated) in every case.
  bool PreTranslateMessage(QEvent* event);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The view takes its keys and buttons itself: none goes on to the host as well.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

// The one view (null before it is made and after it is gone).
C3DViewDlg* The3DView();

// The process-wide navigation of the view, on the window system's cursor and screen.
ViewNavigation& TheViewNavigation();

// The virtual key of a key message: arrows, digits, letters, Caps Lock and the numeric
// keypad's digits, +, - and decimal point; 0 for any other key.
int VirtualKeyOf(const QKeyEvent& event);

// What resizing sets the device's back buffer with; by default the render framework's
// ResizeBackBuffer (tests put their own).
std::function<void(int width, int height)>& BackBufferResizer();
