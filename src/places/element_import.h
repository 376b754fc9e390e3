// Comet and asteroid elements from published element files, as orbit
// entries:
//  - the minor-planet service's asteroid file (MPCORB.DAT and its extracts):
//    fixed columns, one asteroid a line (H 9-13, G 15-19, packed epoch
//    21-25, M 27-35, peri 38-46, node 49-57, incl 60-68, e 71-79, a 93-103,
//    readable designation 167-194), the header above its line of dashes
//    skipped;
//  - its comet file (CometEls.txt): fixed columns, one comet a line
//    (perihelion year 15-18, month 20-21, day 23-29, q 31-39, e 42-49,
//    peri 52-59, node 62-69, incl 72-79, H 92-95, slope 97-100, name
//    103-158);
//  - the small-body database's JSON query answers (comets.dat and
//    asteroids.dat of the kstars-data package): "fields" naming the
//    columns, "data" the rows.
// Elements are J2000.0, times TT. A record that cannot be used is refused
// with its line number (the row number for JSON) and the reason, the rest
// are imported. Every entry is enabled; names are cut to 25 characters.
// An entry's values lie in the orbit file's ranges, so a saved file reads
// back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace cv {

enum class ElementFormat { kUnknown, kMpcAsteroids, kMpcComets, kSmallBodyJson };

struct ElementProblem {
  int line = 0;  // 1-based line (row for JSON)
  std::string reason;
};

struct ElementImport {
  ElementFormat format = ElementFormat::kUnknown;
  std::vector<OrbitEntry> entries;
  std::vector<ElementProblem> problems;
};

// The format of a file's text, from its first data line (or its JSON
// opening); kUnknown when none fits.
ElementFormat DetectElementFormat(std::string_view text);
const char* ElementFormatName(ElementFormat format);

ElementImport ImportMpcAsteroids(std::string_view text);
ElementImport ImportMpcComets(std::string_view text);
ElementImport ImportSmallBodyJson(std::string_view text);
// Detects the format and imports; kUnknown gives one problem at line 1.
ElementImport ImportElements(std::string_view text);

// The packed date of the minor-planet service ("K24AH": 2024 October 17).
// False when the text is not one.
bool UnpackMpcDate(std::string_view packed, int& year, int& month, int& day);

}  // namespace cv
