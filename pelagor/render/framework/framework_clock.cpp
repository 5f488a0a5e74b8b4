/*
 * Turns the seconds of a TimeSource into application time that can stand still. Time is the
 * current reading less base_, and the reading freezes at stopTime_ while stopped.
 */
#include "render/framework/framework_clock.h"

#include <chrono>

namespace framework {

namespace {
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SteadyTimeSource::SteadyTimeSource() : origin_(SteadySeconds()) {}

double SteadyTimeSource::Now() { return SteadySeconds() - origin_; }

FrameworkClock::FrameworkClock(std::shared_ptr<TimeSource> source) { SetSource(std::move(source)); }

void FrameworkClock::SetSource(std::shared_ptr<TimeSource> source) {
  // A null source selects the steady clock. All marks are taken from the new source, since
  // readings of two sources need not share an origin.
  source_ = source ? std::move(source) : std::make_shared<SteadyTimeSource>();
  const double now = source_->Now();
  base_ = now;
  lastElapsed_ = now;
  stopTime_ = now;
}

double FrameworkClock::Current() { return stopped_ ? stopTime_ : source_->Now(); }

void FrameworkClock::Reset() {
  const double now = Current();
  base_ = now;
  lastElapsed_ = now;
}

void FrameworkClock::Start() {
  const double now = source_->Now();
  // The pause is added to base_: with base_ 1, stopped at 5 and started at 8, base_ becomes 4 and
  // application time goes on from 4.
  if (stopped_) base_ += now - stopTime_;
  stopped_ = false;
  lastElapsed_ = now;
}

void FrameworkClock::Stop() {
  if (stopped_) return;
  const double now = source_->Now();
  stopTime_ = now;
  lastElapsed_ = now;
  stopped_ = true;
}

void FrameworkClock::Advance() {
  if (stopped_) stopTime_ += kStepSeconds;
}

float FrameworkClock::AbsoluteTime() { return static_cast<float>(source_->Now()); }

float FrameworkClock::AppTime() { return static_cast<float>(Current() - base_); }

float FrameworkClock::ElapsedTime() {
  const double now = Current();
  const double elapsed = now - lastElapsed_;
  lastElapsed_ = now;
  return static_cast<float>(elapsed);
}

}  // namespace framework
