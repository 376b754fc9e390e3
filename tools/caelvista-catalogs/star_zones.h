// Filling the 42 SAO zones (chart/sao_zones.h holds their boxes and counts)
// from a list of stars: which zone a position belongs to, and which stars a
// zone keeps.
#pragma once

#include <cstdint>
#include <vector>

#include "catalog/catalog_records.h"
#include "catalog/detail_records.h"

namespace cvbuild {

// The zone (1..42) whose box holds a position given in codes. Each box is
// taken half-open, [from, to) in right ascension and in declination, except
// that the north pole (+32760) belongs to zone 27; so each valid position
// lies in exactly one zone. 0 for a position outside every box (RA code
// 65520 and above, declination beyond the poles).
int SaoZoneOf(cv::RaCode ra, cv::DecCode dec);
// True when the position lies in zone's box by the same rule.
bool SaoZoneHolds(int zone, cv::RaCode ra, cv::DecCode dec);

// A star offered to the zones.
struct SaoCandidate {
  cv::SaoStarRecord record;   // position and magnitude code as they will be written
  int vMilli = 0;             // V magnitude, millimagnitudes: the order of preference
  std::uint32_t order = 0;    // source order; breaks ties so the result is deterministic
  cv::SaoStarDetail detail;   // SAO number and spectral type
};

struct SaoZoneFill {
  std::vector<SaoCandidate> stars;  // exactly the zone's count: real stars brightest first, then padding
  int realCount = 0;                // stars taken from the source
  int offered = 0;                  // source stars that lie in the zone's box
  int faintestMilli = 0;            // V of the faintest star kept, millimag (0 when none)
};

// Puts every candidate into its zone and keeps each zone's brightest (smallest
// vMilli, then smallest order) up to the zone's count; a zone that runs short
// is padded with SaoPaddingRecord. Returns the 42 zones, zone 1 first.
std::vector<SaoZoneFill> FillSaoZones(std::vector<SaoCandidate> candidates);

// The record that pads zone z: never drawn (magnitude code 255), at the
// lower corner of the zone's box, SAO number 0, no spectral type.
SaoCandidate SaoPaddingRecord(int zone);

}  // namespace cvbuild
