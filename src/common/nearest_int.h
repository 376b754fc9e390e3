// Rounding of a real number to the nearest integer the way the chart rounds
// every coordinate and pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cv {

// nearest(v) with halves to the even neighbour (the default floating-point
// rounding), clamped into +-2^30 first; NaN gives 0.
inline std::int32_t NearestInt(double v) {
  if (!(v == v)) return 0;
  v = std::clamp(v, -1073741824.0, 1073741824.0);
  return static_cast<std::int32_t>(std::nearbyint(v));
}

}  // namespace cv
