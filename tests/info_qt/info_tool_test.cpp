#include "info_tool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "chart_qt/qt_app.h"
#include "objinfo/objinfo_fixture.h"
#include "render_tool.h"

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cv {
namespace {

TEST(InfoTool, ArgumentForms) {
  struct {
    std::vector<std::string> args;
    bool ok;
  } cases[] = {
      {{"search", "M 31"}, true},
      {{"search", "M31", "--data", "/x", "--json"}, true},
      {{"search"}, false},
      {{"search", "M31", "--size", "10x10"}, false},  // chart options belong to identify
      {{"identify", "10", "20"}, true},
      {{"identify", "-5", "20", "--size", "640x480", "--utc", "2024-01-15 21:00", "--json"}, true},
      {{"identify", "10"}, false},
      {{"identify", "x", "20"}, false},
      {{"identify", "10", "20", "--size", "0x0"}, false},
      {{"identify", "10", "20", "--bogus"}, false},
      {{"frobnicate"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    InfoOptions o;
    std::string error;
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(ParseInfoArgs(c.args, o, error), c.ok) << joined << error;
  }
  InfoOptions o;
  std::string error;
  ASSERT_TRUE(ParseInfoArgs({"identify", "12", "34", "--out", "/tmp/x.png"}, o, error));
  EXPECT_TRUE(o.writeImage);
  EXPECT_EQ(o.x, 12);
  EXPECT_EQ(o.y, 34);
}

TEST(InfoTool, SearchReportsWhatAndWhereOrTheFailureText) {
  auto f = objinfo_test::LoadFixture();
  // The fixture's label file stores Messier numbers without the space: the
  // search still finds "M45" by the number.
  struct {
    std::string query;
    int code;
    std::string expected;
  } cases[] = {
      {"hd 39801", 0, "designation: HR 9, Alpha (58) Ori, HD 39801, SAO 113271\n"},
      {"hd 39801", 0, "ra: 05:55.2\ndec: +07°24'\n"},
      {"ngc224", 0, "kind: Galaxy\ncatalogue: SAC1.CVA record 2\ndesignation: M 31 (NGC 224, UGC 454)\n"},
      {"Orion", 0, "step: constellation\n"},
      {"M45", 0, "step: messier\n"},
      {"no such thing", 1, "Database search was unsuccessful.\n"},
  };
  for (const auto& c : cases) {
    InfoOptions o;
    std::string error, out;
    ASSERT_TRUE(ParseInfoArgs({"search", c.query, "--data", f->folder.Path()}, o, error));
    EXPECT_EQ(RunInfo(o, out, error), c.code) << c.query;
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.query << "\n" << out;
  }
  InfoOptions o;
  std::string error, out;
  ASSERT_TRUE(ParseInfoArgs({"search", "HR1", "--data", f->folder.Path(), "--json"}, o, error));
  EXPECT_EQ(RunInfo(o, out, error), 0);
  const nlohmann::json found = nlohmann::json::parse(out);
  EXPECT_EQ(found["found"], true) << out;
  EXPECT_EQ(found["step"], "hr") << out;
  // A missing folder is named as the other tools name it; a folder without
  // the catalogues names the first file missing.
  ASSERT_TRUE(ParseInfoArgs({"search", "HR1", "--data", "/no/such/folder"}, o, error));
  EXPECT_EQ(RunInfo(o, out, error), 1);
  EXPECT_EQ(error, "data folder /no/such/folder not found");
  cv::testing::TempDataFolder empty;
  ASSERT_TRUE(ParseInfoArgs({"search", "HR1", "--data", empty.Path()}, o, error));
  error.clear();
  EXPECT_EQ(RunInfo(o, out, error), 1);
  EXPECT_NE(error.find("cannot read YBSC1.CVA"), std::string::npos) << error;
}

// The chart drawn by caelvista-render's code records Betelgeuse somewhere;
// identify at that pixel shows its Identify lines.
TEST(InfoTool, IdentifyAtTheDrawnPixel) {
  qttest::App();
  auto f = objinfo_test::LoadFixture();
  const std::string tsv = f->folder.File("objects.tsv");
  RenderOptions r;
  std::string error;
  ASSERT_TRUE(ParseRenderArgs({"--out", f->folder.File("chart.png"), "--data", f->folder.Path(), "--utc",
                               "2024-01-15 21:00", "--objects", tsv},
                              r, error));
  ASSERT_EQ(RunRender(r, error), 0) << error;
  std::ifstream in(tsv);
  std::string line;
  int x = -1, y = -1;
  const int betelgeuse = fixture::StarIndex("Betelgeuse");
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int px, py, index, zone;
    std::string kind;
    fields >> px >> py >> kind >> index >> zone;
    if (kind == "star" && index == betelgeuse) x = px, y = py;
  }
  ASSERT_GE(x, 0) << "Betelgeuse was not drawn";
  InfoOptions o;
  std::string out;
  ASSERT_TRUE(ParseInfoArgs({"identify", std::to_string(x + 2), std::to_string(y - 3), "--data",
                             f->folder.Path(), "--utc", "2024-01-15 21:00"},
                            o, error));
  EXPECT_EQ(RunInfo(o, out, error), 0) << error;
  for (const char* expected :
       {"caption: Yale Bright Star: HR9\n", "designation: Alpha (58) Ori\n", "ra: 05:55.2\n",
        "dec: +07°24'\n", "magnitude: 0.5\n", "detail1: SAO# 113271   HD# 39801\n",
        "detail2: Spectral Type: M1-M2Ia-Iab\nB-V: 1.85\n", "rise: Rises at "})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  // Nothing within 3 pixels: exit 1.
  ASSERT_TRUE(ParseInfoArgs({"identify", "-100", "-100", "--data", f->folder.Path()}, o, error));
  EXPECT_EQ(RunInfo(o, out, error), 1);
  EXPECT_EQ(out, "no object within 3 pixels\n");
}

}  // namespace
}  // namespace cv
