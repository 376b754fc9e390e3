// Mean place J2000.0 -> true place of date (precession and nutation), the
// frame a mount on an INDI server works in.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/true_of_date.h"

namespace cv {
namespace {

// Meeus, Astronomical Algorithms (2nd ed.), example 23.a: theta Persei at
// 2028 November 13.19 TD. The book's mean place of date 2h46m11.331s
// +49d20'54.54" (proper motion included) plus its nutation in right
// ascension +15.843" and declination +6.218" is the true place of date
// (the example's aberration is left out: the mount's frame has none here).
TEST(TrueOfDate, ThetaPerseiAsInTheWorkedExample) {
  const Instant when = InstantFromJulianDayTt(2462088.69);
  const double years = (2462088.69 - 2451545.0) / 365.25;
  // The catalogue place carried to the date by its proper motion, as the
  // example does before precessing.
  double ra = 2 + 44.0 / 60 + (11.986 + 0.03425 * years) / 3600;
  double dec = 49 + 13.0 / 60 + (42.48 - 0.0895 * years) / 3600;
  const double ra2000 = ra, dec2000 = dec;
  J2000ToTrueOfDate(ra, dec, when);
  const double wantRa = 2 + 46.0 / 60 + (11.331 + 15.843 / 15) / 3600;
  const double wantDec = 49 + 20.0 / 60 + (54.54 + 6.218) / 3600;
  EXPECT_NEAR(ra, wantRa, 0.02 / 3600) << "right ascension off by " << (ra - wantRa) * 3600 << " s";
  EXPECT_NEAR(dec, wantDec, 0.3 / 3600) << "declination off by " << (dec - wantDec) * 3600 << "\"";

  TrueOfDateToJ2000(ra, dec, when);
  EXPECT_NEAR(ra, ra2000, 1e-4 / 3600);
  EXPECT_NEAR(dec, dec2000, 1e-3 / 3600);
}

// The inverse holds everywhere, the poles and RA 0 included.
TEST(TrueOfDate, RoundTripsOverTheSky) {
  const Instant when = InstantFromJulianDayTt(2461400.5);
  for (double ra : {0.0, 5.9, 12.0, 23.999}) {
    for (double dec : {-89.999, -45.0, 0.0, 38.78, 89.999}) {
      double r = ra, d = dec;
      J2000ToTrueOfDate(r, d, when);
      ASSERT_GE(r, 0.0);
      ASSERT_LT(r, 24.0);
      TrueOfDateToJ2000(r, d, when);
      const double dra = std::remainder(r - ra, 24.0) * 15 * std::cos(dec * 3.14159265358979 / 180);
      EXPECT_NEAR(dra, 0.0, 1e-3 / 3600) << ra << " " << dec;
      EXPECT_NEAR(d, dec, 1e-3 / 3600) << ra << " " << dec;
    }
  }
}

}  // namespace
}  // namespace cv
