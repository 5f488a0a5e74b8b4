// CViewHostWnd: the main frame's client window (id 0xE900), a sunken frame that holds the
// 3D view as its only child and keeps it at a 4:3 shape, centred. The host's own keys and
// mouse moves reach the view's navigation too.
#pragma once

#include <QFrame>
#include <QPointer>

class C3DViewDlg;
struct FrameWindowMakers;

// The view's size for a host window of width x height: the largest 4:3 rectangle in it
// (at least 40 x 30), times 0.98, truncated.
struct ViewSize {
  int width = 0;
  int height = 0;
};
ViewSize ViewSizeForHost(int width, int height);

class CViewHostWnd : public QFrame {
 public:
  static constexpr int kId = 0xE900;

  explicit CViewHostWnd(QWidget* parent = nullptr);

  // Makes the 3D view inside the host (once).
  C3DViewDlg* Create3DView();
  C3DViewDlg* View() const;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();

  QPointer<C3DViewDlg> view_;
};

// The frame's makers of the view host and the 3D view.
void AddViewMakers(FrameWindowMakers& makers);
