// Text label builder: LABELS.CVA, 275 records of 30 bytes (RaCode, DecCode,
// CountedString[25]) in three groups:
//   0-88    the constellation names at their label points (kstars-data's
//           cnames.dat, western section, "HHMMSS+DDMMSSAbb NAME" lines),
//           written in title case, Serpens twice as "Serpens Caput" and
//           "Serpens Cauda";
//   89-198  M1 to M110 at the objects' positions, the text being the number
//           with a leading space (" 31"; the chart puts the "M" before it);
//   199-274 the 76 brightest stars that have a proper name (the first name
//           the western sky culture gives a Hipparcos star), at their
//           Bright Star Catalogue positions, brightest first; a fainter
//           component of a star already labelled is passed over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/catalog_records.h"

namespace cvbuild {

struct Label {
  double raHours = 0.0;   // J2000
  double decDeg = 0.0;
  std::string text;       // Latin-1, at most 25 characters
};

// Reads the section "C <culture>" of cnames.dat: label point and name of each
// constellation, in file order. Fails on a missing file or section or a
// malformed line.
bool ReadConstellationLabels(const std::string& path, const std::string& culture,
                             std::vector<Label>& labels, std::string& error);

// "CANES VENATICI" -> "Canes Venatici".
std::string TitleCase(const std::string& upper);

// A named star as a candidate for a label.
struct NamedStar {
  int hr = 0;          // for the order of equally bright stars
  double vMag = 0.0;
  double raHours = 0.0, decDeg = 0.0;
  std::string name;    // UTF-8 as read
};
// The `count` brightest of `stars` (V, then HR), one label per name and per
// star, none within 1 arcminute of a brighter one (the components of one
// visible star), texts in Latin-1.
std::vector<Label> BrightestNamedStars(const std::vector<NamedStar>& stars, std::size_t count);

// The Messier label text: " 31".
std::string MessierLabelText(int number);

// Encodes 275 labels (the three groups in order); fails when a group does not
// have its count.
bool EncodeLabels(const std::vector<Label>& constellations, const std::vector<Label>& messier,
                  const std::vector<Label>& stars, std::vector<std::uint8_t>& bytes,
                  std::string& error);

}  // namespace cvbuild
