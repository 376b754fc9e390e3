// The planetary-series part of the catalogue builder: reading the VSOP87D
// JavaScript data files and choosing the terms the table holds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "astro/heliocentric.h"
#include "astro/planet_terms.h"
#include "planet_terms_build.h"

namespace {

const char* const kModule = R"js(// a VSOP87D-like body
const m = {
  L: {
    "0": [
      [1.75, 0, 0],
      [0.0334, 4.669, 6283.07585],
      [NaN, NaN, NaN],
    ],
    "1": [[6283.31966747, 0, 0]],
    /* powers may be missing */
    "5": [ [8.6e-10, 1.2158, 6283.0758] ]
  },
  B: { "0": [[2.8e-6, 3.199, 84334.66]] },
  R: {
    0: [[1.00013989, 0, 0], [0.01670700, 3.0984635, 6283.07585]],
    '1': [[1.03e-3, 1.107, 6283.0758]]
  },
  name: "earth",
  type: "D"
};
export default m;
)js";

TEST(VsopJs, ReadsTheSeriesAndSkipsLostTerms) {
  cvbuild::VsopBody body;
  std::string error;
  ASSERT_TRUE(cvbuild::ParseVsopJs(kModule, body, error)) << error;
  EXPECT_EQ(body.name, "earth");
  EXPECT_EQ(body.unusableTerms, 1);
  EXPECT_EQ(body.TermCount(), 8);
  ASSERT_EQ(body.series[0][0].size(), 2u);
  EXPECT_DOUBLE_EQ(body.series[0][0][1].a, 0.0334);
  EXPECT_DOUBLE_EQ(body.series[0][0][1].b, 4.669);
  EXPECT_DOUBLE_EQ(body.series[0][0][1].c, 6283.07585);
  EXPECT_EQ(body.series[0][5].size(), 1u);
  EXPECT_TRUE(body.series[0][2].empty());
  EXPECT_DOUBLE_EQ(body.series[2][0][0].a, 1.00013989);
  EXPECT_DOUBLE_EQ(body.series[2][1][0].a, 1.03e-3);
  // The bare object and the CommonJS form are read as well.
  const std::string object = std::string(kModule).substr(std::string(kModule).find('{'));
  EXPECT_TRUE(cvbuild::ParseVsopJs(object.substr(0, object.find("};") + 1), body, error)) << error;
  EXPECT_TRUE(cvbuild::ParseVsopJs("module.exports = " + object.substr(0, object.rfind("export")), body, error))
      << error;
}

TEST(VsopJs, MalformedInputFailsWithAReason) {
  const std::string good = kModule;
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"another series type", edit("type: \"D\"", "type: \"B\"")},
      {"no type", edit("type: \"D\"", "kind: \"D\"")},
      {"a missing coordinate", edit("B: {", "Q: {")},
      {"a term of two numbers", edit("[2.8e-6, 3.199, 84334.66]", "[2.8e-6, 3.199]")},
      {"a term of four numbers", edit("[2.8e-6, 3.199, 84334.66]", "[2.8e-6, 3.199, 1, 2]")},
      {"a number out of range", edit("3.199", "1e999")},
      {"a malformed number", edit("3.199", "3.1.99")},
      {"a word in a term", edit("3.199", "Infinity")},
      {"a partly lost term", edit("[NaN, NaN, NaN]", "[NaN, 1, 2]")},
      {"a power outside 0..5", edit("\"5\": [", "\"6\": [")},
      {"a duplicate power", edit("\"1\": [[6283", "\"0\": [[6283")},
      {"an empty constant series", edit("B: { \"0\": [[2.8e-6, 3.199, 84334.66]] }", "B: { \"0\": [] }")},
      {"text after the export", good + "console.log(m);\n"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"unterminated string", edit("name: \"earth\"", "name: \"earth")},
      {"a missing comma", edit("[1.75, 0, 0],", "[1.75, 0, 0]")},
      {"a series that is not an array", edit("\"1\": [[6283.31966747, 0, 0]]", "\"1\": 6283")},
  };
  for (const auto& c : cases) {
    cvbuild::VsopBody body;
    std::string error;
    EXPECT_FALSE(cvbuild::ParseVsopJs(c.text, body, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // Deep nesting ends with an error, not a stack overflow.
  cvbuild::VsopBody body;
  std::string error;
  EXPECT_FALSE(cvbuild::ParseVsopJs("const m = {L: " + std::string(100000, '[') + ";", body, error));
  EXPECT_NE(error.find("nesting"), std::string::npos) << error;
}

// Eight bodies on circular orbits of the planets' sizes: three terms each
// give the orbit (mean longitude, its rate, the radius) and two perturbations
// of 1e-5 and 1e-6 radian in longitude.
std::array<cvbuild::VsopBody, 9> SyntheticPlanets() {
  const double sizes[9] = {0, 0.387, 0.723, 1.0, 1.524, 5.203, 9.537, 19.19, 30.07};
  std::array<cvbuild::VsopBody, 9> bodies;
  for (int b = 1; b <= 8; ++b) {
    const double a = sizes[b];
    auto& s = bodies[b].series;
    s[0][0] = {{0.5 * b, 0, 0}, {1e-5, 0.3 * b, 1000.0 + b}, {1e-6, 0.1, 3000.0 + 7 * b}};
    s[0][1] = {{6283.0758 / std::pow(a, 1.5), 0, 0}};
    s[2][0] = {{a, 0, 0}};
  }
  return bodies;
}

TEST(PlanetTermTruncation, TakesTermsWhereTheErrorSeenFromTheEarthIsLargest) {
  const auto full = SyntheticPlanets();
  // 24 terms place every orbit; the next go to the largest errors seen from
  // the Earth: the Earth's (it moves every place, seen at Venus' closest
  // approach: 1e-5 AU / 0.28 AU), then Mars' (1.5e-5 / 0.52), then Venus'
  // (0.72e-5 / 0.28).
  const struct {
    int capacity;
    int terms[9];
  } cases[] = {{24, {0, 3, 3, 3, 3, 3, 3, 3, 3}},
               {25, {0, 3, 3, 4, 3, 3, 3, 3, 3}},
               {26, {0, 3, 3, 4, 4, 3, 3, 3, 3}},
               {27, {0, 3, 4, 4, 4, 3, 3, 3, 3}},
               {100, {0, 5, 5, 5, 5, 5, 5, 5, 5}}};
  for (const auto& c : cases) {
    const cvbuild::TruncationResult r = cvbuild::TruncateVsop(full, c.capacity, 1800, 2200, 400, 601);
    EXPECT_EQ(r.totalTerms, std::min(c.capacity, 40)) << c.capacity;
    for (int b = 1; b <= 8; ++b) EXPECT_EQ(r.errors[b].terms, c.terms[b]) << "capacity " << c.capacity << " body " << b;
  }

  const cvbuild::TruncationResult r = cvbuild::TruncateVsop(full, 25, 1800, 2200, 400, 601);
  // The kept terms of a series stay in source order; the Earth took its
  // larger perturbation.
  ASSERT_EQ(r.kept[3].series[0][0].size(), 2u);
  EXPECT_EQ(r.kept[3].series[0][0][0].a, 0.5 * 3);
  EXPECT_EQ(r.kept[3].series[0][0][1].a, 1e-5);
  // Measured errors: the Earth lacks 1e-6 rad (0.206"), Jupiter 1.1e-5 rad
  // at most (2.27"); the Sun's direction error is the Earth's own.
  EXPECT_NEAR(r.errors[3].heliocentricArcsec, 0.206, 0.005);
  EXPECT_NEAR(r.errors[3].geocentricArcsec, r.errors[3].heliocentricArcsec, 1e-9);
  EXPECT_GT(r.errors[5].heliocentricArcsec, 2.0);
  EXPECT_LT(r.errors[5].heliocentricArcsec, 2.27);
  EXPECT_EQ(r.errors[5].radiusAu, 0.0);
  // Jupiter's error seen from the Earth: its own 5.2 AU x 1.1e-5 from as
  // near as 4.2 AU, plus a little of the Earth's.
  EXPECT_GT(r.errors[5].geocentricArcsec, r.errors[5].heliocentricArcsec);
  EXPECT_LT(r.errors[5].geocentricArcsec, 2.27 * 5.203 / 4.2 + 0.206 / 4.2);

  // All terms kept: no error.
  const cvbuild::TruncationResult all = cvbuild::TruncateVsop(full, 2637, 1800, 2200, 400, 601);
  for (int b = 1; b <= 8; ++b) EXPECT_EQ(all.errors[b].heliocentricArcsec, 0.0) << b;
}

TEST(PlanetTermTruncation, FilesLoadBackAsTheKeptSeries) {
  const auto full = SyntheticPlanets();
  const cvbuild::TruncationResult r = cvbuild::TruncateVsop(full, 30, 1800, 2200, 200, 101);
  std::string indexBytes, termBytes;
  cvbuild::EncodePlanetaryTermFiles(r.kept, indexBytes, termBytes);
  ASSERT_EQ(indexBytes.size(), 9u * 72u);
  ASSERT_EQ(termBytes.size(), 30u * 24u);
  // Record 0 is empty; each record's first field is where its body begins.
  EXPECT_EQ(indexBytes.substr(0, 72), std::string(72, '\0'));
  auto terms = cv::MakePlanetaryTerms();
  ASSERT_TRUE(cv::LoadPlanetaryTermsFromBytes(*terms, indexBytes, termBytes));
  EXPECT_EQ(terms->termCount, 30);
  for (int b = 1; b <= 8; ++b) {
    const double t = 0.73;  // centuries
    const cv::SphericalPosition p = cv::HeliocentricSeries(*terms, b, t);
    double l = 0;
    for (const auto& term : r.kept[b].series[0][0]) l += term.a * std::cos(term.b + term.c * t / 10);
    l += r.kept[b].series[0][1][0].a * t / 10;
    EXPECT_NEAR(p.longitude, std::fmod(l, 2 * M_PI), 1e-10) << b;
    EXPECT_DOUBLE_EQ(p.distance, r.kept[b].series[2][0][0].a) << b;
  }
}

// The lunar series as the package writes them (data/elpMppDeFull.js).
TEST(ElpJs, ReadsTheLunarSeriesAndRefusesMalformedRows) {
  const std::string module = R"js(const m = {
  name: "ElpMppDE405",
  W1: [3.81034409083088, 8399.68473007193, -3.3e-05, 3.1e-08, -2.0e-10],
  L: { "0": [[22639.58566, 2.3555545503868, 8328.69142462345, 1.5e-04, 2.5e-07, -1.2e-09]],
       "3": [[6.1e-07, 3.39, 8326.39, 3.0e-04, 5.0e-07, -2.4e-09]] },
  B: { "0": [[18461.24038, 1.6279052434071, 8433.4661574916, -6.4e-05, -5.3e-09, -2.9e-11]], "3": [] },
  R: { "0": [[385000.50971546787, 1.5707963267948966, 0, 0, 0, 0]] }
};
export default m;
)js";
  cvbuild::ElpSeries elp;
  std::string error;
  ASSERT_TRUE(cvbuild::ParseElpJs(module, elp, error)) << error;
  EXPECT_EQ(elp.name, "ElpMppDE405");
  EXPECT_DOUBLE_EQ(elp.w1[1], 8399.68473007193);
  EXPECT_EQ(elp.TermCount(), 4);
  EXPECT_DOUBLE_EQ(elp.series[0][3][0][0], 6.1e-07);
  EXPECT_DOUBLE_EQ(elp.series[2][0][0][0], 385000.50971546787);

  const struct {
    std::string from, to, reason;
  } broken[] = {
      {"W1: [3.81034409083088, 8399.68473007193, -3.3e-05, 3.1e-08, -2.0e-10],", "", "W1 is not five numbers"},
      {"\"3\": []", "\"4\": []", "power '4' of B outside 0..3"},
      {"[385000.50971546787, 1.5707963267948966, 0, 0, 0, 0]", "[385000.5, 1.57, 0, 0, 0]",
       "a term of R0 is not six numbers"},
      {"R: { \"0\"", "R: { \"1\"", "series R0 is empty"},
  };
  for (const auto& b : broken) {
    std::string text = module;
    text.replace(text.find(b.from), b.from.size(), b.to);
    EXPECT_FALSE(cvbuild::ParseElpJs(text, elp, error)) << b.reason;
    EXPECT_EQ(error, b.reason);
  }
}

}  // namespace
