/*
 * Tests the database search, which tries the labels first (Messier, bright-star and
 * constellation), then SAO, HD and HR numbers, then deep-sky names. Most cases run on the fixture
 * sky and its detail files from objinfo_fixture.h. Later tests cover damaged or truncated detail
 * files and catalogue views shorter than those files. Others cover the centre-list helpers, which
 * turn label groups into list items and choose a target from them. The last test checks positions
 * against the real catalogues and is skipped when no real data folder is found.
 */
#include "objinfo/database_search.h"

#include <gtest/gtest.h>

#include <cmath>

#include "objinfo_fixture.h"

namespace cv {
namespace {

using objinfo_test::LoadFixture;

// With `details` false, the search gets a null detail pointer and sees no detail files at all.
SearchCatalogues Catalogues(objinfo_test::FixtureData& f, bool details = true) {
  return SearchCatalogues{f.catalogues.labels, f.catalogues.brightStars, f.catalogues.deepSkyObjects,
                          details ? &f.details : nullptr};
}

TEST(DatabaseSearch, TriesLabelsThenCatalogueNumbersThenDeepSkyNames) {
  auto f = LoadFixture();
  const int betelgeuse = fixture::StarIndex("Betelgeuse");
  // LoadFixture rewrites Messier label kMessierLabelFirst + 44 to " 45", so M 45 is found at that
  // label.
  const int m45Label = static_cast<int>(kMessierLabelFirst) + 44;
  // These cases expect Betelgeuse's label to be the first star-name label in the fixture sky.
  const int betelgeuseLabel = static_cast<int>(kStarNameLabelFirst);
  // The expected index depends on the step: a label index, a bright-star index, or a deep-sky
  // record. A miss expects kNone and -1. HR n gives bright star n - 1, so HR 9110 gives 9109. HR0
  // is out of range, so the search falls through to deep-sky record 5, whose other name is "HR0".
  struct Case {
    const char* query;
    SearchStep step;
    int index;
    bool mark;
  } cases[] = {
      {"45", SearchStep::kMessierLabel, m45Label, true},       // the stored form " 45"
      {" 4 5 ", SearchStep::kMessierLabel, m45Label, true},    // spaces ignored
      {"M45", SearchStep::kMessierLabel, m45Label, true},      // "M" and the number
      {"m 45", SearchStep::kMessierLabel, m45Label, true},
      {"M045", SearchStep::kMessierLabel, m45Label, true},
      {"betel geuse", SearchStep::kBrightStarLabel, betelgeuseLabel, true},
      {"ORION", SearchStep::kConstellationLabel, 0, false},    // constellations unmarked
      {"sao113271", SearchStep::kSaoNumber, betelgeuse, true},
      {"SAO 308", SearchStep::kSaoNumber, fixture::StarIndex("Polaris"), true},
      {"hd 39801", SearchStep::kHdNumber, betelgeuse, true},
      {"HR1", SearchStep::kHrNumber, 0, true},
      {"HR 9110", SearchStep::kHrNumber, 9109, true},
      {"HR0", SearchStep::kDeepSkyName, 5, true},              // out of range: on to the names
      {"SAO", SearchStep::kDeepSkyName, 3, true},              // "SAO" alone is no number
      {"ngc224", SearchStep::kDeepSkyName, 2, true},           // one of the listed other names
      {"M 31", SearchStep::kDeepSkyName, 2, true},             // no Messier label 31 here
      {"Betelgeuse", SearchStep::kBrightStarLabel, betelgeuseLabel, true},  // label before M 57
      {"HR9111", SearchStep::kNone, -1, false},
      {"HD", SearchStep::kNone, -1, false},
      {"HD39801X", SearchStep::kNone, -1, false},
      {"", SearchStep::kNone, -1, false},
      {"nothing like it", SearchStep::kNone, -1, false},
  };
  const SearchCatalogues c = Catalogues(*f);
  for (const Case& k : cases) {
    const SearchResult r = DatabaseSearch(k.query, c);
    EXPECT_EQ(r.found, k.step != SearchStep::kNone) << k.query;
    // Steps are compared through SearchStepWord, so a failure prints step names rather than enum
    // numbers.
    EXPECT_EQ(SearchStepWord(r.step), std::string(SearchStepWord(k.step))) << k.query;
    EXPECT_EQ(r.index, k.index) << k.query;
    if (r.found) {
      EXPECT_EQ(r.target.mark, k.mark) << k.query;
    }
  }
  // The target is the drawing record's position.
  const SearchResult hd = DatabaseSearch("HD39801", c);
  // The target takes its position from the drawing catalogue's record, not from a detail record.
  EXPECT_EQ(hd.target.ra, f->catalogues.brightStars[betelgeuse].ra);
  EXPECT_EQ(hd.target.dec, f->catalogues.brightStars[betelgeuse].dec);
}

TEST(DatabaseSearch, WithoutDetailFilesOnlyLabelsAreSearched) {
  auto f = LoadFixture(false);
  // Both a null detail pointer and detail catalogues opened on a folder without the files must
  // behave alike.
  for (const SearchCatalogues& c : {Catalogues(*f, false), Catalogues(*f, true)}) {
    EXPECT_TRUE(DatabaseSearch("Orion", c).found);
    EXPECT_FALSE(DatabaseSearch("HR1", c).found);
    EXPECT_FALSE(DatabaseSearch("ngc224", c).found);
  }
}

TEST(DatabaseSearch, DamagedDetailFilesSkipRecordsAndStaySafe) {
  // Record 3 of SAC2.CVA (M 13, "SAO") is left partial, and record 4 (M 57, "Betelgeuse") is
  // beyond the cut.
  auto f = LoadFixture();
  // SAC2.CVA cut inside record 3: records 0..2 read, the rest fail.
  std::filesystem::resize_file(f->folder.File(kDeepSkyDetailFile), 3 * kDeepSkyDetailSize + 50);
  // YBSC2.CVA cut before Betelgeuse's record.
  std::filesystem::resize_file(f->folder.File(kBrightStarDetailFile), 5 * kBrightStarDetailSize);
  const SearchCatalogues c = Catalogues(*f);
  EXPECT_EQ(DatabaseSearch("ngc 224", c).index, 2);
  EXPECT_FALSE(DatabaseSearch("SAO", c).found);  // record 3 is gone
  EXPECT_FALSE(DatabaseSearch("HD39801", c).found);
  // HR9 gives index 8 from the number alone, so the truncated YBSC2.CVA does not affect it.
  EXPECT_EQ(DatabaseSearch("HR9", c).index, 8);  // HR needs no detail record
  // Long, odd and binary queries.
  EXPECT_FALSE(DatabaseSearch(std::string(255, 'x'), c).found);
  // 4000 digits and "HR" followed by 30 nines overflow any integer and must give no match. The NUL
  // and high bytes after "SAO" must not count as a number.
  EXPECT_FALSE(DatabaseSearch(std::string(4000, '9'), c).found);
  EXPECT_FALSE(DatabaseSearch("HR" + std::string(30, '9'), c).found);
  EXPECT_FALSE(DatabaseSearch(std::string("SAO\0\xff\x80", 6), c).found);
  // Catalogues shorter than their detail files.
  SearchCatalogues shortCats = c;
  // HR9 needs bright star 8, which is beyond the 3 kept. "Betelgeuse" loses its star label, and
  // its deep-sky alias in record 4 was cut off above.
  shortCats.brightStars = shortCats.brightStars.first(3);
  shortCats.labels = shortCats.labels.first(10);
  EXPECT_FALSE(DatabaseSearch("HR9", shortCats).found);
  EXPECT_FALSE(DatabaseSearch("Betelgeuse", shortCats).found);
}

TEST(CentreLists, ItemsAndChoices) {
  struct {
    const char* label;
    const char* item;
  } messier[] = {{" 1", "M001"}, {" 45", "M045"}, {" 110", "M110"}, {"12x", "M012"}, {"abc", "M000"},
                 {"", "M000"}};
  // Digits are read until the first non-digit and written as three, so "12x" becomes M012. Text
  // with no digits, or an empty label, gives M000.
  for (const auto& m : messier) EXPECT_EQ(MessierItemText(m.label), m.item) << m.label;

  // A full-size table of blank labels, so each group's fixed index range exists.
  std::vector<LabelRecord> labels(kLabelCount);
  labels[3].text.Set("Draco");
  labels[3].ra = 100;
  labels[7].text.Set("Draco");  // the last equal label wins
  labels[7].ra = 200;
  labels[kMessierLabelFirst].text.Set(" 1");
  labels[kMessierLabelFirst].ra = 300;
  labels[kStarNameLabelFirst + 2].text.Set("Vega");
  labels[kStarNameLabelFirst + 2].ra = 400;
  // Each list has one item per label in its group, including blank ones.
  EXPECT_EQ(ConstellationItems(labels).size(), kConstellationLabelCount);
  EXPECT_EQ(BrightStarItems(labels).size(), kStarNameLabelCount);
  EXPECT_EQ(MessierItems(labels).size(), kMessierLabelCount);
  EXPECT_EQ(MessierItems(labels)[0], "M001");

  EXPECT_EQ(ConstellationChoice(labels, "Draco")->ra, 200);
  EXPECT_FALSE(ConstellationChoice(labels, "Draco")->mark);
  EXPECT_FALSE(ConstellationChoice(labels, "").has_value());
  // Choices compare text exactly and case-sensitively, and each looks only in its own group.
  EXPECT_FALSE(ConstellationChoice(labels, "draco").has_value());  // compared exactly
  EXPECT_FALSE(ConstellationChoice(labels, "Vega").has_value());   // other groups are not searched
  EXPECT_EQ(BrightStarChoice(labels, "Vega")->ra, 400);
  // Constellation choices come back unmarked, while bright-star and Messier choices are marked.
  EXPECT_TRUE(BrightStarChoice(labels, "Vega")->mark);
  EXPECT_EQ(MessierChoice(labels, "M001")->ra, 300);
  // A Messier choice is matched against the item form "M001", not the typed "M1".
  EXPECT_FALSE(MessierChoice(labels, "M1").has_value());
  // A short label table gives short lists and no crash.
  const std::vector<LabelRecord> few(5);
  // With only 5 labels, the constellation list stops at the table's end. The Messier group lies
  // wholly beyond it, so it yields nothing.
  EXPECT_EQ(ConstellationItems(few).size(), 5u);
  EXPECT_TRUE(MessierItems(few).empty());
  EXPECT_FALSE(MessierChoice(few, "M000").has_value());
}

// On the real catalogues, each query lands where the sky has the object
// (positions J2000.0 from SIMBAD, to a tolerance of 0.2 degrees).
TEST(DatabaseSearch, FindsObjectsInTheRealCatalogues) {
  // Runs only when CAELVISTA_DATA or /work/data holds the bright-star detail file.
  const std::string dir = objinfo_test::RealDataFolder();
  if (dir.empty()) GTEST_SKIP() << "no real data folder";
  DrawingCatalogues cats;
  ASSERT_EQ(LoadDrawingCatalogues(dir, cats), nullptr);
  DetailCatalogues details;
  OpenDetailCatalogues(dir, details);
  const SearchCatalogues c{cats.labels, cats.brightStars, cats.deepSkyObjects, &details};
  struct Case {
    const char* query;
    double raHours, decDeg;
  } cases[] = {
      {"M31", 0.7123, 41.269},        {"M 31", 0.7123, 41.269},    {"31", 0.7123, 41.269},
      {"ngc224", 0.7123, 41.269},     {"Betelgeuse", 5.9195, 7.407}, {"HR 2491", 6.7525, -16.716},
      {"HD 48915", 6.7525, -16.716},  {"sirius", 6.7525, -16.716},  {"NGC 7000", 20.98, 44.33},
  };
  for (const Case& k : cases) {
    const SearchResult r = DatabaseSearch(k.query, c);
    ASSERT_TRUE(r.found) << k.query;
    // RA codes are 2730 per hour (15 degrees per hour) and declination codes 364 per degree. The
    // RA error is scaled by cos dec, so the 0.2 tolerance is an angle on the sky. For example,
    // M31's RA of 0.7123 h is about code 1945.
    EXPECT_NEAR(r.target.ra / 2730.0 * 15.0 * std::cos(k.decDeg * M_PI / 180), k.raHours * 15.0 * std::cos(k.decDeg * M_PI / 180), 0.2) << k.query;
    EXPECT_NEAR(r.target.dec / 364.0, k.decDeg, 0.2) << k.query;
  }
  // Orion's label lies inside the constellation's box (4.7..6.4 h, -11..+23 deg).
  const SearchResult orion = DatabaseSearch("Orion", c);
  ASSERT_TRUE(orion.found);
  EXPECT_EQ(orion.step, SearchStep::kConstellationLabel);
  EXPECT_GT(orion.target.ra / 2730.0, 4.7);
  EXPECT_LT(orion.target.ra / 2730.0, 6.4);
  EXPECT_GT(orion.target.dec / 364.0, -11.0);
  EXPECT_LT(orion.target.dec / 364.0, 23.0);
}

}  // namespace
}  // namespace cv
