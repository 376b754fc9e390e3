/*
 * Tests the star builder's encodings and zone logic: magnitude and position codes, the mapping of
 * RA/Dec codes to the 42 SAO zone boxes, filling each zone to its fixed record count, and
 * shortening of spectral types. The Star helper builds candidates through the same code functions
 * tested first, so the zone-filling checks rest on those encodings. Each table entry is checked on
 * its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "catalog/sao_zones.h"
#include "star_catalogues.h"
#include "sky_common.h"
#include "star_codes.h"
#include "star_zones.h"

namespace cvbuild {
namespace {

// Code is (V + 2) × 20 rounded: 6.0 gives 160, 1.025 gives 60.5 and so 60 (half to even), and
// 1.075 gives 61.5 and so 62; results clamp to 0..255, with NaN and infinity at 255.
TEST(StarCodes, MagnitudeCodeRoundsToNearestWithHalvesToEvenAndClamps) {
  struct Case {
    double v;
    int code;
  };
  const Case cases[] = {
      {-1.46, 11},  {-1.44, 11},  {-2.0, 0},    {-2.02, 0},  {-2.5, 0},     {-30.0, 0},
      {6.0, 160},   {2.02, 80},   {1.025, 60},  {1.075, 62}, {1.0249, 60},  {1.026, 61},
      {10.75, 255}, {10.776, 255}, {11.5, 255}, {1e9, 255},  {-1e9, 0},
      {std::numeric_limits<double>::infinity(), 255}, {std::numeric_limits<double>::quiet_NaN(), 255},
  };
  for (const Case& c : cases) EXPECT_EQ(StarMagCode(c.v), c.code) << "V " << c.v;
}

TEST(StarCodes, PositionCodesRoundAndStayInRange) {
  struct RaCase {
    double hours;
    int code;
  };
  // RA code is hours × 2730, wrapped to 0..65519: 23.9999 rounds to 65520 and becomes 0, −1 h
  // gives 65520 − 2730 = 62790, and NaN gives 0.
  const RaCase ra[] = {{0.0, 0},      {6.7525, 18434}, {23.9999, 0},     {24.0, 0},
                       {-1.0, 62790}, {25.0, 2730},    {std::nan(""), 0}};
  for (const RaCase& c : ra) EXPECT_EQ(RaHoursToCode(c.hours), c.code) << "RA " << c.hours;
  struct DecCase {
    double deg;
    int code;
  };
  // Dec code is degrees × 364, so ±90° is ±32760; values past that clamp, and NaN gives 0.
  const DecCase dec[] = {{0.0, 0},      {-16.7161, -6085}, {90.0, 32760},    {-90.0, -32760},
                         {91.0, 32760}, {-1e9, -32760},    {std::nan(""), 0}};
  for (const DecCase& c : dec) EXPECT_EQ(DecDegreesToCode(c.deg), c.code) << "Dec " << c.deg;
}

TEST(SaoZoneAssignment, BoxEdgesBelongToExactlyOneZone) {
  struct Case {
    int ra, dec, zone;
  };
  // Zone edges fall at multiples of 5460 (15°): on the north side an edge belongs to the box above
  // (Dec 5460 is zone 13), but on the south side the equatorial box keeps it (−5460 stays in zone
  // 1).
  const Case cases[] = {
      {0, 0, 1},           {5459, 0, 1},        {5460, 0, 2},        {65519, 0, 12},
      {0, 5459, 1},        {0, 5460, 13},       {0, -5460, 1},       {0, -5461, 28},
      {8189, 5460, 13},    {8190, 5460, 14},    {0, 16380, 21},      {0, 16379, 13},
      {0, 27299, 21},      {0, 27300, 27},      {65519, 32760, 27},  {30000, 32759, 27},
      {0, -16380, 28},     {0, -16381, 36},     {0, -16379, 28},     {0, -27300, 36},
      {0, -27301, 42},     {65519, -32760, 42}, {43680, -20000, 40}, {21839, 5000, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SaoZoneOf(static_cast<cv::RaCode>(c.ra), static_cast<cv::DecCode>(c.dec)), c.zone)
        << "ra " << c.ra << " dec " << c.dec;
  // 65520 is 24 h, one past the largest valid RA code.
  EXPECT_EQ(SaoZoneOf(65520, 0), 0) << "RA code 24 h is outside every box";
  EXPECT_EQ(SaoZoneOf(0, 32761), 0);

  // The boxes tile the sphere: every valid code pair is in exactly one.
  for (int ra = 0; ra < 65520; ra += 91) {
    for (int dec = -32760; dec <= 32760; dec += 13) {
      int holders = 0;
      for (int z = 1; z <= 42; ++z)
        holders += SaoZoneHolds(z, static_cast<cv::RaCode>(ra), static_cast<cv::DecCode>(dec)) ? 1 : 0;
      // Sampled on a coarse grid; a pair that zero or two zones hold stops the test.
      ASSERT_EQ(holders, 1) << "ra " << ra << " dec " << dec;
    }
  }
}

// vMilli is the magnitude in thousandths; order is the source position that breaks ties between
// equal magnitudes.
SaoCandidate Star(double raHours, double decDeg, int vMilli, std::uint32_t order, int sao = 0) {
  SaoCandidate c;
  c.record = cv::SaoStarRecord{RaHoursToCode(raHours), DecDegreesToCode(decDeg), StarMagCode(vMilli / 1000.0)};
  c.vMilli = vMilli;
  c.order = order;
  c.detail.saoNumber = sao;
  return c;
}

TEST(SaoZoneFilling, KeepsTheBrightestOfEachZoneAndPadsTheRest) {
  std::vector<SaoCandidate> stars;
  // Zone 42 (south polar cap, 1702 records) gets 1705 stars: the 3 faintest go.
  for (std::uint32_t i = 0; i < 1705; ++i)
    stars.push_back(Star(i % 24, -80.0, 9000 + static_cast<int>(i % 10) * 100, i, static_cast<int>(i + 1)));
  // Zone 1 gets two stars of equal magnitude (source order decides) and one brighter.
  stars.push_back(Star(1.0, 0.0, 8000, 5000, 1));
  stars.push_back(Star(1.5, 5.0, 8000, 4000, 2));
  stars.push_back(Star(0.5, -5.0, 7000, 6000, 3));
  // One fill per zone, in zone order, so zone z sits at index z − 1.
  const std::vector<SaoZoneFill> zones = FillSaoZones(stars);
  ASSERT_EQ(zones.size(), 42u);
  std::size_t total = 0;
  for (int z = 1; z <= 42; ++z) {
    const SaoZoneFill& f = zones[static_cast<std::size_t>(z - 1)];
    ASSERT_EQ(f.stars.size(), static_cast<std::size_t>(cv::SaoZoneStarCount(z))) << "zone " << z;
    total += f.stars.size();
    // Entries from realCount onward are padding.
    for (std::size_t i = static_cast<std::size_t>(f.realCount); i < f.stars.size(); ++i) {
      const SaoCandidate& pad = f.stars[i];
      ASSERT_EQ(pad.record.magCode, kNeverDrawnMagCode) << "zone " << z;
      ASSERT_TRUE(SaoZoneHolds(z, pad.record.ra, pad.record.dec)) << "padding lies in its zone " << z;
      ASSERT_EQ(pad.detail.saoNumber, 0);
      ASSERT_EQ(pad.detail.spectralType.length, 0);
    }
  }
  EXPECT_EQ(total, cv::kSaoStarCount);

  const SaoZoneFill& z1 = zones[0];
  EXPECT_EQ(z1.realCount, 3);
  EXPECT_EQ(z1.offered, 3);
  // Sorted brightest first: 7000 (SAO 3), then the two 8000s in order 4000 before 5000.
  EXPECT_EQ(z1.stars[0].detail.saoNumber, 3);
  EXPECT_EQ(z1.stars[1].detail.saoNumber, 2) << "equal magnitudes keep source order";
  EXPECT_EQ(z1.stars[2].detail.saoNumber, 1);
  EXPECT_EQ(z1.faintestMilli, 8000);

  const SaoZoneFill& z42 = zones[41];
  EXPECT_EQ(z42.offered, 1705);
  EXPECT_EQ(z42.realCount, 1702);
  // Magnitudes cycle 9000..9900 with i % 10, so 170 stars have 9900; dropping 3 leaves 167 at that
  // magnitude.
  EXPECT_EQ(z42.faintestMilli, 9900);
  for (std::size_t i = 1; i < z42.stars.size(); ++i)
    ASSERT_LE(z42.stars[i - 1].vMilli, z42.stars[i].vMilli);
  int dropped9900 = 0;
  for (const SaoCandidate& c : z42.stars) dropped9900 += c.vMilli == 9900 ? 1 : 0;
  EXPECT_EQ(dropped9900, 170 - 3) << "only the faintest lose their place";

  // Zone 27, the north cap, gets no stars, and an empty zone reports a faintest value of 0.
  EXPECT_EQ(zones[26].realCount, 0);
  EXPECT_EQ(zones[26].faintestMilli, 0);
}

TEST(SpectralTypes, ShortFormKeepsClassAndSubclass) {
  struct Case {
    const char* full;
    const char* shortForm;
  };
  // A leading prefix or space is skipped and decimals are cut off; two-letter classes are kept
  // whole; only one subclass digit survives ("WC10" gives "WC1"); text not recognised is returned
  // unchanged.
  const Case cases[] = {{"K0III", "K0"},  {"A1V+DA", "A1"}, {"kA2hA5mA7V", "A2"}, {"M1.5Iab", "M1"},
                        {"B9.5V", "B9"},  {"G5", "G5"},     {"DA2", "DA2"},       {"WN7", "WN7"},
                        {"sdB5", "B5"},   {"C5,4", "C5"},   {"(B)e", "B"},        {"", ""},
                        {"  F8Ib", "F8"}, {"K", "K"},       {"WC10", "WC1"},      {"??x", "??x"}};
  for (const Case& c : cases) EXPECT_EQ(ShortSpectralType(c.full), c.shortForm) << c.full;
}

}  // namespace
}  // namespace cvbuild
