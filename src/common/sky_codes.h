// Integer sky codes used by the catalogues, the chart centre and the projection.
#pragma once

#include <cstdint>

namespace cv {

// Right ascension in 1/2730 hour; 65520 = 24 h.
using RaCode = std::uint16_t;
// Declination in 1/364 degree; +/-32760 = +/-90 degrees.
using DecCode = std::int16_t;
// Angle in 1/182 degree; 65520 per turn.
using AngleCode = std::uint16_t;

inline constexpr double kRaCodesPerHour = 2730.0;
inline constexpr double kDecCodesPerDegree = 364.0;
inline constexpr double kAngleCodesPerDegree = 182.0;
inline constexpr std::int32_t kRaCodeFullCircle = 65520;
inline constexpr std::int32_t kDecCodeQuarter = 32760;

}  // namespace cv
