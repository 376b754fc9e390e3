// Which time zone a listed city keeps: from the country in its name
// ("Country:City") and its position, against the system's time zone tables.
//
// The tables: iso3166.tab (country names and their two-letter codes) and
// zone.tab (each country's zones with the position of a reference city;
// zone1970.tab, which merges countries that agree since 1970, when zone.tab
// is missing). Of its country's zones, those whose standard offset equals the
// one the city list gives (today's, or one the zone kept at some time since
// 2000: the list may be older than a zone's last change) are candidates, and
// the first rule that finds one decides:
//   1. a zone whose reference city lies within half a degree;
//   2. for US and Canadian cities, the zones whose description names the
//      state or province ("Eastern - ON & QC (most areas)"), those "most
//      areas" zones first, then the nearest;
//   3. the zones described without a region ("Eastern (most areas)",
//      "Spain (mainland)"), those for most of the country first, then the
//      nearest;
//   4. the nearest.
// A country with a single zone keeps it even when the listed offset is out of
// date. Anything else (an unknown country, several zones and none with the
// listed offset) derives no zone: the caller keeps the fixed offset.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clock/tzif.h"

namespace cv {

struct ZoneTabEntry {
  std::vector<std::string> countries;  // two-letter codes, the main one first
  double latitude = 0;                 // reference city, degrees north
  double longitudeEast = 0;            // degrees EAST
  std::string zone;                    // "America/Halifax"
  std::string comment;                 // "Atlantic - NS (most areas), PE"
};

// Rows of zone.tab / zone1970.tab; malformed rows are skipped.
std::vector<ZoneTabEntry> ParseZoneTab(std::string_view text);
// iso3166.tab: lower-cased country name -> code; malformed rows are skipped.
std::map<std::string, std::string> ParseIso3166(std::string_view text);

// The two-letter code of a country as the city list names it (UTF-8), by
// the ISO table's own names or the list's other spellings ("USA", "UK",
// "DR Congo", "Ivory Coast"); empty when unknown.
std::string CountryCodeOf(std::string_view country, const std::map<std::string, std::string>& iso);

struct ZoneChoice {
  std::string zone;  // "America/Halifax"
  std::string how;   // one line: how it was chosen
};

// The system's zone tables and compiled zone files, read once each and kept;
// safe to use from several threads.
class ZoneDirectory {
 public:
  // folder: the zoneinfo folder ($TZDIR, else /usr/share/zoneinfo, when empty).
  explicit ZoneDirectory(std::string folder = "");
  const std::string& Folder() const { return folder_; }

  // The zone of a listed city: `placeName` as the list has it (Latin-1,
  // "Canada:Halifax NS"), latitude north, longitude WEST, the listed standard
  // offset in hours WEST. nullopt with the reason in `why` when none is
  // derived.
  std::optional<ZoneChoice> DeriveZone(std::string_view placeName, double latitude,
                                       double longitudeWest, double zoneHoursWest,
                                       std::string& why);

  // The rules of a zone ("Europe/Paris"); null when the file is missing or
  // not a zone file (names with "..", absolute names and over-long names are
  // refused without touching the disk).
  std::shared_ptr<const ZoneRules> Rules(const std::string& zone);

  // The directory over the system's zoneinfo folder.
  static ZoneDirectory& System();

 private:
  void LoadTables();
  std::string folder_;
  std::mutex mutex_;
  bool tablesLoaded_ = false;
  std::vector<ZoneTabEntry> zones_;
  bool zonesMergedSince1970_ = false;
  std::map<std::string, std::string> iso_;
  std::map<std::string, std::shared_ptr<const ZoneRules>> rules_;
  std::map<std::string, std::pair<std::optional<ZoneChoice>, std::string>> derived_;
};

// The zone's standard offset today: the closing rule's standard time, else the
// last standard type in the file; seconds east.
std::int32_t StandardOffsetSeconds(const ZoneRules& zone);

}  // namespace cv
