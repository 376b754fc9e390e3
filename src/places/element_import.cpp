#include "places/element_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "astro/time_scales.h"

namespace cv {
namespace {

constexpr double kMjdToJd = 2400000.5;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The lines of a text, without their line ends.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    pos = end + 1;
  }
  return out;
}

// Columns first..last (1-based, inclusive) of a line; shorter lines give
// what there is.
std::string_view Columns(std::string_view line, std::size_t first, std::size_t last) {
  if (line.size() < first) return {};
  return line.substr(first - 1, std::min(last, line.size()) - first + 1);
}

std::string ColumnText(std::size_t first, std::size_t last) {
  return "columns " + std::to_string(first) + "-" + std::to_string(last);
}

// A plain decimal number: optional sign, digits, optional point and digits;
// with `exponent`, optionally an exponent (the JSON answers write small
// eccentricities as 9.6E-5).
std::optional<double> PlainNumber(std::string_view s, bool exponent = false) {
  s = Trim(s);
  if (s.empty() || s.size() > 40) return std::nullopt;
  std::size_t i = 0, digits = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else if (exponent && digits > 0 && (s[i] == 'e' || s[i] == 'E')) {
      std::size_t j = i + 1;
      if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
      if (j == s.size() || s.size() - j > 3) return std::nullopt;
      for (; j < s.size(); ++j)
        if (s[j] < '0' || s[j] > '9') return std::nullopt;
      break;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  const std::string copy(s);
  const double v = std::strtod(copy.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// A control byte (other than a tab) or DEL in the line: not a text record.
std::optional<std::string> BinaryByte(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "not text: byte 0x%02X in column %zu", c, i + 1);
      return std::string(buf);
    }
  }
  return std::nullopt;
}

double Normalized360(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  if (a >= 360.0) a = 0.0;
  return a;
}

// The checks an entry must pass to be computed and to read back from an
// orbit file; "" when it passes.
std::string CheckEntry(const OrbitEntry& e) {
  const auto bad = [](double v, double lo, double hi) { return !(v >= lo && v <= hi); };
  if (e.isAsteroid) {
    if (!(e.eccentricity >= 0)) return "eccentricity is negative";
    if (e.eccentricity >= 1) return "eccentricity e >= 1 is impossible for an asteroid's elliptic elements";
    if (!(e.distance > 0)) return "semi-major axis must be positive";
  } else {
    if (!(e.distance > 0)) return "perihelion distance q must be positive";
    if (!(e.eccentricity >= 0)) return "eccentricity is negative";
  }
  if (bad(e.distance, 0.001, 1000)) return "q or a outside 0.001..1000 AU";
  if (bad(e.eccentricity, 0, 2)) return "eccentricity outside 0..2";
  if (bad(e.inclination, 0, 180)) return "inclination outside 0..180 degrees";
  if (bad(e.year, -4713, 9999)) return "date outside the years -4713..9999";
  if (bad(e.magH, 0, 1000) || bad(e.magG, 0, 1000)) return "magnitude parameters outside 0..1000";
  return "";
}

void SetDate(OrbitEntry& e, double jdTt) {
  const CalendarDate d = CalendarFromJulianDay(jdTt);
  e.year = d.year;
  e.month = static_cast<std::int16_t>(d.month);
  e.day = d.day;
}

std::string Cut(std::string_view name) { return std::string(name.substr(0, 25)); }

// Reads columns [first, last] as a number into v, or sets the reason.
bool ReadColumns(std::string_view line, std::size_t first, std::size_t last, const char* what, double& v,
                 std::string& reason) {
  const std::string_view field = Columns(line, first, last);
  const auto n = PlainNumber(field);
  if (!n) {
    reason = std::string(what) + " (" + ColumnText(first, last) + ") " +
             (Trim(field).empty() ? std::string("is missing") : "'" + std::string(Trim(field)) + "' is not a number");
    return false;
  }
  v = *n;
  return true;
}

int PackedDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'V') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool UnpackMpcDate(std::string_view p, int& year, int& month, int& day) {
  if (p.size() != 5) return false;
  const int century = p[0] == 'I' ? 18 : p[0] == 'J' ? 19 : p[0] == 'K' ? 20 : p[0] == 'L' ? 21 : -1;
  if (century < 0 || p[1] < '0' || p[1] > '9' || p[2] < '0' || p[2] > '9') return false;
  year = century * 100 + (p[1] - '0') * 10 + (p[2] - '0');
  month = PackedDigit(p[3]);
  day = PackedDigit(p[4]);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

const char* ElementFormatName(ElementFormat f) {
  switch (f) {
    case ElementFormat::kMpcAsteroids: return "minor-planet asteroid elements";
    case ElementFormat::kMpcComets: return "minor-planet comet elements";
    case ElementFormat::kSmallBodyJson: return "small-body database JSON";
    case ElementFormat::kUnknown: break;
  }
  return "unknown";
}

ElementFormat DetectElementFormat(std::string_view text) {
  const std::string_view start = Trim(text.substr(0, std::min<std::size_t>(text.size(), 200)));
  if (!start.empty() && start.front() == '{') return ElementFormat::kSmallBodyJson;
  for (std::string_view line : Lines(text.substr(0, std::min<std::size_t>(text.size(), 1 << 16)))) {
    if (Trim(line).empty() || line.find_first_not_of('-') == std::string_view::npos) continue;
    int y, m, d;
    if (line.size() >= 103 && UnpackMpcDate(Columns(line, 21, 25), y, m, d) && PlainNumber(Columns(line, 27, 35)) &&
        PlainNumber(Columns(line, 93, 103)))
      return ElementFormat::kMpcAsteroids;
    if (line.size() >= 79 && PlainNumber(Columns(line, 15, 18)) && PlainNumber(Columns(line, 31, 39)) &&
        PlainNumber(Columns(line, 42, 49)))
      return ElementFormat::kMpcComets;
  }
  return ElementFormat::kUnknown;
}

ElementImport ImportMpcAsteroids(std::string_view text) {
  ElementImport out;
  out.format = ElementFormat::kMpcAsteroids;
  std::vector<std::string_view> lines = Lines(text);
  // MPCORB.DAT opens with a header ending in a line of dashes.
  std::size_t first = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(lines.size(), 100); ++i)
    if (lines[i].size() >= 20 && lines[i].find_first_not_of('-') == std::string_view::npos) first = i + 1;
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const int number = static_cast<int>(i + 1);
    if (Trim(line).empty()) continue;
    const auto refuse = [&](std::string reason) { out.problems.push_back({number, std::move(reason)}); };
    if (const auto why = BinaryByte(line)) {
      refuse(*why);
      continue;
    }
    if (line.size() < 103) {
      refuse("too short: " + std::to_string(line.size()) + " columns, the elements need 103");
      continue;
    }
    OrbitEntry e{};
    e.enabled = 1;
    e.isAsteroid = 1;
    std::string reason;
    double h = 0, g = 0.15, m = 0, peri = 0, node = 0, incl = 0, ecc = 0, a = 0;
    if (!ReadColumns(line, 9, 13, "H", h, reason)) {
      refuse(reason);
      continue;
    }
    if (!Trim(Columns(line, 15, 19)).empty() && !ReadColumns(line, 15, 19, "G", g, reason)) {
      refuse(reason);
      continue;
    }
    int year = 0, month = 0, day = 0;
    if (!UnpackMpcDate(Columns(line, 21, 25), year, month, day)) {
      refuse("epoch (columns 21-25) '" + std::string(Columns(line, 21, 25)) + "' is not a packed date");
      continue;
    }
    if (!ReadColumns(line, 27, 35, "mean anomaly", m, reason) ||
        !ReadColumns(line, 38, 46, "argument of perihelion", peri, reason) ||
        !ReadColumns(line, 49, 57, "ascending node", node, reason) ||
        !ReadColumns(line, 60, 68, "inclination", incl, reason) ||
        !ReadColumns(line, 71, 79, "eccentricity", ecc, reason) ||
        !ReadColumns(line, 93, 103, "semi-major axis", a, reason)) {
      refuse(reason);
      continue;
    }
    e.year = year;
    e.month = static_cast<std::int16_t>(month);
    e.day = day;
    e.meanAnomaly = Normalized360(m);
    e.argPerihelion = Normalized360(peri);
    e.ascendingNode = Normalized360(node);
    e.inclination = incl;
    e.eccentricity = ecc;
    e.distance = a;
    e.magH = h;
    e.magG = std::max(g, 0.0);  // a slightly negative G taken as 0, as in the JSON import
    std::string_view name = Trim(Columns(line, 167, 194));
    if (name.empty()) name = Trim(Columns(line, 1, 7));
    e.name.Set(Cut(name));
    if (const std::string why = CheckEntry(e); !why.empty()) {
      refuse(why);
      continue;
    }
    out.entries.push_back(e);
  }
  return out;
}

ElementImport ImportMpcComets(std::string_view text) {
  ElementImport out;
  out.format = ElementFormat::kMpcComets;
  const std::vector<std::string_view> lines = Lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const int number = static_cast<int>(i + 1);
    if (Trim(line).empty()) continue;
    const auto refuse = [&](std::string reason) { out.problems.push_back({number, std::move(reason)}); };
    if (const auto why = BinaryByte(line)) {
      refuse(*why);
      continue;
    }
    if (line.size() < 100) {
      refuse("too short: " + std::to_string(line.size()) + " columns, the elements need 100");
      continue;
    }
    std::string reason;
    double year = 0, month = 0, day = 0, q = 0, ecc = 0, peri = 0, node = 0, incl = 0, h = 0, k = 0;
    if (!ReadColumns(line, 15, 18, "perihelion year", year, reason) ||
        !ReadColumns(line, 20, 21, "perihelion month", month, reason) ||
        !ReadColumns(line, 23, 29, "perihelion day", day, reason) ||
        !ReadColumns(line, 31, 39, "perihelion distance", q, reason) ||
        !ReadColumns(line, 42, 49, "eccentricity", ecc, reason) ||
        !ReadColumns(line, 52, 59, "argument of perihelion", peri, reason) ||
        !ReadColumns(line, 62, 69, "ascending node", node, reason) ||
        !ReadColumns(line, 72, 79, "inclination", incl, reason) ||
        !ReadColumns(line, 92, 95, "absolute magnitude", h, reason) ||
        !ReadColumns(line, 97, 100, "slope parameter", k, reason)) {
      refuse(reason);
      continue;
    }
    if (month < 1 || month > 12 || month != std::floor(month) || day < 1 || day >= 32 ||
        year != std::floor(year)) {
      refuse("perihelion date (columns 15-29) is not a date");
      continue;
    }
    OrbitEntry e{};
    e.enabled = 1;
    e.isAsteroid = 0;
    e.year = year;
    e.month = static_cast<std::int16_t>(month);
    e.day = day;
    e.distance = q;
    e.eccentricity = ecc;
    e.argPerihelion = Normalized360(peri);
    e.ascendingNode = Normalized360(node);
    e.inclination = incl;
    e.magH = h;
    e.magG = k;  // m = H + 5 log D + 2.5 k log r
    std::string_view name = Trim(Columns(line, 103, 158));
    if (name.empty()) name = Trim(Columns(line, 1, 12));
    e.name.Set(Cut(name));
    if (const std::string why = CheckEntry(e); !why.empty()) {
      refuse(why);
      continue;
    }
    out.entries.push_back(e);
  }
  return out;
}

ElementImport ImportSmallBodyJson(std::string_view text) {
  using Json = nlohmann::json;
  ElementImport out;
  out.format = ElementFormat::kSmallBodyJson;
  const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("fields") || !doc.contains("data") ||
      !doc["fields"].is_array() || !doc["data"].is_array()) {
    out.problems.push_back({1, "not a small-body database answer (JSON with \"fields\" and \"data\")"});
    return out;
  }
  std::vector<std::string> fields;
  for (const Json& f : doc["fields"]) fields.push_back(f.is_string() ? f.get<std::string>() : std::string());
  const auto column = [&](const char* name) {
    const auto it = std::find(fields.begin(), fields.end(), name);
    return it == fields.end() ? -1 : static_cast<int>(it - fields.begin());
  };
  const int cName = column("full_name"), cE = column("e"), cI = column("i"), cW = column("w"),
            cOm = column("om"), cQ = column("q"), cA = column("a"), cMa = column("ma"), cTp = column("tp"),
            cH = column("H"), cG = column("G"), cM1 = column("M1"), cK1 = column("K1");
  int cEpoch = column("epoch_mjd");
  if (cEpoch < 0) cEpoch = column("epoch.mjd");
  const bool comets = cTp >= 0 && cMa < 0;
  if (cName < 0 || cE < 0 || cI < 0 || cW < 0 || cOm < 0 || (comets ? cQ < 0 : (cA < 0 || cMa < 0 || cEpoch < 0))) {
    out.problems.push_back({1, "the fields lack the elements (full_name, e, i, w, om and q, tp or a, ma, epoch)"});
    return out;
  }
  int row = 0;
  for (const Json& r : doc["data"]) {
    ++row;
    const auto refuse = [&](std::string reason) { out.problems.push_back({row, std::move(reason)}); };
    if (!r.is_array()) {
      refuse("not a row");
      continue;
    }
    const auto number = [&](int c, const char* what, double& v, std::string& reason) {
      if (c < 0 || c >= static_cast<int>(r.size()) || r[static_cast<std::size_t>(c)].is_null()) {
        reason = std::string(what) + " is missing";
        return false;
      }
      const Json& x = r[static_cast<std::size_t>(c)];
      std::optional<double> n;
      if (x.is_number()) n = x.get<double>();
      if (x.is_string()) n = PlainNumber(x.get<std::string>(), true);
      if (!n || !std::isfinite(*n)) {
        reason = std::string(what) + " is not a number";
        return false;
      }
      v = *n;
      return true;
    };
    std::string reason, name;
    if (cName < static_cast<int>(r.size()) && r[static_cast<std::size_t>(cName)].is_string())
      name = std::string(Trim(r[static_cast<std::size_t>(cName)].get<std::string>()));
    if (name.empty()) {
      refuse("no name");
      continue;
    }
    OrbitEntry e{};
    e.enabled = 1;
    double ecc = 0, incl = 0, peri = 0, node = 0;
    if (!number(cE, "e", ecc, reason) || !number(cI, "i", incl, reason) || !number(cW, "w", peri, reason) ||
        !number(cOm, "om", node, reason)) {
      refuse(reason);
      continue;
    }
    e.eccentricity = ecc;
    e.inclination = incl;
    e.argPerihelion = Normalized360(peri);
    e.ascendingNode = Normalized360(node);
    if (comets) {
      double q = 0, tp = 0, h = 0, k = 10.0;  // K1: the usual 10 (brightness as r^-4) when none is given
      if (!number(cQ, "q", q, reason) || !number(cTp, "tp", tp, reason) || !number(cM1, "M1", h, reason)) {
        refuse(reason);
        continue;
      }
      if (cK1 >= 0 && cK1 < static_cast<int>(r.size()) && !r[static_cast<std::size_t>(cK1)].is_null() &&
          !number(cK1, "K1", k, reason)) {
        refuse(reason);
        continue;
      }
      e.distance = q;
      SetDate(e, tp);
      e.magH = h;
      e.magG = k / 2.5;  // total magnitude M1 + 5 log D + K1 log r
    } else {
      e.isAsteroid = 1;
      double a = 0, ma = 0, epoch = 0, h = 0, g = 0.15;
      if (!number(cA, "a", a, reason) || !number(cMa, "ma", ma, reason) ||
          !number(cEpoch, "epoch", epoch, reason) || !number(cH, "H", h, reason)) {
        refuse(reason);
        continue;
      }
      if (cG >= 0 && cG < static_cast<int>(r.size()) && !r[static_cast<std::size_t>(cG)].is_null() &&
          !number(cG, "G", g, reason)) {
        refuse(reason);
        continue;
      }
      e.distance = a;
      e.meanAnomaly = Normalized360(ma);
      SetDate(e, epoch + kMjdToJd);
      e.magH = h;
      // A slightly negative G (a few asteroids) is taken as 0: the orbit
      // file keeps 0..1000, and the magnitude moves by hundredths.
      e.magG = std::max(g, 0.0);
      // "1 Ceres (A801 AA)" is written "(1) Ceres", as the asteroid file writes it.
      const std::size_t space = name.find(' ');
      if (space != std::string::npos && std::all_of(name.begin(), name.begin() + static_cast<long>(space),
                                                    [](char c) { return c >= '0' && c <= '9'; })) {
        std::string rest = name.substr(space + 1);
        if (const std::size_t paren = rest.find(" ("); paren != std::string::npos) rest = rest.substr(0, paren);
        name = "(" + name.substr(0, space) + ") " + rest;
      }
    }
    e.name.Set(Cut(name));
    if (const std::string why = CheckEntry(e); !why.empty()) {
      refuse(why);
      continue;
    }
    out.entries.push_back(e);
  }
  return out;
}

ElementImport ImportElements(std::string_view text) {
  switch (DetectElementFormat(text)) {
    case ElementFormat::kMpcAsteroids: return ImportMpcAsteroids(text);
    case ElementFormat::kMpcComets: return ImportMpcComets(text);
    case ElementFormat::kSmallBodyJson: return ImportSmallBodyJson(text);
    case ElementFormat::kUnknown: break;
  }
  ElementImport out;
  out.problems.push_back({1, "not an element file this program knows (minor-planet asteroid or comet "
                             "elements, small-body database JSON)"});
  return out;
}

}  // namespace cv
