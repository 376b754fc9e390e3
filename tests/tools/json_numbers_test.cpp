// The tools' JSON as a script reads it: numbers are numbers (hours, degrees,
// magnitudes), every time is ISO 8601 UTC and local with its offset, and each
// agrees with a published value or a reduction done by hand, and with the
// display value printed beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "tool_runner.h"
#include "tools/sky_by_hand.h"

namespace tooltest {
namespace {

using nlohmann::json;

// Vega, J2000.0 (Hipparcos): 18h36m56.336s +38d47'01.28".
constexpr double kVegaRa = 18.0 + 36.0 / 60 + 56.336 / 3600, kVegaDec = 38.0 + 47.0 / 60 + 1.28 / 3600;
// M 13, J2000.0: 16h41m41.24s +36d27'35.5".
constexpr double kM13Ra = 16.0 + 41.0 / 60 + 41.24 / 3600, kM13Dec = 36.0 + 27.0 / 60 + 35.5 / 3600;

// A time object {"utc", "local"}: the same instant, the local clock
// `offsetMinutes` ahead; returns the UT Julian Day (0 when malformed).
double TimeOf(const json& t, int offsetMinutes) {
  if (!t.is_object() || !t["utc"].is_string() || !t["local"].is_string()) {
    ADD_FAILURE() << "not a time object: " << t;
    return 0;
  }
  const handsky::IsoTime utc = handsky::ParseIso(t["utc"]), local = handsky::ParseIso(t["local"]);
  EXPECT_TRUE(utc.ok && local.ok) << t;
  EXPECT_EQ(std::string(t["utc"]).back(), 'Z') << t;
  EXPECT_EQ(local.offsetMinutes, offsetMinutes) << t;
  EXPECT_NEAR((local.JdUt() - utc.JdUt()) * 86400, 0, 1e-3) << t;
  return utc.JdUt();
}

// Every {"utc", "local"} object anywhere in j, checked as TimeOf does.
int CheckEveryTime(const json& j, int offsetMinutes) {
  int n = 0;
  if (j.is_object() && j.contains("utc") && j.contains("local") && j["utc"].is_string() &&
      std::string(j["utc"]).size() > 16) {
    TimeOf(j, offsetMinutes);
    return 1;
  }
  if (j.is_structured())
    for (const auto& v : j) n += CheckEveryTime(v, offsetMinutes);
  return n;
}

double Hours(const json& j, const char* pointer) {
  const json& v = j.at(json::json_pointer(pointer));
  EXPECT_TRUE(v.is_number()) << pointer << " = " << v;
  return v.is_number() ? v.get<double>() : -999;
}

// caelvista-ephem at the March equinox of 2024 (03:06 UT, any almanac): the
// Sun at RA 0 h, Dec 0 of date (--no-precess; by default the places are for
// the chart's 2000.0); Vega's rise (--star) for the local date 2024-03-20
// at 30 N, 0 E, zone one hour east, by hand; each rise and set ISO time
// the same as the local clock hours printed beside it.
TEST(JsonNumbers, EphemTimesAndPlaces) {
  if (!ToolBuilt("caelvista-ephem")) GTEST_SKIP() << "caelvista-ephem is not built";
  TempDir dir("caelvista-json");
  const ToolRun run = RunTool("caelvista-ephem",
                              {"--utc", "2024-03-20T03:06", "--lat", "30", "--lon-west", "0", "--tz", "-1", "--no-precess", "--star",
                               std::to_string(kVegaRa), std::to_string(kVegaDec)},
                              dir.Path(), dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json j = json::parse(run.out);
  const double sunRa = Hours(j, "/sun/ra_h");
  EXPECT_LT(std::min(sunRa, 24 - sunRa), 0.005) << sunRa;
  EXPECT_NEAR(Hours(j, "/sun/dec_deg"), 0, 0.02);
  // The instant as given and as ISO text with the offset.
  EXPECT_EQ(j["utc"], "2024-03-20T03:06");
  EXPECT_EQ(j["instant"]["utc"], "2024-03-20T03:06:00Z");
  EXPECT_EQ(j["instant"]["local"], "2024-03-20T04:06:00+01:00");
  EXPECT_GT(CheckEveryTime(j, 60), 10);

  const json& rs = j["riseset"];
  // rise_h / set_h (local clock hours of the date) and the ISO times agree.
  std::vector<const json*> objects = {&rs["sun"], &rs["moon"], &rs["star"], &rs["twilight"]["civil"]};
  for (const auto& p : rs["planets"]) objects.push_back(&p);
  for (const json* o : objects) {
    for (const char* which : {"rise", "set"}) {
      const json& hours = (*o)[std::string(which) + "_h"];
      if (hours.is_null()) {
        EXPECT_TRUE((*o)[which].is_null()) << *o;
        continue;
      }
      const handsky::IsoTime local = handsky::ParseIso((*o)[which]["local"]);
      const double day = handsky::JulianDay(2024, 3, 20);
      EXPECT_NEAR((local.jd - day) * 24, hours.get<double>(), 1.0 / 3600) << *o;
    }
  }
  // Vega's rise by hand from its place of date.
  double ra = kVegaRa, dec = kVegaDec;
  handsky::OfDate(24.22, ra, dec);
  const double localMidnight = handsky::JulianDay(2024, 3, 20) - 1.0 / 24;
  const double rise = handsky::AtHourAngle(localMidnight, ra, 0, handsky::RisingHourAngle(dec, 30));
  EXPECT_NEAR((TimeOf(rs["star"]["rise"], 60) - rise) * 1440, 0, 1.0) << rs["star"];
}

// caelvista-plan (the real catalogues): M 13's place of date against the
// published J2000.0 place precessed by hand, its transit by hand, and every time with the local offset (zone one
// hour east and daylight saving: UT + 2).
TEST(JsonNumbers, PlanTimesAndPlaces) {
  const char* data = std::getenv("CAELVISTA_DATA");
  if (data == nullptr || !ToolBuilt("caelvista-plan")) GTEST_SKIP() << "needs CAELVISTA_DATA and caelvista-plan";
  TempDir dir("caelvista-json");
  std::ofstream(dir.Path() / "list.txt") << "M 13\n";
  const ToolRun run = RunTool("caelvista-plan",
                              {"list.txt", "--data", data, "--local", "2024-06-10T23:00", "--lat", "45",
                               "--lon-west", "-7", "--tz", "-1", "--dst", "--json"},
                              dir.Path(), dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json j = json::parse(run.out);
  EXPECT_GT(CheckEveryTime(j, 120), 10);
  const json& m13 = j["objects"][0];
  double ra = kM13Ra, dec = kM13Dec;
  handsky::OfDate(24.44, ra, dec);
  EXPECT_NEAR(Hours(m13, "/ra_h"), ra, 0.001) << m13;
  EXPECT_NEAR(Hours(m13, "/dec_deg"), dec, 0.005) << m13;
  // The upper transit nearest local midnight (2024-06-10 22:00 UT): the first after
  // 12 hours before it.
  const double transit = handsky::AtHourAngle(handsky::JulianDay(2024, 6, 10) + 10.0 / 24, ra, -7, 0);
  EXPECT_NEAR((TimeOf(m13["transit"], 120) - transit) * 1440, 0, 1.0) << m13["transit"];
}

}  // namespace
}  // namespace tooltest
