// Orbit files (*.orb): the 50 comet/asteroid entries as text.
//
// Each entry is two lines ending in CR LF:
//   line A: the entry's name;
//   line B: "E"/"D" (enabled/disabled), a space, "C"/"A" (comet/asteroid), a
//           space, the epoch "2000" or "1950", then year (4 decimals), month
//           (integer), day (4), mean anomaly (4, asteroids only), q or a (5),
//           e (5), argument of perihelion (4), ascending node (4),
//           inclination (4), H or g (2), G or k (2), separated by one space.
// On reading, numbers may be separated by any white space; each field must lie
// in its range: year -4713..9999, month 0..12, day 1..32, 0 <= M < 360,
// distance 0.001..1000, e 0..2, 0 <= w < 360, 0 <= node < 360, i -90..180,
// H and G 0..1000.
#pragma once

#include <array>
#include <istream>
#include <string>

#include "settings/settings.h"

namespace cv {

using OrbitList = std::array<OrbitEntry, kOrbitCount>;

// Reads records into entries 1, 2, ... in file order (at most 50). Entries
// after the last record keep their contents; a record that fails (bad letter,
// a token that is not a number, early end of file, epoch other than 2000/1950,
// a value out of range) ends the read with false, and the records before it
// stay stored. A name line with no data after it is ignored. Only the fields
// the file carries are written; the reserved byte stays as found.
bool ReadOrbitText(std::istream& in, OrbitList& entries);

// The file text of all 50 entries. Values that have no decimal form (NaN,
// infinities) are written as 0, and line breaks inside a name as spaces, so
// the text always keeps its two-lines-per-entry shape.
std::string WriteOrbitText(const OrbitList& entries);

// The file forms of the two above; false when the file cannot be opened,
// read or written. Saving goes through the atomic writer, so a failed save
// leaves an existing file as it was.
bool LoadOrbitFile(const std::string& path, OrbitList& entries);
bool SaveOrbitFile(const std::string& path, const OrbitList& entries);

}  // namespace cv
