// Loading the drawing catalogues that stay resident: bright stars, deep-sky
// objects, constellation figures, constellation boundaries and text labels.
// Each loader reads exactly the catalogue's record count from the start of its
// file in the data folder (`folder`, "." when empty). A shorter file, or one
// that cannot be opened or read, fails and leaves `out` untouched; a longer
// file is accepted and its extra bytes are ignored. Contents are not checked:
// every field value decodes, and consumers take any value safely.
// The loaders show no messages; start-up reports the failure.
#pragma once

#include <string>
#include <vector>

#include "catalog/catalog_records.h"

namespace cv {

// The five resident catalogues, loaded once at start-up, never modified.
struct DrawingCatalogues {
  std::vector<BrightStarRecord> brightStars;   // kBrightStarCount
  std::vector<DeepSkyRecord> deepSkyObjects;   // kDeepSkyCount
  std::vector<FigureVertex> figures;           // kFigureVertexCount
  std::vector<BoundarySegment> boundaries;     // kBoundarySegmentCount
  std::vector<LabelRecord> labels;             // kLabelCount
};

bool LoadBrightStars(const std::string& folder, std::vector<BrightStarRecord>& out);
bool LoadDeepSkyObjects(const std::string& folder, std::vector<DeepSkyRecord>& out);
bool LoadConstellationFigures(const std::string& folder, std::vector<FigureVertex>& out);
bool LoadBoundaries(const std::string& folder, std::vector<BoundarySegment>& out);
bool LoadLabels(const std::string& folder, std::vector<LabelRecord>& out);

// All five in the order start-up loads them. Returns nullptr when every file
// loaded, else the name of the first file that failed (the later ones are not
// tried, as start-up stops at the first missing file).
const char* LoadDrawingCatalogues(const std::string& folder, DrawingCatalogues& out);

}  // namespace cv
