// Conversions of float frame arguments and key times to int32 frame numbers without
// overflow: the integer part (truncation), held inside the int32 range; NaN gives 0.
#pragma once

#include <cmath>
#include <cstdint>

namespace pelagor::storage {

inline std::int32_t TruncToFrame(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(value);
}

inline std::int32_t ClampToFrame(std::int64_t value) {
  if (value > 2147483647) return 2147483647;
  if (value < -2147483647 - 1) return -2147483647 - 1;
  return static_cast<std::int32_t>(value);
}

}  // namespace pelagor::storage
