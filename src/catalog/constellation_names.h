// The 88 constellations: IAU abbreviation, name and genitive (the form used
// in star designations, "Alpha Lyrae"), as adopted by the IAU in 1922.
#pragma once

#include <span>
#include <string_view>

namespace cv {

struct ConstellationName {
  std::string_view abbreviation;  // "Lyr"
  std::string_view name;          // "Lyra"
  std::string_view genitive;      // "Lyrae"
};

std::span<const ConstellationName> ConstellationNames();

// The entry of an abbreviation (letter case ignored); null when unknown.
const ConstellationName* FindConstellation(std::string_view abbreviation);

}  // namespace cv
