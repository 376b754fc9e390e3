// What the modern chart draws beyond the drawing catalogues: the stars'
// colours (B-V of the bright stars, spectral classes of the SAO stars), the
// deep-sky objects' apparent sizes, which deep-sky object each Messier label
// names and which star each star-name label names, and the outline of the
// Milky Way. Everything is optional: what is missing is left out.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "catalog/catalog_records.h"
#include "chart/sky_projection.h"

namespace cv {

struct DeepSkyShape {
  float major = 0, minor = 0;  // arcminutes; 0 unknown
  float pa = NAN;              // position angle of the major axis, degrees from north through east
};

struct ModernSkyData {
  std::vector<float> brightStarBv;        // per bright-star record; NaN unknown
  std::vector<SkyVector> brightStarAt;    // per bright-star record: its direction
  std::vector<DeepSkyShape> deepSkyShape;  // per deep-sky record
  std::array<int, kMessierLabelCount> messierObject{};  // deep-sky index per Messier label, -1 none
  std::array<int, kStarNameLabelCount> namedStar{};     // bright-star index per name label, -1 none
  // Closed outlines of the Milky Way (polygons), sky vectors.
  std::vector<std::vector<SkyVector>> milkyWay;
  // Per SAO zone (1..42, index zone - 1): B-V from each star's spectral
  // class (NaN unknown), read the first time the zone is drawn.
  std::array<std::vector<float>, 42> saoBv;
  std::array<bool, 42> saoRead{};
  std::string dataDir;
  bool saoDetailPresent = false;
};

// The Milky Way outline of the kstars-data package.
inline constexpr const char* kPackagedMilkyWay = "/usr/share/kstars/milkyway.dat";

// Reads the detail catalogues of `dataDir` and the Milky Way outline (the
// data folder's milkyway.dat, else `milkyWayElsewhere`). `notes` gets one
// line per part left out.
void LoadModernSkyData(const std::string& dataDir, std::span<const BrightStarRecord> stars,
                       std::span<const LabelRecord> labels, ModernSkyData& data, std::string& notes,
                       const std::string& milkyWayElsewhere = kPackagedMilkyWay);

// The B-V colours of an SAO zone's stars (empty when unknown).
const std::vector<float>& SaoZoneColours(ModernSkyData& data, int zone, std::size_t count);

// Reads a Milky Way outline in the "M/S/D ra-hours dec-degrees" line format
// of the kstars-data file: M and S start a stretch of outline, D continues
// it. Stretches that meet end to end are joined into closed outlines.
std::vector<std::vector<SkyVector>> ParseMilkyWayOutline(std::string_view text);

// Apparent size text of the deep-sky details ("8.0x4.0'", "16.2'", "30\"").
DeepSkyShape ParseDeepSkySize(std::string_view text);

// B-V of a spectral class ("K2III", "B8", "M"); NaN when it has no class
// letter of O, B, A, F, G, K, M.
double BvOfSpectralClass(std::string_view spectral);

// The colour of a star of a B-V: the temperature of F. J. Ballesteros,
// EPL 97 (2012) 34008, eq. 14, then a black body's tint. NaN gives white.
Colour StarColourOfBv(double bv);

}  // namespace cv
