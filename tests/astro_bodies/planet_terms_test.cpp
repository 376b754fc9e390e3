// Loading PINDEX.CVA / PTERMS.CVA and summing the series.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "astro/astro_math.h"
#include "astro/heliocentric.h"
#include "astro/planet_terms.h"
#include "astro_bodies/term_files.h"

namespace {

using fixture::FixtureTerm;

// n terms of value 1e-9 * n each, all in body 1's L0.
std::vector<FixtureTerm> ManyTerms(int n) {
  std::vector<FixtureTerm> terms;
  for (int i = 0; i < n; ++i) terms.push_back({0, 0, 1e-9 * (i + 1), 0.0, 0.0});
  return terms;
}

bool LoadFixture(cv::PlanetaryTerms& terms, const std::string& indexBytes, const std::string& termBytes) {
  const auto dir = fixture::FreshFolder("load");
  fixture::WriteFile(dir / "PINDEX.CVA", indexBytes);
  fixture::WriteFile(dir / "PTERMS.CVA", termBytes);
  return cv::LoadPlanetaryTerms(terms, dir.string());
}

TEST(PlanetaryTerms, CapacityIsExactly2637Terms) {
  auto terms = cv::MakePlanetaryTerms();
  const auto full = ManyTerms(cv::kPlanetaryTermCapacity);
  std::string index, table;
  fixture::EncodeTermFiles({{1, full}}, index, table);
  ASSERT_TRUE(LoadFixture(*terms, index, table));
  EXPECT_TRUE(terms->planetaryTermsPresent);
  EXPECT_EQ(terms->termCount, 2637);
  EXPECT_DOUBLE_EQ(terms->terms[2636].a, 2637e-9);

  // One more term, spread over two bodies so no single series is too long:
  // the whole load fails and nothing stays loaded.
  const auto first = ManyTerms(2000), second = ManyTerms(cv::kPlanetaryTermCapacity + 1 - 2000);
  fixture::EncodeTermFiles({{1, first}, {5, second}}, index, table);
  EXPECT_FALSE(LoadFixture(*terms, index, table));
  EXPECT_FALSE(terms->planetaryTermsPresent);
  EXPECT_EQ(terms->termCount, 0);
}

TEST(PlanetaryTerms, IndexPositionsAreRewrittenToTablePositions) {
  // Record 0 has one term of its own: it is loaded and counted, so body 2's
  // series start one slot later in the table than in the file... and the file
  // may put a body's terms anywhere: here body 2's record points past a gap.
  std::array<cv::PlanetIndexRecord, cv::kPlanetIndexRecordCount> index{};
  index[0].series[0][0] = {0, 1};
  index[2].series[0][0] = {3, 2};  // L0: records 3, 4 (records 1, 2 are never read)
  index[2].series[0][1] = {5, 1};  // L1: record 5
  index[2].series[2][0] = {6, 1};  // R0: record 6
  std::string table;
  for (int i = 0; i < 7; ++i) table += cv::EncodePlanetTerm({0.1 * i, 0.0, 0.0});
  auto terms = cv::MakePlanetaryTerms();
  ASSERT_TRUE(LoadFixture(*terms, cv::EncodePlanetIndex(index), table));
  EXPECT_EQ(terms->termCount, 5);
  EXPECT_EQ(terms->index[2].series[0][0].first, 1);
  EXPECT_EQ(terms->index[2].series[0][1].first, 3);
  EXPECT_EQ(terms->index[2].series[2][0].first, 4);
  EXPECT_DOUBLE_EQ(terms->terms[1].a, 0.3);
  EXPECT_DOUBLE_EQ(terms->terms[4].a, 0.6);
  // L = (0.3 + 0.4) + 0.5 tau, R = 0.6.
  const double t = 1.0;  // tau = 0.1
  const cv::SphericalPosition p = cv::HeliocentricSeries(*terms, 2, t);
  EXPECT_NEAR(p.longitude, 0.75, 1e-15);
  EXPECT_EQ(p.latitude, 0.0);
  EXPECT_NEAR(p.distance, 0.6, 1e-15);
}

TEST(PlanetaryTerms, SeriesSumsPowersOfTauAndReducesLongitude) {
  // L0 = 7 (more than a turn), L1 = 2 cos(1 + 3 tau), B2 = 0.5, R5 = -4.
  const FixtureTerm body[] = {{0, 0, 7.0, 0.0, 0.0}, {0, 1, 2.0, 1.0, 3.0}, {1, 2, 0.5, 0.0, 0.0},
                              {2, 5, -4.0, 0.0, 0.0}};
  const auto dir = fixture::WriteTermFiles("series", {{8, body}});
  auto terms = cv::MakePlanetaryTerms();
  ASSERT_TRUE(cv::LoadPlanetaryTerms(*terms, dir.string()));
  for (double t : {-2.0, 0.0, 0.37, 5.0}) {
    const double tau = t / 10.0;
    const cv::SphericalPosition p = cv::HeliocentricSeries(*terms, 8, t);
    EXPECT_NEAR(p.longitude, cv::NormalizeRadians(7.0 + 2.0 * std::cos(1.0 + 3.0 * tau) * tau), 1e-12) << t;
    EXPECT_NEAR(p.latitude, 0.5 * tau * tau, 1e-15) << t;
    EXPECT_NEAR(p.distance, -4.0 * std::pow(tau, 5), 1e-15) << t;
  }
  // A body whose counts are all 0 is at the origin; so is any body number
  // outside 1..9.
  for (int b : {1, 3, 0, -1, 10, 1000}) {
    const cv::SphericalPosition p = cv::HeliocentricSeries(*terms, b, 0.1);
    EXPECT_EQ(p.longitude, 0.0) << b;
    EXPECT_EQ(p.latitude, 0.0) << b;
    EXPECT_EQ(p.distance, 0.0) << b;
  }
}

TEST(PlanetaryTerms, BrokenFilesFailTheLoad) {
  const FixtureTerm body[] = {{0, 0, 1.0, 0.0, 0.0}, {2, 0, 1.0, 0.0, 0.0}};
  std::string index, table;
  fixture::EncodeTermFiles({{3, body}}, index, table);
  std::string nanTerm = table;
  const double nan = std::nan("");
  nanTerm.replace(0, 8, reinterpret_cast<const char*>(&nan), 8);
  std::string negativeStart = index;
  negativeStart[3 * 72] = '\xFF';  // body 3's first field: -1
  negativeStart[3 * 72 + 1] = '\xFF';
  const struct {
    const char* what;
    std::string index, table;
  } cases[] = {
      {"empty index", "", table},
      {"index one byte short of 9 records", index.substr(0, 9 * 72 - 1), table},
      {"empty terms", index, ""},
      {"terms one byte short", index, table.substr(0, table.size() - 1)},
      {"garbage index", std::string(648, '\x7F'), table},
      {"first record before the start", negativeStart, table},
      {"a term that is not a number", index, nanTerm},
  };
  for (const auto& c : cases) {
    auto terms = cv::MakePlanetaryTerms();
    EXPECT_FALSE(LoadFixture(*terms, c.index, c.table)) << c.what;
    EXPECT_FALSE(terms->planetaryTermsPresent) << c.what;
    EXPECT_EQ(terms->termCount, 0) << c.what;
  }
  // A longer index file is accepted (only 9 records are read).
  auto terms = cv::MakePlanetaryTerms();
  EXPECT_TRUE(LoadFixture(*terms, index + std::string(100, '\0'), table));
  // Missing files.
  const auto empty = fixture::FreshFolder("missing");
  EXPECT_FALSE(cv::LoadPlanetaryTerms(*terms, empty.string()));
  fixture::WriteFile(empty / "PINDEX.CVA", index);
  EXPECT_FALSE(cv::LoadPlanetaryTerms(*terms, empty.string()));
  EXPECT_FALSE(terms->planetaryTermsPresent);
}

TEST(PlanetaryTerms, DamagedSpansAddNothingAndNeverReadOutside) {
  const FixtureTerm body[] = {{0, 0, 1.0, 0.0, 0.0}, {2, 0, 2.0, 0.0, 0.0}};
  const auto dir = fixture::WriteTermFiles("damaged", {{4, body}});
  auto terms = cv::MakePlanetaryTerms();
  ASSERT_TRUE(cv::LoadPlanetaryTerms(*terms, dir.string()));
  // Spans beyond the table, before it, overflowing, or of negative length.
  cv::PlanetaryTerms& t = *terms;
  t.index[4].series[1][0] = {1, 5};
  t.index[4].series[1][1] = {-3, 2};
  t.index[4].series[1][2] = {32767, 32767};
  t.index[4].series[1][3] = {0, -7};
  t.index[4].series[1][4] = {2, 1};  // just past the two loaded terms
  const cv::SphericalPosition p = cv::HeliocentricSeries(t, 4, 0.5);
  EXPECT_DOUBLE_EQ(p.longitude, 1.0);
  EXPECT_EQ(p.latitude, 0.0);
  EXPECT_DOUBLE_EQ(p.distance, 2.0);
  // Times that are not finite or absurdly large give a value, not a crash.
  for (double tt : {std::nan(""), 1e300, -1e300, HUGE_VAL}) (void)cv::HeliocentricSeries(t, 4, tt);
}

TEST(PlanetaryTerms, CallerPlanetNumbersSkipTheEarth) {
  const int expected[] = {1, 2, 4, 5, 6, 7, 8, 9};
  for (int caller = 0; caller < 8; ++caller) EXPECT_EQ(cv::PlanetBodyNumber(caller), expected[caller]);
  EXPECT_EQ(cv::PlanetBodyNumber(-1), -1);
  EXPECT_EQ(cv::PlanetBodyNumber(8), -1);
}

}  // namespace
