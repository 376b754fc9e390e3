// Constellation figures (polylines of CONS.CVA) and constellation boundaries
// (segments of BOUNDS.CVA).
#pragma once

#include <span>

#include "catalog/catalog_records.h"
#include "chart/layer_context.h"

namespace cv {

// With showLines and lineConstellations, in the "Constellation Lines" pen.
// A pen-up record starts a new polyline; vertices of the far hemisphere of a
// polar chart, or outside the box's declinations in an orthographic one, are
// passed over without breaking the line; a vertex behind the sphere does
// break it.
void DrawConstellationFigures(const LayerContext& c, std::span<const FigureVertex> figures);

// With showLines and lineBoundaries, in the "Const. Boundary Lines" pen.
void DrawConstellationBoundaries(const LayerContext& c,
                                 std::span<const BoundarySegment> boundaries);

}  // namespace cv
