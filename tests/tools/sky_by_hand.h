// Sky reductions done by hand for the tools' tests, from J. Meeus,
// Astronomical Algorithms: a check apart from the engine under test (no
// nutation, no aberration; good to a few seconds of arc over decades), and a
// reader of the ISO 8601 times the tools print.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace handsky {

inline constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Mean place of date by the annual precession of eq. 21.1: hours, degrees.
inline void OfDate(double years, double& raHours, double& decDeg) {
  const double a = raHours * 15 * kDeg, d = decDeg * kDeg;
  raHours += (3.075 + 1.336 * std::sin(a) * std::tan(d)) * years / 3600.0;
  decDeg += 20.04 * std::cos(a) * years / 3600.0;
}

// Greenwich mean sidereal time in degrees, 0..360 (eq. 12.4).
inline double Gmst(double jdUt) {
  const double t = (jdUt - 2451545.0) / 36525.0;
  const double g = std::fmod(280.46061837 + 360.98564736629 * (jdUt - 2451545.0) + 0.000387933 * t * t, 360.0);
  return g < 0 ? g + 360 : g;
}

// Julian Day of a calendar date and time of day (ch. 7), Gregorian.
inline double JulianDay(int y, int mo, double day) {
  if (mo <= 2) y -= 1, mo += 12;
  const int a = y / 100, b = 2 - a + a / 4;
  return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (mo + 1)) + day + b - 1524.5;
}

// The first instant after jdStart (UT) at which a fixed place (of date)
// stands at hour angle `hourAngleDeg` seen from longitude lonWestDeg.
inline double AtHourAngle(double jdStart, double raHours, double lonWestDeg, double hourAngleDeg) {
  const double now = Gmst(jdStart) - lonWestDeg - raHours * 15;
  double turn = std::fmod(hourAngleDeg - now, 360.0);
  if (turn < 0) turn += 360;
  return jdStart + turn / 360.98564736629;
}

// Hour angle of rising (negative) for the horizon lowered 34' by refraction.
inline double RisingHourAngle(double decDeg, double latDeg) {
  const double h0 = -0.5667 * kDeg, d = decDeg * kDeg, p = latDeg * kDeg;
  return -std::acos((std::sin(h0) - std::sin(p) * std::sin(d)) / (std::cos(p) * std::cos(d))) / kDeg;
}

// An ISO 8601 time "YYYY-MM-DDTHH:MM:SS" with "Z" or "+HH:MM"/"-HH:MM".
struct IsoTime {
  bool ok = false;
  double jd = 0;          // on the clock the text is written in
  int offsetMinutes = 0;  // that clock's lead on UT
  double JdUt() const { return jd - offsetMinutes / 1440.0; }
  double MinuteOfDay() const { return (jd - (std::floor(jd - 0.5) + 0.5)) * 1440.0; }
};

inline IsoTime ParseIso(const std::string& text) {
  IsoTime t;
  int y, mo, d, h, mi, s, n = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &n) != 6 || n != 19)
    return t;
  const std::string zone = text.substr(19);
  if (zone == "Z") {
    t.offsetMinutes = 0;
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
    t.offsetMinutes = (zone[0] == '-' ? -1 : 1) * (std::stoi(zone.substr(1, 2)) * 60 + std::stoi(zone.substr(4, 2)));
  } else {
    return t;
  }
  t.jd = JulianDay(y, mo, d + (h + mi / 60.0 + s / 3600.0) / 24.0);
  t.ok = true;
  return t;
}

}  // namespace handsky
