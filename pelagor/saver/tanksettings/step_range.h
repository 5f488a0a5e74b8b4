// The adjustment rule of the saver's preset keys: a stepped value replaces the value only
// inside the range; a value left outside it (as one read from the settings file can be)
// becomes the reset value.
#pragma once

struct StepRange {
  float low, high;
  bool open;  // both ends excluded
  float reset;

  bool Inside(float v) const { return open ? v > low && v < high : v >= low && v <= high; }
  void Step(float& value, float step) const {
    const float v = value + step;
    if (Inside(v)) value = v;
    if (!Inside(value)) value = reset;
  }
};
