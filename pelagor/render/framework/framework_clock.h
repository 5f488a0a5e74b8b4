// The framework clock: application time that can be stopped, started and stepped,
// read in seconds. The time source is injectable so that frames can be stepped
// without waiting.
#pragma once

#include <memory>

namespace framework {

// A monotonic time source in seconds.
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual double Now() = 0;
};

// The steady system clock, counted from the moment the source was made (so that
// times stay small enough for float seconds).
class SteadyTimeSource : public TimeSource {
 public:
  SteadyTimeSource();
  double Now() override;

 private:
  double origin_;
};

// A time source that moves only when told to (tests, recorded runs).
class ManualTimeSource : public TimeSource {
 public:
  double Now() override { return now_; }
  void Set(double seconds) { now_ = seconds; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

class FrameworkClock {
 public:
  // One step of Advance while the clock is stopped.
  static constexpr double kStepSeconds = 0.1;

  explicit FrameworkClock(std::shared_ptr<TimeSource> source = nullptr);

  void SetSource(std::shared_ptr<TimeSource> source);
  TimeSource& Source() { return *source_; }

  // Application time starts again at 0; a stopped clock stays stopped.
  void Reset();
  void Start();
  void Stop();
  // Moves a stopped clock one step forward.
  void Advance();
  bool IsStopped() const { return stopped_; }

  float AbsoluteTime();
  float AppTime();
  // Seconds since the previous call (0 while stopped, except after Advance).
  float ElapsedTime();

 private:
  double Current();

  std::shared_ptr<TimeSource> source_;
  bool stopped_ = false;
  double base_ = 0.0;
  double stopTime_ = 0.0;
  double lastElapsed_ = 0.0;
};

}  // namespace framework
