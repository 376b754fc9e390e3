#include "star_codes.h"

#include <algorithm>
#include <cmath>

namespace cvbuild {

cv::RaCode StarRaCode(double raHours) {
  if (!std::isfinite(raHours)) return 0;
  double h = std::fmod(raHours, 24.0);
  if (h < 0) h += 24.0;
  auto code = static_cast<std::int32_t>(std::nearbyint(h * cv::kRaCodesPerHour));
  code %= cv::kRaCodeFullCircle;
  return static_cast<cv::RaCode>(code);
}

cv::DecCode StarDecCode(double decDeg) {
  if (!std::isfinite(decDeg)) return 0;
  const double c = std::clamp(std::nearbyint(decDeg * cv::kDecCodesPerDegree),
                              -static_cast<double>(cv::kDecCodeQuarter),
                              static_cast<double>(cv::kDecCodeQuarter));
  return static_cast<cv::DecCode>(c);
}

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
