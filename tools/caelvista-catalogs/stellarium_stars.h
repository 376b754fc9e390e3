// Reader of the Hipparcos/Tycho-2 star catalogue files shipped in the
// `stellarium-data` package (usr/share/stellarium/stars/default/) and of
// their text side tables: the spectral-type and component tables, the
// cross-identification table (HIP -> SAO, HD, HR) and the name tables.
//
// File layout (little-endian): a 32-byte header, a table of 20 * 4^L zone
// counts, then the records zone by zone; records are 28 bytes (Hipparcos,
// with identifiers) or 10 bytes (Tycho-2, bit-packed). Positions are gnomonic
// coordinates about the centre of a zone of a subdivided icosahedron (the
// geodesic grid); see ../shared/formats/stellarium-stars.md in the project
// notes for every field.
//
// All readers fail (false, one-line reason in `error`) on a missing file, a
// bad header or a file whose size does not match its zone table; they never
// read out of bounds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cvbuild {

// One decoded star.
struct StellariumStar {
  int hip = 0;                // Hipparcos number; 0 = none (Tycho-2 star)
  std::string component;      // component letter ("", "A", "B", ...), 28-byte records only
  double raDeg = 0.0;         // right ascension, degrees, 0 <= ra < 360; J2000/ICRS, epoch J2000.0
  double decDeg = 0.0;        // declination, degrees, -90..+90
  int vMilli = 0;             // V magnitude, millimagnitudes, centre of the 0.05-mag bin
  double vMag = 0.0;          // V magnitude (= vMilli / 1000)
  double bv = 0.0;            // B-V colour index, magnitudes (step about 0.03)
  std::string spectralType;   // full spectral type; "" = unknown (always "" for Tycho-2 stars)
  double pmRaMasYr = 0.0;     // proper motion mu_alpha* = mu_alpha cos(dec), mas/yr (0 = unknown)
  double pmDecMasYr = 0.0;    // proper motion in declination, mas/yr (0 = unknown)
  double parallaxMas = 0.0;   // parallax, mas; 0 = unknown
  int level = 0;              // geodesic-grid level of the file the star came from (0..3)
};

// Called once per star, in file order (zone by zone, brightest first within
// a zone). Return false to stop the iteration early (not an error).
using StellariumStarVisitor = std::function<bool(const StellariumStar&)>;

// Text side tables: entry i is line i of the file (line 0 is "").
struct StellariumSideTables {
  std::vector<std::string> spectralTypes;  // stars_hip_sp_0v0_4.cat
  std::vector<std::string> components;     // stars_hip_cids_0v0_0.cat
};

// Reads a one-entry-per-line text table (LF or CRLF lines).
bool ReadStellariumLineTable(const std::string& path, std::vector<std::string>& lines,
                             std::string& error);

// Reads one catalogue file (any level, 28- or 10-byte records) and calls
// `visit` for each star. Spectral and component indexes outside the tables
// give "".
bool ReadStellariumCatalogue(const std::string& path, const StellariumSideTables& tables,
                             const StellariumStarVisitor& visit, std::string& error);

// Reads the files stars_0_0v0_8.cat, stars_1_0v0_8.cat, stars_2_0v0_8.cat and
// stars_3_1v0_4.cat of `starsDir` (levels 0..maxLevel, in that order) with the
// side tables of the same folder. Level 0 alone holds every star to V 6.0.
bool ReadStellariumStars(const std::string& starsDir, int maxLevel,
                         const StellariumStarVisitor& visit, std::string& error);

// Encodes stars as a complete catalogue file of grid level `level` (0..3)
// with 28-byte records and the magnitude scale of the shipped file of that
// level (-2.00, 6.00, 7.50, 9.00 + 0.05 per step); the inverse of
// ReadStellariumCatalogue up to the stored precision. Spectral types and
// components are stored as their index in `tables` (0 when absent). Used to
// make small catalogues, such as test fixtures.
std::vector<std::uint8_t> EncodeStellariumCatalogue(int level, const std::vector<StellariumStar>& stars,
                                                    const StellariumSideTables& tables);

// One line of cross-id.dat; numbers are 0 when the field is empty.
struct StellariumCrossId {
  int hip = 0;
  std::string component;  // "" = applies to the HIP number as a whole
  int sao = 0;
  int hd = 0;
  int hr = 0;
};
bool ReadStellariumCrossIds(const std::string& path, std::vector<StellariumCrossId>& ids,
                            std::string& error);

// One line of a name table, in file order. Reads both forms:
//   name.fab:                 "   677|α_And"              -> name "α And"
//   skycultures/*/star_names.fab: "32349|_(\"Sirius\") 1,2"  -> name "Sirius"
// ('_' stands for a space in the first form; text is UTF-8 as stored).
struct StellariumStarName {
  int hip = 0;
  std::string name;
};
bool ReadStellariumStarNames(const std::string& path, std::vector<StellariumStarName>& names,
                             std::string& error);

// Hipparcos proper motions (hip_pm.dat: "HIP<TAB>pmRA*<TAB>pmDE", mas/yr).
struct StellariumProperMotion {
  int hip = 0;
  double pmRaMasYr = 0.0;   // mu_alpha cos(dec)
  double pmDecMasYr = 0.0;
};
bool ReadStellariumProperMotions(const std::string& path,
                                 std::vector<StellariumProperMotion>& motions, std::string& error);

}  // namespace cvbuild
