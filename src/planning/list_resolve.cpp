/*
 * Turns one typed line of an observing list into a sky target by trying, in order, the Sun and the
 * Moon, the planet names, the comet and asteroid entries, the database search, an optional
 * deep-sky name index that replaces the search's last step, and then a general name index.
 * BuildDeepSkyNameIndex reads the detail catalogue once into two maps keyed by squeezed upper-case
 * names. ResolveListName checks those maps after running the search with the deep-sky detail
 * catalogue switched off. Catalogue hits become fixed targets through Fixed, which takes the kind
 * word from DeepSkyTypeWord and uses NaN where the magnitude is unknown.
 */
#include "planning/list_resolve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "chart/body_positions.h"
#include "common/sky_codes.h"
#include "catalog/detail_catalogs.h"
#include "objinfo/search_index.h"
#include "text/latin1.h"
#include "text/text_utils.h"

namespace cv {
namespace {

// Spaces and tabs are stripped from both ends, but a carriage return only from the end, so a line
// from a CRLF file loses its trailing "\r".
std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

// Converts the coded catalogue coordinates to hours and degrees, and keeps the name exactly as the
// caller passed it.
SkyTarget Fixed(std::string_view name, const char* type, RaCode ra, DecCode dec, double magnitude) {
  SkyTarget t;
  t.kind = TargetKind::kFixed;
  t.name = std::string(name);
  t.type = type;
  t.raHours = HoursFromRaCode(ra);
  t.decDeg = DegreesFromDecCode(dec);
  t.magnitude = magnitude;
  return t;
}

// Magnitude codes at or above kDeepSkyMagnitudeUnknown carry no magnitude, so they become NaN,
// which callers test with std::isnan.
double DeepSkyMagnitudeOrNan(const DeepSkyRecord& r) {
  return r.magCode >= kDeepSkyMagnitudeUnknown ? std::nan("") : DeepSkyMagnitude(r.magCode);
}

}  // namespace

// The record count is clamped to kDeepSkyDetailCount, and records that fail to read are skipped.
// try_emplace keeps the first record for a repeated key, so earlier records win. For example,
// other names "M42,NGC1976" put the whole string in `equal` and "M42" and "NGC1976" in `listed`.
// An empty field also becomes a key, but ResolveListName never looks up an empty query.
DeepSkyNameIndex BuildDeepSkyNameIndex(DetailCatalogues& details, std::size_t records) {
  DeepSkyNameIndex index;
  records = std::min(records, kDeepSkyDetailCount);
  for (std::size_t n = 0; n < records; ++n) {
    DeepSkyDetail d;
    if (!ReadDeepSkyDetail(details, static_cast<std::int32_t>(n), d)) continue;
    const int i = static_cast<int>(n);
    const std::string others = SqueezeUpper(d.otherNames.Text());
    index.equal.try_emplace(SqueezeUpper(d.name.Text()), i);
    index.equal.try_emplace(others, i);
    if (others.find(',') == std::string::npos) continue;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = others.find(',', start);
      index.listed.try_emplace(others.substr(start, end == std::string::npos ? std::string::npos : end - start), i);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return index;
}

// Any category outside these five is called "other".
const char* DeepSkyTypeWord(std::uint8_t category) {
  switch (category) {
    case DeepSkyCategory::kGalaxy: return "galaxy";
    case DeepSkyCategory::kGlobularCluster: return "globular cluster";
    case DeepSkyCategory::kOpenCluster: return "open cluster";
    case DeepSkyCategory::kBrightNebula: return "nebula";
    case DeepSkyCategory::kPlanetaryNebula: return "planetary nebula";
    default: return "other";
  }
}

// An empty query never matches. The whole trimmed name is compared first; after that, only the
// first pair of parentheses is examined.
bool OrbitNameMatches(std::string_view entryName, std::string_view query) {
  const std::string q = SqueezeUpper(query);
  if (q.empty()) return false;
  const std::string name = Trimmed(entryName);
  if (SqueezeUpper(name) == q) return true;
  const std::size_t open = name.find('(');
  // The search for ')' starts at '(', so a ')' that comes before it is never paired with it.
  const std::size_t close = name.find(')', open == std::string::npos ? 0 : open);
  if (open != std::string::npos && close != std::string::npos) {
    // "C/2020 F3 (NEOWISE)": the designation before and the name inside;
    // "(1) Ceres": the name after.
    if (SqueezeUpper(name.substr(open + 1, close - open - 1)) == q) return true;
    // The text before '(' is compared only when something comes before it, so "(1) Ceres" is
    // tested on its inside ("1") and its tail (" Ceres").
    if (open > 0 && SqueezeUpper(name.substr(0, open)) == q) return true;
    if (SqueezeUpper(name.substr(close + 1)) == q) return true;
  }
  return false;
}

namespace {

// The name index's answer for what the search did not find: common names
// ("Orion Nebula", "Albireo"), designations in their usual forms ("alpha
// Lyrae", "α Lyr"), other catalogue numbers.
std::optional<SkyTarget> FromNameIndex(const NameSources& sources, const std::string& text) {
  const SearchCatalogues& c = sources.catalogues;
  // A list line is a whole name: only a name of the index that the text
  // spells out entirely ("Orion Nebula", "alpha Lyrae"), never one it only
  // begins or a word inside a longer name.
  const SearchIndex* index = c.index != nullptr ? c.index : sources.nameIndex ? sources.nameIndex() : nullptr;
  if (index == nullptr) return std::nullopt;
  const std::optional<SearchObject> o = index->Exact(text);
  if (!o) return std::nullopt;
  // Magnitudes of 99 or more are treated as unknown.
  const double magnitude = o->magnitude >= 99.0 ? std::nan("") : o->magnitude;
  SkyTarget t;
  t.name = text;
  switch (o->kind) {
    case SearchObjectKind::kSun:
    case SearchObjectKind::kMoon:
      t.kind = o->kind == SearchObjectKind::kSun ? TargetKind::kSun : TargetKind::kMoon;
      t.type = o->kind == SearchObjectKind::kSun ? "star" : "moon";
      return t;
    case SearchObjectKind::kPlanet:
      // A planet number outside the planet table gives no target.
      if (o->number < 0 || o->number >= static_cast<int>(kPlanetCount)) return std::nullopt;
      t.kind = TargetKind::kPlanet;
      t.planet = o->number;
      t.type = "planet";
      return t;
    case SearchObjectKind::kOrbit: {
      // Orbit numbers count from 1: number 1 maps to orbits[0], while 0 or anything past the
      // list's end maps to nothing.
      const int k = o->number - 1;
      if (k < 0 || k >= static_cast<int>(sources.orbits.size())) return std::nullopt;
      t.kind = TargetKind::kOrbit;
      t.orbit = sources.orbits[static_cast<std::size_t>(k)];
      t.type = t.orbit.isAsteroid ? "asteroid" : "comet";
      return t;
    }
    case SearchObjectKind::kConstellation:
      return Fixed(text, "constellation", o->ra, o->dec, magnitude);
    case SearchObjectKind::kBrightStar:
      return Fixed(text, "star", o->ra, o->dec, magnitude);
    case SearchObjectKind::kMessier:
    case SearchObjectKind::kDeepSky: {
      const char* type = "deep-sky object";
      double mag = magnitude;
      // The kind, and the magnitude if the index lacked one, come from the first deep-sky record
      // within one code unit of the index's place in both RA and Dec.
      for (const DeepSkyRecord& d : c.deepSky)
        if (std::abs(int(d.ra) - int(o->ra)) <= 1 && std::abs(int(d.dec) - int(o->dec)) <= 1) {
          type = DeepSkyTypeWord(d.category);
          if (std::isnan(mag)) mag = DeepSkyMagnitudeOrNan(d);
          break;
        }
      return Fixed(text, type, o->ra, o->dec, mag);
    }
  }
  return std::nullopt;
}

}  // namespace

// The trimmed text, not the canonical name, becomes the target's name in every branch.
std::optional<SkyTarget> ResolveListName(const NameSources& sources, std::string_view typed) {
  const std::string text = Trimmed(typed);
  const std::string key = SqueezeUpper(text);
  if (key.empty()) return std::nullopt;
  if (key == "SUN" || key == "MOON") {
    SkyTarget t;
    t.kind = key == "SUN" ? TargetKind::kSun : TargetKind::kMoon;
    t.name = text;
    t.type = key == "SUN" ? "star" : "moon";
    return t;
  }
  for (int k = 0; k < static_cast<int>(kPlanetCount); ++k) {
    if (key != SqueezeUpper(kPlanetNames[k])) continue;
    SkyTarget t;
    t.kind = TargetKind::kPlanet;
    t.planet = k;
    t.name = text;
    t.type = "planet";
    return t;
  }
  // Entry names are converted from Latin-1 before matching, and the first matching entry in list
  // order wins.
  for (const OrbitEntry& e : sources.orbits) {
    const std::string name = Latin1ToUtf8(e.name.Text());
    if (!OrbitNameMatches(name, text)) continue;
    SkyTarget t;
    t.kind = TargetKind::kOrbit;
    t.orbit = e;
    t.name = text;
    t.type = e.isAsteroid ? "asteroid" : "comet";
    return t;
  }

  const SearchCatalogues& c = sources.catalogues;
  // With the deep-sky index the search runs without its last step, the
  // deep-sky scan, whose answer the index holds.
  DetailCatalogues* details = c.details;
  // The detail catalogue's open flag is cleared so that DatabaseSearch skips its deep-sky scan.
  // The flag is restored right after the search, because the detail catalogue stays shared.
  const bool indexed = sources.deepSkyIndex && details && details->deepSkyDetailOpen;
  if (indexed) details->deepSkyDetailOpen = false;
  SearchResult r = DatabaseSearch(text, c);
  if (indexed) {
    details->deepSkyDetailOpen = true;
    // The query is cut to kSearchInputRoom characters before squeezing. Full names in `equal` are
    // tried before single listed names.
    const std::string query = SqueezeUpper(std::string_view(text).substr(0, kSearchInputRoom));
    const auto& equal = sources.deepSkyIndex->equal;
    const auto& listed = sources.deepSkyIndex->listed;
    if (!r.found && !query.empty()) {
      int n = -1;
      if (const auto it = equal.find(query); it != equal.end())
        n = it->second;
      else if (const auto jt = listed.find(query); jt != listed.end())
        n = jt->second;
      // The detail record number is used as the index into c.deepSky and must fall inside it, or
      // the line stays unfound.
      if (n >= 0 && n < static_cast<int>(c.deepSky.size())) {
        r.found = true;
        r.step = SearchStep::kDeepSkyName;
        r.index = n;
      }
    }
  }
  // When either kind of name index is available, every miss goes to it, and its answer, even an
  // empty one, is final.
  if ((!r.found || r.index < 0) && (c.index != nullptr || sources.nameIndex)) return FromNameIndex(sources, text);
  if (!r.found || r.index < 0) return std::nullopt;
  const auto index = static_cast<std::size_t>(r.index);
  switch (r.step) {
    case SearchStep::kMessierLabel: {
      if (index >= c.labels.size()) return std::nullopt;
      // The loop below takes the first deep-sky record within one code unit of the label. Without
      // one, the label's place is used, with a generic kind and no magnitude.
      const LabelRecord& label = c.labels[index];
      // The Messier labels stand at their objects' catalogue places: the
      // deep-sky record there gives the magnitude and the kind.
      for (const DeepSkyRecord& d : c.deepSky)
        if (std::abs(int(d.ra) - int(label.ra)) <= 1 && std::abs(int(d.dec) - int(label.dec)) <= 1)
          return Fixed(text, DeepSkyTypeWord(d.category), label.ra, label.dec, DeepSkyMagnitudeOrNan(d));
      return Fixed(text, "deep-sky object", label.ra, label.dec, std::nan(""));
    }
    case SearchStep::kConstellationLabel: {
      if (index >= c.labels.size()) return std::nullopt;
      const LabelRecord& label = c.labels[index];
      return Fixed(text, "constellation", label.ra, label.dec, std::nan(""));
    }
    case SearchStep::kBrightStarLabel:
    case SearchStep::kSaoNumber:
    case SearchStep::kHdNumber:
    case SearchStep::kHrNumber: {
      // A bright-star label is matched to the first bright star within two code units of it. SAO,
      // HD and HR hits index c.brightStars directly.
      if (r.step == SearchStep::kBrightStarLabel) {
        // The label names a star: the bright star at the label's place.
        const LabelRecord& label = c.labels[index];
        for (const BrightStarRecord& s : c.brightStars)
          if (std::abs(int(s.ra) - int(label.ra)) <= 2 && std::abs(int(s.dec) - int(label.dec)) <= 2)
            return Fixed(text, "star", s.ra, s.dec, StarMagnitude(s.magCode));
        return Fixed(text, "star", label.ra, label.dec, std::nan(""));
      }
      if (index >= c.brightStars.size()) return std::nullopt;
      const BrightStarRecord& s = c.brightStars[index];
      return Fixed(text, "star", s.ra, s.dec, StarMagnitude(s.magCode));
    }
    case SearchStep::kDeepSkyName: {
      if (index >= c.deepSky.size()) return std::nullopt;
      const DeepSkyRecord& d = c.deepSky[index];
      return Fixed(text, DeepSkyTypeWord(d.category), d.ra, d.dec, DeepSkyMagnitudeOrNan(d));
    }
    // kNone, or a step with no case here, yields no target.
    case SearchStep::kNone: break;
  }
  return std::nullopt;
}

}  // namespace cv
