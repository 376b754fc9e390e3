// Pluto's periodic series (Astronomical Algorithms (1991), chapter 37).
#include "astro/pluto.h"

#include <array>
#include <cstdint>
#include <span>

#include "astro/astro_math.h"

namespace cv {
namespace {

// Multipliers of J (Jupiter), S (Saturn), P (Pluto) and the sine and cosine
// coefficients of longitude and latitude (1e-6 degree) and radius (1e-7 AU).
struct PlutoRow {
  // The multipliers of the three arguments run from -6 to 6 in the table, so one signed byte each
  // holds them. The coefficients stay integers in the table's units (up to 68955876) and are
  // scaled only once, on the sums.
  std::int8_t j, s, p;
  // Each pair (xSin, xCos) gives that coordinate's term xSin * sin(arg) + xCos * cos(arg), where
  // arg = j*J + s*S + p*P.
  std::int32_t lSin, lCos, bSin, bCos, rSin, rCos;
};

// clang-format off
constexpr std::array<PlutoRow, 43> kPlutoTerms = {{
//    J   S   P       L sin       L cos      B sin       B cos       R sin      R cos       n
    {  0,  0,  1,  -19798886,   19848454,  -5453098,  -14974876,   66867334,  68955876},  // 1
    {  0,  0,  2,     897499,   -4955707,   3527363,    1672673,  -11826086,   -333765},  // 2
    {  0,  0,  3,     610820,    1210521,  -1050939,     327763,    1593657,  -1439953},  // 3
    {  0,  0,  4,    -341639,    -189719,    178691,    -291925,     -18948,    482443},  // 4
    {  0,  0,  5,     129027,     -34863,     18763,     100448,     -66634,    -85576},  // 5
    {  0,  0,  6,     -38215,      31061,    -30594,     -25838,      30841,     -5765},  // 6
    {  0,  1, -1,      20349,      -9886,      4965,      11263,      -6140,     22254},  // 7
    {  0,  1,  0,      -4045,      -4904,       310,       -132,       4434,      4443},  // 8
    {  0,  1,  1,      -5885,      -3238,      2036,       -947,      -1518,       641},  // 9
    {  0,  1,  2,      -3812,       3011,        -2,       -674,         -5,       792},  // 10
    {  0,  1,  3,       -601,       3468,      -329,       -563,        518,       518},  // 11
    {  0,  2, -2,       1237,        463,       -64,         39,        -13,      -221},  // 12
    {  0,  2, -1,       1086,       -911,       -94,        210,        837,      -494},  // 13
    {  0,  2,  0,        595,      -1229,        -8,       -160,       -281,       616},  // 14
    {  1, -1,  0,       2484,       -485,      -177,        259,        260,      -395},  // 15
    {  1, -1,  1,        839,      -1414,        17,        234,       -191,      -396},  // 16
    {  1,  0, -3,       -964,       1059,       582,       -285,      -3218,       370},  // 17
    {  1,  0, -2,      -2303,      -1038,      -298,        692,       8019,     -7869},  // 18
    {  1,  0, -1,       7049,        747,       157,        201,        105,     45637},  // 19
    {  1,  0,  0,       1179,       -358,       304,        825,       8623,      8444},  // 20
    {  1,  0,  1,        393,        -63,      -124,        -29,       -896,      -801},  // 21
    {  1,  0,  2,        111,       -268,        15,          8,        208,      -122},  // 22
    {  1,  0,  3,        -52,       -154,         7,         15,       -133,        65},  // 23
    {  1,  0,  4,        -78,        -30,         2,          2,        -16,         1},  // 24
    {  1,  1, -3,        -34,        -26,         4,          2,        -22,         7},  // 25
    {  1,  1, -2,        -43,          1,         3,          0,         -8,        16},  // 26
    {  1,  1, -1,        -15,         21,         1,         -1,          2,         9},  // 27
    {  1,  1,  0,         -1,         15,         0,         -2,         12,         5},  // 28
    {  1,  1,  1,          4,          7,         1,          0,          1,        -3},  // 29
    {  1,  1,  3,          1,          5,         1,         -1,          1,         0},  // 30
    {  2,  0, -6,          8,          3,        -2,         -3,          9,         5},  // 31
    {  2,  0, -5,         -3,          6,         1,          2,          2,        -1},  // 32
    {  2,  0, -4,          6,        -13,        -8,          2,         14,        10},  // 33
    {  2,  0, -3,         10,         22,        10,         -7,        -65,        12},  // 34
    {  2,  0, -2,        -57,        -32,         0,         21,        126,      -233},  // 35
    {  2,  0, -1,        157,        -46,         8,          5,        270,      1068},  // 36
    {  2,  0,  0,         12,        -18,        13,         16,        254,       155},  // 37
    {  2,  0,  1,         -4,          8,        -2,         -3,        -26,        -2},  // 38
    {  2,  0,  2,         -5,          0,         0,          0,          7,         0},  // 39
    {  2,  0,  3,          3,          4,         0,          1,        -11,         4},  // 40
    {  3,  0, -2,         -1,         -1,         0,          1,          4,       -14},  // 41
    {  3,  0, -1,          6,         -3,         0,          0,         18,        35},  // 42
    {  3,  0,  0,         -1,         -2,         0,          1,         13,         3},  // 43
}};
// clang-format on

// Turns (sinArg, cosArg) of an angle a into those of a + k*x, given the sines
// and cosines of the multiples of x; a negative k negates the multiple's sine.
void AddMultiple(int k, std::span<const double> sines, std::span<const double> cosines,
                 double& sinArg, double& cosArg) {
  // A zero multiplier adds nothing to the angle. This lets a row such as (0, 0, 1) compose only
  // its Pluto argument.
  if (k == 0) return;
  // The multiple's magnitude indexes the tables, which hold the sines and cosines of 0*x, 1*x, ...
  // of one argument.
  const std::size_t index = static_cast<std::size_t>(k < 0 ? -k : k);
  // A multiple beyond the table is skipped. With the sizes chosen in PlutoHeliocentric (J up to 3,
  // S up to 2, P up to 6), every row of kPlutoTerms fits.
  if (index >= sines.size()) return;
  // The sine is odd and the cosine even, so sin(-kx) = -sin(kx) while the cosine is shared.
  const double sk = k < 0 ? -sines[index] : sines[index];
  const double ck = cosines[index];
  // Addition formulas: sin(a + kx) = sin a cos kx + cos a sin kx and cos(a + kx) = cos a cos kx -
  // sin a sin kx. The new sine goes into a temporary because the cosine update still needs the old
  // sine. Starting from angle 0 (sin 0, cos 1) with k = 1, the pair becomes (sin x, cos x).
  const double s = sinArg * ck + cosArg * sk;
  cosArg = cosArg * ck - sinArg * sk;
  sinArg = s;
}

}  // namespace

SphericalPosition PlutoHeliocentric(double t) {
  // Mean arguments in degrees at T Julian centuries, turned into radians. At T = 1, J = 34.35 +
  // 3034.9057 = 3069.2557 degrees; the sines and cosines below do not need it reduced.
  const double jArg = DegToRad(34.35 + 3034.9057 * t);
  const double sArg = DegToRad(50.08 + 1222.1138 * t);
  const double pArg = DegToRad(238.96 + 144.96 * t);
  // Each array has one slot per multiple from 0 up to the largest multiplier of that argument in
  // the table: 3 for J, 2 for S, 6 for P.
  std::array<double, 4> sinJ{}, cosJ{};
  std::array<double, 3> sinS{}, cosS{};
  std::array<double, 7> sinP{}, cosP{};
  // The tables are read by AddMultiple as the sines and cosines of the multiples 0..n of each
  // argument, where n is the second parameter here.
  MultipleAngles(jArg, 3, sinJ, cosJ);
  MultipleAngles(sArg, 2, sinS, cosS);
  MultipleAngles(pArg, 6, sinP, cosP);

  // The sums stay in table units, 1e-6 degree for L and B and 1e-7 AU for R, until they are scaled
  // once below.
  double sumL = 0, sumB = 0, sumR = 0;
  for (const PlutoRow& row : kPlutoTerms) {
    // sin and cos of j*J + s*S + p*P composed by the addition formulas.
    double sinArg = 0, cosArg = 1;
    // The three additions commute, so the order J, S, P does not change the composed argument. A
    // multiplier of 0 leaves the pair as it was.
    AddMultiple(row.j, sinJ, cosJ, sinArg, cosArg);
    AddMultiple(row.s, sinS, cosS, sinArg, cosArg);
    AddMultiple(row.p, sinP, cosP, sinArg, cosArg);
    // All three coordinates share the same argument, so each row's sine and cosine are composed
    // once and used three times.
    sumL += row.lSin * sinArg + row.lCos * cosArg;
    sumB += row.bSin * sinArg + row.bCos * cosArg;
    sumR += row.rSin * sinArg + row.rCos * cosArg;
  }
  SphericalPosition out{};
  // The secular longitude 238.956785 + 144.96 T degrees plus the periodic sum, reduced to [0,
  // 2pi). At T = 0 with zero sums, this gives 238.956785 degrees.
  out.longitude = NormalizeRadians(DegToRad(238.956785 + 144.96 * t + sumL * 1e-6));
  // The latitude has no secular rate, only the constant -3.908202 degrees plus the periodic part.
  out.latitude = DegToRad(-3.908202 + sumB * 1e-6);
  // The radius is in AU. Row 1's cosine coefficient of 68955876 alone contributes up to 6.8955876
  // AU about the mean 40.7247248 AU.
  out.distance = 40.7247248 + sumR * 1e-7;
  return out;
}

}  // namespace cv
