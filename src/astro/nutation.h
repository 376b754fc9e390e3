// Mean obliquity of the ecliptic and nutation in longitude and obliquity.
//
// Reference: J. Meeus, Astronomical Algorithms (1991), chapter 21 (22 in
// later editions): the 1980 IAU theory of nutation truncated to its 63 terms
// of at least 0.0003", and Laskar's expression for the mean obliquity.
#pragma once

namespace cv {

// Mean obliquity of the ecliptic epsilon0, radians, for T in Julian centuries
// (of dynamical time) from J2000.0. Valid for |T| <= 100.
double MeanObliquity(double t);

// Nutation in longitude (deltaPsi) and in obliquity (deltaEpsilon), radians.
struct NutationAngles {
  double deltaPsi = 0.0;
  double deltaEpsilon = 0.0;
};

// Nutation for T in Julian centuries (of dynamical time) from J2000.0.
// Accuracy about 0.0003" against the full theory.
NutationAngles Nutation(double t);

}  // namespace cv
