// CColorFieldWnd: the colour picker's HSL window: a hue-by-saturation field, a lightness
// bar at its right and a preview strip of the current colour along the bottom.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "editor/color_picker_hsl.h"

class CColorFieldWnd : public QWidget {
  Q_OBJECT
 public:
  using Callback = std::function<void(WinColor color, void* user)>;
  static constexpr int kStripHeight = 20;

  explicit CColorFieldWnd(QWidget* parent = nullptr);

  void SetColor(WinColor color);
  HslColor GetHsl() const { return hsl_; }
  WinColor Color() const { return color_; }
  void SetBarWidth(int width) { bar_width_ = width; }
  void SetClickCallback(Callback fn, void* user) {
    click_ = std::move(fn);
    click_user_ = user;
  }
  void SetDragCallback(Callback fn, void* user) {
    drag_ = std::move(fn);
    drag_user_ = user;
  }
  // Runs the drag callback with the current colour (the picker's alpha changes).
  void RunDragCallback();

  int FieldWidth() const { return field_width_; }
  int FieldHeight() const { return field_height_; }
  QPoint Marker() const { return marker_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum DragMode { kDragBar = 1, kDragField = 2, kDragNone = 3 };
  void BuildImages();
  void PickField(int x, int y);

  HslColor hsl_;
  WinColor color_ = 0;
  int bar_width_ = 20;
  int field_width_ = 0;
  int field_height_ = 0;
  QPoint marker_;
  int drag_mode_ = kDragNone;
  QImage field_image_;
  QImage bar_image_;
  bool field_stale_ = true;
  bool bar_stale_ = true;
  Callback click_;
  void* click_user_ = nullptr;
  Callback drag_;
  void* drag_user_ = nullptr;
};
