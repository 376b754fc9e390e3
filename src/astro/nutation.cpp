#include "astro/nutation.h"

#include <array>
#include <cstdint>

#include "astro/astro_math.h"

namespace cv {

namespace {

// Periodic terms of the nutation, after the leading term in Omega (which is
// computed apart because its coefficients do not fit 16 bits). Each row:
// multipliers of M' (Moon's mean anomaly), M (Sun's mean anomaly), F (Moon's
// argument of latitude), D (mean elongation of the Moon), Omega (longitude of
// the Moon's ascending node); then the sine amplitude of delta psi in
// 0.0001" and its rate in 0.00001" per century, the cosine amplitude of
// delta epsilon in 0.0001" and its rate in 0.00001" per century.
// Source: Meeus, Astronomical Algorithms, Table 21.A (22.A in later editions).
struct NutationTerm {
  std::int16_t mPrime, m, f, d, omega;
  std::int16_t psiSine, psiRate, epsCosine, epsRate;
};

constexpr std::array<NutationTerm, 62> kNutationTerms = {{
    {  0,   0,   2,  -2,   2, -13187,    -16,   5736,    -31},
    {  0,   0,   2,   0,   2,  -2274,     -2,    977,     -5},
    {  0,   0,   0,   0,   2,   2062,      2,   -895,      5},
    {  0,   1,   0,   0,   0,   1426,    -34,     54,     -1},
    {  1,   0,   0,   0,   0,    712,      1,     -7,      0},
    {  0,   1,   2,  -2,   2,   -517,     12,    224,     -6},
    {  0,   0,   2,   0,   1,   -386,     -4,    200,      0},
    {  1,   0,   2,   0,   2,   -301,      0,    129,     -1},
    {  0,  -1,   2,  -2,   2,    217,     -5,    -95,      3},
    {  1,   0,   0,  -2,   0,   -158,      0,      0,      0},
    {  0,   0,   2,  -2,   1,    129,      1,    -70,      0},
    { -1,   0,   2,   0,   2,    123,      0,    -53,      0},
    {  0,   0,   0,   2,   0,     63,      0,      0,      0},
    {  1,   0,   0,   0,   1,     63,      1,    -33,      0},
    { -1,   0,   2,   2,   2,    -59,      0,     26,      0},
    { -1,   0,   0,   0,   1,    -58,     -1,     32,      0},
    {  1,   0,   2,   0,   1,    -51,      0,     27,      0},
    {  2,   0,   0,  -2,   0,     48,      0,      0,      0},
    { -2,   0,   2,   0,   1,     46,      0,    -24,      0},
    {  0,   0,   2,   2,   2,    -38,      0,     16,      0},
    {  2,   0,   2,   0,   2,    -31,      0,     13,      0},
    {  2,   0,   0,   0,   0,     29,      0,      0,      0},
    {  1,   0,   2,  -2,   2,     29,      0,    -12,      0},
    {  0,   0,   2,   0,   0,     26,      0,      0,      0},
    {  0,   0,   2,  -2,   0,    -22,      0,      0,      0},
    { -1,   0,   2,   0,   1,     21,      0,    -10,      0},
    {  0,   2,   0,   0,   0,     17,     -1,      0,      0},
    { -1,   0,   0,   2,   1,     16,      0,     -8,      0},
    {  0,   2,   2,  -2,   2,    -16,      1,      7,      0},
    {  0,   1,   0,   0,   1,    -15,      0,      9,      0},
    {  1,   0,   0,  -2,   1,    -13,      0,      7,      0},
    {  0,  -1,   0,   0,   1,    -12,      0,      6,      0},
    {  2,   0,  -2,   0,   0,     11,      0,      0,      0},
    { -1,   0,   2,   2,   1,    -10,      0,      5,      0},
    {  1,   0,   2,   2,   2,     -8,      0,      3,      0},
    {  0,   1,   2,   0,   2,      7,      0,     -3,      0},
    {  1,   1,   0,  -2,   0,     -7,      0,      0,      0},
    {  0,  -1,   2,   0,   2,     -7,      0,      3,      0},
    {  0,   0,   2,   2,   1,     -7,      0,      3,      0},
    {  1,   0,   0,   2,   0,      6,      0,      0,      0},
    {  2,   0,   2,  -2,   2,      6,      0,     -3,      0},
    {  1,   0,   2,  -2,   1,      6,      0,     -3,      0},
    { -2,   0,   0,   2,   1,     -6,      0,      3,      0},
    {  0,   0,   0,   2,   1,     -6,      0,      3,      0},
    {  1,  -1,   0,   0,   0,      5,      0,      0,      0},
    {  0,  -1,   2,  -2,   1,     -5,      0,      3,      0},
    {  0,   0,   0,  -2,   1,     -5,      0,      3,      0},
    {  2,   0,   2,   0,   1,     -5,      0,      3,      0},
    {  2,   0,   0,  -2,   1,      4,      0,      0,      0},
    {  0,   1,   2,  -2,   1,      4,      0,      0,      0},
    {  1,   0,  -2,   0,   0,      4,      0,      0,      0},
    {  1,   0,   0,  -1,   0,     -4,      0,      0,      0},
    {  0,   1,   0,  -2,   0,     -4,      0,      0,      0},
    {  0,   0,   0,   1,   0,     -4,      0,      0,      0},
    {  1,   0,   2,   0,   0,      3,      0,      0,      0},
    { -2,   0,   2,   0,   2,     -3,      0,      0,      0},
    {  1,  -1,   0,  -1,   0,     -3,      0,      0,      0},
    {  1,   1,   0,   0,   0,     -3,      0,      0,      0},
    {  1,  -1,   2,   0,   2,     -3,      0,      0,      0},
    { -1,  -1,   2,   2,   2,     -3,      0,      0,      0},
    {  3,   0,   2,   0,   2,     -3,      0,      0,      0},
    {  0,  -1,   2,   2,   2,     -3,      0,      0,      0},
}};

// Largest multiples of each argument in the table.
constexpr int kMaxMPrime = 3;
constexpr int kMaxM = 2;
constexpr int kMaxF = 4;
constexpr int kMaxD = 4;
constexpr int kMaxOmega = 2;

// Sine and cosine of the sum of the arguments so far.
struct Angle {
  double s = 0.0;
  double c = 1.0;
  bool any = false;
};

// Adds multiple k of an argument, whose multiples are in sines/cosines.
void AddMultiple(Angle& angle, int k, const double* sines, const double* cosines) {
  if (k == 0) return;
  const int n = k < 0 ? -k : k;
  const double s = k < 0 ? -sines[n] : sines[n];
  const double c = cosines[n];
  if (!angle.any) {
    angle = {s, c, true};
    return;
  }
  const double sum = angle.s * c + angle.c * s;
  angle.c = angle.c * c - angle.s * s;
  angle.s = sum;
}

}  // namespace

double MeanObliquity(double t) {
  const double u = t / 100.0;
  const double arcsec = Polynomial({84381.448, -4680.93, -1.55, 1999.25, -51.38, -249.67, -39.05,
                                    7.12, 27.87, 5.79, 2.45},
                                   u);
  return arcsec * kRadiansPerArcsecond;
}

NutationAngles Nutation(double t) {
  // Fundamental arguments, degrees.
  const double d = Polynomial({297.8503631, 445267.11148, -0.0019142, 0.000005278}, t);
  const double m = Polynomial({357.5277233, 35999.05034, -0.0001603, -0.00000333}, t);
  const double mPrime = Polynomial({134.9629814, 477198.867398, 0.0086972, 0.00001778}, t);
  const double f = Polynomial({93.2719103, 483202.017538, -0.0036825, 0.000003056}, t);
  const double omega = Polynomial({125.0445222, -1934.136261, 0.00207833, 0.00000222}, t);

  std::array<double, kMaxMPrime + 1> sMPrime{}, cMPrime{};
  std::array<double, kMaxM + 1> sM{}, cM{};
  std::array<double, kMaxF + 1> sF{}, cF{};
  std::array<double, kMaxD + 1> sD{}, cD{};
  std::array<double, kMaxOmega + 1> sOmega{}, cOmega{};
  MultipleAngles(DegToRad(mPrime), kMaxMPrime, sMPrime, cMPrime);
  MultipleAngles(DegToRad(m), kMaxM, sM, cM);
  MultipleAngles(DegToRad(f), kMaxF, sF, cF);
  MultipleAngles(DegToRad(d), kMaxD, sD, cD);
  MultipleAngles(DegToRad(omega), kMaxOmega, sOmega, cOmega);

  // Arcseconds.
  double psi = (-17.1996 - 0.01742 * t) * sOmega[1];
  double eps = (9.2025 + 0.00089 * t) * cOmega[1];
  for (const NutationTerm& term : kNutationTerms) {
    Angle arg;
    AddMultiple(arg, term.mPrime, sMPrime.data(), cMPrime.data());
    AddMultiple(arg, term.m, sM.data(), cM.data());
    AddMultiple(arg, term.f, sF.data(), cF.data());
    AddMultiple(arg, term.d, sD.data(), cD.data());
    AddMultiple(arg, term.omega, sOmega.data(), cOmega.data());
    if (term.psiSine != 0) psi += (term.psiSine + term.psiRate * t * 0.1) * 0.0001 * arg.s;
    if (term.epsCosine != 0) eps += (term.epsCosine + term.epsRate * t * 0.1) * 0.0001 * arg.c;
  }
  return {psi * kRadiansPerArcsecond, eps * kRadiansPerArcsecond};
}

}  // namespace cv
