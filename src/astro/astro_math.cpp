/*
 * Implements the engine's numeric helpers without shared state, so they can be called in any
 * order. The degree trigonometry divides by kTrigDegreesPerRadian before calling the standard sin,
 * cos and tan. The arcsine and arccosine are built from atan rather than asin or acos. Every range
 * reduction goes through one fmod-based helper, so degrees, hours and radians wrap the same way.
 * Multiple angles come from an addition-formula recurrence, polynomials from Horner's rule, and
 * integer conversion from a clamp that is applied before the cast.
 */
#include "astro/astro_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cv {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// x reduced into [0, period). fmod is exact, so this equals repeated
// subtraction for ordinary values and stays bounded for huge ones.
double ReducePositive(double x, double period) {
  if (!std::isfinite(x)) return kNaN;
  double r = std::fmod(x, period);
  // fmod keeps the sign of x, so negative input is lifted by one period: x = -30 with period 360
  // gives fmod -30, then 330.
  if (r < 0.0) r += period;
  if (r >= period) r = 0.0;  // a tiny negative remainder rounds up to period
  return r;
}

}  // namespace

double SinDeg(double x) { return std::sin(x / kTrigDegreesPerRadian); }
double CosDeg(double x) { return std::cos(x / kTrigDegreesPerRadian); }
double TanDeg(double x) { return std::tan(x / kTrigDegreesPerRadian); }

double ArcTanDeg(double x) { return std::atan(x) * kDegreesPerRadian; }

double ArcTan2Deg(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  // Taking x = 0 here avoids dividing by zero below; the point (0, 0) falls into the 90 branch.
  if (x == 0.0) return y >= 0.0 ? 90.0 : 270.0;
  double a = ArcTanDeg(y / x);
  // atan only covers (-90, 90), so the quadrant comes from the signs: y = 1, x = -1 gives atan(-1)
  // = -45, then 135.
  if (x < 0.0) {
    a += 180.0;
  } else if (y < 0.0) {
    a += 360.0;
  }
  if (a >= 360.0) a = 0.0;  // a tiny negative angle rounds up to 360
  return a;
}

double ArcSinDeg(double x) {
  if (x >= 1.0) return 90.0;
  if (x <= -1.0) return -90.0;
  // Worked value: x = 0.5 gives 0.5 / sqrt(0.75) = 0.577, and ArcTanDeg of that is 30.
  return ArcTanDeg(x / std::sqrt(1.0 - x * x));
}

double ArcCosDeg(double x) { return 90.0 - ArcSinDeg(x); }

double NormalizeDegrees(double x) { return ReducePositive(x, 360.0); }

double NormalizeHours(double x) { return ReducePositive(x, 24.0); }

double TanRad(double x) { return std::sin(x) / std::cos(x); }

double ArcSinRad(double x) {
  if (x >= 1.0) return kHalfPi;
  if (x <= -1.0) return -kHalfPi;
  return std::atan(x / std::sqrt(1.0 - x * x));
}

double ArcCosRad(double x) {
  if (x >= 1.0) return 0.0;
  if (x <= -1.0) return kPi;
  return kHalfPi - std::atan(x / std::sqrt(1.0 - x * x));
}

double ArcTan2Rad(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  if (x == 0.0) {
    if (y > 0.0) return kHalfPi;
    if (y < 0.0) return -kHalfPi;
    return 0.0;
  }
  // For x < 0, atan lands in the opposite half-plane and is shifted by pi toward the sign of y: y
  // = 1, x = -1 gives -pi/4 + pi = 3pi/4.
  const double a = std::atan(y / x);
  if (x > 0.0) return a;
  return y > 0.0 ? a + kPi : a - kPi;
}

double Log10(double x) { return std::log(x) / 2.302585093; }

double NormalizeRadians(double x) { return ReducePositive(x, kTwoPi); }

double NormalizeSignedRadians(double x) {
  if (!std::isfinite(x)) return kNaN;
  // fmod leaves r in (-2 pi, 2 pi), so one add or subtract brings it into [-pi, pi]: x = 4 gives 4
  // - 2 pi = -2.283.
  double r = std::fmod(x, kTwoPi);
  if (r < -kPi) {
    r += kTwoPi;
  } else if (r > kPi) {
    r -= kTwoPi;
  }
  return r;
}

void MultipleAngles(double x, int n, std::span<double> sines, std::span<double> cosines) {
  if (n < 0 || sines.empty() || cosines.empty()) return;
  const std::size_t room = std::min(sines.size(), cosines.size()) - 1;
  const std::size_t count = std::min(static_cast<std::size_t>(n), room);
  sines[0] = 0.0;
  cosines[0] = 1.0;
  if (count == 0) return;
  const double s1 = std::sin(x);
  const double c1 = std::cos(x);
  sines[1] = s1;
  cosines[1] = c1;
  // Each step is sin((k-1)x + x) and cos((k-1)x + x), so rounding error accumulates as k grows.
  for (std::size_t k = 2; k <= count; ++k) {
    sines[k] = sines[k - 1] * c1 + cosines[k - 1] * s1;
    cosines[k] = cosines[k - 1] * c1 - sines[k - 1] * s1;
  }
}

double Polynomial(std::span<const double> coefficients, double x) {
  double sum = 0.0;
  // Works from the highest coefficient down: {1, 2, 3} at x = 2 gives (3*2 + 2)*2 + 1 = 17.
  for (std::size_t i = coefficients.size(); i-- > 0;) sum = sum * x + coefficients[i];
  return sum;
}

double Polynomial(std::initializer_list<double> coefficients, double x) {
  return Polynomial(std::span<const double>(coefficients.begin(), coefficients.size()), x);
}

std::int64_t TruncClamped(double x, std::int64_t lo, std::int64_t hi) {
  if (std::isnan(x)) x = 0.0;
  // Comparing against the bounds before the cast keeps the cast on in-range values only; x = -2.7
  // with lo = 0 returns 0 here, and x = 3.9 inside the bounds truncates to 3.
  if (x <= static_cast<double>(lo)) return lo;
  if (x >= static_cast<double>(hi)) return hi;
  const auto v = static_cast<std::int64_t>(x);
  return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace cv
