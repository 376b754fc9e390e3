#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "astro_orbits/earth_series_fixture.h"
#include "ephem_json.h"
#include "location/orbit_file.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

namespace fs = std::filesystem;

// A strict JSON syntax check (objects, arrays, strings, numbers, null, true,
// false), enough to catch "nan" or a missing comma in the report.
class JsonChecker {
 public:
  explicit JsonChecker(const std::string& s) : s_(s) {}
  bool Valid() {
    Space();
    if (!Value()) return false;
    Space();
    return i_ == s_.size();
  }

 private:
  void Space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
  }
  bool Literal(const char* word) {
    const std::string w(word);
    if (s_.compare(i_, w.size(), w) != 0) return false;
    i_ += w.size();
    return true;
  }
  bool String() {
    if (s_[i_] != '"') return false;
    for (++i_; i_ < s_.size(); ++i_) {
      if (s_[i_] == '\\') ++i_;
      else if (s_[i_] == '"') return ++i_, true;
      else if (static_cast<unsigned char>(s_[i_]) < 0x20) return false;
    }
    return false;
  }
  bool Number() {
    const std::size_t start = i_;
    if (s_[i_] == '-') ++i_;
    while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.' ||
                              s_[i_] == 'e' || s_[i_] == 'E' || s_[i_] == '+' || s_[i_] == '-'))
      ++i_;
    return i_ > start && std::isdigit(static_cast<unsigned char>(s_[i_ - 1]));
  }
  bool Value() {
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++i_;
      Space();
      if (i_ < s_.size() && s_[i_] == close) return ++i_, true;
      for (;;) {
        Space();
        if (c == '{') {
          if (!String()) return false;
          Space();
          if (i_ >= s_.size() || s_[i_++] != ':') return false;
          Space();
        }
        if (!Value()) return false;
        Space();
        if (i_ >= s_.size()) return false;
        if (s_[i_] == ',') { ++i_; continue; }
        if (s_[i_] == close) return ++i_, true;
        return false;
      }
    }
    if (c == '"') return String();
    if (c == 'n') return Literal("null");
    if (c == 't') return Literal("true");
    if (c == 'f') return Literal("false");
    return Number();
  }
  const std::string& s_;
  std::size_t i_ = 0;
};

struct ToolRun {
  int exitCode = -1;
  std::string out, err;
};

ToolRun RunTool(const std::string& args, const fs::path& dir) {
  const std::string errFile = (dir / "stderr.txt").string();
  const std::string command = std::string(CAELVISTA_BIN_DIR) + "/caelvista-ephem " + args + " 2>" + errFile;
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

class EphemTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("caelvista_ephem_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "data");
    testing::WriteEarthSeriesFiles((dir_ / "data").string());
    OrbitList orbits = DefaultSettings().orbits;
    orbits[2].enabled = 1;
    orbits[2].name.Set("Encke");
    orbits[2].year = 1990; orbits[2].month = 10; orbits[2].day = 28.54502;
    orbits[2].distance = 0.33089; orbits[2].eccentricity = 0.85022;
    orbits[2].argPerihelion = 186.2335; orbits[2].ascendingNode = 334.7501; orbits[2].inclination = 11.9452;
    ASSERT_TRUE(SaveOrbitFile((dir_ / "comets.orb").string(), orbits));
    std::ofstream(dir_ / "bad.orb") << "Name\r\nX C 2000 1990 1 1 1 0.5 0 0 0 5 5\r\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(EphemTool, ReportShape) {
  const ToolRun run = RunTool("--utc 1990-10-06T00:00 --lat 42.3333 --lon-west 71.0833 --tz 5 --star 6.75 -16.7 "
                          "--orbits " + (dir_ / "comets.orb").string() + " --data " + (dir_ / "data").string(),
                          dir_);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.err.empty());
  EXPECT_TRUE(JsonChecker(run.out).Valid()) << run.out;
  for (const char* key :
       {"\"utc\": \"1990-10-06T00:00\"", "\"local\": \"1990-10-05T19:00\"", "\"jd_ut\": 2448170.5",
        "\"sun\": {\"ra_h\": ", "\"diameter_deg\"", "\"az_deg\"", "\"alt_deg\"", "\"distance_km\"",
        "\"parallax_deg\"", "\"phase_angle_deg\"", "\"name\": \"Pluto\"", "\"diameter_arcsec\"",
        "\"illuminated_fraction\"", "\"magnitude\"", "\"orbits\": [{\"entry\": 3, \"name\": \"Encke\", \"ra_h\": 10.",
        "\"earth_distance_au\"", "\"sun_distance_au\"", "\"riseset\": {\"date\": \"1990-10-05\"",
        "\"star\": {\"status\": 0", "\"twilight\": {\"civil\": {\"status\": 0", "\"nautical\"", "\"astronomical\""})
    EXPECT_NE(run.out.find(key), std::string::npos) << key;
  EXPECT_EQ(run.out.find("nan"), std::string::npos);
}

TEST_F(EphemTool, ReportsBothTimeScalesAndPlutosSeriesYears) {
  // 1990 October 6.0 UT: Delta T 57.4 s between the IERS values 56.86 s
  // (1990.0) and 57.57 s (1991.0), so TT = JD 2448170.500664.
  const std::string data = " --data " + (dir_ / "data").string();
  const ToolRun in1990 = RunTool("--utc 1990-10-06T00:00 --lat 42 --lon-west 71 --high" + data, dir_);
  ASSERT_EQ(in1990.exitCode, 0) << in1990.err;
  EXPECT_TRUE(JsonChecker(in1990.out).Valid()) << in1990.out;
  EXPECT_NE(in1990.out.find("\"delta_t_s\": 57.4"), std::string::npos) << in1990.out.substr(0, 200);
  EXPECT_NE(in1990.out.find("\"jd_tt\": 2448170.50066"), std::string::npos) << in1990.out.substr(0, 200);
  // Pluto's series is fitted to 1885-2099: inside, no flag; in 1850 the place
  // says it lies outside.
  const auto plutoFlag = [](const std::string& out) {
    const std::size_t pluto = out.find("\"name\": \"Pluto\"");
    const std::size_t flag = out.find("\"outside_series_range\": ", pluto);
    return pluto == std::string::npos || flag == std::string::npos ? std::string("missing")
                                                                   : out.substr(flag + 24, 4);
  };
  EXPECT_EQ(plutoFlag(in1990.out), "fals");
  const ToolRun in1850 = RunTool("--utc 1850-03-01T00:00 --lat 42 --lon-west 71 --high" + data, dir_);
  ASSERT_EQ(in1850.exitCode, 0) << in1850.err;
  EXPECT_EQ(plutoFlag(in1850.out), "true");
}

TEST_F(EphemTool, WithoutSeriesOrbitNumbersAreNullAndOptionsApply) {
  const std::string orbits = " --orbits " + (dir_ / "comets.orb").string();
  const ToolRun j2000 = RunTool("--local 2024-07-01T22:30 --lat 52 --lon-west -13 --tz -1 --dst" + orbits, dir_);
  ASSERT_EQ(j2000.exitCode, 0) << j2000.err;
  EXPECT_TRUE(JsonChecker(j2000.out).Valid()) << j2000.out;
  // Local summer time is two hours ahead of UT in this zone.
  EXPECT_NE(j2000.out.find("\"utc\": \"2024-07-01T20:30\""), std::string::npos);
  EXPECT_NE(j2000.out.find("\"entry\": 3, \"name\": \"Encke\", \"ra_h\": null"), std::string::npos);
  const ToolRun ofDate = RunTool("--local 2024-07-01T22:30 --lat 52 --lon-west -13 --tz -1 --dst --no-precess", dir_);
  ASSERT_EQ(ofDate.exitCode, 0);
  EXPECT_NE(j2000.out.substr(0, 200), ofDate.out.substr(0, 200)) << "precession must move the Sun";
}

TEST_F(EphemTool, ErrorsGiveOneLineAndNonZeroExit) {
  const std::string place = " --lat 10 --lon-west 20";
  const std::string cases[] = {
      "--utc 2024-13-01T00:00" + place,
      "--utc 2023-02-29T00:00" + place,
      "--utc 2024-01-01" + place,
      "--lat 10 --lon-west 20",
      "--utc 2024-01-01T00:00 --lat 10",
      "--utc 2024-01-01T00:00 --lat abc --lon-west 20",
      "--utc 2024-01-01T00:00 --lat nan --lon-west 20",
      "--utc 2024-01-01T00:00 --lat 91 --lon-west 20",
      "--utc 2024-01-01T00:00 --local 2024-01-01T00:00" + place,
      "--utc 2024-01-01T00:00 --bogus" + place,
      "--utc 2024-01-01T00:00 --star 25 0" + place,
      "--utc 2024-01-01T00:00 --data " + (dir_ / "missing").string() + place,
      "--utc 2024-01-01T00:00 --orbits " + (dir_ / "bad.orb").string() + place,
      "--utc 2024-01-01T00:00 --orbits " + (dir_ / "none.orb").string() + place,
      "--utc 2024-01-01T00:00 --settings " + (dir_ / "comets.orb").string() + place,
      "--utc 2024-01-01T00:00 --tz" + place.substr(0, 0),
  };
  for (const std::string& args : cases) {
    const ToolRun run = RunTool(args, dir_);
    EXPECT_NE(run.exitCode, 0) << args;
    EXPECT_TRUE(run.out.empty()) << args;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << args << ": " << run.err;
  }
}

TEST(EphemArgs, ExtremeDatesAndPolesStillReport) {
  auto terms = testing::EarthOnlyTerms();
  Settings s = DefaultSettings();
  s.orbits[0].enabled = 1;
  for (const DateTime& ut : {DateTime{-4713, 1, 1, 12, 0}, DateTime{9999, 12, 31, 23, 59}}) {
    for (double lat : {-90.0, 90.0}) {
      s.latitude = lat;
      const std::string json = EphemJson(s, *terms, ut, EphemStar{12.0, 45.0});
      EXPECT_TRUE(JsonChecker(json).Valid()) << json;
    }
  }
  DateTime dt;
  EXPECT_TRUE(ParseIsoMinute("-4713-01-01T12:00", dt));
  EXPECT_EQ(dt, (DateTime{-4713, 1, 1, 12, 0}));
  EXPECT_TRUE(ParseIsoMinute("1500-02-29T00:00", dt)) << "a Julian leap year";
  EXPECT_FALSE(ParseIsoMinute("1900-02-29T00:00", dt));
  EXPECT_FALSE(ParseIsoMinute("10000-01-01T00:00", dt));
  EXPECT_FALSE(ParseIsoMinute("2024-01-01T24:00", dt));
}

}  // namespace
}  // namespace cv
