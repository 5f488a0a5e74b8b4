/*
 * Keeps one QTimer per id in a map, reusing it when the id is set again and destroying it on kill.
 */
#include "platform/window_timers.h"

#include <QTimer>

WindowTimers::WindowTimers() = default;
// Defined here because deleting through unique_ptr needs the complete QTimer, which the header
// only declares.
WindowTimers::~WindowTimers() = default;

void WindowTimers::SetTimer(int id, int period_ms, std::function<void()> callback) {
  auto& timer = timers_[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
  }
  // Drops the previous callback; otherwise a reused timer would run both old and new.
  timer->disconnect();
  QObject::connect(timer.get(), &QTimer::timeout, std::move(callback));
  timer->start(period_ms < 1 ? 1 : period_ms);
}

void WindowTimers::KillTimer(int id) { timers_.erase(id); }

bool WindowTimers::IsRunning(int id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive();
}

int WindowTimers::PeriodOf(int id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive() ? it->second->interval() : 0;
}
