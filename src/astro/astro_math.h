// Small numerical helpers shared by the whole astronomy engine: constants,
// trigonometry in degrees, the engine's own arctangent and arcsine forms,
// reduction of angles into their ranges, multiple angles and polynomials.
//
// All functions are pure. Angles are in degrees where the name says Deg, in
// radians where it says Rad, in hours where it says Hours. Every reduction is
// safe on any input: NaN stays NaN, infinities give NaN, huge finite values
// are reduced exactly (no loops that could run for ever).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

namespace cv {

// pi and its multiples as the engine carries them (14 significant digits).
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kHalfPi = kPi / 2.0;

// Degrees per radian, for conversions of results back to degrees.
inline constexpr double kDegreesPerRadian = 57.2957795130823;
// Divisor the degree-based trigonometric functions use (SinDeg, CosDeg, TanDeg).
inline constexpr double kTrigDegreesPerRadian = 57.2957795130787;
// Radians per arcsecond.
inline constexpr double kRadiansPerArcsecond = 4.84813681109536e-6;

// Degrees <-> radians with kDegreesPerRadian.
constexpr double DegToRad(double degrees) { return degrees / kDegreesPerRadian; }
constexpr double RadToDeg(double radians) { return radians * kDegreesPerRadian; }

// --- Trigonometry of angles in degrees -----------------------------------

// sin, cos, tan of x degrees (x / 57.2957795130787 radians).
double SinDeg(double x);
double CosDeg(double x);
double TanDeg(double x);

// Arctangent in degrees, (-90, 90).
double ArcTanDeg(double x);

// Angle of the point (x, y) in degrees, [0, 360). x = 0 gives 90 when y >= 0
// and 270 otherwise (so (0, 0) gives 90). Otherwise a = ArcTanDeg(y / x),
// then a + 180 if x < 0, a + 360 if x >= 0 and y < 0, else a.
double ArcTan2Deg(double y, double x);

// Arcsine in degrees, [-90, 90]: exactly 90 for x = 1 and -90 for x = -1,
// else ArcTanDeg(x / sqrt(1 - x^2)). Arguments beyond +-1 (rounding) are
// taken as +-1; NaN gives NaN.
double ArcSinDeg(double x);

// Arccosine in degrees, [0, 180]: 90 - ArcSinDeg(x).
double ArcCosDeg(double x);

// x reduced into [0, 360) degrees.
double NormalizeDegrees(double x);

// x reduced into [0, 24) hours.
double NormalizeHours(double x);

// --- Trigonometry of angles in radians -----------------------------------

// sin x / cos x.
double TanRad(double x);

// Arcsine in radians, [-pi/2, pi/2]: exactly kHalfPi for x = 1 and -kHalfPi
// for x = -1 (no division), else atan(x / sqrt(1 - x^2)). Arguments beyond
// +-1 (rounding) are taken as +-1; NaN gives NaN.
double ArcSinRad(double x);

// Arccosine in radians, [0, pi]: kHalfPi - atan(x / sqrt(1 - x^2));
// exactly 0 for x = 1 and kPi for x = -1. Beyond +-1 taken as +-1.
double ArcCosRad(double x);

// Angle of (x, y) in radians, [-pi, pi]: a = atan(y / x); a when x >= 0,
// a + pi when x < 0 and y > 0, a - pi when x < 0 and y <= 0 (so y = 0,
// x < 0 gives -pi); x = 0 gives pi/2 or -pi/2 by the sign of y, 0 for y = 0.
double ArcTan2Rad(double y, double x);

// Decimal logarithm, ln x / 2.302585093.
double Log10(double x);

// x reduced into [0, 2 pi).
double NormalizeRadians(double x);

// x reduced into [-pi, pi].
double NormalizeSignedRadians(double x);

// sines[k] = sin(k x) and cosines[k] = cos(k x) for k = 0..n, built by the
// addition formulas from sin x and cos x (sines[0] = 0, cosines[0] = 1).
// n is limited to the room in both spans (size - 1); n < 0 fills nothing.
void MultipleAngles(double x, int n, std::span<double> sines, std::span<double> cosines);

// c[0] + c[1] x + c[2] x^2 + ... by Horner's rule; 0 for no coefficients.
double Polynomial(std::span<const double> coefficients, double x);
double Polynomial(std::initializer_list<double> coefficients, double x);

// --- Safe conversions ----------------------------------------------------

// Truncation toward zero of x into an integer, clamped into [lo, hi]; NaN
// gives 0 clamped into [lo, hi]. Use this instead of a bare cast wherever
// the value can come from outside (settings, files, extreme dates).
std::int64_t TruncClamped(double x, std::int64_t lo, std::int64_t hi);

}  // namespace cv
