// Conversions from catalogue values to the sky codes and the star magnitude
// code held by the star drawing records (YBSC1.CVA, SAO1.CVA).
#pragma once

#include <cstdint>

#include "common/sky_codes.h"

namespace cvbuild {

// Magnitude code of a record that is never drawn: 10.75, above any magnitude
// limit the program allows.
inline constexpr std::uint8_t kNeverDrawnMagCode = 255;

// Right ascension (hours, any value) -> RaCode: nearest 1/2730 h, halves to
// even, reduced into 0..65519 (24 h wraps to 0). Non-finite input gives 0.
cv::RaCode StarRaCode(double raHours);
// Declination (degrees) -> DecCode: nearest 1/364 degree, halves to even,
// held to -32760..+32760. Non-finite input gives 0.
cv::DecCode StarDecCode(double decDeg);
// Star magnitude code: nearest((V + 2) x 20), halves to even, clamped to
// 0..255. The magnitude is first taken to the nearest millimagnitude, so a
// value given in thousandths rounds exactly (V 1.025 -> 60.5 -> 60). NaN
// gives 255.
std::uint8_t StarMagCode(double vMag);

}  // namespace cvbuild
