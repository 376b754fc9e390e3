/*
 * Turns the rows of an SQLite deep-sky database into a fixed number of catalogue entries and
 * writes three parallel record files. ReadOpenNgc loads the rows and ReadCloudOutline loads the
 * two cloud polygons; SelectDeepSky then orders and filters the objects, and its `describe` step
 * builds each entry's names, type code and size text. WriteDeepSkyFiles encodes entry i into
 * record i of each file. The type table decides which rows are kept, which category each gets and
 * when a position inside a Magellanic Cloud outline switches it to a cloud-specific type code.
 */
#include "sky_deepsky.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "sky_common.h"
#include "text/latin1.h"

namespace cvbuild {

namespace {

// Object types of the source database (the numbering of its `type` column)
// and the deep-sky type codes and drawing categories they become. Types not
// listed (255 unknown: the source's non-existent, duplicate and unclassified
// entries; radio sources, ...) are left out.
//
//  source type            code    cat  in the LMC  in the SMC
constexpr DeepSkyTypeMapping kTypeTable[] = {
    {0, "1STAR", 6, "", ""},        // star
    {1, "1STAR", 6, "", ""},        // catalogued star
    {3, "OPNCL", 3, "LMCOC", "SMCOC"},  // open cluster
    {4, "GLOCL", 2, "LMCGC", "SMCGC"},  // globular cluster
    {5, "BRTNB", 4, "LMCDN", "SMCDN"},  // emission, reflection or HII nebula
    {6, "PLNNB", 5, "", ""},        // planetary nebula
    {7, "BRTNB", 4, "LMCDN", "SMCDN"},  // supernova remnant
    {8, "GALXY", 1, "", ""},        // galaxy (also galaxy pairs and triples)
    {13, "ASTER", 6, "", ""},       // asterism, star cloud
    {14, "GALCL", 1, "", ""},       // galaxy group or cluster
    {15, "DRKNB", 6, "", ""},       // dark nebula
    {16, "QUASR", 6, "", ""},       // quasar
    {17, "2STAR", 6, "", ""},       // double or multiple star
};

// Messier objects the source does not name "M n": the catalogue object
// usually identified with them.
struct MessierIdentification {
  int messier;
  const char* sourceName;
};
// Consulted only when no row is named "M n" for that number; the row whose name equals sourceName
// then becomes the Messier object.
constexpr MessierIdentification kMessierIdentifications[] = {
    {102, "NGC 5866"},  // the Spindle Galaxy, as most modern lists take it
};

// Messier objects whose source type is unknown: their nature.
struct MessierType {
  int messier;
  const char* typeCode;
  std::uint8_t category;
};
// Gives a type code and category to a Messier object whose source type has no table entry.
// Non-Messier objects of such types never reach `describe`.
constexpr MessierType kMessierTypes[] = {
    {73, "ASTER", 6},  // four stars in Aquarius
};

// Character limits for the entry's name, other-names, description and size texts.
constexpr std::size_t kNameRoom = 17, kOtherRoom = 17, kDescriptionRoom = 45, kSizeRoom = 11;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Strips only spaces and tabs; an all-blank string gives "".
std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// "M 31" -> 31; 0 when not a Messier name.
int MessierNumber(const std::string& name) {
  if (name.size() < 3 || name[0] != 'M' || name[1] != ' ') return 0;
  int n = 0;
  for (std::size_t i = 2; i < name.size(); ++i) {
    // The n > 1000 guard stops the accumulation before it can overflow on long digit runs. Any
    // non-digit after "M " also rejects the name.
    if (!IsDigit(name[i]) || n > 1000) return 0;
    n = n * 10 + (name[i] - '0');
  }
  return n >= 1 && n <= 110 ? n : 0;
}

// Sort key of a designation: catalogue (NGC, IC, M, others), number, rest.
struct NameKey {
  int catalogue;
  long number;
  std::string rest;
  bool operator<(const NameKey& o) const {
    if (catalogue != o.catalogue) return catalogue < o.catalogue;
    if (number != o.number) return number < o.number;
    return rest < o.rest;
  }
};
NameKey MakeNameKey(const std::string& name) {
  NameKey k{3, 0, name};
  std::size_t i = 0;
  while (i < name.size() && IsLetter(name[i])) ++i;
  const std::string prefix = name.substr(0, i);
  // Catalogue rank: NGC 0, IC 1, M 2, and any other prefix 3.
  k.catalogue = prefix == "NGC" ? 0 : prefix == "IC" ? 1 : prefix == "M" ? 2 : 3;
  while (i < name.size() && name[i] == ' ') ++i;
  long n = 0;
  std::size_t j = i;
  while (j < name.size() && IsDigit(name[j]) && n < 100000000) n = n * 10 + (name[j++] - '0');
  k.number = n;
  // The prefix goes into `rest` so different rank-3 catalogues with the same number still differ.
  // Example: "UGC 12" gives {3, 12, "UGC|"}, and "NGC 224" gives {0, 224, "NGC|"}.
  k.rest = prefix + "|" + name.substr(j);
  return k;
}

// "NGC0224" -> "NGC 224", "IC0080 NED01" -> "IC 80 NED01"; other texts unchanged.
std::string CatalogIdToName(const std::string& id) {
  std::size_t i = 0;
  while (i < id.size() && IsLetter(id[i])) ++i;
  // Requires a letter prefix followed directly by a digit, so "M 40" (with its space) is returned
  // unchanged.
  if (i == 0 || i >= id.size() || !IsDigit(id[i])) return id;
  std::size_t j = i;
  while (j < id.size() && id[j] == '0') ++j;
  std::size_t k = j;
  while (k < id.size() && IsDigit(id[k])) ++k;
  // All-zero digits such as "NGC0000" keep a single "0".
  const std::string number = k > j ? id.substr(j, k - j) : "0";
  return id.substr(0, i) + " " + number + id.substr(k);
}

// Order in which designations go into the other-names field: the NGC and IC
// numbers first, then the smaller catalogues, the long PGC numbers last.
int DesignationRank(const std::string& d) {
  auto starts = [&](const char* p) { return d.rfind(p, 0) == 0; };
  if (starts("NGC ")) return 0;
  if (starts("IC ")) return 1;
  if (starts("M ")) return 2;
  if (starts("UGC ")) return 4;
  if (starts("PGC ")) return 5;
  // Catalogues not listed rank 3, between M and UGC. Callers sort with a stable sort, so source
  // order holds within a rank.
  return 3;
}

bool PointInPolygon(const std::vector<std::array<double, 2>>& poly, double x, double y) {
  bool inside = false;
  const std::size_t n = poly.size();
  // Even-odd ray casting: each edge that straddles y and lies to the right of x flips `inside`. j
  // starts at the last vertex, closing the polygon. Callers check the size first, so n - 1 never
  // wraps on an empty outline.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = poly[i][0], yi = poly[i][1], xj = poly[j][0], yj = poly[j][1];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

std::string Latin1(const std::string& utf8) { return cv::Utf8ToLatin1(utf8); }

}  // namespace

// Linear search of the type table; nullptr marks a type whose rows are dropped.
const DeepSkyTypeMapping* FindDeepSkyType(int sourceType) {
  for (const DeepSkyTypeMapping& m : kTypeTable)
    if (m.sourceType == sourceType) return &m;
  return nullptr;
}

bool ReadCloudOutline(const std::string& path, std::vector<std::array<double, 2>>& outline,
                      std::string& error) {
  std::vector<std::string> lines;
  if (!ReadTextLines(path, lines, error)) return false;
  outline.clear();
  for (const std::string& line : lines) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    double ra = 0, dec = 0;
    char tag = 0;
    // Each data line must be a one-character tag M or D followed by RA in hours (0..24) and Dec in
    // degrees. Only the two numbers are kept, in file order, as polygon vertices.
    if (std::sscanf(t.c_str(), "%c %lf %lf", &tag, &ra, &dec) != 3 || (tag != 'M' && tag != 'D') ||
        !(ra >= 0 && ra <= 24) || !(dec >= -90 && dec <= 90)) {
      error = path + ": malformed line \"" + t + "\"";
      return false;
    }
    outline.push_back({ra, dec});
  }
  if (outline.size() < 3) {
    error = path + ": outline has fewer than 3 points";
    return false;
  }
  return true;
}

int MagellanicCloudAt(const CloudOutlines& clouds, double raDeg, double decDeg) {
  // Outlines are in RA hours, so the degrees are divided by 15 before the test. The LMC is tried
  // first, and an outline with fewer than 3 points is treated as absent.
  const double raHours = raDeg / 15.0;
  if (clouds.lmc.size() >= 3 && PointInPolygon(clouds.lmc, raHours, decDeg)) return 1;
  if (clouds.smc.size() >= 3 && PointInPolygon(clouds.smc, raHours, decDeg)) return 2;
  return 0;
}

bool ReadOpenNgc(const std::string& path, std::vector<NgcObject>& objects, std::string& error) {
  objects.clear();
  // The column order of the SELECT fixes the r[0]..r[9] indices used below. ORDER BY rowid keeps
  // source order, which serves as the final sort tie-break.
  const bool ok = QuerySqlite(
      path,
      "SELECT name, type, ra, dec, magnitude, long_name, catalog_identifier, major_axis, "
      "minor_axis, position_angle FROM cat ORDER BY rowid",
      [&](const SqlRow& r, std::string& rowError) {
        NgcObject o;
        o.name = Trim(r[0].text);
        // A null type becomes 255, which has no mapping, so the row is later dropped. Clamping
        // before the cast keeps huge values inside int range.
        o.type = r[1].isNull ? 255 : static_cast<int>(std::clamp(r[1].number, -1.0, 1000.0));
        o.raDeg = r[2].number;
        o.decDeg = r[3].number;
        const double nan = std::nan("");
        o.mag = r[4].isNull ? nan : r[4].number;
        o.longName = r[5].text;
        o.catalogId = Trim(r[6].text);
        o.majorArcmin = r[7].isNull ? nan : r[7].number;
        o.minorArcmin = r[8].isNull ? nan : r[8].number;
        o.positionAngle = r[9].isNull ? nan : r[9].number;
        // Null or out-of-range RA/Dec, or an infinite magnitude, rejects the row and ends the
        // whole read. NaN magnitudes from null columns pass.
        if (o.name.empty() || r[2].isNull || r[3].isNull || !(o.raDeg >= 0 && o.raDeg <= 360) ||
            !(o.decDeg >= -90 && o.decDeg <= 90) || !(std::isnan(o.mag) || std::isfinite(o.mag))) {
          // Every earlier row was accepted, so size() + 1 is the 1-based number of this row.
          rowError = path + ": row " + std::to_string(objects.size() + 1) + " (" + o.name +
                     ") has no name or a position out of range";
          return false;
        }
        objects.push_back(std::move(o));
        return true;
      },
      error);
  if (!ok) return false;
  if (objects.empty()) {
    error = path + ": no objects";
    return false;
  }
  return true;
}

std::string DeepSkySizeText(double majorArcmin, double minorArcmin) {
  if (!(majorArcmin > 0.0) || !std::isfinite(majorArcmin)) return "";
  const bool hasMinor = minorArcmin > 0.0 && std::isfinite(minorArcmin);
  const double major = std::min(majorArcmin, 99999.0);
  const double minor = hasMinor ? std::min(minorArcmin, 99999.0) : 0.0;
  char buf[64];
  // Below one arcminute the sizes are shown in whole arcseconds, at least 1. Example: 0.5 x 0.25
  // gives 30x15".
  if (major < 1.0) {
    // Small objects in arcseconds, whole numbers.
    const long a = std::max(1L, std::lround(major * 60.0));
    if (hasMinor) {
      const long b = std::max(1L, std::lround(minor * 60.0));
      std::snprintf(buf, sizeof buf, "%ldx%ld\"", a, b);
    } else {
      std::snprintf(buf, sizeof buf, "%ld\"", a);
    }
    return buf;
  }
  if (hasMinor)
    std::snprintf(buf, sizeof buf, "%.1fx%.1f'", major, minor);
  else
    std::snprintf(buf, sizeof buf, "%.1f'", major);
  // The one-decimal form is kept when it fits 11 characters: 177.8 x 69.7 gives "177.8x69.7'",
  // exactly 11.
  if (std::string(buf).size() <= kSizeRoom) return buf;
  // Too long: values of 100' or more lose their decimal. Example: 1234.5 x 567.8 gives
  // "1234.5x567.8'" (13 characters) and then "1235x568'".
  auto part = [](double v) {
    char b[32];
    if (v >= 100.0)
      std::snprintf(b, sizeof b, "%ld", std::lround(v));
    else
      std::snprintf(b, sizeof b, "%.1f", v);
    return std::string(b);
  };
  std::string text = part(major);
  if (hasMinor) text += "x" + part(minor);
  text += "'";
  // Last step: both values are rounded to whole arcminutes. Without a minor axis, the extra
  // argument is ignored by the single-%ld format.
  if (text.size() > kSizeRoom) {
    std::snprintf(buf, sizeof buf, hasMinor ? "%ldx%ld'" : "%ld'", std::lround(major),
                  std::lround(minor));
    text = buf;
  }
  return text;
}

void SplitOtherNames(const std::string& longName, std::vector<std::string>& designations,
                     std::vector<std::string>& commonNames) {
  designations.clear();
  commonNames.clear();
  std::size_t start = 0;
  // `<=` lets an empty trailing part be seen and skipped. start = size + 1 ends the loop.
  while (start <= longName.size()) {
    std::size_t comma = longName.find(',', start);
    if (comma == std::string::npos) comma = longName.size();
    const std::string part = Trim(longName.substr(start, comma - start));
    start = comma + 1;
    if (part.empty()) continue;
    // A designation: a catalogue prefix of letters (and a single capital, as
    // in "UGC A 366"), a number, and maybe a component ("NED01").
    std::vector<std::string> words;
    std::istringstream in(part);
    for (std::string w; in >> w;) words.push_back(w);
    auto startsNumber = [](const std::string& w) {
      const std::size_t p = (w[0] == '-' || w[0] == '+') ? 1 : 0;
      return p < w.size() && IsDigit(w[p]);
    };
    // Index of the word that must carry the number: 1 normally, or 2 after a single capital
    // letter. Example: "UGC A 366" gives words UGC, A, 366, so the number is at index 2.
    std::size_t number = 1;
    if (words.size() >= 3 && words[1].size() == 1 && words[1][0] >= 'A' && words[1][0] <= 'Z')
      number = 2;
    // A designation needs a number word (optionally signed, as in "+07"), an all-letter first
    // word, and a digit in every later word such as "NED01". "Andromeda Galaxy" fails the number
    // test and becomes a common name.
    bool designation = words.size() > number && startsNumber(words[number]);
    for (char c : words.empty() ? std::string() : words[0]) designation = designation && IsLetter(c);
    for (std::size_t w = number + 1; designation && w < words.size(); ++w)
      designation = words[w].find_first_of("0123456789") != std::string::npos;
    (designation ? designations : commonNames).push_back(part);
  }
}

std::string JoinToFit(const std::vector<std::string>& parts, std::size_t room) {
  std::string out;
  for (const std::string& p : parts) {
    if (out.empty()) {
      out = p.substr(0, room);
    } else if (out.size() + 2 + p.size() <= room) {
      out += ", " + p;
    }
  }
  return out;
}

std::uint8_t DeepSkyMagCode(double mag) {
  if (!std::isfinite(mag)) return cv::kDeepSkyMagnitudeUnknown;
  // Example: 8.44 gives 84, and -1.5 gives -15, held to 0. nearbyint follows the current rounding
  // mode, which by default rounds halves to even.
  const double code = std::nearbyint(mag * 10.0);
  return static_cast<std::uint8_t>(std::clamp(code, 0.0, 199.0));
}

void SelectDeepSky(const std::vector<NgcObject>& objects, const CloudOutlines& clouds,
                   std::size_t count, DeepSkySelection& sel) {
  sel = DeepSkySelection{};

  // Messier objects by number.
  std::array<int, 111> messierIndex;
  // Indexed directly by Messier number 1..110; slot 0 is unused. The first row carrying a given "M
  // n" name wins.
  messierIndex.fill(-1);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const int m = MessierNumber(objects[i].name);
    if (m != 0 && messierIndex[m] < 0) messierIndex[m] = static_cast<int>(i);
  }
  for (const MessierIdentification& id : kMessierIdentifications) {
    if (messierIndex[id.messier] >= 0) continue;
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (objects[i].name == id.sourceName) {
        messierIndex[id.messier] = static_cast<int>(i);
        break;
      }
  }
  // Marks the rows chosen as Messier objects so they are not taken a second time among the others.
  std::vector<char> isMessier(objects.size(), 0);
  for (int m = 1; m <= 110; ++m)
    if (messierIndex[m] >= 0) isMessier[static_cast<std::size_t>(messierIndex[m])] = 1;

  // The others in priority order.
  std::vector<std::size_t> rest;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (isMessier[i]) continue;
    if (FindDeepSkyType(objects[i].type) == nullptr) {
      ++sel.droppedUnknownType;
      continue;
    }
    rest.push_back(i);
  }
  // Keys are computed once for every row and indexed by row, so the comparator can look them up by
  // index.
  std::vector<NameKey> keys(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) keys[i] = MakeNameKey(objects[i].name);
  std::sort(rest.begin(), rest.end(), [&](std::size_t a, std::size_t b) {
    const NgcObject& x = objects[a];
    const NgcObject& y = objects[b];
    // Objects with a magnitude come first, brightest first. Those without follow, largest major
    // axis first, with unknown sizes (-1) last. Name key and then source row index break the
    // remaining ties, so the order is strict and repeatable.
    const bool xm = std::isfinite(x.mag), ym = std::isfinite(y.mag);
    if (xm != ym) return xm;
    if (xm && x.mag != y.mag) return x.mag < y.mag;
    if (!xm) {
      const double xs = std::isfinite(x.majorArcmin) ? x.majorArcmin : -1.0;
      const double ys = std::isfinite(y.majorArcmin) ? y.majorArcmin : -1.0;
      if (xs != ys) return xs > ys;
    }
    if (keys[a] < keys[b]) return true;
    if (keys[b] < keys[a]) return false;
    return a < b;
  });

  // Taken objects by declination, for the duplicate test.
  std::multimap<double, std::size_t> taken;
  // 2 arcseconds in degrees. Because the multimap is keyed by Dec, only objects within that Dec
  // band are scanned.
  const double dupRadius = 2.0 / 3600.0;  // degrees
  auto isDuplicate = [&](const NgcObject& o) {
    const Vec3 v = UnitVector(o.raDeg / 15.0, o.decDeg);
    for (auto it = taken.lower_bound(o.decDeg - dupRadius);
         it != taken.end() && it->first <= o.decDeg + dupRadius; ++it) {
      const NgcObject& t = objects[it->second];
      // Only an object of the same source type counts as a duplicate; nearby objects of other
      // types are kept.
      if (t.type != o.type) continue;
      if (AngleBetween(v, UnitVector(t.raDeg / 15.0, t.decDeg)) * 180.0 / M_PI <= dupRadius)
        return true;
    }
    return false;
  };

  auto describe = [&](const NgcObject& o, int messier) {
    DeepSkyEntry e;
    e.messier = messier;
    e.raDeg = o.raDeg;
    e.decDeg = o.decDeg;
    e.mag = o.mag;
    e.magCode = DeepSkyMagCode(o.mag);
    // A null mapping happens only for Messier objects of unlisted type. They take their type from
    // kMessierTypes, or otherwise an empty code with category 6.
    const DeepSkyTypeMapping* map = FindDeepSkyType(o.type);
    std::string code;
    if (map != nullptr) {
      code = map->typeCode;
      e.category = map->category;
      const int cloud = MagellanicCloudAt(clouds, o.raDeg, o.decDeg);
      if (cloud == 1 && map->lmcCode[0] != '\0') code = map->lmcCode;
      if (cloud == 2 && map->smcCode[0] != '\0') code = map->smcCode;
    } else {
      e.category = 6;
      for (const MessierType& t : kMessierTypes)
        if (t.messier == messier) {
          code = t.typeCode;
          e.category = t.category;
        }
    }
    e.typeCode = code;
    std::vector<std::string> designations, common;
    SplitOtherNames(o.longName, designations, common);
    std::string name = o.name;
    if (messier != 0) {
      // Messier entries are named "M n". The source name (such as "NGC 5866" from the
      // identification table) and the name derived from catalogId lead the other names.
      name = "M " + std::to_string(messier);
      // The object's own catalogue name leads the other names.
      std::vector<std::string> own;
      if (o.name != name) own.push_back(o.name);
      const std::string fromId = CatalogIdToName(o.catalogId);
      if (fromId != name && fromId != o.name) own.push_back(fromId);
      // Inserting the reversed list at the front keeps `own` in its original order, and names
      // already present are not added twice.
      for (auto it = own.rbegin(); it != own.rend(); ++it)
        if (std::find(designations.begin(), designations.end(), *it) == designations.end())
          designations.insert(designations.begin(), *it);
    }
    // The entry's own name is removed so it does not also appear among its other names.
    designations.erase(std::remove(designations.begin(), designations.end(), name),
                       designations.end());
    std::stable_sort(designations.begin(), designations.end(),
                     [](const std::string& a, const std::string& b) {
                       return DesignationRank(a) < DesignationRank(b);
                     });
    e.allDesignations = designations;
    // The uncut lists keep the full name first and stay in UTF-8.
    e.allDesignations.insert(e.allDesignations.begin(), name);
    e.allCommonNames = common;
    e.name = Latin1(name).substr(0, kNameRoom);
    // Designations are fitted to the room before Latin-1 conversion, while common names are
    // converted first and fitted afterwards.
    e.otherNames = Latin1(JoinToFit(designations, kOtherRoom));
    for (std::string& c : common) c = Latin1(c);
    e.description = JoinToFit(common, kDescriptionRoom);
    e.size = DeepSkySizeText(o.majorArcmin, o.minorArcmin);
    e.majorArcmin = o.majorArcmin;
    e.minorArcmin = o.minorArcmin;
    e.positionAngle = o.positionAngle;
    return e;
  };

  // Messier objects come first and stop when `count` is reached. Numbers after that point are
  // recorded neither as found nor as missing.
  for (int m = 1; m <= 110 && sel.entries.size() < count; ++m) {
    if (messierIndex[m] < 0) {
      sel.messierMissing.push_back(m);
      continue;
    }
    const std::size_t i = static_cast<std::size_t>(messierIndex[m]);
    sel.entries.push_back(describe(objects[i], m));
    // Messier objects enter `taken` without a duplicate test of their own, but they still make
    // later objects at their position duplicates.
    taken.emplace(objects[i].decDeg, i);
    ++sel.messierFound;
  }
  for (std::size_t i : rest) {
    // The duplicate test comes before the count test, so `leftOver` counts only objects that are
    // not duplicates of taken ones. Once the list is full, nothing more enters `taken`.
    if (isDuplicate(objects[i])) {
      ++sel.droppedDuplicates;
      continue;
    }
    if (sel.entries.size() >= count) {
      ++sel.leftOver;
      continue;
    }
    sel.entries.push_back(describe(objects[i], 0));
    taken.emplace(objects[i].decDeg, i);
  }
  // Padding fills the list up to exactly `count` entries. Padding has category 0, so perCategory
  // does not count it.
  while (sel.entries.size() < count) {
    DeepSkyEntry pad;
    pad.padding = true;
    pad.magCode = cv::kDeepSkyMagnitudeUnknown;
    pad.category = 0;  // never drawn
    sel.entries.push_back(pad);
    ++sel.padded;
  }
  for (const DeepSkyEntry& e : sel.entries)
    if (e.category >= 1 && e.category <= 6) ++sel.perCategory[e.category];
}

cv::DeepSkyRecord ToDeepSkyRecord(const DeepSkyEntry& e) {
  cv::DeepSkyRecord r;
  // RA is stored in degrees and converted to hours for the code. Padding records sit at 0,0.
  r.ra = e.padding ? 0 : RaHoursToCode(e.raDeg / 15.0);
  r.dec = e.padding ? 0 : DecDegreesToCode(e.decDeg);
  r.magCode = e.magCode;
  r.category = e.category;
  return r;
}

cv::DeepSkyDetail ToDeepSkyDetail(const DeepSkyEntry& e) {
  cv::DeepSkyDetail d;
  d.name.Set(e.name);
  d.otherNames.Set(e.otherNames);
  d.typeCode.Set(e.typeCode);
  d.description.Set(e.description);
  d.size.Set(e.size);
  d.classification.Set(e.classText);
  return d;
}

cv::DeepSkyShapeRecord ToDeepSkyShape(const DeepSkyEntry& e) {
  // A padding entry gets a value-initialized shape record.
  if (e.padding) return {};
  return cv::DeepSkyShapeRecord{e.majorArcmin, e.minorArcmin, e.positionAngle};
}

bool WriteDeepSkyFiles(const std::string& outDir, const DeepSkySelection& sel, std::string& error) {
  std::vector<std::uint8_t> drawing, detail, shapes;
  // Each entry adds one record to each of the three buffers, so index i refers to the same object
  // in all three files.
  for (const DeepSkyEntry& e : sel.entries) {
    const auto r = cv::EncodeDeepSkyRecord(ToDeepSkyRecord(e));
    drawing.insert(drawing.end(), r.begin(), r.end());
    const auto d = cv::EncodeDeepSkyDetail(ToDeepSkyDetail(e));
    detail.insert(detail.end(), d.begin(), d.end());
    const auto s = cv::EncodeDeepSkyShape(ToDeepSkyShape(e));
    shapes.insert(shapes.end(), s.begin(), s.end());
  }
  // The && chain stops at the first failed write and leaves that write's message in `error`; files
  // written before it stay on disk.
  return WriteWholeFile(JoinPath(outDir, cv::kDeepSkyFile), drawing, error) &&
         WriteWholeFile(JoinPath(outDir, cv::kDeepSkyDetailFile), detail, error) &&
         WriteWholeFile(JoinPath(outDir, cv::kDeepSkyShapeFile), shapes, error);
}

}  // namespace cvbuild
