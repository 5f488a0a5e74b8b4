#pragma once
// A percentage gauge: a bar filled by progress / maximum with the percentage written on it.
// A maximum of 0 shows an empty bar at 0%.
#include <QColor>
#include <QWidget>

namespace kelvbook {

class TCGauge : public QWidget {
  Q_OBJECT
 public:
  explicit TCGauge(const QString& name, QWidget* parent = nullptr);
  void set_maximum(long long maximum);
  void set_progress(long long progress);
  long long maximum() const { return maximum_; }
  long long progress() const { return progress_; }
  int percent() const;
  void set_fore_color(const QColor& c);
  QColor fore_color() const { return fore_; }
  QSize sizeHint() const override { return {150, 18}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  long long maximum_ = 100;
  long long progress_ = 0;
  QColor fore_{0, 0, 128};
};

// A bar painted with a horizontal colour gradient over its filled part (value / maximum).
// A maximum of 0 shows an empty bar.
class gradient_bar : public QWidget {
  Q_OBJECT
 public:
  explicit gradient_bar(const QString& name, QWidget* parent = nullptr);
  void set_colors(const QColor& start, const QColor& end);
  QColor start_color() const { return start_; }
  QColor end_color() const { return end_; }
  // The value on a scale of 0 to 100 (the samples of the options dialog).
  void set_position(int percent);
  void set_maximum(long long maximum);
  void set_value(long long value);
  long long maximum() const { return maximum_; }
  long long value() const { return value_; }
  QSize sizeHint() const override { return {150, 16}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor start_{0, 128, 0};
  QColor end_{128, 255, 128};
  long long maximum_ = 100;
  long long value_ = 0;
};

}  // namespace kelvbook
