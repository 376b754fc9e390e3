/*
 * Turns one sky-culture section of a clines-style text file into constellation figure records.
 * ReadFigureLines collects polylines of Henry Draper numbers, each tagged with the last comment
 * seen. LayOutFigures resolves every star to coordinates and fits the polylines into a fixed
 * number of vertex records, joining or dropping polylines when they do not fit. WriteFigureFile
 * serialises that layout, so the calls run read, lay out, write.
 */
#include "sky_figures.h"

#include <cstdlib>

#include "sky_common.h"

namespace cvbuild {

bool ReadFigureLines(const std::string& path, const std::string& culture,
                     std::vector<FigurePolyline>& polylines, std::string& error) {
  std::vector<std::string> lines;
  if (!ReadTextLines(path, lines, error)) return false;
  polylines.clear();
  // inSection follows the most recent "C " header, so a later header for another culture ends the
  // section; found records that the requested culture appeared at least once, and a repeated
  // section of that culture adds to the same list.
  bool inSection = false, found = false;
  std::string comment;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::string line = lines[n];
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty()) continue;
    if (line[0] == 'C' && line.size() > 1 && line[1] == ' ') {
      inSection = line.substr(2) == culture;
      found = found || inSection;
      continue;
    }
    if (!inSection) continue;
    // A comment sets the constellation text for every following "M" until the next comment; a line
    // of only '#', spaces and tabs leaves it unchanged.
    if (line[0] == '#') {
      std::size_t a = line.find_first_not_of("# \t");
      if (a != std::string::npos) comment = line.substr(a);
      continue;
    }
    const char tag = line[0];
    char* end = nullptr;
    // strtol skips blanks after the tag and *end must reach the string end, so "M 32887" parses
    // while "M 32887x" or any line of two characters or fewer (end stays null) is rejected; the
    // number must be 1 to 10000000.
    const long hd = line.size() > 2 ? std::strtol(line.c_str() + 1, &end, 10) : 0;
    if ((tag != 'M' && tag != 'D') || end == nullptr || *end != '\0' || hd <= 0 || hd > 10000000) {
      error = path + ": malformed line " + std::to_string(n + 1) + " \"" + line + "\"";
      return false;
    }
    if (tag == 'M') {
      polylines.push_back({comment, {static_cast<int>(hd)}});
    } else {
      if (polylines.empty()) {
        error = path + ": line " + std::to_string(n + 1) + " draws before any move";
        return false;
      }
      polylines.back().stars.push_back(static_cast<int>(hd));
    }
  }
  if (!found) {
    error = path + ": no section \"C " + culture + "\"";
    return false;
  }
  if (polylines.empty()) {
    error = path + ": section \"C " + culture + "\" holds no figures";
    return false;
  }
  return true;
}

bool LayOutFigures(const std::vector<FigurePolyline>& polylines,
                   const std::map<int, std::pair<double, double>>& positions, std::size_t capacity,
                   FigureLayout& layout, std::string& error) {
  layout = FigureLayout{};
  for (const FigurePolyline& p : polylines)
    for (int s : p.stars)
      if (positions.find(s) == positions.end()) {
        error = "figure star HD " + std::to_string(s) + " (" + p.constellation +
                ") has no position";
        return false;
      }

  auto records = [](const std::vector<FigurePolyline>& lines) {
    std::size_t n = 0;
    for (const FigurePolyline& p : lines) n += 1 + p.stars.size();
    return n;
  };
  std::vector<FigurePolyline> work = polylines;
  // Each polyline costs one pen-up plus one record per star; when over capacity, [A,B] followed by
  // [B,C] becomes [A,B,C], 4 records instead of 6, and chains keep growing while each next
  // polyline starts on the last star.
  if (records(work) > capacity) {
    // Join polylines that continue the previous one.
    std::vector<FigurePolyline> joined;
    for (const FigurePolyline& p : work) {
      if (!joined.empty() && !p.stars.empty() && !joined.back().stars.empty() &&
          joined.back().stars.back() == p.stars.front()) {
        joined.back().stars.insert(joined.back().stars.end(), p.stars.begin() + 1, p.stars.end());
        ++layout.joined;
      } else {
        joined.push_back(p);
      }
    }
    work = std::move(joined);
  }
  // Drops whole polylines from the end, possibly a joined one reported under its first comment;
  // the count reported is stars minus one, the segments it drew.
  while (records(work) > capacity && !work.empty()) {
    const FigurePolyline& last = work.back();
    layout.dropped.push_back((last.constellation.empty() ? std::string("?") : last.constellation) +
                             ": " + std::to_string(last.stars.empty() ? 0 : last.stars.size() - 1) +
                             " lines");
    work.pop_back();
  }

  for (const FigurePolyline& p : work) {
    layout.records.push_back({cv::kFigurePenUp, 0});
    for (int s : p.stars) {
      const auto& pos = positions.at(s);
      layout.records.push_back({RaHoursToCode(pos.first), DecDegreesToCode(pos.second)});
    }
  }
  layout.polylines = static_cast<int>(work.size());
  layout.used = static_cast<int>(layout.records.size());
  while (layout.records.size() < capacity) layout.records.push_back({cv::kFigurePenUp, 0});
  return true;
}

bool WriteFigureFile(const std::string& outDir, const FigureLayout& layout, std::string& error) {
  std::vector<std::uint8_t> bytes;
  // bytes holds only the encoded vertices, in record order.
  for (const cv::FigureVertex& v : layout.records) {
    const auto b = cv::EncodeFigureVertex(v);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return WriteWholeFile(JoinPath(outDir, cv::kFigureFile), bytes, error);
}

}  // namespace cvbuild
