// Integer sky codes used by the catalogues, the chart centre and the
// projection, and every conversion between them and hours, degrees and
// radians. The name of a conversion says how it rounds:
//   Truncated  toward zero (a plain cast);
//   Nearest    to the nearest code, halves to the even neighbour (NearestInt);
//   HalfAway   to the nearest code, halves away from zero (std::lround);
// and what it does with a code outside the circle or past a pole:
//   Wrapped    right ascension brought into 0..65519 (24 h is 0);
//   Clamped    held in range (declination -32760..+32760, for right
//              ascension 0..65519, so that 24 h gives 65519);
//   neither    the code as it falls, possibly outside the range of the type.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "common/nearest_int.h"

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

// --- From codes (exact: no rounding) -----------------------------------------

constexpr double HoursFromRaCode(std::int32_t code) { return code / kRaCodesPerHour; }
constexpr double DegreesFromDecCode(std::int32_t code) { return code / kDecCodesPerDegree; }
// Radians: pi per 32760 right-ascension codes (12 h), pi per 65520
// declination codes (180 degrees).
constexpr double RadiansFromRaCode(std::int32_t code) { return code * std::numbers::pi / 32760.0; }
constexpr double RadiansFromDecCode(std::int32_t code) { return code * std::numbers::pi / 65520.0; }
// Whole degrees of a declination code, truncated toward zero (-364..364 give 0
// and +-1 only from +-364 on).
constexpr std::int32_t WholeDegreesOfDecCode(std::int32_t code) { return code / 364; }

// --- From whole hours and degrees (exact) ------------------------------------

constexpr std::int32_t RaCodeOfWholeHours(std::int32_t hours) { return hours * 2730; }
constexpr std::int32_t DecCodeOfWholeDegrees(std::int32_t degrees) { return degrees * 364; }

// --- Codes brought into range ------------------------------------------------

// Any right-ascension code into 0..65519 (whole turns removed).
constexpr RaCode WrapRaCode(std::int64_t code) {
  code %= kRaCodeFullCircle;
  return static_cast<RaCode>(code < 0 ? code + kRaCodeFullCircle : code);
}
// Any declination code held in -32760..+32760.
constexpr DecCode ClampDecCode(std::int64_t code) {
  return static_cast<DecCode>(code < -kDecCodeQuarter
                                  ? -kDecCodeQuarter
                                  : (code > kDecCodeQuarter ? kDecCodeQuarter : code));
}

// --- Truncated ---------------------------------------------------------------

// hours x 2730 and degrees x 364 truncated toward zero. The value must fit an
// int32 (finite, |hours| < 786000, |degrees| < 5.8 million).
constexpr std::int32_t RaCodeTruncated(double hours) {
  return static_cast<std::int32_t>(hours * kRaCodesPerHour);
}
constexpr std::int32_t DecCodeTruncated(double degrees) {
  return static_cast<std::int32_t>(degrees * kDecCodesPerDegree);
}
// Truncated, then held in 0..65519 (24 h and more give 65519, negative hours
// and NaN give 0).
constexpr RaCode RaCodeTruncatedClamped(double hours) {
  const double x = hours * kRaCodesPerHour;
  if (!(x > 0.0)) return 0;
  if (x >= kRaCodeFullCircle - 1) return kRaCodeFullCircle - 1;
  return static_cast<RaCode>(x);
}
// Truncated, then held in -32760..+32760 (NaN gives 0).
constexpr DecCode DecCodeTruncatedClamped(double degrees) {
  const double x = degrees * kDecCodesPerDegree;
  if (!(x == x)) return 0;
  if (x <= -kDecCodeQuarter) return -kDecCodeQuarter;
  if (x >= kDecCodeQuarter) return kDecCodeQuarter;
  return static_cast<DecCode>(x);
}

// --- Nearest (halves to even) --------------------------------------------------

// nearest(hours x 2730), nearest(degrees x 364) as NearestInt gives them:
// clamped into +-2^30, NaN gives 0; no wrap, no clamp at the poles.
inline std::int32_t RaCodeNearest(double hours) { return NearestInt(hours * kRaCodesPerHour); }
inline std::int32_t DecCodeNearest(double degrees) {
  return NearestInt(degrees * kDecCodesPerDegree);
}
// nearest(hours x 2730) wrapped into 0..65519 (24 h and -24 h are 0).
inline RaCode RaCodeNearestWrapped(double hours) { return WrapRaCode(RaCodeNearest(hours)); }
// nearest(degrees x 364) held in -32760..+32760.
inline DecCode DecCodeNearestClamped(double degrees) {
  return ClampDecCode(DecCodeNearest(degrees));
}
// The same from radians: nearest(radians x 32760 / pi) wrapped, and
// nearest(radians x 65520 / pi) held at the poles.
inline RaCode RaCodeNearestWrappedFromRadians(double radians) {
  return WrapRaCode(NearestInt(radians * 32760.0 / std::numbers::pi));
}
inline DecCode DecCodeNearestClampedFromRadians(double radians) {
  return ClampDecCode(NearestInt(radians * 65520.0 / std::numbers::pi));
}

// --- Half away from zero --------------------------------------------------------

// lround(hours x 2730), lround(degrees x 364); a product that is NaN or
// infinite gives 0.
inline long RaCodeHalfAway(double hours) {
  const double x = hours * kRaCodesPerHour;
  return std::isfinite(x) ? std::lround(x) : 0;
}
inline long DecCodeHalfAway(double degrees) {
  const double x = degrees * kDecCodesPerDegree;
  return std::isfinite(x) ? std::lround(x) : 0;
}
// lround(hours x 2730) wrapped into 0..65519.
inline RaCode RaCodeHalfAwayWrapped(double hours) { return WrapRaCode(RaCodeHalfAway(hours)); }
// lround(degrees x 364) held in -32760..+32760.
inline DecCode DecCodeHalfAwayClamped(double degrees) {
  return ClampDecCode(DecCodeHalfAway(degrees));
}

}  // namespace cv
