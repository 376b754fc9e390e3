// Naming rules that turn detail-catalogue fields into the texts shown to the
// user: the bright-star designation, the Greek letter names and the deep-sky
// type and category texts.
//
// The texts come from the program's string table; each is given here with its
// string-table id (DesignationText) so a window can take the loaded table's
// text instead, and the functions return the built-in English texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/counted_string.h"

namespace cv {

// String-table ids of the texts used here.
namespace DesignationTextId {
inline constexpr int kMultipleStar = 121;
inline constexpr int kUnknownNumber = 123;  // shown when a detail read fails
inline constexpr int kNoDesignation = 125;
inline constexpr int kBrightNebula = 148;
inline constexpr int kOther = 149;
inline constexpr int kUnknownObject = 271;
}  // namespace DesignationTextId

// The built-in text of string-table id `id` for the ids used here (97..113,
// 115..121, 123, 125, 148, 149, 271); empty for any other id.
std::string DesignationText(int id);

// The designation of a bright star from its YBSC2.CVA name field: columns 1-3
// Flamsteed number, 4-6 Bayer abbreviation, 8-10 constellation.
//   both parts  -> "Alpha (1) UMi"
//   Bayer only  -> "Alpha UMi"
//   Flamsteed   -> "1 UMi"
//   neither     -> "No Designation"
// The Flamsteed and Bayer parts are squeezed and upper-cased; the
// constellation is taken as stored. Columns beyond the stored length are
// absent (a short name is read as far as it goes).
std::string StarDesignation(std::string_view name);
std::string StarDesignation(const CountedString<10>& name);

// The Greek letter name of an upper-case Bayer abbreviation ("ALP" ->
// "Alpha"). The input is cut to 5 characters; anything not in the table is
// returned as it is after the cut.
std::string GreekLetterName(std::string_view abbreviation);

// The type text of a deep-sky type code ("GALXY" -> "Galaxy"), compared
// exactly (letter case included) after cutting the code to 5 characters;
// codes whose characters 2-5 read "STAR" give "Multiple Star"; anything else
// gives "Unknown Object". The Id form gives the string-table id.
int DeepSkyTypeTextId(std::string_view typeCode);
std::string DeepSkyTypeText(std::string_view typeCode);

// The heading text of a SAC1.CVA category byte: 1 Galaxy, 2 Globular
// Cluster, 3 Open Cluster, 4 Bright Nebula, 5 Planetary Nebula, 6 Other; any
// other value gives "Unknown Object".
int DeepSkyCategoryTextId(std::uint8_t category);
std::string DeepSkyCategoryText(std::uint8_t category);

}  // namespace cv
