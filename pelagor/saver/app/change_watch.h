// Tells of every input and window change in the program: the editor draws its view after one,
// and keeps its last frame while nothing changes.
#pragma once

#include <QObject>
#include <functional>

class QEvent;

class ChangeWatch : public QObject {
 public:
  // Watches every object of the application until destroyed.
  explicit ChangeWatch(std::function<void()> changed);
  ~ChangeWatch() override;

  // The kinds of event after which the view may look different.
  static bool IsChange(const QEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> changed_;
};
