// Clock arithmetic of the astronomy engine: civil date <-> Julian Day, local
// time <-> Universal Time, Julian centuries, Delta T (TD - UT), the decimal
// year used as precession epoch, and Greenwich / local mean sidereal time.
//
// Reference: J. Meeus, Astronomical Algorithms (1991), chapters 7, 10, 11.
// Conventions: the calendar is Julian up to 1582 October 4 and Gregorian
// after it; years use astronomical numbering (1 BC = 0); longitudes and time
// zones are positive WEST of Greenwich. The engine resolves time to the
// minute: DateTime carries no seconds.
//
// All functions are pure except SystemDateTime, and all are safe on any
// argument (NaN, huge, out-of-range fields): they return a value (possibly
// NaN or clamped) and never loop for ever or cast out of range.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <string>

#include "common/datetime.h"

namespace cv {

inline constexpr double kJulianDayJ2000 = 2451545.0;      // 2000 January 1.5 TD
inline constexpr double kJulianDay1990 = 2447891.5;       // 1990 January 0.0
inline constexpr double kDaysPerJulianCentury = 36525.0;
// Gregorian calendar starts on JD 2299160.5 (1582 October 15.0).

// Delta T in tenths of a second for the years 1620, 1622, ..., 1990
// (index i <-> year 1620 + 2 i), observed values.
inline constexpr std::size_t kDeltaTTableSize = 186;
extern const std::array<std::int16_t, kDeltaTTableSize> DeltaTTable;

// A calendar date with a fractional day.
struct CalendarDate {
  int year = 2000;   // astronomical numbering
  int month = 1;     // 1..12
  double day = 1.0;  // 1.0 <= day < 32, fraction = time of day
};

// Local date and time of the system clock; seconds dropped.
DateTime SystemDateTime();
// "YYYY-MM-DDTHH:MM:SS" of a Julian Day on the clock it is given in, rounded
// to the second (a time that rounds to midnight is the next day's 00:00:00).
std::string IsoSecondsText(double jd);

// Hours the system's local clock runs ahead of UT now (daylight saving
// included); 0 when the system cannot say.
double SystemUtcOffsetHours();

// Julian Day of a calendar date (Meeus ch. 7). year, month: integers (month
// may be any value, it is used as given); day: with fraction. Gregorian from
// 1582 October 5.0 on (October 5..14, 1582, which did not exist, are accepted
// and counted Gregorian); Julian up to the end of 1582 October 4.
double JulianDay(int year, int month, double day);

// Calendar date of a Julian Day (Meeus ch. 7); Julian calendar before
// JD 2299160.5, Gregorian from it on. Years are clamped to +-2e9 for
// absurd JD; NaN gives year 0, month 1, day NaN.
CalendarDate CalendarFromJulianDay(double jd);

// JD of dt: day + hour/24 + minute/1440 passed to JulianDay.
double DateTimeToJulianDay(const DateTime& dt);

// DateTime of a JD, minutes rounded half away from zero; a time within half
// a minute of the next midnight stays 23:59 of the same day. Year clamped
// into the int16 range; NaN gives 0000-01-01 00:00.
DateTime JulianDayToDateTime(double jd);

// Year with fraction: year + elapsed part of that calendar year.
double DecimalYear(const DateTime& dt);
// The same for a Julian Day (any scale; the year is that of its calendar date).
double DecimalYearOfJulianDay(double jd);

// Local time -> UT and back. zoneHoursWest: standard-time zone, hours west of
// Greenwich; daylightSaving: the local clock runs one hour ahead of standard
// time. Results carry the minute rounding of JulianDayToDateTime.
DateTime LocalToUniversal(const DateTime& local, double zoneHoursWest, bool daylightSaving);
DateTime UniversalToLocal(const DateTime& ut, double zoneHoursWest, bool daylightSaving);

// T = (JD - 2451545) / 36525, Julian centuries from J2000.0, and back.
double CenturiesSinceJ2000(double jd);
double JulianDayFromCenturies(double t);

// Delta T = TT - UT in seconds for T (centuries of UT from J2000.0),
// continuous everywhere:
// - 1620..1990: the observed two-yearly table above, interpolated;
// - 1990..kDeltaTLastObservedYear: observed values at the start of each year
//   (U.S. Naval Observatory / IERS), interpolated;
// - then to 2050 the Espenak-Meeus extrapolation 62.92 + 0.32217 t +
//   0.005589 t^2 (t = year - 2000), joined on by a cubic blend that starts
//   at the last observed value and rate;
// - 2050..2150 and after: the Espenak-Meeus expressions -20 + 32 u^2 -
//   0.5628 (2150 - year) and -20 + 32 u^2 (u = (year - 1820)/100);
// - before 1620: the Espenak-Meeus polynomials (500..1600, -500..500, and
//   -20 + 32 u^2 before -500), 1600..1620 joined straight to the table.
// NaN gives NaN; any other T a number (infinite only for |T| near 1e150).
double DeltaT(double t);

// The last year (at its start) of the observed values DeltaT interpolates.
inline constexpr int kDeltaTLastObservedYear = 2026;

// One moment on both time scales. The Earth's rotation (sidereal time, hour
// angles, horizontal coordinates, parallax) runs on Universal Time; the
// theories of the Sun, Moon, planets and orbits (and nutation, obliquity,
// aberration, light time) run on Dynamical Time, TT = UT + Delta T. The
// functions below are the one place that forms the pair.
struct Instant {
  double jdUt = kJulianDayJ2000;  // Julian Day, UT
  double jdTt = kJulianDayJ2000;  // Julian Day, TT
  double deltaT = 0;              // TT - UT, seconds
  double tUt = 0;                 // centuries from J2000.0, UT
  double tTt = 0;                 // centuries from J2000.0, TT
};

// The instant of a UT DateTime, or of a UT Julian Day (Delta T taken at it).
Instant InstantFromUt(const DateTime& ut);
Instant InstantFromJulianDayUt(double jdUt);
// The instant of a TT Julian Day (as the worked examples of the books give
// their dates): UT = TT - Delta T, Delta T found by fixed-point steps.
Instant InstantFromJulianDayTt(double jdTt);

// Days since 1990 January 0.0 (JD 2447891.5) of a UT DateTime.
double DaysSince1990(const DateTime& ut);
// Days of Dynamical Time since 1990 January 0.0 TT: the count the
// low-accuracy methods of elements of that epoch run on.
double DaysSince1990(const Instant& instant);

// Greenwich mean sidereal time, hours [0, 24), of a UT DateTime (Meeus ch. 11
// with the mean sidereal rate 1.002737909 for the time of day).
double GreenwichSiderealHours(const DateTime& ut);

// Local mean sidereal time, hours [0, 24), from Greenwich sidereal time
// (hours) and the longitude (degrees west).
double LocalSiderealHours(double greenwichHours, double longitudeWestDeg);

// Local hour angle, hours [0, 24), of right ascension raHours (hours) at the
// UT DateTime and the longitude (degrees west).
double HourAngleHours(double raHours, const DateTime& ut, double longitudeWestDeg);

// Right ascension, hours [0, 24), that has the hour angle haHours (hours) at
// the UT DateTime and the longitude (degrees west).
double RightAscensionFromHourAngle(double haHours, const DateTime& ut, double longitudeWestDeg);

// Greenwich mean sidereal angle, radians [0, 2 pi), for a continuous T
// (centuries from J2000.0 including the time of day; Meeus eq. 11.4).
double GreenwichSiderealRadians(double t);

}  // namespace cv
