// Places of date for instruments that work in the true equator and equinox
// of date (a mount's "of date" coordinates), to and from the mean place for
// J2000.0 the chart works in: IAU 1976 precession (Precess) and the 1980
// nutation (Nutation, MeanObliquity). Aberration and proper motion are not
// applied; both stay below 21" for the purpose of pointing a telescope.
//
// The nutation is applied as a rotation (to the ecliptic of date with the
// mean obliquity, along it by delta psi, back with the true obliquity), so
// it holds at the poles too (Meeus, Astronomical Algorithms (1991), ch. 22
// gives the same to first order as eq. 22.1).
#pragma once

#include "astro/time_scales.h"

namespace cv {

// Mean place for J2000.0 -> true place of date at `when` (its TT), in place:
// raHours [0, 24), decDeg [-90, 90]. Non-finite input is left as it is.
void J2000ToTrueOfDate(double& raHours, double& decDeg, const Instant& when);
// The inverse: true place of date -> mean place for J2000.0.
void TrueOfDateToJ2000(double& raHours, double& decDeg, const Instant& when);

// Julian epoch (decimal year, 365.25-day years from J2000.0) of a TT instant,
// the epoch Precess takes.
double JulianEpochOf(const Instant& when);

}  // namespace cv
