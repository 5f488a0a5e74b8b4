// A page's colour swatch: a frame filled with the colour a getter gives (packed RGB), and
// a click that opens the colour picker on it.
#pragma once

#include <QFrame>
#include <cstdint>
#include <functional>

class CColorSwatch : public QFrame {
  Q_OBJECT
 public:
  CColorSwatch(int id, std::function<std::uint32_t()> rgb, QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::function<std::uint32_t()> rgb_;
};
