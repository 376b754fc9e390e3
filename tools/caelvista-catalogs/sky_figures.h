// Constellation figure builder: CONS.CVA, one sequence of 4-byte vertices
// (RaCode, DecCode) in which RA 65535 lifts the pen, from the western
// figures of kstars-data's clines.dat ("M hd" starts a line at the star of
// that Henry Draper number, "D hd" draws on to the next star). Star
// positions come from the Bright Star Catalogue (J2000).
//
// Each polyline is written as a pen-up and its vertices; unused records at
// the end are pen-ups. When the figures need more records than the file
// holds, polylines that start where the previous one ended are joined first
// (saving the pen-up and the repeated vertex); only if that is not enough are
// whole polylines dropped from the end, and the report says which.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "catalog/catalog_records.h"

namespace cvbuild {

// One polyline of star numbers (Henry Draper), with the constellation comment
// that preceded it in the source ("" when none).
struct FigurePolyline {
  std::string constellation;
  std::vector<int> stars;
};

// Reads the section "C <culture>" of clines.dat. Fails when the file or the
// section is missing, on a malformed line, or on a "D" before any "M".
bool ReadFigureLines(const std::string& path, const std::string& culture,
                     std::vector<FigurePolyline>& polylines, std::string& error);

struct FigureLayout {
  std::vector<cv::FigureVertex> records;   // exactly the requested count
  int polylines = 0;                        // polylines written
  int joined = 0;                           // polylines joined to the previous one
  int used = 0;                             // records holding figures (the rest is padding)
  std::vector<std::string> dropped;         // "Ori: 3 lines" for each dropped polyline
};

// Lays out the polylines in `capacity` records; positions of the stars by
// number: (RA hours, Dec degrees). Fails when a star has no position.
bool LayOutFigures(const std::vector<FigurePolyline>& polylines,
                   const std::map<int, std::pair<double, double>>& positions, std::size_t capacity,
                   FigureLayout& layout, std::string& error);

// Writes CONS.CVA.
bool WriteFigureFile(const std::string& outDir, const FigureLayout& layout, std::string& error);

}  // namespace cvbuild
