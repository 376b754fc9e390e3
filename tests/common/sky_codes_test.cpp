/*
 * Checks the conversion of right ascension in hours and declination in degrees to integer codes,
 * at 2730 codes per hour (65520 per turn) and 364 per degree (32760 per quarter), and back again.
 * Each conversion comes in three roundings: truncation toward zero, nearest with ties to the even
 * code, and half away from zero. The plain forms keep codes beyond the range. The wrapped forms
 * fold right ascension into 0..65519, and the clamped forms hold declination to ±32760.
 * Conversions from codes back to hours, degrees and radians, and helpers for whole units, wrapping
 * and clamping, are checked last.
 */
#include "common/sky_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace cv {
namespace {

// NaN and infinity probe what each rounding does with values that have no code.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// 23 h 59 m 59.9 s = 23.99997222 h: 65519.924 codes.
constexpr double kLastTenth = 23.0 + 59.0 / 60.0 + 59.9 / 3600.0;

// Expected codes worked out by hand: hours x 2730 and degrees x 364, then the
// rounding the name says. 0.25 h = 682.5 codes, 0.75 h = 2047.5, 0.125 deg =
// 45.5, 0.375 deg = 136.5 and 89.875 deg = 32714.5 are exact halves, so the
// three roundings part there.
struct RoundingCase {
  double value;
  std::int32_t truncated, nearest;
  long halfAway;
};

// The plain forms do no wrapping: 23 h 59 m 59.9 s is 65519.924 codes, which truncates to 65519
// but rounds to 65520, a full turn.
TEST(SkyCodes, RightAscensionRoundings) {
  const RoundingCase cases[] = {
      {0.0, 0, 0, 0},
      {1.0, 2730, 2730, 2730},
      {0.25, 682, 682, 683},
      {0.75, 2047, 2048, 2048},
      {-0.25, -682, -682, -683},
      {kLastTenth, 65519, 65520, 65520},
      {24.0, 65520, 65520, 65520},
      {-1.0, -2730, -2730, -2730},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RaCodeTruncated(c.value), c.truncated) << c.value << " h";
    EXPECT_EQ(RaCodeNearest(c.value), c.nearest) << c.value << " h";
    EXPECT_EQ(RaCodeHalfAway(c.value), c.halfAway) << c.value << " h";
  }
}

// -90.1 degrees is -32796.4 codes, past the quarter, and the unclamped forms keep it.
TEST(SkyCodes, DeclinationRoundings) {
  const RoundingCase cases[] = {
      {0.0, 0, 0, 0},
      {0.125, 45, 46, 46},
      {0.375, 136, 136, 137},
      {-0.375, -136, -136, -137},
      {89.875, 32714, 32714, 32715},
      {90.0, 32760, 32760, 32760},
      {-90.0, -32760, -32760, -32760},
      {-90.1, -32796, -32796, -32796},  // -32796.4
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecCodeTruncated(c.value), c.truncated) << c.value << " deg";
    EXPECT_EQ(DecCodeNearest(c.value), c.nearest) << c.value << " deg";
    EXPECT_EQ(DecCodeHalfAway(c.value), c.halfAway) << c.value << " deg";
  }
}

// Truncated and clamped stops at 0 and 65519, so 24 h gives 65519 and every negative gives 0. The
// wrapped forms add whole turns instead: -24.25 h is -66202.5 codes, nearest gives -66202 + 131040
// = 64838 and half away gives -66203 + 131040 = 64837. Infinity behaves as the capped 1e6 h under
// nearest (64) but gives 0 under half away.
TEST(SkyCodes, RightAscensionWrappedAndClamped) {
  struct Case {
    double hours;
    RaCode truncatedClamped, nearestWrapped, halfAwayWrapped;
  };
  // Nearest holds the code at 2^30 (16388 turns of 65520 and 64 codes) before
  // the turns are removed; half away does not: 1e6 h is 41666 turns and 16 h.
  const Case cases[] = {
      {0.0, 0, 0, 0},
      {kLastTenth, 65519, 0, 0},
      {24.0, 65519, 0, 0},
      {-0.25, 0, 64838, 64837},   // -682 and -683 codes
      {-24.25, 0, 64838, 64837},  // -66202.5 codes
      {-1.0, 0, 62790, 62790},
      {25.0, 65519, 2730, 2730},
      {1e6, 65519, 64, 43680},
      {kNaN, 0, 0, 0},
      {kInf, 65519, 64, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RaCodeTruncatedClamped(c.hours), c.truncatedClamped) << c.hours << " h";
    EXPECT_EQ(RaCodeNearestWrapped(c.hours), c.nearestWrapped) << c.hours << " h";
    EXPECT_EQ(RaCodeHalfAwayWrapped(c.hours), c.halfAwayWrapped) << c.hours << " h";
  }
}

// Clamping puts ±90.5 and ±90.1 degrees on ±32760. For infinity the truncated and nearest forms
// clamp to the pole, while half away gives 0 as for NaN.
TEST(SkyCodes, DeclinationClamped) {
  struct Case {
    double degrees;
    DecCode truncatedClamped, nearestClamped, halfAwayClamped;
  };
  const Case cases[] = {
      {90.0, 32760, 32760, 32760},
      {-90.0, -32760, -32760, -32760},
      {90.5, 32760, 32760, 32760},
      {-90.1, -32760, -32760, -32760},
      {-0.375, -136, -136, -137},
      {89.875, 32714, 32714, 32715},
      {kNaN, 0, 0, 0},
      {kInf, 32760, 32760, 0},
      {-kInf, -32760, -32760, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecCodeTruncatedClamped(c.degrees), c.truncatedClamped) << c.degrees << " deg";
    EXPECT_EQ(DecCodeNearestClamped(c.degrees), c.nearestClamped) << c.degrees << " deg";
    EXPECT_EQ(DecCodeHalfAwayClamped(c.degrees), c.halfAwayClamped) << c.degrees << " deg";
  }
}

// 91 codes is a quarter degree, since 364 / 4 = 91. 32760 right ascension codes are 12 h, or pi
// radians, and 32760 declination codes are 90 degrees, or pi/2.
TEST(SkyCodes, CodesBackToHoursDegreesAndRadians) {
  EXPECT_DOUBLE_EQ(HoursFromRaCode(2730), 1.0);
  EXPECT_DOUBLE_EQ(HoursFromRaCode(65519), 24.0 - 1.0 / 2730.0);
  EXPECT_DOUBLE_EQ(DegreesFromDecCode(-32760), -90.0);
  EXPECT_DOUBLE_EQ(DegreesFromDecCode(91), 0.25);
  EXPECT_DOUBLE_EQ(RadiansFromRaCode(32760), std::numbers::pi);  // 12 h
  EXPECT_DOUBLE_EQ(RadiansFromDecCode(32760), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(RadiansFromDecCode(-16380), -std::numbers::pi / 4);
  // Radians to codes, nearest: 12 h, a whole turn (wraps to 0h), -6 h.
  EXPECT_EQ(RaCodeNearestWrappedFromRadians(std::numbers::pi), 32760);
  EXPECT_EQ(RaCodeNearestWrappedFromRadians(2 * std::numbers::pi), 0);
  // -pi/2 is -6 h, or -16380 codes, which wraps to 65520 - 16380 = 49140.
  EXPECT_EQ(RaCodeNearestWrappedFromRadians(-std::numbers::pi / 2), 49140);
  EXPECT_EQ(DecCodeNearestClampedFromRadians(std::numbers::pi / 2), 32760);
  // Pi radians is 180 degrees, past the pole, so it clamps to 32760.
  EXPECT_EQ(DecCodeNearestClampedFromRadians(std::numbers::pi), 32760);
  EXPECT_EQ(DecCodeNearestClampedFromRadians(-std::numbers::pi / 4), -16380);
}

TEST(SkyCodes, WholeUnitsAndCodeRanges) {
  // These conversions are constexpr, so static_assert checks them at compile time.
  static_assert(RaCodeOfWholeHours(24) == kRaCodeFullCircle);
  static_assert(DecCodeOfWholeDegrees(-90) == -kDecCodeQuarter);
  const struct {
    std::int32_t code, wholeDegrees;
  } degrees[] = {{363, 0}, {364, 1}, {-363, 0}, {-365, -1}, {32760, 90}, {-32396, -89}};
  for (const auto& c : degrees) EXPECT_EQ(WholeDegreesOfDecCode(c.code), c.wholeDegrees) << c.code;
  const struct {
    std::int64_t code;
    RaCode wrapped;
  } ra[] = {{0, 0}, {65519, 65519}, {65520, 0}, {-1, 65519}, {131041, 1}, {-65521, 65519}};
  for (const auto& c : ra) EXPECT_EQ(WrapRaCode(c.code), c.wrapped) << c.code;
  EXPECT_EQ(ClampDecCode(40000), 32760);
  EXPECT_EQ(ClampDecCode(-40000), -32760);
  EXPECT_EQ(ClampDecCode(-32760), -32760);
  EXPECT_EQ(ClampDecCode(123), 123);
}

}  // namespace
}  // namespace cv
