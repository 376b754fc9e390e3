// Constellation boundary builder: BOUNDS.CVA, independent straight segments
// (8 bytes: RaCode, DecCode of both ends), from kstars-data's cbounds.dat
// (":Name" starts a constellation, then "raHours decDeg [flag]" points of its
// closed outline, densely interpolated).
//
// Every boundary is shared by two outlines; the builder merges the points of
// all outlines into one graph, keeps each edge once, leaves out the cuts to
// the celestial poles that close the two polar outlines, and chains the edges
// into boundary paths between the points where three or more boundaries meet.
// Each path starts as one chord (a closed path as three); then the chord
// whose source points stray farthest from the great circle through its ends
// is split at the farthest point, again and again, until the file's segment
// count is reached. The constant-declination edges, which curve on the
// sphere, so get the pieces they need to curve in the projections, while the
// hour-circle edges stay single. Only when the source holds fewer points
// than segments is the rest zero-length padding.
//
// The outline epoch is checked: the source's constant-declination edges are
// those of the B1875.0 boundary definition, so they lie on one declination
// in the frame of the file's epoch only when the file is B1875.0. A B1875.0
// file is precessed to J2000.0; a J2000.0 file is used as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/catalog_records.h"
#include "sky_common.h"

namespace cvbuild {

struct BoundaryOutline {
  std::string constellation;
  std::vector<std::pair<double, double>> points;  // (RA hours, Dec degrees)
};

// Reads cbounds.dat. Fails on a missing file, a malformed line, a point
// before the first name or an outline of fewer than 3 points.
bool ReadBoundaryOutlines(const std::string& path, std::vector<BoundaryOutline>& outlines,
                          std::string& error);

// Which epoch the outlines are referred to, judged from their
// constant-declination edges: true for B1875.0, false for J2000.0. The two
// spreads (degrees of declination change summed over those edges, in the
// file's frame and after precession of the file's frame as J2000.0 to
// B1875.0) are returned for the report.
bool OutlinesAreB1875(const std::vector<BoundaryOutline>& outlines, double& spreadAsGiven,
                      double& spreadPrecessed);

// Precesses every point from B1875.0 to J2000.0.
void PrecessOutlinesToJ2000(std::vector<BoundaryOutline>& outlines);

struct BoundaryLayout {
  std::vector<cv::BoundarySegment> records;  // exactly the requested count
  int uniqueEdges = 0;       // source edges after merging the shared ones
  int poleCuts = 0;          // edges to a pole left out
  int paths = 0;             // boundary paths between junctions
  int segments = 0;          // real segments written
  int padded = 0;            // zero-length records
  double worstDeviationArcmin = 0.0;  // largest distance of a source point from its segment
};

// Builds `count` segments from J2000 outlines. Fails when there are more
// boundary paths than segments.
bool LayOutBoundaries(const std::vector<BoundaryOutline>& outlines, std::size_t count,
                      BoundaryLayout& layout, std::string& error);

// Writes BOUNDS.CVA.
bool WriteBoundaryFile(const std::string& outDir, const BoundaryLayout& layout, std::string& error);

}  // namespace cvbuild
