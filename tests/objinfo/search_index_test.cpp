// The name index: what an observer types and what it finds, on the small
// fixture sky (Betelgeuse and Polaris with their published designations,
// M 31 with its NGC and UGC numbers) and on the real catalogues.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "objinfo/database_search.h"
#include "catalog/name_list.h"
#include "objinfo_fixture.h"
#include "objinfo/search_index.h"

namespace cv {
namespace {

struct FixtureIndex {
  std::unique_ptr<objinfo_test::FixtureData> data = objinfo_test::LoadFixture();
  std::vector<CommonName> names;
  std::unique_ptr<SearchIndex> index;

  FixtureIndex() {
    const auto betelgeuse = static_cast<std::uint32_t>(fixture::StarIndex("Betelgeuse"));
    names = {{CommonName::Catalogue::kBrightStar, betelgeuse, "Betelgeuse"},
             {CommonName::Catalogue::kDeepSky, 2, "Andromeda Galaxy"},
             {CommonName::Catalogue::kDeepSky, 2, "Great Andromeda Nebula"}};
    SearchSources src;
    src.labels = data->catalogues.labels;
    src.brightStars = data->catalogues.brightStars;
    src.deepSky = data->catalogues.deepSkyObjects;
    src.details = &data->details;
    src.commonNames = names;
    src.orbitNames = {"", "C/1995 O1 (Hale-Bopp)"};
    index = std::make_unique<SearchIndex>(src);
  }
};

// Every usual way of writing a name finds the one object it means.
TEST(SearchIndex, ResolvesTheFormsObserversType) {
  FixtureIndex f;
  const int betelgeuse = fixture::StarIndex("Betelgeuse");
  const int polaris = fixture::StarIndex("Polaris");
  struct Case {
    const char* typed;
    SearchObjectKind kind;
    int number;
  } cases[] = {
      // Bayer and Flamsteed: Betelgeuse is alpha and 58 Orionis, Polaris
      // alpha and 1 Ursae Minoris.
      {"alpha Ori", SearchObjectKind::kBrightStar, betelgeuse},
      {"alpha Orionis", SearchObjectKind::kBrightStar, betelgeuse},
      {"α Ori", SearchObjectKind::kBrightStar, betelgeuse},
      {"Α ORI", SearchObjectKind::kBrightStar, betelgeuse},  // capital alpha
      {"alp ori", SearchObjectKind::kBrightStar, betelgeuse},
      {"58 Ori", SearchObjectKind::kBrightStar, betelgeuse},
      {"58 orionis", SearchObjectKind::kBrightStar, betelgeuse},
      {"  BETELGEUSE ", SearchObjectKind::kBrightStar, betelgeuse},
      {"alpha Ursae Minoris", SearchObjectKind::kBrightStar, polaris},
      {"1 UMi", SearchObjectKind::kBrightStar, polaris},
      // Deep-sky names, designations and common names.
      {"m31", SearchObjectKind::kDeepSky, 2},
      {"Messier 31", SearchObjectKind::kDeepSky, 2},
      {"NGC224", SearchObjectKind::kDeepSky, 2},
      {"ugc 454", SearchObjectKind::kDeepSky, 2},
      {"andromeda galaxy", SearchObjectKind::kDeepSky, 2},
      // The solar system and the user's comets.
      {"Jupiter", SearchObjectKind::kPlanet, 3},
      {"moon", SearchObjectKind::kMoon, 0},
      {"SUN", SearchObjectKind::kSun, 0},
      {"hale-bopp", SearchObjectKind::kOrbit, 2},
      // Constellations by name and abbreviation.
      {"Orion", SearchObjectKind::kConstellation, 0},
      {"ori", SearchObjectKind::kConstellation, 0},
  };
  for (const Case& c : cases) {
    const std::optional<SearchObject> o = f.index->Resolve(c.typed);
    ASSERT_TRUE(o.has_value()) << c.typed;
    EXPECT_EQ(o->kind, c.kind) << c.typed << " found " << o->name;
    EXPECT_EQ(o->number, c.number) << c.typed << " found " << o->name;
  }
  const std::optional<SearchObject> star = f.index->Resolve("alpha ori");
  EXPECT_FALSE(star->moving);
  EXPECT_EQ(star->ra, f.data->catalogues.brightStars[betelgeuse].ra);
  EXPECT_TRUE(f.index->Resolve("jupiter")->moving);
  EXPECT_FALSE(f.index->Resolve("Vulcan").has_value());
}

// Exact names come first, then names that begin with the text, then names
// with a later word beginning with it; the Sun, Moon and planets lead among
// equals.
TEST(SearchIndex, SuggestsBestFirst) {
  FixtureIndex f;
  const std::vector<Suggestion> m = f.index->Suggest("m");
  ASSERT_GE(m.size(), 4u);
  std::set<std::string> firstThree{m[0].object.name, m[1].object.name, m[2].object.name};
  EXPECT_EQ(firstThree, (std::set<std::string>{"Mars", "Mercury", "Moon"}));
  EXPECT_EQ(m[0].match, NameMatch::kPrefix);

  const std::vector<Suggestion> andr = f.index->Suggest("andromeda");
  ASSERT_GE(andr.size(), 2u);
  EXPECT_EQ(andr[0].match, NameMatch::kPrefix);
  EXPECT_EQ(andr[0].object.name, "Andromeda Galaxy");
  // "Great Andromeda Nebula" matches at its second word only.
  EXPECT_EQ(andr.back().object.name, "Great Andromeda Nebula");
  EXPECT_EQ(andr.back().match, NameMatch::kWord);

  const std::vector<Suggestion> exact = f.index->Suggest("m 45");
  ASSERT_FALSE(exact.empty());
  EXPECT_EQ(exact[0].match, NameMatch::kExact);
  EXPECT_EQ(exact[0].object.name, "M 45");

  EXPECT_EQ(f.index->Suggest("m", 2).size(), 2u);
  // A letter in the middle of a word is no match.
  EXPECT_TRUE(f.index->Suggest("elgeuse").empty());
}

// The comet/asteroid names follow the user's edits.
TEST(SearchIndex, ReplacesOrbitNames) {
  FixtureIndex f;
  f.index->SetOrbitNames({"1 Ceres"});
  EXPECT_EQ(f.index->Resolve("ceres")->number, 1);
  EXPECT_FALSE(f.index->Resolve("hale bopp").has_value());
  EXPECT_EQ(f.index->Resolve("orion")->kind, SearchObjectKind::kConstellation);
}

// The exact lookup a list uses answers what the whole-name suggestion
// answers, and nothing for a name only begun or a word of a longer name;
// the orbit names follow SetOrbitNames.
TEST(SearchIndex, ExactAgreesWithTheExactSuggestion) {
  FixtureIndex f;
  for (const char* typed : {"alpha Ori", "α Ori", "58 orionis", "Betelgeuse", "Andromeda Galaxy", "NGC 224",
                            "UGC 454", "M 31", "Messier 31", "Orion", "Ori", "Jupiter", "hale bopp",
                            "C/1995 O1 (Hale-Bopp)"}) {
    const std::vector<Suggestion> s = f.index->Suggest(typed, 1);
    ASSERT_FALSE(s.empty()) << typed;
    const std::optional<SearchObject> exact = f.index->Exact(typed);
    if (s.front().match != NameMatch::kExact) {
      EXPECT_FALSE(exact.has_value()) << typed;
      continue;
    }
    ASSERT_TRUE(exact.has_value()) << typed;
    EXPECT_EQ(*exact, s.front().object) << typed;
  }
  for (const char* typed : {"Betel", "Galaxy", "Andromeda", "", "  ", "M"})
    EXPECT_FALSE(f.index->Exact(typed).has_value()) << typed;
  f.index->SetOrbitNames({"1 Ceres"});
  EXPECT_EQ(f.index->Exact("1 ceres")->number, 1);
  EXPECT_FALSE(f.index->Exact("C/1995 O1 (Hale-Bopp)").has_value());
}

// Any bytes of any length: an answer or nothing, quickly.
TEST(SearchIndex, TakesAnyText) {
  FixtureIndex f;
  const std::string cases[] = {"",          "   ",         ".,;-",        std::string("\0\0", 2),
                               "\xff\xfe",  "\xce",        "\xe2\x81",    std::string(1 << 20, 'a'),
                               "\xc3\xa9t\xc3\xa9", std::string(5000, '\xce')};
  for (const std::string& s : cases) {
    const std::vector<Suggestion> list = f.index->Suggest(s);
    EXPECT_LE(list.size(), 20u);
  }
  EXPECT_TRUE(f.index->Suggest("   ").empty());
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    std::string s(random() % 40, ' ');
    for (char& c : s) c = static_cast<char>(random());
    (void)f.index->Suggest(s);
    (void)f.index->Resolve(s);
  }
}

// Folding: letter case, accents, Greek letters and superscript digits.
TEST(SearchIndex, FoldsTextAsObserversWriteIt) {
  struct Case {
    const char* text;
    const char* folded;
  } cases[] = {{"NGC 224", "ngc224"},        {"α¹ Cap", "alpha1cap"},     {"Épsilon Ë", "epsilone"},
               {"Barnard's Loop", "barnardsloop"}, {"m & m Double", "mmdouble"}, {"ω CEN", "omegacen"}};
  for (const Case& c : cases) EXPECT_EQ(SearchIndex::Fold(c.text), c.folded) << c.text;
  std::uint64_t starts = 0;
  SearchIndex::Fold("Great Orion Nebula", &starts);
  EXPECT_EQ(starts, (1u << 0) | (1u << 5) | (1u << 10));
}

// The name list: the lines it reads and the lines it skips.
TEST(NameList, ParsesLinesAndSkipsDamage) {
  const std::string text =
      "# comment\n"
      "S\t7000\tVega\r\n"
      "D\t41\tOrion Nebula\n"
      "X\t1\tunknown kind\n"
      "S\t12a\tbad number\n"
      "S\t99999999\ttoo large\n"
      "D\t5\t   \n"
      "S 1 spaces instead of tabs\n"
      "\n"
      "D\t126\tDouble Cluster";
  const std::vector<CommonName> got = ParseNameList(text);
  const std::vector<CommonName> want = {{CommonName::Catalogue::kBrightStar, 7000, "Vega"},
                                        {CommonName::Catalogue::kDeepSky, 41, "Orion Nebula"},
                                        {CommonName::Catalogue::kDeepSky, 126, "Double Cluster"}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(ParseNameList(FormatNameList(want, "names")), want);
}

// On the real catalogues: the names of the objects observers look for, at
// their published J2000.0 positions (SIMBAD), 0.2 degrees tolerance. Cases
// marked `names` need NAMES.CVA in the data folder.
TEST(FindObject, FindsWhatObserversTypeInTheRealCatalogues) {
  const std::string dir = objinfo_test::RealDataFolder();
  if (dir.empty()) GTEST_SKIP() << "no real data folder";
  DrawingCatalogues cats;
  ASSERT_EQ(LoadDrawingCatalogues(dir, cats), nullptr);
  DetailCatalogues details;
  OpenDetailCatalogues(dir, details);
  std::vector<CommonName> names;
  const bool haveNames = LoadNameList(dir, names);
  SearchSources src{cats.labels, cats.brightStars, cats.deepSkyObjects, &details, names, {}};
  const SearchIndex index(src);
  const SearchCatalogues c{cats.labels, cats.brightStars, cats.deepSkyObjects, &details, &index};
  struct Case {
    const char* typed;
    double raHours, decDeg;
    bool names;
  } cases[] = {
      {"Orion Nebula", 5.5881, -5.391, false},     {"Andromeda Galaxy", 0.7123, 41.269, false},
      {"Pleiades", 3.7833, 24.117, false},         {"Messier 31", 0.7123, 41.269, false},
      {"alpha Lyrae", 18.6156, 38.784, false},     {"α Lyr", 18.6156, 38.784, false},
      {"alpha Lyr", 18.6156, 38.784, false},       {"58 Ori", 5.9195, 7.407, false},
      {"Double Cluster", 2.3190, 57.133, true},    {"Albireo", 19.5121, 27.960, true},
      {"M 31", 0.7123, 41.269, false},             {"m31", 0.7123, 41.269, false},
  };
  for (const Case& k : cases) {
    if (k.names && !haveNames) continue;
    const SearchResult r = FindObject(k.typed, c);
    ASSERT_TRUE(r.found) << k.typed;
    const double cosDec = std::cos(k.decDeg * M_PI / 180);
    EXPECT_NEAR(r.target.ra / 2730.0 * 15.0 * cosDec, k.raHours * 15.0 * cosDec, 0.2) << k.typed;
    EXPECT_NEAR(r.target.dec / 364.0, k.decDeg, 0.2) << k.typed;
  }
  // What the old search answered, it still answers the same way.
  EXPECT_EQ(FindObject("M31", c).step, SearchStep::kMessierLabel);
  EXPECT_EQ(FindObject("Orion", c).step, SearchStep::kConstellationLabel);
  EXPECT_EQ(FindObject("HR 2491", c).step, SearchStep::kHrNumber);
  EXPECT_EQ(FindObject("ngc 7000", c).step, SearchStep::kDeepSkyName);
  // The planets and the Moon are found by name and placed by the caller.
  for (const char* body : {"Jupiter", "Moon", "Sun", "Saturn"}) {
    const SearchResult r = FindObject(body, c);
    ASSERT_TRUE(r.found && r.object) << body;
    EXPECT_TRUE(r.object->moving) << body;
  }
  EXPECT_FALSE(FindObject("no such object anywhere", c).found);
  // "orion n" suggests the Orion Nebula first.
  const std::vector<Suggestion> s = index.Suggest("orion n");
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s[0].object.kind, SearchObjectKind::kDeepSky);
  EXPECT_EQ(s[0].object.number, 41);  // M 42
}

}  // namespace
}  // namespace cv
