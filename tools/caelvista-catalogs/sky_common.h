// Helpers shared by the sky-catalogue builders (deep-sky objects, figures,
// boundaries, labels, cities): sky-code conversion, unit vectors, the
// Bright Star Catalogue list of the xplanet package, read-only SQLite access
// and whole-file output.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/sky_codes.h"

namespace cvbuild {

// Right ascension, hours (any value, reduced into 0 h..24 h) -> RaCode,
// rounded to nearest with halves to even; 24 h wraps to 0.
cv::RaCode RaHoursToCode(double raHours);
// Declination, degrees -> DecCode, rounded to nearest (halves to even) and
// held to -32760..+32760.
cv::DecCode DecDegreesToCode(double decDeg);

// Unit vector of an equatorial direction: x towards (0 h, 0), z the pole.
using Vec3 = std::array<double, 3>;
Vec3 UnitVector(double raHours, double decDeg);
// Right ascension (hours, 0 <= ra < 24) and declination (degrees) of a vector.
void VectorToRaDec(const Vec3& v, double& raHours, double& decDeg);
// Angle between two unit vectors, radians (accurate at small angles).
double AngleBetween(const Vec3& a, const Vec3& b);

// One line of the Bright Star Catalogue list shipped in the xplanet package
// (usr/share/xplanet/stars/BSC): J2000 position, V magnitude, the name field
// as printed in the catalogue, HR, HD and SAO numbers (0 = none).
struct BscStar {
  int hr = 0;
  int hd = 0;
  int sao = 0;
  double raHours = 0.0;   // J2000, 0 <= ra < 24
  double decDeg = 0.0;    // J2000
  double vMag = 0.0;
  std::string name;       // the quoted 10-character field, e.g. "  9Alp CMa"
};
// Reads the list; fails on a missing file, a malformed data line or an empty
// list.
bool ReadBscList(const std::string& path, std::vector<BscStar>& stars, std::string& error);

// A value of one SQLite result column: text, or a number when numeric; null
// columns have isNull set.
struct SqlValue {
  bool isNull = true;
  double number = 0.0;   // for integer and real columns
  std::string text;      // the column as text (also for numbers)
};
using SqlRow = std::vector<SqlValue>;
// Opens `path` read-only and runs `query`, calling `row` for each result row.
// A row handler that returns false stops the query, which then fails with the
// handler's reason. Also fails on a missing file, a file that is not a
// database or a query error (for example a missing table or column).
using SqlRowHandler = std::function<bool(const SqlRow&, std::string& rowError)>;
bool QuerySqlite(const std::string& path, const std::string& query, const SqlRowHandler& row,
                 std::string& error);

// Writes `bytes` to `path`, replacing the file; false with a reason on error.
bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error);
// Reads the whole file; false with a reason when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);
// Reads a text file as lines without their line ends (LF or CR LF).
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::string& error);

// `path` joined to `name` with a slash.
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace cvbuild
