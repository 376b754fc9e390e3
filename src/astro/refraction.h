// Atmospheric refraction at standard pressure and temperature.
#pragma once

namespace cv {

// Refraction in degrees for a true (airless) altitude in degrees, at 1013.25
// mbar and 288 K. Below the horizon the value at altitude 0 (0.5608 deg) is
// returned. NaN gives NaN.
double Refraction(double altitudeDeg);

}  // namespace cv
