#include "star_codes.h"

#include <algorithm>
#include <cmath>

namespace cvbuild {

std::uint8_t StarMagCode(double vMag) {
  if (std::isnan(vMag)) return kNeverDrawnMagCode;
  // Codes 0..255 cover V -2.0..10.75; clamp before any integer conversion.
  const double v = std::clamp(vMag, -3.0, 12.0);
  const std::int64_t milli = std::llround(v * 1000.0);
  // (V + 2) x 20 = (milli + 2000) / 50: floor division, then the remainder
  // decides, halves going to the even neighbour.
  const std::int64_t n = milli + 2000;
  std::int64_t q = n >= 0 ? n / 50 : -((-n + 49) / 50);
  const std::int64_t r = n - q * 50;
  if (r > 25 || (r == 25 && (q % 2) != 0)) ++q;
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(q, 0, 255));
}

}  // namespace cvbuild
