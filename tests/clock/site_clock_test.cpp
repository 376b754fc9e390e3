// The site's clock against the system's own zone tool: twenty listed cities
// on every continent but Antarctica, both hemispheres, winter and summer of
// 1975, 2000, 2024 and 2030. The expected zone of each city is the one its
// people keep; the expected local times come from `zdump`, which reads the
// same zone files with code of its own. Set CAELVISTA_ZONE_TABLE=1 to print
// the comparison as a table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "astro/time_scales.h"
#include "clock/site_clock.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

struct ListedCity {
  const char* name;  // as the city list has it
  double latitude, longitudeWest, zoneWest;
  const char* zone;  // the zone the city keeps
};
const ListedCity kCities[] = {
    {"USA:New York NY", 40.7517, 73.9942, 5.00, "America/New_York"},
    {"Canada:Halifax NS", 44.6700, 63.5797, 4.00, "America/Halifax"},
    {"USA:Los Angeles CA", 34.0542, 118.2408, 8.00, "America/Los_Angeles"},
    {"USA:Phoenix AZ", 33.4531, 112.0739, 7.00, "America/Phoenix"},
    {"Mexico:Mexico City", 19.4667, 99.1497, 6.00, "America/Mexico_City"},
    {"Argentina:Buenos Aires", -34.3331, 58.4997, 3.00, "America/Argentina/Buenos_Aires"},
    {"Chile:Santiago", -33.4331, 70.6664, 4.00, "America/Santiago"},
    {"Brazil:Brasilia", -15.8667, 47.9167, 3.00, "America/Sao_Paulo"},
    {"United Kingdom:London", 51.5000, 0.1167, 0.00, "Europe/London"},
    {"France:Paris", 48.8500, -2.3331, -1.00, "Europe/Paris"},
    {"Russia:Moscow", 55.7667, -37.6667, -3.00, "Europe/Moscow"},
    {"Egypt:Cairo", 30.0000, -31.2831, -2.00, "Africa/Cairo"},
    {"South Africa:Johannesburg", -26.1331, -27.8997, -2.00, "Africa/Johannesburg"},
    {"Kenya:Nairobi", -1.2831, -36.8167, -3.00, "Africa/Nairobi"},
    {"Japan:Tokyo", 35.6831, -139.7331, -9.00, "Asia/Tokyo"},
    {"India:New Delhi", 28.8997, -77.2167, -5.50, "Asia/Kolkata"},
    {"Iran:Tehran", 35.7500, -51.5000, -3.50, "Asia/Tehran"},
    {"Nepal:Kathmandu", 27.8167, -85.3497, -5.75, "Asia/Kathmandu"},
    {"Australia:Sydney", -33.9164, -151.2831, -10.00, "Australia/Sydney"},
    {"New Zealand:Wellington", -41.2497, -174.7500, -12.00, "Pacific/Auckland"},
};

// The instants compared, UTC.
const DateTime kInstants[] = {{1975, 1, 15, 12, 0}, {1975, 7, 15, 12, 0}, {2000, 1, 15, 12, 0},
                              {2000, 7, 15, 12, 0}, {2024, 1, 15, 12, 0}, {2024, 7, 15, 12, 0},
                              {2030, 1, 15, 12, 0}, {2030, 7, 15, 12, 0}};

Settings CitySettings(const ListedCity& c) {
  Settings s = DefaultSettings();
  s.locationByCity = 1;
  s.cityName.Set(c.name);
  s.latitude = c.latitude;
  s.longitude = c.longitudeWest;
  s.timeZone = c.zoneWest;
  return s;
}

// "+0545" / "-03" / "+053000" -> seconds east.
int ParseOffset(const std::string& t) {
  const int sign = t[0] == '-' ? -1 : 1;
  const std::string d = t.substr(1);
  int h = std::stoi(d.substr(0, 2)), m = d.size() >= 4 ? std::stoi(d.substr(2, 2)) : 0,
      s = d.size() >= 6 ? std::stoi(d.substr(4, 2)) : 0;
  return sign * (h * 3600 + m * 60 + s);
}

struct ZdumpChange {
  std::int64_t utc;  // from this instant on
  int offset;        // seconds east
  bool dst;
};

// The zone's offsets over 1970..2031 by `zdump -i`, whose lines give each
// change as the local date and time on the new clock.
std::vector<ZdumpChange> Zdump(const std::string& zone) {
  std::vector<ZdumpChange> changes;
  const std::string command = "zdump -i -c 1970,2031 " + zone + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return changes;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::vector<std::string> f;
    std::string field;
    for (const char* p = line; *p != '\0' && *p != '\n'; ++p) {
      if (*p == '\t') {
        f.push_back(field);
        field.clear();
      } else {
        field += *p;
      }
    }
    f.push_back(field);
    if (f.size() < 3 || f[0].rfind("TZ=", 0) == 0) continue;
    const int offset = ParseOffset(f[2]);
    const bool dst = f.back() == "1" && f.size() >= 4;
    if (f[0] == "-") {
      changes.push_back({INT64_MIN, offset, dst});
      continue;
    }
    const int y = std::stoi(f[0].substr(0, 4)), mo = std::stoi(f[0].substr(5, 2)),
              d = std::stoi(f[0].substr(8, 2));
    std::string t = f[1];
    int h = std::stoi(t.substr(0, 2)), mi = t.size() >= 5 ? std::stoi(t.substr(3, 2)) : 0,
        sec = t.size() >= 8 ? std::stoi(t.substr(6, 2)) : 0;
    const std::int64_t local = DateTimeToUnixSeconds(DateTime{static_cast<std::int16_t>(y), static_cast<std::int16_t>(mo),
                                                             static_cast<std::int16_t>(d), 0, 0}) +
                               h * 3600 + mi * 60 + sec;
    changes.push_back({local - offset, offset, dst});
  }
  return changes;
}

bool HaveZoneTools() {
  return std::filesystem::exists("/usr/share/zoneinfo/zone.tab") && std::system("zdump --version >/dev/null 2>&1") == 0;
}

std::string Text(const DateTime& t) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return b;
}

TEST(SiteClock, TwentyCitiesAgreeWithZdump) {
  if (!HaveZoneTools()) GTEST_SKIP() << "no zone files or zdump";
  const bool print = std::getenv("CAELVISTA_ZONE_TABLE") != nullptr;
  for (const ListedCity& c : kCities) {
    const Settings s = CitySettings(c);
    const SiteZone zone = SiteZoneOf(s);
    ASSERT_EQ(zone.kind, SiteZone::Kind::kZone) << c.name << ": " << zone.how;
    EXPECT_EQ(zone.zone, c.zone) << c.name << " (" << zone.how << ")";
    if (print) std::printf("| %s | %s | %s |", c.name, zone.zone.c_str(), zone.how.c_str());
    const std::vector<ZdumpChange> changes = Zdump(c.zone);
    ASSERT_FALSE(changes.empty()) << c.zone;
    for (const DateTime& ut : kInstants) {
      const std::int64_t t = DateTimeToUnixSeconds(ut);
      ZdumpChange inForce = changes.front();
      for (const ZdumpChange& ch : changes)
        if (ch.utc <= t) inForce = ch;
      const DateTime expected = UnixSecondsToDateTime(t + inForce.offset);
      const DateTime local = SiteUniversalToLocal(s, ut);
      EXPECT_EQ(Text(local), Text(expected)) << c.name << " at " << Text(ut) << " UTC";
      const SiteOffset o = SiteOffsetAtUniversal(zone, s, ut);
      EXPECT_EQ(o.daylightSaving, inForce.dst) << c.name << " at " << Text(ut) << " UTC";
      // And back: the local time gives the instant again.
      EXPECT_EQ(Text(SiteLocalToUniversal(s, local)), Text(ut)) << c.name;
      if (print)
        std::printf(" %s%s / %s%s |", Text(local).substr(11).c_str(), o.daylightSaving ? " D" : "",
                    Text(expected).substr(11).c_str(), inForce.dst ? " D" : "");
    }
    if (print) std::printf("\n");
  }
}

TEST(SiteClock, NewYorkOnTheSystemClock) {
  if (!HaveZoneTools()) GTEST_SKIP() << "no zone files";
  // The clock on UTC at 16:41: New York shows 11:41 in winter, 12:41 in summer.
  const Settings s = CitySettings(kCities[0]);
  EXPECT_EQ(Text(SiteUniversalToLocal(s, DateTime{2026, 12, 16, 16, 41})), "2026-12-16 11:41");
  EXPECT_EQ(Text(SiteUniversalToLocal(s, DateTime{2026, 6, 16, 16, 41})), "2026-06-16 12:41");
  // The stored time's daylight saving follows the date shown.
  Settings summer = s;
  summer.timeYear = 2026, summer.timeMonth = 7, summer.timeDay = 1;
  summer.daylightSaving = 0;
  EXPECT_TRUE(SyncDaylightSaving(summer));
  EXPECT_EQ(summer.daylightSaving, 1);
  summer.timeMonth = 1;
  EXPECT_TRUE(SyncDaylightSaving(summer));
  EXPECT_EQ(summer.daylightSaving, 0);
}

TEST(SiteClock, HandEnteredPlacesKeepTheirZoneAndSwitch) {
  Settings s = CitySettings(kCities[0]);
  s.locationByCity = 0;  // the same numbers, entered by hand
  s.daylightSaving = 1;
  EXPECT_EQ(Text(SiteUniversalToLocal(s, DateTime{2026, 12, 16, 16, 41})), "2026-12-16 12:41");
  s.daylightSaving = 0;
  EXPECT_EQ(Text(SiteUniversalToLocal(s, DateTime{2026, 6, 16, 16, 41})), "2026-06-16 11:41");
  EXPECT_FALSE(SyncDaylightSaving(s));
}

TEST(SiteClock, CitiesWithoutAZoneKeepTheirOffsetWithoutDaylightSaving) {
  if (!HaveZoneTools()) GTEST_SKIP() << "no zone files";
  // No zone of the territories kept UTC+4 (the list's offset for Diego
  // Garcia); a country the tables do not know; a name without a country.
  for (const char* name : {"US Territory:Diego Garcia", "Atlantis:Poseidonia", "Somewhere"}) {
    Settings s = DefaultSettings();
    s.cityName.Set(name);
    s.locationByCity = 1;
    s.latitude = -7.3167;
    s.longitude = -72.4;
    s.timeZone = -4.0;
    s.daylightSaving = 1;
    const SiteZone zone = SiteZoneOf(s);
    EXPECT_EQ(zone.kind, SiteZone::Kind::kFixed) << name;
    EXPECT_FALSE(zone.how.empty()) << name;
    EXPECT_EQ(Text(SiteUniversalToLocal(s, DateTime{2024, 7, 15, 12, 0})), "2024-07-15 16:00") << name;
    EXPECT_TRUE(SyncDaylightSaving(s));
    EXPECT_EQ(s.daylightSaving, 0) << name;
  }
}

TEST(SiteClock, ZoneTablesFromAnEmptyFolderDeriveNothing) {
  ZoneDirectory empty(std::filesystem::temp_directory_path().string() + "/caelvista-no-zones");
  std::string why;
  EXPECT_FALSE(empty.DeriveZone("Canada:Halifax NS", 44.67, 63.58, 4.0, why));
  EXPECT_NE(why.find("no time zone table"), std::string::npos) << why;
  EXPECT_EQ(empty.Rules("../../etc/passwd"), nullptr);
  EXPECT_EQ(empty.Rules("/etc/passwd"), nullptr);
}

}  // namespace
}  // namespace cv
