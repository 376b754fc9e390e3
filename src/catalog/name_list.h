// NAMES.CVA: the common names of the bright stars and deep-sky objects
// ("Vega", "Albireo", "Orion Nebula", "Double Cluster"), which the fixed
// detail records have no room for. A UTF-8 text file, one name a line:
//
//   S<TAB>record<TAB>name    bright star, record of YBSC1.CVA (HR - 1)
//   D<TAB>record<TAB>name    deep-sky object, record of SAC1.CVA
//
// Lines starting with '#' and blank lines are comments. The file is
// optional: without it the search knows the names the labels and the
// detail catalogues carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cv {

inline constexpr const char* kNameListFile = "NAMES.CVA";

struct CommonName {
  enum class Catalogue : std::uint8_t { kBrightStar, kDeepSky };
  Catalogue catalogue = Catalogue::kBrightStar;
  std::uint32_t record = 0;
  std::string name;  // UTF-8
  bool operator==(const CommonName&) const = default;
};

// Longest name kept; a longer one is cut.
inline constexpr std::size_t kCommonNameRoom = 60;

// The names of `text` in file order. A line that does not have the form above
// (unknown letter, record not a number below 1 000 000, empty name) is
// skipped; a CR before the line end is ignored.
std::vector<CommonName> ParseNameList(std::string_view text);

// The file text of `names`, after a comment line `header` (without '#').
std::string FormatNameList(const std::vector<CommonName>& names, std::string_view header);

// Reads NAMES.CVA of `dir` (at most 4 MB). False when the file is missing or
// unreadable; `names` is then empty.
bool LoadNameList(const std::string& dir, std::vector<CommonName>& names);

}  // namespace cv
