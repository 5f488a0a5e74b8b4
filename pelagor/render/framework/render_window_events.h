// Turns the Qt events of a render window into the framework's window messages:
// size changes, minimising and hiding, activation, painting, closing, the
// context menu and mouse moves.
#pragma once

#include <QObject>

class CRenderFramework;

namespace framework {

class RenderWindowEvents : public QObject {
  Q_OBJECT

 public:
  explicit RenderWindowEvents(CRenderFramework& framework);

  // Starts watching a window (it may be watched already).
  void Watch(QWidget* window);
  // While set, size changes the framework makes itself are not reported as moves.
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  bool Quiet() const { return quiet_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CRenderFramework& framework_;
  bool quiet_ = false;
};

// The window the framework makes when the program gives it none: "D3D Window",
// black, without a frame, over the whole screen, titled with the window title.
QWidget* CreateD3DWindow(const std::string& title);

}  // namespace framework
