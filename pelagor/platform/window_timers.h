// Numbered repeating timers of a window, on Qt's precise timers. Setting a
// timer that runs restarts it with the new period and callback.
#pragma once

#include <functional>
#include <map>
#include <memory>

class QTimer;

class WindowTimers {
 public:
  WindowTimers();
  ~WindowTimers();
  WindowTimers(const WindowTimers&) = delete;
  WindowTimers& operator=(const WindowTimers&) = delete;

  void SetTimer(int id, int period_ms, std::function<void()> callback);
  void KillTimer(int id);
  bool IsRunning(int id) const;
  int PeriodOf(int id) const;  // 0 when the timer does not run

 private:
  std::map<int, std::unique_ptr<QTimer>> timers_;
};
