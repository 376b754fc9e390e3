// The precise series file: what is refused (and how the places then fall
// back to the shorter series), the series summed through the file against a
// worked example, and the steps the precise reduction adds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "astro/aberration.h"
#include "astro/apparent_place.h"
#include "astro/astro_math.h"
#include "astro/heliocentric.h"
#include "astro/moon.h"
#include "astro/precise_series.h"
#include "astro/time_scales.h"
#include "astro_bodies/term_files.h"

namespace {

constexpr double kArcsec = 1.0 / 3600.0;  // degrees

// A small but complete file: the Earth's fixture terms for every planet (the
// file needs L0, B0, R0 of each), and a Moon of three terms.
cv::PreciseSeries SmallSeries() {
  cv::PreciseSeries s;
  for (int body = 1; body <= 8; ++body)
    for (int j = 0; j < 3; ++j)
      for (int p = 0; p < cv::kSeriesPowers; ++p) {
        cv::PreciseSpan& span = s.planets[body][j][p];
        span.first = static_cast<std::uint32_t>(s.planetTerms.size());
        for (const fixture::FixtureTerm& t : fixture::kEarthTerms)
          if (t.j == j && t.p == p) s.planetTerms.push_back({t.a, t.b, t.c});
        span.count = static_cast<std::uint32_t>(s.planetTerms.size()) - span.first;
      }
  s.w1 = {3.81034409083088, 8399.68473007193, -3.3189520425501e-05, 3.1102494491e-08, -2.03282376e-10};
  const double arcsec = cv::kRadiansPerArcsecond;
  s.lunarTerms = {{22639.58566 * arcsec, {2.3555545503868, 8328.69142462345, 1.5229e-4, 2.5e-7, -1.2e-9}},
                  {18461.24038 * arcsec, {1.6279052434071, 8433.4661574916, -6.4e-5, -5.3e-9, -2.9e-11}},
                  {385000.50971546787, {1.5707963267948966, 0, 0, 0, 0}}};
  s.moon[0][0] = {0, 1};
  s.moon[1][0] = {1, 1};
  s.moon[2][0] = {2, 1};
  return s;
}

void PutU32(std::string& b, std::size_t off, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The checksum made right again after a change, so that the check behind it is reached.
void Reseal(std::string& b) { PutU32(b, 28, cv::Crc32(b.data() + 32, b.size() - 32)); }

TEST(PreciseSeriesFile, DamagedOrForeignFilesAreRefusedWithTheReason) {
  const std::string good = cv::EncodePreciseSeries(SmallSeries());
  std::string error;
  ASSERT_NE(cv::ParsePreciseSeries(good, error), nullptr) << error;

  const std::size_t planetRecords = cv::kPreciseHeaderSize;  // the first planet series record
  const std::size_t firstTerm = good.size() - 3 * cv::kPreciseLunarTermSize;  // a lunar term
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"empty file", [](std::string& b) { b.clear(); }, "not a precise series file"},
      {"another data file", [](std::string& b) { b = std::string(648, '\1'); }, "not a precise series file"},
      {"header cut short", [](std::string& b) { b.resize(40); }, "truncated"},
      {"last term cut short", [](std::string& b) { b.pop_back(); }, "truncated"},
      {"bytes after the end", [](std::string& b) { b += "xx"; }, "after the last term"},
      {"a flipped bit", [&](std::string& b) { b[firstTerm] ^= 0x10; }, "checksum"},
      {"a newer format", [](std::string& b) { PutU32(b, 8, 2); }, "format version 2"},
      {"term count beyond reason", [](std::string& b) { PutU32(b, 16, 0xFFFFFFFFu); }, "out of range"},
      {"records out of order",
       [&](std::string& b) {
         b[planetRecords] = 8;  // the first record (Mercury) says Neptune
         Reseal(b);
       },
       "damaged planet series record 1"},
      {"a record of no terms",
       [&](std::string& b) {
         PutU32(b, planetRecords + 4, 0);
         Reseal(b);
       },
       "damaged planet series record 0"},
      {"a term that is not a number",
       [&](std::string& b) {
         const double nan = std::nan("");
         std::memcpy(&b[firstTerm], &nan, sizeof nan);
         Reseal(b);
       },
       "not a number"},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    std::string why;
    EXPECT_EQ(cv::ParsePreciseSeries(bytes, why), nullptr) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }

  // A file without the Moon's distance series.
  cv::PreciseSeries noDistance = SmallSeries();
  noDistance.lunarTerms.pop_back();
  noDistance.moon[2][0] = {};
  EXPECT_EQ(cv::ParsePreciseSeries(cv::EncodePreciseSeries(noDistance), error), nullptr);
  EXPECT_EQ(error, "incomplete: no R0 series for the Moon");
}

TEST(PreciseSeriesFile, ADamagedFileLeavesTheShorterSeriesInUse) {
  const auto dir = fixture::WriteTermFiles("precise", {{3, fixture::kEarthTerms}});
  auto terms = cv::MakePlanetaryTerms();
  ASSERT_TRUE(cv::LoadPlanetaryTerms(*terms, dir.string()));
  std::string message;
  // No file: nothing said.
  EXPECT_FALSE(cv::LoadPreciseSeries(*terms, dir.string(), message));
  EXPECT_EQ(message, "");

  cv::SolarSystemOptions options;
  options.highAccuracy = options.nutation = options.aberration = options.lightTime = options.parallax = true;
  cv::Observer observer;
  observer.latitude = 45.0;
  const cv::Instant instant = cv::InstantFromJulianDayTt(2448908.5);
  cv::EpochCaches caches;
  const cv::SunPlace before = cv::SunPosition(options, *terms, caches, instant, observer);
  const cv::MoonPlace moonBefore = cv::MoonPosition(options, *terms, caches, instant, observer);
  EXPECT_STREQ(cv::PlaceTheory(options, *terms, -2), cv::kTheoryVsopTruncated);

  // A file cut in the middle of its terms.
  std::string bytes = cv::EncodePreciseSeries(SmallSeries());
  bytes.resize(bytes.size() / 2);
  fixture::WriteFile(dir / cv::kPreciseSeriesFileName, bytes);
  EXPECT_FALSE(cv::LoadPreciseSeries(*terms, dir.string(), message));
  EXPECT_EQ(terms->precise, nullptr);
  EXPECT_NE(message.find((dir / "PRECISE.CVA").string() + ": truncated"), std::string::npos) << message;
  cv::InvalidateEpochCaches(caches);
  const cv::SunPlace after = cv::SunPosition(options, *terms, caches, instant, observer);
  const cv::MoonPlace moonAfter = cv::MoonPosition(options, *terms, caches, instant, observer);
  EXPECT_EQ(after.ra, before.ra);
  EXPECT_EQ(after.dec, before.dec);
  EXPECT_EQ(moonAfter.ra, moonBefore.ra);
  EXPECT_STREQ(cv::PlaceTheory(options, *terms, -1), cv::kTheoryLunarTruncated);

  // The whole file is taken, and named.
  fixture::WriteFile(dir / cv::kPreciseSeriesFileName, cv::EncodePreciseSeries(SmallSeries()));
  EXPECT_TRUE(cv::LoadPreciseSeries(*terms, dir.string(), message)) << message;
  EXPECT_STREQ(cv::PlaceTheory(options, *terms, -2), cv::kTheoryVsopPrecise);
  EXPECT_STREQ(cv::PlaceTheory(options, *terms, -1), cv::kTheoryLunarPrecise);
  EXPECT_STREQ(cv::PlaceTheory(options, *terms, 7), cv::kTheoryPluto);
  options.highAccuracy = false;
  EXPECT_STREQ(cv::PlaceTheory(options, *terms, 0), cv::kTheoryMeanElements);
}

// Example 24.b of Astronomical Algorithms (Meeus 1991): the Earth on 1992
// October 13 at 0h TD, L 19.907372 deg, B -0.000179 deg, R 0.99760775 AU,
// summed from the file. The precise series move the equinox of date by the
// modern precession rate, -0.29965" T (+0.0216" here); the fixture's terms
// leave out 0.33" in L.
TEST(PreciseSeriesFile, SumsTheSeriesOfAWorkedExample) {
  std::string error;
  const auto series = cv::ParsePreciseSeries(cv::EncodePreciseSeries(SmallSeries()), error);
  ASSERT_NE(series, nullptr) << error;
  const double t = (2448908.5 - 2451545.0) / 36525.0;
  const cv::SphericalPosition earth = cv::PreciseHeliocentric(*series, 3, t);
  EXPECT_NEAR(cv::RadToDeg(earth.longitude), 19.907372 - 0.29965 * t * kArcsec, 0.4 * kArcsec);
  EXPECT_NEAR(cv::RadToDeg(earth.latitude), -0.000179, 0.2 * kArcsec);
  EXPECT_NEAR(earth.distance, 0.99760775, 0.000002);
  EXPECT_EQ(cv::PreciseHeliocentric(*series, 0, t).distance, 0.0);
  EXPECT_EQ(cv::PreciseHeliocentric(*series, 9, t).distance, 0.0);
}

// The Sun's light deflection: 1.75" at the limb and 0.0041" at 90 degrees
// for a source far beyond (the classical values, 4GM/(c^2 d)); away from the
// Sun in both cases.
TEST(PreciseReduction, LightDeflectionByTheSun) {
  const cv::SphericalPosition earth{cv::kPi, 0.0, 1.0};  // the Sun at longitude 0 seen from the Earth
  struct Case {
    double elongationDeg, deflectionArcsec, tolerance;
  };
  for (const Case c : {Case{0.2666, 1.750, 0.01}, Case{90.0, 0.00407, 0.0001}, Case{45.0, 0.00983, 0.0002}}) {
    const double e = cv::DegToRad(c.elongationDeg);
    const cv::SphericalPosition geo{e, 0.0, 1e9};
    // The source's heliocentric direction: from the Sun (at -earth) to it.
    const double x = 1e9 * std::cos(e) - 1.0, y = 1e9 * std::sin(e);
    const cv::SphericalPosition helio{std::atan2(y, x), 0.0, std::hypot(x, y)};
    const cv::SphericalPosition seen = cv::DeflectByTheSun(geo, helio, earth);
    EXPECT_NEAR((seen.longitude - geo.longitude) / cv::kRadiansPerArcsecond, c.deflectionArcsec, c.tolerance)
        << c.elongationDeg;
    EXPECT_EQ(seen.distance, geo.distance);
  }
}

// Diurnal aberration: 0.32" towards the east point at the equator (the
// Explanatory Supplement's 0.0213 s of right ascension on the meridian).
TEST(PreciseReduction, DiurnalAberrationTowardsTheEast) {
  double ra = 1.0, dec = 0.0;
  cv::DiurnalAberration(1.0, 1.0, ra, dec);  // on the meridian
  EXPECT_NEAR((ra - 1.0) * 12.0 / cv::kPi * 3600.0, 0.0213, 0.0002);
  EXPECT_NEAR(dec, 0.0, 1e-12);
  ra = 1.0;
  dec = cv::DegToRad(30.0);
  cv::DiurnalAberration(1.0 + cv::kPi / 2.0, 1.0, ra, dec);  // hour angle six hours
  EXPECT_NEAR(ra, 1.0, 1e-12);
  EXPECT_NEAR((dec - cv::DegToRad(30.0)) / cv::kRadiansPerArcsecond, 0.16, 0.001);
}

}  // namespace
