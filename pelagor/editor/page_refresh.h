// The refresh of a properties page from the object it shows: every `ms` while the page is
// shown, and the filled flag. The page writes into its own controls with the flag down, so
// that the controls' change signals are not taken as the user's edits (a control's handler
// acts only while Filled()).
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

class PageRefresh : public QObject {
 public:
  // fill writes the shown object's values into the page's controls.
  PageRefresh(QWidget* page, int ms, std::function<void()> fill);

  // Fills the controls now: the flag is down while fill runs and up after.
  void Run();
  // Puts the flag down until the next Run (the page is about to write into its controls).
  void Hold() { filled_ = false; }
  bool Filled() const { return filled_; }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;

  QTimer timer_;
  std::function<void()> fill_;
  bool filled_ = false;
};
