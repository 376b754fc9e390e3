// Deep-sky catalogue builder: SAC1.CVA (6-byte drawing records), SAC2.CVA
// (110-byte detail records) and SHAPES.CVA (6-byte axes and position angle,
// catalog/deep_sky_shapes.h) from the OpenNGC database shipped by the
// kstars-data package (OpenNGC.kscat, SQLite, table `cat`).
//
// Choice and order of the objects:
//   1. every Messier object, M1 to M110 in number order (an object named
//      "M n" in the source, or the identification table in the .cpp for the
//      numbers the source does not name, such as M102 = NGC 5866);
//   2. then the other objects, brightest first; objects without a magnitude
//      follow, largest first; ties go by catalogue (NGC, IC) and number.
//   Entries of unknown type (the source's non-existent, duplicate and
//   unclassified entries) are left out, and so is an entry of the same type
//   within 2 arcseconds of one already taken (the same object twice).
//   When fewer objects remain than records, the rest are never-drawn padding
//   records (category 0, magnitude code 200).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/catalog_records.h"
#include "catalog/deep_sky_shapes.h"
#include "catalog/detail_records.h"
#include "common/sky_codes.h"

namespace cvbuild {

// One row of the source table.
struct NgcObject {
  std::string name;         // "NGC 224", "IC 1", "M 31"
  int type = 255;           // the source's object type number
  double raDeg = 0.0;       // J2000, degrees
  double decDeg = 0.0;      // J2000, degrees
  double mag = 0.0;         // visual magnitude; NaN when unknown
  std::string longName;     // other designations and common names, ", "-separated
  std::string catalogId;    // "NGC0224", "IC0001", "M 40"
  double majorArcmin = 0.0; // apparent size, arcminutes; NaN when unknown
  double minorArcmin = 0.0;
  double positionAngle = 0.0; // of the major axis, degrees from north through east; NaN when unknown
};

// Reads every row of OpenNGC.kscat. Fails on a missing or unreadable
// database, a missing column, a row without name or with a position out of
// range.
bool ReadOpenNgc(const std::string& path, std::vector<NgcObject>& objects, std::string& error);

// How a source type becomes a deep-sky type code and category.
struct DeepSkyTypeMapping {
  int sourceType;
  const char* typeCode;        // the code stored in SAC2.CVA
  std::uint8_t category;       // 1 galaxy .. 6 other
  const char* lmcCode;         // code for an object inside the Large Magellanic Cloud ("" = same)
  const char* smcCode;         // ... inside the Small Magellanic Cloud
};
// The mapping of `sourceType`, or nullptr for a type that is left out.
const DeepSkyTypeMapping* FindDeepSkyType(int sourceType);

// Outlines of the bright parts of the Magellanic Clouds (lmc.dat, smc.dat of
// kstars-data: "M|D raHours decDeg" lines), as (RA hours, Dec degrees).
struct CloudOutlines {
  std::vector<std::array<double, 2>> lmc, smc;
};
// Reads one outline file; fails on a missing file or fewer than 3 points.
bool ReadCloudOutline(const std::string& path, std::vector<std::array<double, 2>>& outline,
                      std::string& error);
// Which cloud a J2000 position lies in: 0 none, 1 LMC, 2 SMC.
int MagellanicCloudAt(const CloudOutlines& clouds, double raDeg, double decDeg);

// The size text: "177.8x69.7'" (arcminutes, one decimal), `20x15"` below one
// arcminute (arcseconds), whole arcminutes for values of 100' or more when
// the text would not fit 11 characters; one value when the minor axis is
// unknown; "" when the size is unknown.
std::string DeepSkySizeText(double majorArcmin, double minorArcmin);

// Splits the source's other-names field into catalogue designations
// ("PGC 2557", "UGC A 366", "Winnecke 4") and common names ("Andromeda
// Galaxy"), each in source order.
void SplitOtherNames(const std::string& longName, std::vector<std::string>& designations,
                     std::vector<std::string>& commonNames);

// Joins `parts` with ", " taking whole parts in order while the text fits
// `room` characters (a first part that is too long alone is cut).
std::string JoinToFit(const std::vector<std::string>& parts, std::size_t room);

// Visual magnitude -> magnitude code: nearest(V x 10) held to 0..199; 200
// when unknown.
std::uint8_t DeepSkyMagCode(double mag);

// One chosen object as written.
struct DeepSkyEntry {
  int messier = 0;               // 1..110, 0 when not a Messier object
  bool padding = false;          // never-drawn filler record
  double raDeg = 0.0, decDeg = 0.0;
  double mag = 0.0;              // NaN when unknown
  std::uint8_t magCode = cv::kDeepSkyMagnitudeUnknown;
  std::uint8_t category = 0;
  std::string name, otherNames, typeCode, description, size, classText;  // Latin-1
  double majorArcmin = 0.0, minorArcmin = 0.0;  // NaN or 0 when unknown
  double positionAngle = 0.0;                   // degrees; NaN when unknown
  // Every designation and common name of the source, uncut (UTF-8), for the
  // name list.
  std::vector<std::string> allDesignations, allCommonNames;
};

struct DeepSkySelection {
  std::vector<DeepSkyEntry> entries;  // exactly the requested count
  int messierFound = 0;
  std::vector<int> messierMissing;    // Messier numbers the source lacks
  int droppedUnknownType = 0;
  int droppedDuplicates = 0;
  int leftOver = 0;                   // usable objects that did not fit
  int padded = 0;
  std::array<int, 7> perCategory{};   // [1..6]
};

// Chooses and describes `count` objects (see the file comment).
// Clusters and nebulae inside a cloud take the cloud's type codes.
void SelectDeepSky(const std::vector<NgcObject>& objects, const CloudOutlines& clouds,
                   std::size_t count, DeepSkySelection& selection);

// The drawing record and the detail record of an entry.
cv::DeepSkyRecord ToDeepSkyRecord(const DeepSkyEntry& e);
cv::DeepSkyDetail ToDeepSkyDetail(const DeepSkyEntry& e);
// Its shape record (padding: all unknown).
cv::DeepSkyShapeRecord ToDeepSkyShape(const DeepSkyEntry& e);

// Writes SAC1.CVA, SAC2.CVA and SHAPES.CVA into `outDir`.
bool WriteDeepSkyFiles(const std::string& outDir, const DeepSkySelection& selection,
                       std::string& error);

}  // namespace cvbuild
