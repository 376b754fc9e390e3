#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "astro_orbits/earth_series_fixture.h"
#include "common/instant_place.h"
#include "ephem_json.h"
#include "places/orbit_file.h"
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
  const nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["utc"], "1990-10-06T00:00");
  EXPECT_EQ(j["local"], "1990-10-05T19:00");
  EXPECT_EQ(j["jd_ut"], 2448170.5);  // 1990 January 0.0 is JD 2447891.5; October 6 is 279 days on
  const auto hasNumbers = [](const nlohmann::json& o, std::initializer_list<const char*> keys) {
    for (const char* k : keys) EXPECT_TRUE(o.contains(k) && o[k].is_number()) << k << " in " << o.dump();
  };
  hasNumbers(j["sun"], {"ra_h", "dec_deg", "distance_au", "diameter_deg", "az_deg", "alt_deg"});
  hasNumbers(j["moon"], {"ra_h", "dec_deg", "distance_km", "diameter_deg", "parallax_deg", "phase_angle_deg",
                         "az_deg", "alt_deg"});
  ASSERT_EQ(j["planets"].size(), 8u);
  EXPECT_EQ(j["planets"][7]["name"], "Pluto");
  hasNumbers(j["planets"][7], {"ra_h", "dec_deg", "distance_au", "diameter_arcsec", "illuminated_fraction",
                               "magnitude", "az_deg", "alt_deg"});
  ASSERT_EQ(j["orbits"].size(), 1u);
  const nlohmann::json& encke = j["orbits"][0];
  EXPECT_EQ(encke["entry"], 3);
  EXPECT_EQ(encke["name"], "Encke");
  ASSERT_TRUE(encke["ra_h"].is_number());
  EXPECT_GE(encke["ra_h"].get<double>(), 10.0);
  EXPECT_LT(encke["ra_h"].get<double>(), 11.0);
  hasNumbers(encke, {"dec_deg", "earth_distance_au", "sun_distance_au", "magnitude"});
  const nlohmann::json& rs = j["riseset"];
  EXPECT_EQ(rs["date"], "1990-10-05");
  EXPECT_EQ(rs["star"]["status"], 0);
  for (const char* t : {"civil", "nautical", "astronomical"}) {
    EXPECT_EQ(rs["twilight"][t]["status"], 0) << t;
    EXPECT_TRUE(rs["twilight"][t].contains("rise_h") && rs["twilight"][t].contains("set_h")) << t;
  }
  EXPECT_EQ(rs["planets"].size(), 8u);
  EXPECT_EQ(run.out.find("nan"), std::string::npos);
  // Each place names its theory: the shorter series here, as there is no PRECISE.CVA.
  EXPECT_EQ(j["sun"]["theory"], "VSOP87D 2637 terms");
  EXPECT_EQ(j["moon"]["theory"], "ELP-2000/82 120 terms");
  EXPECT_EQ(j["planets"][3]["theory"], "VSOP87D 2637 terms");
  EXPECT_EQ(j["planets"][7]["theory"], "Pluto series 1885-2099");

  // A PRECISE.CVA that is no such file is named with the reason; the places stay.
  std::ofstream(dir_ / "data" / "PRECISE.CVA") << "not a series file";
  const ToolRun damaged = RunTool("--utc 1990-10-06T00:00 --lat 42.3333 --lon-west 71.0833 --tz 5 --data " +
                                      (dir_ / "data").string(),
                                  dir_);
  ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
  EXPECT_NE(damaged.err.find("PRECISE.CVA: not a precise series file"), std::string::npos) << damaged.err;
  const nlohmann::json d = nlohmann::json::parse(damaged.out);
  EXPECT_EQ(d["sun"]["ra_h"], j["sun"]["ra_h"]);
  EXPECT_EQ(d["moon"]["theory"], "ELP-2000/82 120 terms");
}

TEST_F(EphemTool, ReportsBothTimeScalesAndPlutosSeriesYears) {
  // 1990 October 6.0 UT: Delta T 57.4 s between the IERS values 56.86 s
  // (1990.0) and 57.57 s (1991.0), so TT = JD 2448170.500664.
  const std::string data = " --data " + (dir_ / "data").string();
  const ToolRun in1990 = RunTool("--utc 1990-10-06T00:00 --lat 42 --lon-west 71 --high" + data, dir_);
  ASSERT_EQ(in1990.exitCode, 0) << in1990.err;
  EXPECT_TRUE(JsonChecker(in1990.out).Valid()) << in1990.out;
  const nlohmann::json j1990 = nlohmann::json::parse(in1990.out);
  ASSERT_TRUE(j1990["delta_t_s"].is_number()) << in1990.out.substr(0, 200);
  EXPECT_GE(j1990["delta_t_s"].get<double>(), 57.4);
  EXPECT_LT(j1990["delta_t_s"].get<double>(), 57.5);
  ASSERT_TRUE(j1990["jd_tt"].is_number()) << in1990.out.substr(0, 200);
  EXPECT_GE(j1990["jd_tt"].get<double>(), 2448170.50066);
  EXPECT_LT(j1990["jd_tt"].get<double>(), 2448170.50067);
  // Pluto's series is fitted to 1885-2099: inside, no flag; in 1850 the place
  // says it lies outside.
  const auto plutoFlag = [](const std::string& out) {
    const nlohmann::json pluto = nlohmann::json::parse(out)["planets"][7];
    return pluto["name"] == "Pluto" && pluto["outside_series_range"].is_boolean()
               ? std::string(pluto["outside_series_range"].get<bool>() ? "true" : "false")
               : std::string("missing");
  };
  EXPECT_EQ(plutoFlag(in1990.out), "false");
  const ToolRun in1850 = RunTool("--utc 1850-03-01T00:00 --lat 42 --lon-west 71 --high" + data, dir_);
  ASSERT_EQ(in1850.exitCode, 0) << in1850.err;
  EXPECT_EQ(plutoFlag(in1850.out), "true");
}

TEST_F(EphemTool, WithoutSeriesOrbitNumbersAreNullAndOptionsApply) {
  const std::string orbits = " --orbits " + (dir_ / "comets.orb").string();
  const ToolRun j2000 = RunTool("--local 2024-07-01T22:30 --lat 52 --lon-west -13 --tz -1 --dst" + orbits, dir_);
  ASSERT_EQ(j2000.exitCode, 0) << j2000.err;
  EXPECT_TRUE(JsonChecker(j2000.out).Valid()) << j2000.out;
  const nlohmann::json withPrecession = nlohmann::json::parse(j2000.out);
  // Local summer time is two hours ahead of UT in this zone.
  EXPECT_EQ(withPrecession["utc"], "2024-07-01T20:30");
  EXPECT_EQ(withPrecession["orbits"][0]["entry"], 3);
  EXPECT_EQ(withPrecession["orbits"][0]["name"], "Encke");
  EXPECT_TRUE(withPrecession["orbits"][0]["ra_h"].is_null());
  const ToolRun ofDate = RunTool("--local 2024-07-01T22:30 --lat 52 --lon-west -13 --tz -1 --dst --no-precess", dir_);
  ASSERT_EQ(ofDate.exitCode, 0);
  EXPECT_NE(withPrecession["sun"]["ra_h"], nlohmann::json::parse(ofDate.out)["sun"]["ra_h"])
      << "precession must move the Sun";
  // The same instant given with seconds, and as "date time".
  const ToolRun seconds = RunTool("--local '2024-07-01 22:30:59' --lat 52 --lon-west -13 --tz -1 --dst" + orbits, dir_);
  ASSERT_EQ(seconds.exitCode, 0) << seconds.err;
  EXPECT_EQ(seconds.out, j2000.out);
}

TEST_F(EphemTool, PlaceFromTheSettingsFileUnlessGiven) {
  Settings perth = DefaultSettings();
  perth.latitude = -31.95;
  perth.longitude = -115.86;
  perth.timeZone = -8;  // UTC+8
  ASSERT_TRUE(SaveSettings((dir_ / "perth.cfg").string(), perth));
  const std::string settings = " --settings " + (dir_ / "perth.cfg").string();
  const ToolRun fromFile = RunTool("--utc 2024-03-01T12:00" + settings, dir_);
  ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_EQ(nlohmann::json::parse(fromFile.out)["local"], "2024-03-01T20:00");
  // The options given replace the file's: Greenwich, zone 0, the Sun higher at noon.
  const ToolRun given = RunTool("--utc 2024-03-01T12:00 --lat 51.48 --lon-west 0 --tz 0" + settings, dir_);
  ASSERT_EQ(given.exitCode, 0) << given.err;
  const nlohmann::json g = nlohmann::json::parse(given.out);
  EXPECT_EQ(g["local"], "2024-03-01T12:00");
  EXPECT_GT(g["sun"]["alt_deg"].get<double>(), 20.0);  // 90 - 51.5 - 7.6 at Greenwich noon
  EXPECT_LT(nlohmann::json::parse(fromFile.out)["sun"]["alt_deg"].get<double>(), 0.0)
      << "20:00 in Perth is after sunset";
}

// Without --utc and --local the settings file's own time: Halifax at 21:00
// local on 15 July 2024 is Atlantic Daylight Time, 00:00 UTC the next day.
TEST_F(EphemTool, TheSettingsFilesOwnTimeWhenNoneIsGiven) {
  Settings halifax = DefaultSettings();  // the city Halifax, on its stored time
  halifax.manualTime = 1;
  halifax.timeYear = 2024, halifax.timeMonth = 7, halifax.timeDay = 15;
  halifax.timeHour = 21, halifax.timeMinute = 0;
  halifax.daylightSaving = 0;  // as an older file may hold it: the zone decides
  ASSERT_TRUE(SaveSettings((dir_ / "halifax.cfg").string(), halifax));
  const ToolRun stored = RunTool("--settings " + (dir_ / "halifax.cfg").string(), dir_);
  ASSERT_EQ(stored.exitCode, 0) << stored.err;
  const nlohmann::json j = nlohmann::json::parse(stored.out);
  EXPECT_EQ(j["local"], "2024-07-15T21:00");
  if (std::filesystem::exists("/usr/share/zoneinfo/America/Halifax")) {
    EXPECT_EQ(j["utc"], "2024-07-16T00:00");
  }
  // A file that follows the clock: the instant is now, whatever it is.
  halifax.manualTime = 0;
  ASSERT_TRUE(SaveSettings((dir_ / "clock.cfg").string(), halifax));
  const ToolRun now = RunTool("--settings " + (dir_ / "clock.cfg").string(), dir_);
  ASSERT_EQ(now.exitCode, 0) << now.err;
  EXPECT_NE(nlohmann::json::parse(now.out)["utc"], "2024-07-16T00:00");
}

TEST_F(EphemTool, ErrorsGiveOneLineAndTheirExitStatus) {
  const std::string place = " --lat 10 --lon-west 20";
  const struct {
    std::string args;
    int exitCode;
    const char* reason;
  } cases[] = {
      {"--utc 2024-13-01T00:00" + place, 2, "--utc 2024-13-01T00:00: month must be within 1..12"},
      {"--utc 2023-02-29T00:00" + place, 2, "February 2023 has 28 days"},
      {"--utc 2024-01-01" + place, 2, "wants YYYY-MM-DDTHH:MM"},
      {"--lat 10 --lon-west 20", 2, "give the instant with --utc or --local, or a --settings file"},
      {"--utc 2024-01-01T00:00 --lat 10", 2, "give the place with --lat and --lon-west"},
      {"--utc 2024-01-01T00:00 --lat abc --lon-west 20", 2, "--lat abc: not a number"},
      {"--utc 2024-01-01T00:00 --lat nan --lon-west 20", 2, "--lat nan: not a number"},
      {"--utc 2024-01-01T00:00 --lat 91 --lon-west 20", 2, "latitude must be within -90..90"},
      {"--utc 2024-01-01T00:00 --local 2024-01-01T00:00" + place, 2, "give --utc or --local, not both"},
      {"--utc 2024-01-01T00:00 --bogus" + place, 2, "unknown option --bogus"},
      {"--utc 2024-01-01T00:00 --star 25 0" + place, 2, "right ascension must be within 0..24"},
      {"--utc 2024-01-01T00:00 --high --low" + place, 2, "give --high or --low, not both"},
      {"--utc 2024-01-01T00:00 --data " + (dir_ / "missing").string() + place, 1, "not found"},
      {"--utc 2024-01-01T00:00 --orbits " + (dir_ / "bad.orb").string() + place, 1, "bad.orb: orbit file"},
      {"--utc 2024-01-01T00:00 --orbits " + (dir_ / "none.orb").string() + place, 1, "none.orb: orbit file"},
      {"--utc 2024-01-01T00:00 --settings " + (dir_ / "comets.orb").string() + place, 1,
       "comets.orb: not a usable settings file: it is shorter than 6045 bytes"},
      {"--utc 2024-01-01T00:00 --tz", 2, "--tz needs a value"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool(c.args, dir_);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args;
    EXPECT_TRUE(run.out.empty()) << c.args;
    EXPECT_EQ(run.err.rfind("caelvista-ephem: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.args << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.args << ": " << run.err;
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
  std::string why;
  EXPECT_TRUE(ParseInstant("-4713-01-01T12:00", dt, why));
  EXPECT_EQ(dt, (DateTime{-4713, 1, 1, 12, 0}));
  EXPECT_TRUE(ParseInstant("1500-02-29T00:00", dt, why)) << "a Julian leap year";
  EXPECT_FALSE(ParseInstant("1900-02-29T00:00", dt, why));
  EXPECT_FALSE(ParseInstant("10000-01-01T00:00", dt, why));
  EXPECT_FALSE(ParseInstant("2024-01-01T24:00", dt, why));
}

}  // namespace
}  // namespace cv
