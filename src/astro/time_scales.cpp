#include "astro/time_scales.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "astro/astro_math.h"

namespace cv {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Julian Day of the first Gregorian day, 1582 October 15.0.
constexpr double kGregorianStartJd = 2299160.5;

}  // namespace

// Delta T, 0.1 s, for 1620, 1622, ..., 1990 (ten values a line = 20 years):
// the observed values of J. Meeus, Astronomical Algorithms (1991), table
// 9.A. From 1878 on, the book's values -4.7 (1878) and -5.4 (1880) stand
// where an earlier copy of this table had their sum, -10.1, in one slot,
// which moved every later value two years early (2.7 s wrong at 1900).
const std::array<std::int16_t, kDeltaTTableSize> DeltaTTable = {
    1240, 1150, 1060, 980, 910, 850, 790, 740, 700, 650,  // 1620-1638
    620,  580,  550,  530, 500, 480, 460, 440, 420, 400,  // 1640-1658
    370,  350,  330,  310, 280, 260, 240, 220, 200, 180,  // 1660-1678
    160,  140,  130,  120, 110, 100, 90,  90,  90,  90,   // 1680-1698
    90,   90,   90,   90,  100, 100, 100, 100, 100, 110,  // 1700-1718
    110,  110,  110,  110, 110, 110, 110, 120, 120, 120,  // 1720-1738
    120,  120,  130,  130, 130, 130, 140, 140, 140, 150,  // 1740-1758
    150,  150,  150,  160, 160, 160, 160, 160, 170, 170,  // 1760-1778
    170,  170,  170,  170, 170, 170, 160, 160, 150, 140,  // 1780-1798
    137,  131,  127,  125, 125, 125, 125, 125, 125, 123,  // 1800-1818
    120,  114,  106,  96,  86,  75,  66,  60,  57,  56,   // 1820-1838
    57,   59,   62,   65,  68,  71,  73,  75,  77,  78,   // 1840-1858
    79,   75,   64,   54,  29,  16,  -10, -27, -36, -47,  // 1860-1878
    -54,  -52,  -55,  -56, -58, -59, -62, -64, -61, -47,  // 1880-1898
    -27,  0,    26,   54,  77,  105, 134, 160, 182, 202,  // 1900-1918
    212,  224,  235,  239, 243, 240, 239, 239, 237, 240,  // 1920-1938
    243,  253,  262,  273, 282, 291, 300, 307, 314, 322,  // 1940-1958
    331,  340,  350,  365, 383, 402, 422, 445, 465, 485,  // 1960-1978
    505,  522,  538,  549, 558, 569,                      // 1980-1990
};

namespace {

// Delta T = TT - UT1, seconds, at 0h UTC on January 1 of each year
// 1990..2026, rounded to 0.01 s: the observed values of the U.S. Naval
// Observatory's monthly series deltat.data (maia.usno.navy.mil/ser7/
// deltat.data, from the IERS Earth orientation data: TT - UT1 = 32.184 s +
// (TAI - UTC) - (UT1 - UTC)), ten a line.
constexpr int kDeltaTYearlyFirst = 1990;
constexpr std::array<double, kDeltaTLastObservedYear - kDeltaTYearlyFirst + 1> kDeltaTYearly = {
    56.86, 57.57, 58.31, 59.12, 59.98, 60.79, 61.63, 62.30, 62.97, 63.47,  // 1990-1999
    63.83, 64.09, 64.30, 64.47, 64.57, 64.69, 64.85, 65.15, 65.46, 65.78,  // 2000-2009
    66.07, 66.32, 66.60, 66.91, 67.28, 67.64, 68.10, 68.59, 68.97, 69.22,  // 2010-2019
    69.36, 69.36, 69.29, 69.20, 69.18, 69.14, 69.11,                       // 2020-2026
};

// The polynomial expressions of F. Espenak and J. Meeus (NASA Five Millennium
// Canon of Solar Eclipses, 2006), y = year with fraction.
double EspenakMeeusLongTerm(double y) {
  const double u = (y - 1820.0) / 100.0;
  return -20.0 + 32.0 * u * u;
}
double EspenakMeeusBefore500(double y) {  // -500 .. 500
  const double u = y / 100.0;
  return 10583.6 +
         u * (-1014.41 +
              u * (33.78311 +
                   u * (-5.952053 + u * (-0.1798452 + u * (0.022174192 + u * 0.0090316521)))));
}
double EspenakMeeusBefore1600(double y) {  // 500 .. 1600
  const double u = (y - 1000.0) / 100.0;
  return 1574.2 +
         u * (-556.01 +
              u * (71.23472 +
                   u * (0.319781 + u * (-0.8503463 + u * (-0.005050998 + u * 0.0083572073)))));
}
double EspenakMeeusTo2050(double y) {  // 2005 .. 2050
  const double t = y - 2000.0;
  return 62.92 + 0.32217 * t + 0.005589 * t * t;
}
double EspenakMeeusTo2150(double y) {  // 2050 .. 2150
  return EspenakMeeusLongTerm(y) - 0.5628 * (2150.0 - y);
}

// After the last observed year the extrapolation is joined on smoothly: the
// difference between the observed value and the 2005-2050 polynomial, and
// between their rates, fades out by a cubic (Hermite) blend over the years
// to 2050, where that polynomial meets the next one.
double ExtrapolatedDeltaT(double y) {
  constexpr double kLast = kDeltaTLastObservedYear, kSpan = 2050.0 - kLast;
  const double observed = kDeltaTYearly.back();
  const double observedRate = kDeltaTYearly.back() - kDeltaTYearly[kDeltaTYearly.size() - 2];
  const double tLast = kLast - 2000.0;
  const double offset = observed - EspenakMeeusTo2050(kLast);
  const double rateOffset = observedRate - (0.32217 + 2.0 * 0.005589 * tLast);
  const double s = (y - kLast) / kSpan;
  const double h00 = (2.0 * s - 3.0) * s * s + 1.0;
  const double h10 = ((s - 2.0) * s + 1.0) * s;
  return EspenakMeeusTo2050(y) + h00 * offset + h10 * kSpan * rateOffset;
}

}  // namespace

DateTime SystemDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  DateTime dt;
  if (localtime_r(&now, &local) == nullptr) return dt;
  dt.year = static_cast<std::int16_t>(TruncClamped(local.tm_year + 1900.0, -32768, 32767));
  dt.month = static_cast<std::int16_t>(local.tm_mon + 1);
  dt.day = static_cast<std::int16_t>(local.tm_mday);
  dt.hour = static_cast<std::int16_t>(local.tm_hour);
  dt.minute = static_cast<std::int16_t>(local.tm_min);
  return dt;
}

std::string IsoSecondsText(double jd) {
  if (!std::isfinite(jd)) jd = kJulianDayJ2000;
  const double midnight = std::floor(jd - 0.5) + 0.5;
  long long second = std::llround((jd - midnight) * 86400.0);
  double day = midnight;
  if (second >= 86400) {
    second -= 86400;
    day += 1.0;
  }
  const CalendarDate d = CalendarFromJulianDay(day);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02lld:%02lld:%02lld", d.year, d.month,
                static_cast<int>(std::floor(d.day)), second / 3600, second / 60 % 60, second % 60);
  return buf;
}

double SystemUtcOffsetHours() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0.0;
  return static_cast<double>(local.tm_gmtoff) / 3600.0;
}

double JulianDay(int year, int month, double day) {
  // 64-bit so that no int argument can overflow.
  std::int64_t y = year;
  std::int64_t m = month;
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  const std::int64_t a = y / 100;  // truncates toward zero
  // The whole of 1582 October 4 is Julian: only from October 5.0 on (the
  // days up to the 14th did not exist) is a date counted Gregorian. Testing
  // day > 4 instead would send the hours of October 4 ten days back.
  const bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 5.0)));
  const double b = gregorian ? static_cast<double>(2 - a + a / 4) : 0.0;
  // floor equals truncation for the years >= -4716 the method is made for and
  // keeps the count continuous before them.
  return std::floor(365.25 * static_cast<double>(y + 4716)) +
         std::floor(30.6001 * static_cast<double>(m + 1)) + day + b - 1524.5;
}

CalendarDate CalendarFromJulianDay(double jd) {
  CalendarDate c;
  if (std::isnan(jd)) {
    c.year = 0;
    c.month = 1;
    c.day = kNaN;
    return c;
  }
  // floor rather than truncation: the same for JD >= -0.5, and still a valid
  // (proleptic Julian) date before.
  const double z = std::floor(jd + 0.5);
  const double f = (jd + 0.5) - z;
  double a = z;
  if (z >= kGregorianStartJd + 0.5) {
    const double alpha = std::floor((z - 1867216.25) / 36524.25);
    a = z + 1.0 + alpha - std::floor(alpha / 4.0);
  }
  const double b = a + 1524.0;
  const double k = std::floor((b - 122.1) / 365.25);
  const double dd = std::floor(365.25 * k);
  const double e = std::floor((b - dd) / 30.6001);
  c.day = b - dd - std::floor(30.6001 * e) + f;
  const double month = e < 14.0 ? e - 1.0 : e - 13.0;
  c.month = static_cast<int>(TruncClamped(month, 1, 12));
  c.year = static_cast<int>(TruncClamped(c.month > 2 ? k - 4716.0 : k - 4715.0, -2000000000, 2000000000));
  return c;
}

double DateTimeToJulianDay(const DateTime& dt) {
  return JulianDay(dt.year, dt.month, dt.day + dt.hour / 24.0 + dt.minute / 1440.0);
}

DateTime JulianDayToDateTime(double jd) {
  const CalendarDate c = CalendarFromJulianDay(jd);
  DateTime dt;
  dt.year = static_cast<std::int16_t>(TruncClamped(c.year, -32768, 32767));
  dt.month = static_cast<std::int16_t>(c.month);
  if (!std::isfinite(c.day)) {
    dt.day = 1;
    dt.hour = 0;
    dt.minute = 0;
    return dt;
  }
  const double wholeDay = std::floor(c.day);
  dt.day = static_cast<std::int16_t>(TruncClamped(wholeDay, 1, 31));
  // std::round takes halves away from zero.
  std::int64_t minutes = TruncClamped(std::round((c.day - wholeDay) * 1440.0), 0, 1439);
  dt.hour = static_cast<std::int16_t>(minutes / 60);
  dt.minute = static_cast<std::int16_t>(minutes % 60);
  return dt;
}

double DecimalYear(const DateTime& dt) {
  const double start = JulianDay(dt.year, 1, 1.0);
  const double next = JulianDay(dt.year + 1, 1, 1.0);
  return dt.year + (DateTimeToJulianDay(dt) - start) / (next - start);
}

double DecimalYearOfJulianDay(double jd) {
  const CalendarDate c = CalendarFromJulianDay(jd);
  const double start = JulianDay(c.year, 1, 1.0);
  const double next = JulianDay(c.year + 1, 1, 1.0);
  return c.year + (jd - start) / (next - start);
}

namespace {

// Offset of UT from local time, days. A zone that is not a number is taken
// as Greenwich so that a damaged setting still gives a usable clock.
double ZoneOffsetDays(double zoneHoursWest, bool daylightSaving) {
  if (!std::isfinite(zoneHoursWest)) zoneHoursWest = 0.0;
  const double offset = daylightSaving ? zoneHoursWest - 1.0 : zoneHoursWest;
  return offset / 24.0;
}

}  // namespace

DateTime LocalToUniversal(const DateTime& local, double zoneHoursWest, bool daylightSaving) {
  return JulianDayToDateTime(DateTimeToJulianDay(local) + ZoneOffsetDays(zoneHoursWest, daylightSaving));
}

DateTime UniversalToLocal(const DateTime& ut, double zoneHoursWest, bool daylightSaving) {
  return JulianDayToDateTime(DateTimeToJulianDay(ut) - ZoneOffsetDays(zoneHoursWest, daylightSaving));
}

double CenturiesSinceJ2000(double jd) { return (jd - kJulianDayJ2000) / kDaysPerJulianCentury; }

double JulianDayFromCenturies(double t) { return t * kDaysPerJulianCentury + kJulianDayJ2000; }

double DeltaT(double t) {
  if (std::isnan(t)) return kNaN;
  const double y = 100.0 * t + 2000.0;
  if (y < -500.0) return EspenakMeeusLongTerm(y);
  if (y < 500.0) return EspenakMeeusBefore500(y);
  if (y < 1600.0) return EspenakMeeusBefore1600(y);
  if (y < 1620.0) {
    // From the polynomial's 1600 value straight to the table's first one.
    const double from = EspenakMeeusBefore1600(1600.0), to = DeltaTTable.front() / 10.0;
    return from + (to - from) * (y - 1600.0) / 20.0;
  }
  if (y < kDeltaTYearlyFirst) {
    const std::size_t i = static_cast<std::size_t>((y - 1620.0) / 2.0);  // 0..184
    const double f = (y - 1620.0) / 2.0 - static_cast<double>(i);
    const double lo = DeltaTTable[i];
    const double hi = DeltaTTable[i + 1];
    return (lo + f * (hi - lo)) / 10.0;
  }
  if (y < kDeltaTLastObservedYear) {
    const std::size_t i = static_cast<std::size_t>(y - kDeltaTYearlyFirst);
    const double f = y - kDeltaTYearlyFirst - static_cast<double>(i);
    return kDeltaTYearly[i] + f * (kDeltaTYearly[i + 1] - kDeltaTYearly[i]);
  }
  if (y < 2050.0) return ExtrapolatedDeltaT(y);
  if (y < 2150.0) return EspenakMeeusTo2150(y);
  return EspenakMeeusLongTerm(y);
}

Instant InstantFromJulianDayUt(double jdUt) {
  Instant i;
  i.jdUt = jdUt;
  i.deltaT = DeltaT(CenturiesSinceJ2000(jdUt));
  i.jdTt = jdUt + i.deltaT / 86400.0;
  i.tUt = CenturiesSinceJ2000(i.jdUt);
  i.tTt = CenturiesSinceJ2000(i.jdTt);
  return i;
}

Instant InstantFromUt(const DateTime& ut) {
  return InstantFromJulianDayUt(DateTimeToJulianDay(ut));
}

Instant InstantFromJulianDayTt(double jdTt) {
  // Delta T changes by well under a second a day, so two steps settle it.
  double jdUt = jdTt;
  for (int step = 0; step < 3; ++step) {
    const double deltaT = DeltaT(CenturiesSinceJ2000(jdUt));
    if (!std::isfinite(deltaT)) break;
    jdUt = jdTt - deltaT / 86400.0;
  }
  Instant i = InstantFromJulianDayUt(jdUt);
  i.jdTt = jdTt;  // exactly as given
  i.tTt = CenturiesSinceJ2000(jdTt);
  return i;
}

double DaysSince1990(const DateTime& ut) { return DateTimeToJulianDay(ut) - kJulianDay1990; }

double DaysSince1990(const Instant& instant) { return instant.jdTt - kJulianDay1990; }

double GreenwichSiderealHours(const DateTime& ut) {
  const double jd0 = JulianDay(ut.year, ut.month, ut.day);
  const double t0 = CenturiesSinceJ2000(jd0);
  const double theta0 = NormalizeHours(6.697374558 + 2400.051336 * t0 + 0.000025862 * t0 * t0);
  return NormalizeHours(theta0 + (ut.hour + ut.minute / 60.0) * 1.002737909);
}

double LocalSiderealHours(double greenwichHours, double longitudeWestDeg) {
  // A full reduction: the same as one step of +-24 h for longitudes within
  // +-180 deg, and still in range for any stored value.
  return NormalizeHours(greenwichHours - longitudeWestDeg / 15.0);
}

double HourAngleHours(double raHours, const DateTime& ut, double longitudeWestDeg) {
  const double lst = LocalSiderealHours(GreenwichSiderealHours(ut), longitudeWestDeg);
  return NormalizeHours(lst - raHours);
}

double RightAscensionFromHourAngle(double haHours, const DateTime& ut, double longitudeWestDeg) {
  const double lst = LocalSiderealHours(GreenwichSiderealHours(ut), longitudeWestDeg);
  return NormalizeHours(lst - haHours);
}

double GreenwichSiderealRadians(double t) {
  const double degrees =
      280.46061837 + t * (13185000.770053742 + t * (0.000387933 - t / 38710000.0));
  return NormalizeRadians(DegToRad(degrees));
}

}  // namespace cv
