/*
 * An event filter on the page starts the timer on show and stops it on hide, and each tick goes
 * through Run.
 */
#include "editor/page_refresh.h"

#include <QEvent>
#include <QWidget>

PageRefresh::PageRefresh(QWidget* page, int ms, std::function<void()> fill)
    : fill_(std::move(fill)) {
  timer_.setInterval(ms);
  connect(&timer_, &QTimer::timeout, this, [this] { Run(); });
  page->installEventFilter(this);
}

void PageRefresh::Run() {
  filled_ = false;
  fill_();
  filled_ = true;
}

bool PageRefresh::eventFilter(QObject* watched, QEvent* event) {
  // Showing fills nothing by itself; the first tick comes one interval later.
  if (event->type() == QEvent::Show) timer_.start();
  if (event->type() == QEvent::Hide) timer_.stop();
  return QObject::eventFilter(watched, event);
}
