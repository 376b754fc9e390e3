// The city list LOCATION.CVA.
//
// One place per line: latitude (degrees, north positive), longitude (degrees,
// west positive), time zone (hours west, standard time), one separator
// character, then the name (the rest of the line, first 25 characters kept).
// Numbers may be separated by any white space, line ends included. At most 500
// places are read; the rest of the file is ignored.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace cv {

inline constexpr int kMaxLocations = 500;
inline constexpr std::size_t kLocationNameLength = 25;

struct LocationEntry {
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, west positive
  double timeZone = 0;   // hours west, standard time
  std::string name;      // at most 25 bytes
};

// Reads the places; false on a read error (a token that is not a number, the
// end of the file inside a record, a value that is not finite), `out`
// untouched then.
bool ReadLocationText(std::istream& in, std::vector<LocationEntry>& out);
bool ReadLocationFile(const std::string& path, std::vector<LocationEntry>& out);

// The three-line message when the file cannot be read (caption "CVA Error").
inline constexpr std::string_view kLocationFileErrorText =
    "Geographic location file 'LOCATION.CVA' could not\r\nbe found or is incompatible!\r\n"
    "Menu selection is not available.";

// Applies a chosen name: every entry named exactly `name` sets the location
// (the last one wins). False, nothing changed, when no entry has that name.
// The caller has taken the undo copy.
bool ApplyCityChoice(const std::vector<LocationEntry>& places, std::string_view name,
                     double& latitude, double& longitude, double& timeZone);

}  // namespace cv
