/*
 * Builds the text label records. ReadConstellationLabels parses constellation label points from
 * one culture section of a cnames-style file, and BrightestNamedStars filters named-star
 * candidates by brightness, name and spacing. MessierLabelText gives the Messier texts.
 * EncodeLabels then checks each group's count and serialises the three groups in a fixed order.
 */
#include "sky_labels.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "sky_common.h"
#include "text/latin1.h"

namespace cvbuild {

namespace {

// Named stars closer than this to a brighter labelled star share its label
// point, radians (1 arcminute).
constexpr double kSameStarRadius = M_PI / 180.0 / 60.0;

// Reads exactly n decimal digits starting at from; it fails without reading past the end when the
// field runs short, and value may hold a partial number on failure.
bool Digits(const std::string& s, std::size_t from, std::size_t n, int& value) {
  value = 0;
  if (from + n > s.size()) return false;
  for (std::size_t i = from; i < from + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

// Uppercases an ASCII letter at the start or after a space or hyphen and lowercases the rest, so
// "SERPENS-CAPUT" gives "Serpens-Caput" and "O'NEIL" gives "O'neil"; bytes outside A-Z and a-z,
// UTF-8 sequences included, pass through unchanged.
std::string TitleCase(const std::string& upper) {
  std::string out = upper;
  bool start = true;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z' && !start) c = static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z' && start) c = static_cast<char>(c - 'a' + 'A');
    start = c == ' ' || c == '-';
  }
  return out;
}

bool ReadConstellationLabels(const std::string& path, const std::string& culture,
                             std::vector<Label>& labels, std::string& error) {
  std::vector<std::string> lines;
  if (!ReadTextLines(path, lines, error)) return false;
  labels.clear();
  bool inSection = false, found = false;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::string line = lines[n];
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    // Unlike the figure reader, '#' lines are skipped everywhere, before the section test.
    if (line.empty() || line[0] == '#') continue;
    if (line.size() > 1 && line[0] == 'C' && line[1] == ' ') {
      inSection = line.substr(2) == culture;
      found = found || inSection;
      continue;
    }
    if (!inSection) continue;
    // HHMMSS+DDMMSSAbb NAME
    int hh, mm, ss, dd, dm, ds;
    const char sign = line.size() > 6 ? line[6] : '?';
    // Checks the fixed columns: for "123000-453000Cen CENTAURUS", RA 12h30m00s gives 12.5 hours
    // and Dec -45°30' gives -45.5 degrees; columns 13 to 15 are not examined, column 16 must be a
    // space, and the name starts at column 17 and is at least one character long.
    if (!Digits(line, 0, 2, hh) || !Digits(line, 2, 2, mm) || !Digits(line, 4, 2, ss) ||
        (sign != '+' && sign != '-') || !Digits(line, 7, 2, dd) || !Digits(line, 9, 2, dm) ||
        !Digits(line, 11, 2, ds) || line.size() < 18 || line[16] != ' ' || hh >= 24 || mm >= 60 ||
        ss >= 60 || dd > 90 || dm >= 60 || ds >= 60) {
      error = path + ": malformed line " + std::to_string(n + 1) + " \"" + line + "\"";
      return false;
    }
    Label l;
    l.raHours = hh + mm / 60.0 + ss / 3600.0;
    l.decDeg = (sign == '-' ? -1.0 : 1.0) * (dd + dm / 60.0 + ds / 3600.0);
    // Truncation comes after the Latin-1 conversion, so the 25 counts Latin-1 bytes.
    l.text = cv::Utf8ToLatin1(TitleCase(line.substr(17))).substr(0, 25);
    labels.push_back(std::move(l));
  }
  if (!found) {
    error = path + ": no section \"C " + culture + "\"";
    return false;
  }
  return true;
}

std::vector<Label> BrightestNamedStars(const std::vector<NamedStar>& stars, std::size_t count) {
  std::vector<const NamedStar*> order;
  for (const NamedStar& s : stars) order.push_back(&s);
  std::stable_sort(order.begin(), order.end(), [](const NamedStar* a, const NamedStar* b) {
    if (a->vMag != b->vMag) return a->vMag < b->vMag;
    return a->hr < b->hr;
  });
  std::vector<Label> out;
  std::set<std::string> names;
  std::set<int> starsTaken;
  for (const NamedStar* s : order) {
    if (out.size() >= count) break;
    const std::string text = cv::Utf8ToLatin1(s->name).substr(0, 25);
    // Names are compared after conversion and truncation, so two names equal in their first 25
    // Latin-1 characters count as duplicates; the result holds fewer than count labels when
    // candidates run out.
    if (text.empty() || names.count(text) || starsTaken.count(s->hr)) continue;
    // A component of a star already named (Toliman beside Rigil Kentaurus)
    // would print over its label.
    const Vec3 here = UnitVector(s->raHours, s->decDeg);
    bool crowded = false;
    // Every label already chosen is at least as bright, since candidates arrive in brightness
    // order.
    for (const Label& l : out)
      crowded = crowded || AngleBetween(here, UnitVector(l.raHours, l.decDeg)) < kSameStarRadius;
    if (crowded) continue;
    names.insert(text);
    starsTaken.insert(s->hr);
    out.push_back({s->raHours, s->decDeg, text});
  }
  return out;
}

std::string MessierLabelText(int number) { return " " + std::to_string(number); }

bool EncodeLabels(const std::vector<Label>& constellations, const std::vector<Label>& messier,
                  const std::vector<Label>& stars, std::vector<std::uint8_t>& bytes,
                  std::string& error) {
  if (constellations.size() != cv::kConstellationLabelCount) {
    error = "labels: " + std::to_string(constellations.size()) + " constellation names, not " +
            std::to_string(cv::kConstellationLabelCount);
    return false;
  }
  if (messier.size() != cv::kMessierLabelCount) {
    error = "labels: " + std::to_string(messier.size()) + " Messier objects, not " +
            std::to_string(cv::kMessierLabelCount);
    return false;
  }
  if (stars.size() != cv::kStarNameLabelCount) {
    error = "labels: " + std::to_string(stars.size()) + " named stars, not " +
            std::to_string(cv::kStarNameLabelCount);
    return false;
  }
  // bytes is cleared only after all three counts pass, so a failed call leaves it untouched.
  bytes.clear();
  for (const auto* group : {&constellations, &messier, &stars}) {
    for (const Label& l : *group) {
      cv::LabelRecord r;
      r.ra = RaHoursToCode(l.raHours);
      r.dec = DecDegreesToCode(l.decDeg);
      r.text.Set(l.text);
      const auto b = cv::EncodeLabelRecord(r);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
  }
  return true;
}

}  // namespace cvbuild
