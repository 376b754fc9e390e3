// Rigorous precession of equatorial coordinates between two epochs with the
// angles zeta, z, theta of the IAU 1976 precession.
//
// Reference: J. Meeus, Astronomical Algorithms (1991), chapter 20 (21 in
// later editions), equations 20.3 and 20.4.
#pragma once

namespace cv {

// Precesses (raHours, decDeg) in place from the mean equator and equinox of
// epochFrom to that of epochTo (both decimal years; Julian years of 365.25
// days, so 2000.0 is J2000.0). raHours ends in [0, 24), decDeg in [-90, 90].
// Proper motions, seconds of time per year in right ascension and arcseconds
// per year in declination, are applied over (epochTo - epochFrom) before the
// rotation. epochFrom == epochTo leaves the position unchanged (apart from
// reducing raHours into [0, 24)).
void Precess(double& raHours, double& decDeg, double epochFrom, double epochTo,
             double properMotionRaSecondsPerYear = 0.0,
             double properMotionDecArcsecPerYear = 0.0);

}  // namespace cv
