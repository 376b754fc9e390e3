// The planning core on cases worked by hand: stars that never set or never
// rise, a day and night of equal length on the equator, nights without
// darkness and polar night; the list file; names resolved through the
// search; element records refused with their line and reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <unistd.h>

#include "astro/time_scales.h"
#include "astro_orbits/earth_series_fixture.h"
#include "catalog/catalog_load.h"
#include "catalog/detail_catalogs.h"
#include "common/sky_codes.h"
#include "places/element_import.h"
#include "places/orbit_file.h"
#include "objinfo/search_index.h"
#include "planning/plan_list.h"

namespace cv {
namespace {

PlanningSky Sky(double latitude, double longitudeWest, double zone) {
  static const auto terms = testing::EarthOnlyTerms();
  PlanningSky sky;
  sky.terms = terms.get();
  sky.options.highAccuracy = true;
  sky.observer = {latitude, longitudeWest, zone, false};
  return sky;
}

SkyTarget Star(double raHours, double decDeg) {
  SkyTarget t;
  t.raHours = raHours;
  t.decDeg = decDeg;
  return t;
}

TEST(ObjectPlan, CircumpolarAndHiddenStarsAndTheEquator) {
  const PlanningSky north = Sky(45.0, 0.0, 0.0);
  const NightPlan n = PlanNight(north, {2024, 3, 1, 0, 0});
  // Upper culmination at 90 - |latitude - declination| (precession since
  // 2000 moves a declination by under 0.1 degree).
  const ObjectPlan up = PlanObject(north, n, Star(6.0, 80.0), 30.0, n.midnightJd);
  EXPECT_TRUE(up.alwaysUp);
  EXPECT_FALSE(up.rise || up.set);
  EXPECT_NEAR(up.transitAltitudeDeg, 55.0, 0.15);
  const ObjectPlan down = PlanObject(north, n, Star(6.0, -80.0), 30.0, n.midnightJd);
  EXPECT_TRUE(down.neverUp);
  EXPECT_FALSE(down.observable);

  // On the equator a star of declination 0 is up for 2 H0 with
  // cos H0 = sin(-34'): H0 = 90.5667 deg, at 15.0411 deg per hour 12.0425 h.
  const PlanningSky equator = Sky(0.0, 0.0, 0.0);
  const NightPlan e = PlanNight(equator, {2024, 3, 1, 0, 0});
  const ObjectPlan p = PlanObject(equator, e, Star(10.0, 0.0), 0.0, e.midnightJd);
  ASSERT_TRUE(p.rise && p.transit && p.set);
  EXPECT_NEAR((*p.set - *p.rise) * 24.0, 12.0425, 0.01);
  EXPECT_NEAR(*p.transit - *p.rise, *p.set - *p.transit, 1.0 / 86400.0);
}

TEST(ObjectPlan, HighestInTheDarkIsAtTransitOrAtAnEndOfTheDark) {
  const PlanningSky sky = Sky(50.0, 0.0, 0.0);
  const NightPlan n = PlanNight(sky, {2024, 12, 1, 0, 0});
  ASSERT_TRUE(n.HasDarkness());
  // Local sidereal time at midnight in early December is about 4.7 h: a
  // star at 4.7 h culminates near midnight, one at 16.7 h near noon.
  const ObjectPlan midnight = PlanObject(sky, n, Star(4.7, 20.0), 30.0, n.midnightJd);
  ASSERT_TRUE(midnight.bestJd && midnight.transit);
  EXPECT_NEAR(*midnight.bestJd, *midnight.transit, 2.0 / 1440.0);
  EXPECT_NEAR(midnight.bestAltitudeDeg, 60.0, 0.3);
  const ObjectPlan noon = PlanObject(sky, n, Star(16.7, 60.0), 30.0, n.midnightJd);
  ASSERT_TRUE(noon.bestJd);
  EXPECT_TRUE(std::fabs(*noon.bestJd - *n.darkStart) < 1e-6 || std::fabs(*noon.bestJd - *n.darkEnd) < 1e-6);
}

TEST(NightPlan, WhiteNightsAndPolarNight) {
  // At 60 degrees north in June the Sun stays within 18 degrees of the
  // horizon (its midnight depth is 90 - 60 + 23.4 - 90 = -6.6): no darkness,
  // nothing observable, yet a sunset and a sunrise.
  const PlanningSky sky = Sky(60.0, -25.0, -2.0);
  const NightPlan june = PlanNight(sky, {2024, 6, 21, 0, 0});
  EXPECT_FALSE(june.HasDarkness());
  EXPECT_TRUE(june.sunset && june.sunrise);
  EXPECT_FALSE(PlanObject(sky, june, Star(18.6, 38.8), 10.0, june.midnightJd).observable);
  // At 78 degrees north at midwinter the Sun's noon altitude is
  // 90 - 78 - 23.4 = -11.4 ... still above -18: dark only around midnight;
  // at 89 degrees it stays below -18 the whole day.
  const PlanningSky pole = Sky(89.0, 0.0, 0.0);
  const NightPlan dark = PlanNight(pole, {2024, 12, 21, 0, 0});
  ASSERT_TRUE(dark.HasDarkness());
  EXPECT_DOUBLE_EQ(*dark.darkStart, dark.startJd);
  EXPECT_DOUBLE_EQ(*dark.darkEnd, dark.endJd);
  EXPECT_FALSE(dark.sunset || dark.sunrise);
}

TEST(ObservingList, LinesNotesCommentsAndBadBytes) {
  const std::string text = std::string("M 31\tfirst light\r\n\n  Jupiter  \n# my list\nno such\t\n\tonly a note\n") +
                           std::string("bin\0ary\tnote\n", 13) + std::string(400, 'x') + "\nlast";
  const std::vector<ListLine> lines = ParseObservingList(text);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].text, "M 31");
  EXPECT_EQ(lines[0].note, "first light");
  EXPECT_EQ(lines[0].lineNumber, 1);
  EXPECT_EQ(lines[1].text, "Jupiter");
  EXPECT_EQ(lines[1].lineNumber, 3);
  EXPECT_TRUE(lines[2].comment);
  EXPECT_EQ(lines[3].text, "no such");
  EXPECT_EQ(lines[4].text, "bin");  // a NUL ends the line's text
  EXPECT_EQ(lines[5].text.size(), kListLineRoom);
  EXPECT_EQ(lines[6].text, "last");
  // Written and read again: the same lines (texts, notes, comments).
  const std::vector<ListLine> again = ParseObservingList(WriteObservingList(lines));
  ASSERT_EQ(again.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(again[i].text, lines[i].text) << i;
    EXPECT_EQ(again[i].note, lines[i].note) << i;
    EXPECT_EQ(again[i].comment, lines[i].comment) << i;
  }
  // Tabs and line breaks inside a name cannot break the file's shape.
  EXPECT_EQ(WriteObservingList({{"a\tb\nc", "n\no", 0, false}}), "a b c\tn o\n");
}

TEST(ListResolve, NamesThroughTheSearchPlanetsAndOrbitEntries) {
  // A label table with M 31 at its place and a deep-sky record there.
  std::vector<LabelRecord> labels(kLabelCount);
  LabelRecord& m31 = labels[kMessierLabelFirst + 30];
  m31.ra = static_cast<RaCode>(0.7124 * kRaCodesPerHour);
  m31.dec = static_cast<DecCode>(41.269 * kDecCodesPerDegree);
  m31.text.Set("31");
  std::vector<DeepSkyRecord> deepSky = {{m31.ra, m31.dec, 44, DeepSkyCategory::kGalaxy}};
  std::vector<OrbitEntry> orbits(2);
  orbits[0].name.Set("C/2020 F3 (NEOWISE)");
  orbits[1].name.Set("(1) Ceres");
  orbits[1].isAsteroid = 1;
  const NameSources sources{SearchCatalogues{labels, {}, deepSky, nullptr}, orbits};

  const auto galaxy = ResolveListName(sources, " m31 ");
  ASSERT_TRUE(galaxy);
  EXPECT_EQ(galaxy->type, "galaxy");
  EXPECT_NEAR(galaxy->magnitude, 4.4, 1e-9);
  EXPECT_NEAR(galaxy->raHours, 0.7124, 1e-3);
  const auto jupiter = ResolveListName(sources, "JUPITER");
  ASSERT_TRUE(jupiter);
  EXPECT_EQ(jupiter->kind, TargetKind::kPlanet);
  EXPECT_EQ(jupiter->planet, 3);
  for (const char* comet : {"NEOWISE", "c/2020 f3", "C/2020 F3 (NEOWISE)"}) {
    const auto t = ResolveListName(sources, comet);
    ASSERT_TRUE(t) << comet;
    EXPECT_EQ(t->type, "comet") << comet;
  }
  ASSERT_TRUE(ResolveListName(sources, "ceres"));
  EXPECT_FALSE(ResolveListName(sources, "Orion Nebula"));
  EXPECT_FALSE(ResolveListName(sources, "NEO"));  // a part of a name is not the name

  // A list keeps the line that names nothing, in its place.
  const PlanningSky sky = Sky(45.0, 0.0, 0.0);
  const NightPlan n = PlanNight(sky, {2024, 10, 1, 0, 0});
  const std::vector<PlanRow> rows =
      PlanList(sources, sky, n, ParseObservingList("M 31\nnothing here\nM 31\n"), 30.0, n.midnightJd);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0].found && rows[2].found);
  EXPECT_FALSE(rows[1].found);
  EXPECT_EQ(rows[1].line.text, "nothing here");
  EXPECT_TRUE(rows[0].plan.observable);  // M 31 culminates near 86 degrees at 45 N
}

// Asteroid lines in the published fixed columns (Ceres' elements of epoch
// 2022 August 9 from the small-body database), and a comet line.
const std::string kCeres =
    "00001    3.33  0.12 K2289 334.32717   73.53163   80.26644   10.58680  0.0786358  0.21407617   2.7666190  0 "
    "MPO000000  7000 120 1801-2022 0.60 M-v 30h MPCLINUX   0000      (1) Ceres              20220101";
const std::string kHaleBopp =
    "    C1995O1   1997 04 01.1373  0.914020  0.994961  130.6589  282.4707   89.2854  20220809   -2.0  4.0  "
    "C/1995 O1 (Hale-Bopp)                                    MPEC 2022-C55";

TEST(ElementImport, PublishedColumnsBecomeOrbitEntries) {
  int y = 0, m = 0, d = 0;
  ASSERT_TRUE(UnpackMpcDate("K24AH", y, m, d));
  EXPECT_EQ(y * 10000 + m * 100 + d, 20241017);
  ASSERT_TRUE(UnpackMpcDate("J9611", y, m, d));
  EXPECT_EQ(y * 10000 + m * 100 + d, 19960101);
  EXPECT_FALSE(UnpackMpcDate("K24D1", y, m, d));  // month 13

  const ElementImport a = ImportElements("MPCORB header\n----------------------------------------\n" + kCeres + "\n");
  ASSERT_EQ(a.format, ElementFormat::kMpcAsteroids);
  ASSERT_EQ(a.entries.size(), 1u);
  const OrbitEntry& ceres = a.entries[0];
  EXPECT_EQ(ceres.name.Text(), "(1) Ceres");
  EXPECT_EQ(ceres.isAsteroid, 1);
  EXPECT_EQ(ceres.year, 2022);
  EXPECT_EQ(ceres.month, 8);
  EXPECT_EQ(ceres.day, 9);
  EXPECT_DOUBLE_EQ(ceres.meanAnomaly, 334.32717);
  EXPECT_DOUBLE_EQ(ceres.distance, 2.7666190);
  EXPECT_DOUBLE_EQ(ceres.eccentricity, 0.0786358);
  EXPECT_DOUBLE_EQ(ceres.magH, 3.33);

  // Hale-Bopp's magnitude -2.0 is outside the orbit file's 0..1000: refused
  // with its reason; the line with the parameter moved into range imports.
  ElementImport c = ImportElements(kHaleBopp + "\n");
  ASSERT_EQ(c.format, ElementFormat::kMpcComets);
  ASSERT_EQ(c.problems.size(), 1u);
  EXPECT_NE(c.problems[0].reason.find("magnitude"), std::string::npos);
  std::string fixed = kHaleBopp;
  fixed.replace(91, 4, " 2.0");
  c = ImportElements(fixed + "\n");
  ASSERT_EQ(c.entries.size(), 1u);
  EXPECT_EQ(c.entries[0].name.Text(), "C/1995 O1 (Hale-Bopp)");
  EXPECT_DOUBLE_EQ(c.entries[0].distance, 0.914020);
  EXPECT_DOUBLE_EQ(c.entries[0].day, 1.1373);
  EXPECT_DOUBLE_EQ(c.entries[0].magG, 4.0);
}

TEST(ElementImport, BadRecordsRefusedWithLineAndReasonTheRestKept) {
  std::string openOrbit = kCeres;
  openOrbit.replace(70, 9, "1.0500000");  // e >= 1 for an asteroid
  std::string notANumber = kCeres;
  notANumber.replace(92, 11, "  2.7x66190");
  std::string binary = kCeres;
  binary[40] = '\x01';
  const std::string text = kCeres + "\n" + openOrbit + "\n" + kCeres.substr(0, 60) + "\n" + notANumber + "\n" +
                           binary + "\n" + kCeres + "\n";
  const ElementImport a = ImportMpcAsteroids(text);
  EXPECT_EQ(a.entries.size(), 2u);
  ASSERT_EQ(a.problems.size(), 4u);
  const struct {
    int line;
    const char* says;
  } expected[] = {{2, "e >= 1"}, {3, "too short"}, {4, "not a number"}, {5, "not text"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(a.problems[i].line, expected[i].line) << a.problems[i].reason;
    EXPECT_NE(a.problems[i].reason.find(expected[i].says), std::string::npos) << a.problems[i].reason;
  }
  std::string negativeQ = kHaleBopp;
  negativeQ.replace(30, 9, "-0.914020");
  const ElementImport c = ImportMpcComets(negativeQ + "\n");
  ASSERT_EQ(c.problems.size(), 1u);
  EXPECT_NE(c.problems[0].reason.find("perihelion distance"), std::string::npos);
  EXPECT_EQ(ImportElements("\x7f" "ELF\x02\x01").problems.size(), 1u);
  EXPECT_EQ(ImportSmallBodyJson("{\"fields\": [1,").entries.size(), 0u);

  // Imported entries written to an orbit file read back unchanged in their
  // written precision, and as many as there are.
  std::vector<OrbitEntry> many(120, a.entries[0]);
  std::istringstream in(WriteOrbitCatalogue(many));
  std::vector<OrbitRecordProblem> problems;
  const std::vector<OrbitEntry> back = ReadOrbitCatalogue(in, problems);
  EXPECT_TRUE(problems.empty());
  ASSERT_EQ(back.size(), 120u);
  EXPECT_NEAR(back[119].distance, 2.766619, 1e-5);
  EXPECT_EQ(back[119].name.Text(), "(1) Ceres");
}

}  // namespace
}  // namespace cv

namespace cv {
namespace {

// On the real catalogues (CAELVISTA_DATA): the deep-sky index gives exactly
// the search's own answers.
TEST(ListResolve, DeepSkyIndexGivesTheSearchsAnswers) {
  const char* data = std::getenv("CAELVISTA_DATA");
  if (data == nullptr) GTEST_SKIP() << "needs the catalogues in CAELVISTA_DATA";
  DrawingCatalogues c;
  ASSERT_EQ(LoadDrawingCatalogues(data, c), nullptr);
  DetailCatalogues details;
  OpenDetailCatalogues(data, details);
  ASSERT_TRUE(details.deepSkyDetailOpen);
  NameSources plain{SearchCatalogues{c.labels, c.brightStars, c.deepSkyObjects, &details}, {}};
  const DeepSkyNameIndex index = BuildDeepSkyNameIndex(details, c.deepSkyObjects.size());
  NameSources fast = plain;
  fast.deepSkyIndex = &index;
  std::vector<std::string> names = {"M 31", "m42", "NGC 224", "ngc7000", "Vega", "HR 7001", "Orion", "IC 434",
                                    "UGC 454", "", "no such"};
  for (int n = 1; n <= 400; n += 3) names.push_back("NGC " + std::to_string(n));
  for (int n = 1; n <= 200; n += 7) names.push_back("IC" + std::to_string(n));
  int found = 0;
  for (const std::string& name : names) {
    const auto a = ResolveListName(plain, name), b = ResolveListName(fast, name);
    ASSERT_EQ(a.has_value(), b.has_value()) << name;
    if (!a) continue;
    ++found;
    EXPECT_EQ(a->raHours, b->raHours) << name;
    EXPECT_EQ(a->decDeg, b->decDeg) << name;
    EXPECT_EQ(a->type, b->type) << name;
  }
  EXPECT_GT(found, 100);
}

// A list of names as observers write them, read from a list file and
// resolved with the name index of the real catalogues: common names,
// designations spelled out, and the names that must still find nothing (a
// name begun but not finished, a word). Places: the Yale Bright Star and
// Messier catalogues' J2000.0 positions, to an arc minute.
TEST(ListResolve, NameIndexAnswersCommonNamesAndDesignations) {
  const char* data = std::getenv("CAELVISTA_DATA");
  if (data == nullptr) GTEST_SKIP() << "needs the catalogues in CAELVISTA_DATA";
  DrawingCatalogues c;
  ASSERT_EQ(LoadDrawingCatalogues(data, c), nullptr);
  DetailCatalogues details;
  OpenDetailCatalogues(data, details);
  const std::unique_ptr<SearchIndex> index =
      MakeNameIndex(c.labels, c.brightStars, c.deepSkyObjects, &details, data);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("caelvista_names_" + std::to_string(::getpid()) + ".txt");
  {
    std::ofstream out(file);
    out << "Orion Nebula\nAlbireo\talways a pleasure\nalpha Lyrae\nalp Lyr\n\xce\xb1 Lyr\nGreat Orion\nM\n"
           "Nebula\nno such star\n";
  }
  std::vector<ListLine> lines;
  std::string error;
  ASSERT_TRUE(LoadObservingList(file.string(), lines, error)) << error;
  std::filesystem::remove(file);
  NameSources sources{SearchCatalogues{c.labels, c.brightStars, c.deepSkyObjects, &details, index.get()}, {}};
  struct Expect {
    const char* text;
    double raHours, decDeg;  // NaN: not found
  } expected[] = {
      {"Orion Nebula", 5 + 35 / 60.0 + 17.3 / 3600, -(5 + 23 / 60.0 + 28 / 3600.0)},
      {"Albireo", 19 + 30 / 60.0 + 43.3 / 3600, 27 + 57 / 60.0 + 34.8 / 3600},
      {"alpha Lyrae", 18 + 36 / 60.0 + 56.3 / 3600, 38 + 47 / 60.0 + 1.3 / 3600},
      {"alp Lyr", 18 + 36 / 60.0 + 56.3 / 3600, 38 + 47 / 60.0 + 1.3 / 3600},
      {"\xce\xb1 Lyr", 18 + 36 / 60.0 + 56.3 / 3600, 38 + 47 / 60.0 + 1.3 / 3600},
      {"Great Orion", std::nan(""), 0},
      {"M", std::nan(""), 0},
      {"Nebula", std::nan(""), 0},
      {"no such star", std::nan(""), 0},
  };
  ASSERT_EQ(lines.size(), std::size(expected));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Expect& e = expected[k];
    ASSERT_EQ(lines[k].text, e.text);
    const std::optional<SkyTarget> t = ResolveListName(sources, lines[k].text);
    if (std::isnan(e.raHours)) {
      EXPECT_FALSE(t.has_value()) << e.text << " -> " << (t ? t->type : "");
      continue;
    }
    ASSERT_TRUE(t.has_value()) << e.text;
    EXPECT_EQ(t->kind, TargetKind::kFixed);
    EXPECT_NEAR(t->raHours * 15 * std::cos(e.decDeg * std::numbers::pi / 180), e.raHours * 15 * std::cos(e.decDeg * std::numbers::pi / 180), 1.0 / 60) << e.text;
    EXPECT_NEAR(t->decDeg, e.decDeg, 1.0 / 60) << e.text;
  }
  // Without the index the search alone still answers what it knew.
  sources.catalogues.index = nullptr;
  EXPECT_FALSE(ResolveListName(sources, "alpha Lyrae").has_value());
  EXPECT_TRUE(ResolveListName(sources, "Vega").has_value());
}

}  // namespace
}  // namespace cv

namespace cv {
namespace {

// The plot's curve follows the altitude formula at its samples: a star of
// declination 20 at latitude 50 culminates at 60 degrees, and the curve's
// highest sample lies within its sampling step of that.
TEST(AltitudeCurve, SamplesTheNightAndPeaksAtTheTransitAltitude) {
  const PlanningSky sky = Sky(50.0, 0.0, 0.0);
  const NightPlan n = PlanNight(sky, {2024, 12, 1, 0, 0});
  const AltitudeCurve c = NightAltitudes(sky, Star(4.7, 20.0), n.startJd, n.endJd, 10.0);
  ASSERT_EQ(c.jd.size(), 145u);
  EXPECT_DOUBLE_EQ(c.jd.back(), n.endJd);
  const double top = *std::max_element(c.altitudeDeg.begin(), c.altitudeDeg.end());
  EXPECT_NEAR(top, 60.0, 0.3);
  EXPECT_TRUE(NightAltitudes(sky, Star(4.7, 20.0), n.endJd, n.startJd, 10.0).jd.empty());
  SkyTarget moon;
  moon.kind = TargetKind::kMoon;
  EXPECT_EQ(NightAltitudes(sky, moon, n.startJd, n.endJd, 30.0).jd.size(), 49u);
}

}  // namespace
}  // namespace cv
