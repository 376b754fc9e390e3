#include "info_tool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "chart_qt/qt_app.h"
#include "objinfo/objinfo_fixture.h"
#include "render_tool.h"
#include "tools/sky_by_hand.h"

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
      {{"search", "Jupiter", "--utc", "2024-01-15 21:00", "--settings", "a.cfg"}, true},
      {{"suggest", "orion n", "--limit", "5", "--json"}, true},
      {{"suggest", "orion n", "--limit", "0"}, false},
      {{"suggest", "orion n", "--utc", "2024-01-15 21:00"}, false},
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

// suggest lists names as they are typed; search falls back on them.
TEST(InfoTool, SuggestListsNamesAndSearchFindsThem) {
  auto f = objinfo_test::LoadFixture();
  InfoOptions o;
  std::string error, out;
  ASSERT_TRUE(ParseInfoArgs({"suggest", "alpha or", "--data", f->folder.Path(), "--json"}, o, error));
  EXPECT_EQ(RunInfo(o, out, error), 0) << error;
  const nlohmann::json list = nlohmann::json::parse(out);
  ASSERT_FALSE(list["suggestions"].empty()) << out;
  // Betelgeuse is alpha (58) Orionis.
  EXPECT_EQ(list["suggestions"][0]["name"], "α Ori") << out;
  EXPECT_EQ(list["suggestions"][0]["kind"], "bright star") << out;
  EXPECT_EQ(list["suggestions"][0]["match"], "prefix") << out;
  o = InfoOptions{};
  ASSERT_TRUE(ParseInfoArgs({"suggest", "\xff\xfe", "--data", f->folder.Path()}, o, error));
  EXPECT_EQ(RunInfo(o, out, error), 1);
  EXPECT_EQ(out, "no suggestion\n");
  o = InfoOptions{};
  ASSERT_TRUE(ParseInfoArgs({"search", "58 Orionis", "--data", f->folder.Path()}, o, error));
  EXPECT_EQ(RunInfo(o, out, error), 0);
  EXPECT_NE(out.find("step: name\nkind: bright star\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ra: 05:55.2\ndec: +07°24'\n"), std::string::npos) << out;

  // Jupiter on 2024-01-15 21:00 UT stood in Aries near RA 2h15m, Dec +12.5°
  // (any almanac); it needs the planetary series of the real data.
  const std::string real = objinfo_test::RealDataFolder();
  if (real.empty()) return;
  o = InfoOptions{};
  ASSERT_TRUE(ParseInfoArgs({"search", "jupiter", "--data", real, "--utc", "2024-01-15 21:00", "--json"}, o, error));
  ASSERT_EQ(RunInfo(o, out, error), 0) << error;
  const nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["kind"], "planet");
  const std::string ra = j["ra"], dec = j["dec"];
  EXPECT_TRUE(ra >= "02:05" && ra <= "02:25") << ra;
  EXPECT_TRUE(dec >= "+11" && dec <= "+14") << dec;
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

// ---- The numbers beside the texts.

using handsky::kDeg;

// Betelgeuse, alpha Orionis, J2000.0 (Hipparcos): 05h55m10.305s
// +07d24'25.43", V 0.50 (the Yale catalogue's value).
constexpr double kBetelgeuseRa = 5.0 + 55.0 / 60 + 10.305 / 3600, kBetelgeuseDec = 7.0 + 24.0 / 60 + 25.43 / 3600;

// A "hh:mm" or "hh:mmam"/"hh:mmpm" clock text as minutes after midnight.
int ClockMinutes(const std::string& text) {
  int h = 0, m = 0;
  char half[3] = "";
  std::sscanf(text.c_str(), "%d:%d%2s", &h, &m, half);
  if (half[0] == 'p' && h != 12) h += 12;
  if (half[0] == 'a' && h == 12) h = 0;
  return h * 60 + m;
}

// "+45°12'" (degree sign in UTF-8) or "123°45'": degrees.
double DegreesText(const std::string& text) {
  int d = 0, m = 0;
  const bool negative = text[0] == '-';
  std::sscanf(text.c_str() + (text[0] == '+' || text[0] == '-'), "%d\xC2\xB0%d", &d, &m);
  return (negative ? -1 : 1) * (d + m / 60.0);
}

// Search and Identify answer with numbers beside their texts: the place in
// hours and degrees against the published catalogue place, altitude and
// azimuth against a hand reduction (Meeus ch. 12-13), the magnitude, the
// pixel, and the rise as ISO UTC and local clock text against the hand
// rising time (Meeus ch. 15) and against the Rises line itself.
TEST(InfoTool, JsonCarriesNumbersBesideTheTexts) {
  qttest::App();
  auto f = objinfo_test::LoadFixture();
  InfoOptions o;
  std::string error, out;
  ASSERT_TRUE(ParseInfoArgs({"search", "58 Orionis", "--data", f->folder.Path(), "--json"}, o, error));
  ASSERT_EQ(RunInfo(o, out, error), 0) << error;
  nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_NEAR(j["ra_h"].get<double>(), kBetelgeuseRa, 0.5 / 3600 * 3) << out;  // the catalogue's 1.3 s steps
  EXPECT_NEAR(j["dec_deg"].get<double>(), kBetelgeuseDec, 0.003) << out;
  EXPECT_EQ(j["ra"], "05:55.2");

  // Greenwich, zone one hour east (the local clock runs UT + 1).
  const std::vector<std::string> place = {"--utc", "2024-01-15 21:00", "--lat", "45", "--lon-west", "0", "--tz", "-1"};
  const std::string tsv = f->folder.File("objects.tsv");
  RenderOptions r;
  std::vector<std::string> args = {"--out", f->folder.File("chart.png"), "--data", f->folder.Path(), "--objects", tsv};
  args.insert(args.end(), place.begin(), place.end());
  ASSERT_TRUE(ParseRenderArgs(args, r, error)) << error;
  ASSERT_EQ(RunRender(r, error), 0) << error;
  std::ifstream in(tsv);
  std::string line;
  int x = -1, y = -1;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int px, py, index, zone;
    std::string kind;
    fields >> px >> py >> kind >> index >> zone;
    if (kind == "star" && index == fixture::StarIndex("Betelgeuse")) x = px, y = py;
  }
  ASSERT_GE(x, 0) << "Betelgeuse was not drawn";
  args = {"identify", std::to_string(x + 1), std::to_string(y), "--data", f->folder.Path(), "--json"};
  args.insert(args.end(), place.begin(), place.end());
  o = InfoOptions{};
  ASSERT_TRUE(ParseInfoArgs(args, o, error)) << error;
  ASSERT_EQ(RunInfo(o, out, error), 0) << error;
  j = nlohmann::json::parse(out);
  nlohmann::json c;
  for (const auto& candidate : j["candidates"])
    if (candidate["designation"] == "Alpha (58) Ori") c = candidate;
  ASSERT_TRUE(c.is_object()) << out;
  EXPECT_EQ(c["x_px"], x);
  EXPECT_EQ(c["y_px"], y);
  EXPECT_EQ(c["x"], std::to_string(x));  // the text stays
  EXPECT_NEAR(c["ra_h"].get<double>(), kBetelgeuseRa, 0.5 / 3600 * 3);
  EXPECT_NEAR(c["dec_deg"].get<double>(), kBetelgeuseDec, 0.003);
  EXPECT_NEAR(c["mag"].get<double>(), 0.50, 0.051);
  EXPECT_EQ(c["magnitude"], "0.5");

  // Altitude and azimuth by hand for 2024-01-15 21:00 UT (JD 2460325.375) at
  // 45 N on the Greenwich meridian, from the place of date.
  double ra = kBetelgeuseRa, dec = kBetelgeuseDec;
  handsky::OfDate(24.04, ra, dec);
  const double lat = 45 * kDeg, ha = (handsky::Gmst(2460325.375) - ra * 15) * kDeg, d = dec * kDeg;
  const double alt = std::asin(std::sin(lat) * std::sin(d) + std::cos(lat) * std::cos(d) * std::cos(ha)) / kDeg;
  const double az = std::atan2(std::sin(ha), std::cos(ha) * std::sin(lat) - std::tan(d) * std::cos(lat)) / kDeg + 180;
  EXPECT_NEAR(c["alt_deg"].get<double>(), alt + 1.0 / 60 / std::tan((alt + 7.31 / (alt + 4.4)) * kDeg), 0.1) << out;
  EXPECT_NEAR(c["az_deg"].get<double>(), std::fmod(az + 360, 360), 0.1) << out;
  // The texts show the same numbers to the minute of arc.
  EXPECT_NEAR(DegreesText(c["altitude"]), c["alt_deg"].get<double>(), 1.0 / 60 + 1e-9) << c["altitude"];
  EXPECT_NEAR(DegreesText(c["azimuth"]), c["az_deg"].get<double>(), 1.0 / 60 + 1e-9) << c["azimuth"];

  // The rise on the local date 2024-01-15 (from 2024-01-14 23:00 UT) by hand.
  const double localMidnight = handsky::JulianDay(2024, 1, 15) - 1.0 / 24;
  const double riseJd = handsky::AtHourAngle(localMidnight, ra, 0, handsky::RisingHourAngle(dec, 45));
  ASSERT_TRUE(c["rise_time"].is_object()) << out;
  const handsky::IsoTime utc = handsky::ParseIso(c["rise_time"]["utc"]);
  const handsky::IsoTime local = handsky::ParseIso(c["rise_time"]["local"]);
  ASSERT_TRUE(utc.ok && local.ok) << c["rise_time"];
  EXPECT_EQ(std::string(c["rise_time"]["utc"]).back(), 'Z');
  EXPECT_EQ(local.offsetMinutes, 60) << c["rise_time"];
  EXPECT_NEAR((local.JdUt() - utc.JdUt()) * 86400, 0, 1e-3) << c["rise_time"];
  EXPECT_NEAR((utc.JdUt() - riseJd) * 1440, 0, 1.0) << c["rise_time"];
  // The Rises line shows that local time to the minute.
  const std::string rise = c["rise"];
  ASSERT_EQ(rise.rfind("Rises at ", 0), 0u) << rise;
  EXPECT_EQ(ClockMinutes(rise.substr(9)), std::lround(local.MinuteOfDay()) % 1440) << rise << " " << c["rise_time"];
  ASSERT_TRUE(c["set_time"].is_object()) << out;
}

}  // namespace
}  // namespace cv
