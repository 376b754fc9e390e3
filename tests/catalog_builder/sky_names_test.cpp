// Name list builder: the nebula name list of stellarium-data and how star and
// deep-sky names are matched to the catalogue records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog_builder/star_test_files.h"
#include "sky_names.h"

namespace cvbuild {
namespace {

using cv::CommonName;
using startest::TempFolder;
using startest::WriteText;

TEST(Names, ReadsTheNebulaNameList) {
  TempFolder dir;
  WriteText(dir.File("names.dat"),
            "# Stellarium DSO Catalog Names\n"
            "NGC  869             _(\"Double Cluster\") # WK, DSW\n"
            "M    45              _(\"Pleiades\") # WK\n"
            "IC   0434            _(\"Horsehead Nebula\")\n"
            "NGC  1               no name here\n"
            "short\n");
  std::vector<DsoName> names;
  std::string error;
  ASSERT_TRUE(ReadStellariumDsoNames(dir.File("names.dat"), names, error)) << error;
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].designation, "NGC 869");
  EXPECT_EQ(names[0].name, "Double Cluster");
  EXPECT_EQ(names[1].designation, "M 45");
  EXPECT_EQ(names[2].designation, "IC 434");  // leading zeros dropped
  EXPECT_FALSE(ReadStellariumDsoNames(dir.File("missing.dat"), names, error));
}

// Names reach the record carrying the designation as its name or any other
// designation; a name repeated for an object (letter case aside) is kept
// once; stars outside the catalogue are dropped; stars come first.
TEST(Names, MatchesNamesToRecords) {
  std::vector<DeepSkyEntry> deepSky(3);
  deepSky[0].allDesignations = {"M 45"};
  deepSky[0].allCommonNames = {"Pleiades", "Seven Sisters"};
  deepSky[1].allDesignations = {"NGC 869"};
  deepSky[2].allDesignations = {"M 42", "NGC 1976"};
  deepSky[2].allCommonNames = {"Orion Nebula"};
  const std::vector<DsoName> dso = {{"M 45", "pleiades"},
                                    {"NGC 869", "Double Cluster"},
                                    {"NGC 1976", "Great Orion Nebula"},
                                    {"NGC 9999", "Nowhere"}};
  const std::vector<HrName> stars = {{7001, "Vega"}, {2061, "Betelgeuse"}, {9111, "Beyond"}, {7001, "VEGA"}};
  const std::vector<CommonName> got = CollectCommonNames(stars, 9110, deepSky, dso);
  const std::vector<CommonName> want = {
      {CommonName::Catalogue::kBrightStar, 2060, "Betelgeuse"},
      {CommonName::Catalogue::kBrightStar, 7000, "Vega"},
      {CommonName::Catalogue::kDeepSky, 0, "Pleiades"},
      {CommonName::Catalogue::kDeepSky, 0, "Seven Sisters"},
      {CommonName::Catalogue::kDeepSky, 1, "Double Cluster"},
      {CommonName::Catalogue::kDeepSky, 2, "Orion Nebula"},
      {CommonName::Catalogue::kDeepSky, 2, "Great Orion Nebula"},
  };
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace cvbuild
