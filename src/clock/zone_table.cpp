/*
 * Finds the zoneinfo time zone of a place from the city list. ZoneDirectory reads the zone table
 * (zone.tab, else zone1970.tab) and the country-name table once, and caches parsed zone files by
 * name. DeriveZone turns the place's country into ISO codes and gathers every listed zone of those
 * codes whose file reads. It keeps those that used the place's listed standard offset since 2000
 * and picks in stages: a zone at the place itself, one naming its US or Canadian state or
 * province, one for most of the country, then the nearest. Each outcome is cached with its reason;
 * mutex_ guards tables and caches and is released while files are read.
 */
#include "clock/zone_table.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

#include "text/latin1.h"

namespace cv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kMaxTableBytes = 1 << 20;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // Empty fields are kept so field positions stay fixed: "a\t\tb" gives three fields.
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

template <typename Fn>
void ForEachLine(std::string_view text, Fn fn) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Empty lines and lines starting with '#' are skipped; a CRLF line end is accepted.
    if (!line.empty() && line.front() != '#') fn(line);
    pos = end + 1;
  }
}

// One signed coordinate of `degreeDigits` degree digits, then minutes and
// optional seconds: "+4230" / "-0710000".
bool ParseCoordinate(std::string_view s, int degreeDigits, double& out) {
  // The sign, then degrees and minutes, optionally seconds: for latitude 5 or 7 characters, for
  // longitude 6 or 8.
  if (s.size() != static_cast<std::size_t>(1 + degreeDigits + 2) &&
      s.size() != static_cast<std::size_t>(1 + degreeDigits + 4))
    return false;
  if (s[0] != '+' && s[0] != '-') return false;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  auto number = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (s[i] - '0');
    return v;
  };
  const int d = number(1, degreeDigits);
  const int m = number(1 + degreeDigits, 2);
  const int sec = s.size() > static_cast<std::size_t>(1 + degreeDigits + 2) ? number(3 + degreeDigits, 2) : 0;
  if (m > 59 || sec > 59) return false;
  // "+4230" gives 42.5 and "-0710000" gives -71.
  out = (s[0] == '-' ? -1.0 : 1.0) * (d + m / 60.0 + sec / 3600.0);
  return true;
}

bool ParseCoordinates(std::string_view s, double& latitude, double& longitude) {
  // The longitude begins at the second sign, searched from position 1 to pass the latitude's own
  // sign.
  const std::size_t split = s.find_first_of("+-", 1);
  if (split == std::string_view::npos) return false;
  return ParseCoordinate(s.substr(0, split), 2, latitude) &&
         ParseCoordinate(s.substr(split), 3, longitude) && std::fabs(latitude) <= 90 &&
         std::fabs(longitude) <= 180;
}

// Country names of the city list that the ISO table spells otherwise; a few
// stand for more than one code (the list's "Samoa" holds American Samoa).
struct CountryAlias {
  const char* name;  // lower case, UTF-8
  const char* codes;
};
constexpr CountryAlias kCountryAliases[] = {
    {"usa", "US"}, {"united kingdom", "GB"}, {"uk", "GB"}, {"uae", "AE"},
    {"antigua", "AG"}, {"antigua and barbuda", "AG"}, {"bosnia", "BA"},
    {"bosnia and herzegovina", "BA"}, {"bénin", "BJ"}, {"car", "CF"},
    {"central african republic", "CF"}, {"congo", "CG"}, {"dr congo", "CD"},
    {"ivory coast", "CI"}, {"czechia", "CZ"}, {"dominican rep.", "DO"},
    {"eq. guinea", "GQ"}, {"falklands", "FK"}, {"fr. polynesia", "PF"}, {"guinea bissau", "GW"},
    {"north korea", "KP"}, {"south korea", "KR"}, {"st. lucia", "LC"}, {"marshall is.", "MH"},
    {"macedonia", "MK"}, {"myanmar", "MM"}, {"png", "PG"}, {"pitcairn islands", "PN"},
    {"solomon is.", "SB"}, {"cayman is.", "KY"}, {"ascension", "SH"}, {"ascension island", "SH"},
    {"swaziland", "SZ"}, {"turks+caicos", "TC"}, {"turks and caicos islands", "TC"},
    {"trinidad", "TT"}, {"trinidad and tobago", "TT"}, {"vatican", "VA"}, {"yugoslavia", "RS"},
    {"w. sahara", "EH"}, {"s. africa", "ZA"}, {"nz", "NZ"}, {"samoa", "WS,AS"},
    {"virgin islands", "VI,VG"}, {"virgin is.", "VI,VG"}, {"us territory", "UM,AS,GU,MP,PR,VI"},
};

std::vector<std::string> SplitCommas(std::string_view s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = s.find(',', start);
    out.emplace_back(s.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::vector<std::string> CountryCodesOf(std::string_view country,
                                        const std::map<std::string, std::string>& iso) {
  const std::string key = Lower(country);
  // Aliases are checked before the ISO names, so an alias wins where both would match.
  for (const CountryAlias& a : kCountryAliases)
    if (key == a.name) return SplitCommas(a.codes);
  // Keys are lower-cased as in ParseIso3166; an unknown country gives no codes.
  if (auto it = iso.find(key); it != iso.end()) return {it->second};
  return {};
}

bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.clear();
  char buffer[16384];
  // Fails as soon as the text grows past limit, so a file of exactly limit bytes is accepted.
  while (f.read(buffer, sizeof buffer).gcount() > 0) {
    out.append(buffer, static_cast<std::size_t>(f.gcount()));
    if (out.size() > limit) return false;
  }
  // Reaching end of file sets failbit, so only a read error (badbit) counts as failure.
  return !f.bad();
}

// Angle between two places, degrees.
double Separation(double lat1, double lon1, double lat2, double lon2) {
  const double r = kPi / 180.0;
  // Cosine of the central angle on a sphere, clamped to [-1, 1] since rounding can push it just
  // outside, where acos gives NaN.
  const double c = std::sin(lat1 * r) * std::sin(lat2 * r) +
                   std::cos(lat1 * r) * std::cos(lat2 * r) * std::cos((lon1 - lon2) * r);
  return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) / r;
}

std::string OffsetText(std::int32_t secondsEast) {
  const char sign = secondsEast < 0 ? '-' : '+';
  // Whole minutes only: -12600 gives "UTC-03:30", and leftover seconds are dropped.
  const int a = std::abs(secondsEast) / 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "UTC%c%02d:%02d", sign, a / 60, a % 60);
  return buf;
}

bool SafeZoneName(const std::string& zone) {
  // A name that passes is a relative path of at most 64 characters with no ".." and only letters,
  // digits and / _ - +, which is what Rules appends to folder_.
  if (zone.empty() || zone.size() > 64 || zone.front() == '/' || zone.find("..") != std::string::npos)
    return false;
  for (const char c : zone)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '_' && c != '-' && c != '+')
      return false;
  return true;
}

// Whether the zone kept `offset` (seconds east) as its standard time at some
// time since 2000: city lists are older than the latest changes of zones
// (British Columbia, Yukon, Greenland).
bool KeptStandardOffset(const ZoneRules& zone, std::int32_t offset) {
  // Equal means within a minute. First the zone's standard offset now, then non-daylight types
  // sampled at 00:00 UTC on 15 January and 15 July of each year 2000 to 2030, 62 samples in all.
  if (std::abs(StandardOffsetSeconds(zone) - offset) < 60) return true;
  for (std::int64_t year = 2000; year <= 2030; ++year)
    for (const int month : {1, 7}) {
      const LocalTimeType t = ZoneTypeAt(zone, DaysFromCivil(year, month, 15) * 86400);
      if (!t.dst && std::abs(t.utcOffsetSeconds - offset) < 60) return true;
    }
  return false;
}

// A zone described without a region after a dash ("Eastern (most areas)",
// "Spain (mainland)"), as against "Eastern - KY (Wayne)".
bool HasRegionQualifier(const std::string& comment) { return comment.find(" - ") != std::string::npos; }

bool MostOfTheRegion(const std::string& comment) {
  // Plain case-sensitive substring tests, so "most" also matches inside a longer word.
  return comment.find("most") != std::string::npos || comment.find("mainland") != std::string::npos;
}

// Whether a zone's description names the state or province `code`: the code
// as a word, or the name the tables use for it.
bool NamesRegion(const std::string& comment, const std::string& code) {
  // The code counts only as a whole word, with no letter directly before or after it.
  for (std::size_t at = comment.find(code); at != std::string::npos; at = comment.find(code, at + 1)) {
    const bool startsWord = at == 0 || !std::isalpha(static_cast<unsigned char>(comment[at - 1]));
    const std::size_t after = at + code.size();
    const bool endsWord = after >= comment.size() || !std::isalpha(static_cast<unsigned char>(comment[after]));
    if (startsWord && endsWord) return true;
  }
  // Codes whose zones are described by a name instead; NL is tried under both of its names.
  static constexpr std::pair<const char*, const char*> kNames[] = {
      {"AK", "Alaska"}, {"HI", "Hawaii"}, {"MB", "Manitoba"}, {"NB", "New Brunswick"},
      {"YT", "Yukon"},  {"NL", "Newfoundland"}, {"NL", "Labrador"}};
  for (const auto& [c, name] : kNames)
    if (code == c && comment.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace

std::vector<ZoneTabEntry> ParseZoneTab(std::string_view text) {
  std::vector<ZoneTabEntry> rows;
  ForEachLine(text, [&](std::string_view line) {
    const std::vector<std::string_view> f = SplitTabs(line);
    // Rows lacking country codes, valid coordinates or a zone name are dropped, as is a row with
    // any code not two characters long.
    if (f.size() < 3 || f[0].empty() || f[2].empty()) return;
    ZoneTabEntry e;
    e.countries = SplitCommas(f[0]);
    for (const std::string& code : e.countries)
      if (code.size() != 2) return;
    if (!ParseCoordinates(f[1], e.latitude, e.longitudeEast)) return;
    e.zone = std::string(f[2]);
    // The optional fourth field is the description read by NamesRegion and the other description
    // tests.
    if (f.size() > 3) e.comment = std::string(f[3]);
    rows.push_back(std::move(e));
  });
  return rows;
}

std::map<std::string, std::string> ParseIso3166(std::string_view text) {
  std::map<std::string, std::string> names;
  ForEachLine(text, [&](std::string_view line) {
    const std::vector<std::string_view> f = SplitTabs(line);
    if (f.size() < 2 || f[0].size() != 2 || f[1].empty()) return;
    // Names are keyed lower-case; a name listed twice keeps the last code.
    names[Lower(f[1])] = std::string(f[0]);
  });
  return names;
}

std::string CountryCodeOf(std::string_view country, const std::map<std::string, std::string>& iso) {
  const std::vector<std::string> codes = CountryCodesOf(country, iso);
  // Of a multi-code alias only the first code is returned.
  return codes.empty() ? std::string() : codes.front();
}

std::int32_t StandardOffsetSeconds(const ZoneRules& zone) {
  // The rule's standard time if the file has a rule; else the last non-daylight type any
  // transition switches to; else the first type.
  if (zone.rule) return zone.rule->standard.utcOffsetSeconds;
  for (std::size_t i = zone.typeIndex.size(); i-- > 0;)
    if (!zone.types[zone.typeIndex[i]].dst) return zone.types[zone.typeIndex[i]].utcOffsetSeconds;
  return zone.types[0].utcOffsetSeconds;
}

ZoneDirectory::ZoneDirectory(std::string folder) : folder_(std::move(folder)) {
  if (folder_.empty()) {
    const char* env = std::getenv("TZDIR");
    // An empty folder means TZDIR when it is set and non-empty, else /usr/share/zoneinfo.
    folder_ = env != nullptr && *env != '\0' ? env : "/usr/share/zoneinfo";
  }
}

ZoneDirectory& ZoneDirectory::System() {
  // One directory for the process, created on first use with the default folder.
  static ZoneDirectory directory;
  return directory;
}

void ZoneDirectory::LoadTables() {
  if (tablesLoaded_) return;
  // The flag is set before reading, so missing tables are not looked for again and zones_ then
  // stays empty.
  tablesLoaded_ = true;
  std::string text;
  if (ReadWholeFile(folder_ + "/zone.tab", kMaxTableBytes, text)) {
    zones_ = ParseZoneTab(text);
  } else if (ReadWholeFile(folder_ + "/zone1970.tab", kMaxTableBytes, text)) {
    zones_ = ParseZoneTab(text);
    // Records that zone1970.tab was read instead of zone.tab.
    zonesMergedSince1970_ = true;
  }
  if (ReadWholeFile(folder_ + "/iso3166.tab", kMaxTableBytes, text)) iso_ = ParseIso3166(text);
}

std::shared_ptr<const ZoneRules> ZoneDirectory::Rules(const std::string& zone) {
  if (!SafeZoneName(zone)) return nullptr;
  {
    std::lock_guard lock(mutex_);
    // Failed reads are cached too, as nullptr, so a missing or broken file is not read again.
    if (auto it = rules_.find(zone); it != rules_.end()) return it->second;
  }
  std::shared_ptr<const ZoneRules> rules;
  std::string bytes, error;
  // The file is read without the lock; if two threads read the same zone, emplace keeps the entry
  // stored first and both return it.
  if (ReadWholeFile(folder_ + "/" + zone, kMaxZoneFileBytes, bytes))
    if (std::optional<ZoneRules> parsed = ParseZoneFile(bytes, error))
      rules = std::make_shared<const ZoneRules>(std::move(*parsed));
  std::lock_guard lock(mutex_);
  return rules_.emplace(zone, rules).first->second;
}

std::optional<ZoneChoice> ZoneDirectory::DeriveZone(std::string_view placeName, double latitude,
                                                     double longitudeWest, double zoneHoursWest,
                                                     std::string& why) {
  char keyNumbers[96];
  // The key holds the name and the three numbers to four decimals, so a moved place or a new
  // offset is derived afresh.
  std::snprintf(keyNumbers, sizeof keyNumbers, "|%.4f|%.4f|%.4f", latitude, longitudeWest,
                zoneHoursWest);
  const std::string key = std::string(placeName) + keyNumbers;
  {
    std::lock_guard lock(mutex_);
    LoadTables();
    if (auto it = derived_.find(key); it != derived_.end()) {
      why = it->second.second;
      return it->second.first;
    }
  }
  auto remember = [&](std::optional<ZoneChoice> choice, std::string reason) {
    std::lock_guard lock(mutex_);
    // The cache is emptied whole once it passes 4096 entries, bounding its size.
    if (derived_.size() > 4096) derived_.clear();
    // The reason is cached with the choice and copied to why on every return; it is empty when a
    // zone was chosen.
    derived_[key] = {choice, reason};
    why = reason;
    return choice;
  };
  const std::size_t colon = placeName.find(':');
  // The part of the Latin-1 place name before the colon, converted to UTF-8, names the country.
  const std::string country = Latin1ToUtf8(placeName.substr(0, colon));
  if (colon == std::string_view::npos || country.empty())
    return remember(std::nullopt, "the place name names no country");
  if (!std::isfinite(latitude) || !std::isfinite(longitudeWest) || !std::isfinite(zoneHoursWest))
    return remember(std::nullopt, "the place has no valid position or offset");
  std::vector<std::string> codes;
  std::vector<ZoneTabEntry> zones;
  {
    std::lock_guard lock(mutex_);
    codes = CountryCodesOf(country, iso_);
    // Copied under the lock so the search below runs without it, since Rules takes mutex_ itself.
    zones = zones_;
  }
  if (zones.empty()) return remember(std::nullopt, "no time zone table in " + folder_);
  if (codes.empty()) return remember(std::nullopt, "country \"" + country + "\" is not in iso3166.tab");
  // The listed offset in seconds east: 5 hours west gives -18000.
  const std::int32_t listed = static_cast<std::int32_t>(std::lround(-zoneHoursWest * 3600.0));
  // US and Canadian places end in their state or province code.
  std::string region;
  // For a single US or Canadian code, a name ending in a space and two letters, such as " MA",
  // gives region "MA"; a US territory code then replaces the country code.
  if (codes.size() == 1 && (codes[0] == "US" || codes[0] == "CA") && placeName.size() >= 3 &&
      placeName[placeName.size() - 3] == ' ') {
    region = std::string(placeName.substr(placeName.size() - 2));
    // Territories are countries of their own in the tables.
    for (const char* territory : {"PR", "VI", "GU", "AS", "MP"})
      if (codes[0] == "US" && region == territory) codes = {region};
  }
  struct Candidate {
    const ZoneTabEntry* entry;
    bool mainCountry;
    double distance;
    bool offsetMatches;
    bool offsetToday;  // the listed offset is the zone's standard time today
  };
  std::vector<Candidate> candidates;
  for (const ZoneTabEntry& e : zones) {
    bool listedHere = false, main = false;
    // A zone counts as main for the country when one of the codes is first in its entry's list.
    for (std::size_t i = 0; i < e.countries.size(); ++i)
      for (const std::string& code : codes)
        if (e.countries[i] == code) {
          listedHere = true;
          main = main || i == 0;
        }
    if (!listedHere) continue;
    const std::shared_ptr<const ZoneRules> rules = Rules(e.zone);
    // Zones whose file is missing or does not parse are left out.
    if (!rules) continue;
    // The place's longitude is negated to east to match the table's.
    candidates.push_back({&e, main, Separation(latitude, -longitudeWest, e.latitude, e.longitudeEast),
                          KeptStandardOffset(*rules, listed),
                          std::abs(StandardOffsetSeconds(*rules) - listed) < 60});
  }
  std::string codeList;
  for (const std::string& c : codes) codeList += (codeList.empty() ? "" : ",") + c;
  if (candidates.empty()) return remember(std::nullopt, "no zone listed for " + codeList);
  // The nearest candidate that `accept`s, the country's main zones first where
  // a zone serves several countries; "most areas" zones first when asked.
  auto pick = [&](auto accept, bool mostFirst) -> const Candidate* {
    const Candidate* best = nullptr;
    auto rank = [&](const Candidate& c) {
      // Ranks compare in order: a zone whose standard offset today is the listed one beats one
      // that only kept it since 2000, then main country beats shared, then, with mostFirst, a
      // "most" or "mainland" zone; distance breaks ties.
      return std::tuple{c.offsetToday ? 0 : 1, c.mainCountry ? 0 : 1,
                        mostFirst && !MostOfTheRegion(c.entry->comment) ? 1 : 0};
    };
    for (const Candidate& c : candidates) {
      // Zones that have not kept the listed standard offset since 2000 are never picked here.
      if (!c.offsetMatches || !accept(c)) continue;
      if (best == nullptr || rank(c) < rank(*best) || (rank(c) == rank(*best) && c.distance < best->distance))
        best = &c;
    }
    return best;
  };
  const char* rule = "";
  const Candidate* best = nullptr;
  // The stages are tried in order and the first that yields a zone wins; half a degree of arc is
  // about 55 km.
  if ((best = pick([](const Candidate& c) { return c.distance <= 0.5; }, false))) {
    rule = "the zone of this very place";
  } else if (!region.empty() &&
             (best = pick([&](const Candidate& c) { return NamesRegion(c.entry->comment, region); }, true))) {
    rule = "the zone of its state or province";
  } else if ((best = pick([](const Candidate& c) { return !HasRegionQualifier(c.entry->comment); }, true))) {
    rule = "the zone for most of the country";
  } else if ((best = pick([](const Candidate&) { return true; }, false))) {
    rule = "the nearest zone";
  }
  if (best != nullptr) {
    char distance[32];
    std::snprintf(distance, sizeof distance, "%.1f", best->distance);
    // The how text gives the codes, the region if any, the listed standard offset, then the stage,
    // the number of candidates and the distance, or just "the country's only zone" when there was
    // one candidate.
    const std::string how = codeList + (region.empty() ? "" : " " + region) + ", standard " +
                            OffsetText(listed) + ": " +
                            (candidates.size() == 1 ? std::string("the country's only zone")
                                                    : std::string(rule) + " (of " +
                                                          std::to_string(candidates.size()) + "; " +
                                                          distance + " deg away)");
    return remember(ZoneChoice{best->entry->zone, how}, "");
  }
  // When no zone kept the listed offset, a single code with just one zone takes that zone anyway,
  // and the how text gives both offsets.
  if (candidates.size() == 1 && codes.size() == 1) {
    // Not null: only zones whose rules were read became candidates, and the cache returns the same
    // entry.
    const std::shared_ptr<const ZoneRules> rules = Rules(candidates[0].entry->zone);
    return remember(ZoneChoice{candidates[0].entry->zone,
                               codeList + ": the country's only zone (listed offset " +
                                   OffsetText(listed) + ", the zone's today " +
                                   OffsetText(StandardOffsetSeconds(*rules)) + ")"},
                    "");
  }
  // Otherwise, with several candidates or several codes and no offset match, no zone is chosen.
  return remember(std::nullopt, "none of the " + std::to_string(candidates.size()) + " zones of " +
                                    codeList + " has kept " + OffsetText(listed) + " since 2000");
}

}  // namespace cv
