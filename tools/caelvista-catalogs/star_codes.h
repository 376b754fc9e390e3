// The star magnitude code held by the star drawing records (YBSC1.CVA,
// SAO1.CVA). Positions are coded by RaHoursToCode/DecDegreesToCode (sky_common.h).
#pragma once

#include <cstdint>

#include "common/sky_codes.h"

namespace cvbuild {

// Magnitude code of a record that is never drawn: 10.75, above any magnitude
// limit the program allows.
inline constexpr std::uint8_t kNeverDrawnMagCode = 255;

// Star magnitude code: nearest((V + 2) x 20), halves to even, clamped to
// 0..255. The magnitude is first taken to the nearest millimagnitude, so a
// value given in thousandths rounds exactly (V 1.025 -> 60.5 -> 60). NaN
// gives 255.
std::uint8_t StarMagCode(double vMag);

}  // namespace cvbuild
