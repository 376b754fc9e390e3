// Constellation figures (polylines of CONS.CVA) and constellation boundaries
// (segments of BOUNDS.CVA).
#pragma once

#include <span>

#include "catalog/catalog_records.h"
#include "chart/layer_context.h"
#include "chart/projection.h"

namespace cv {

// With showLines and lineConstellations, in the "Constellation Lines" pen.
// A pen-up record starts a new polyline; vertices of the far hemisphere of a
// polar chart, or outside the box's declinations in an orthographic one, are
// passed over without breaking the line; a vertex behind the sphere does
// break it.
void DrawConstellationFigures(const LayerContext& c, std::span<const FigureVertex> figures);

// The walk over the figures that the screen and the printed page share: a
// pen-up record starts a new polyline; a vertex for which `skip` answers true
// is passed over without breaking the line; every other vertex is projected
// (a hidden one leaves x and y as they were) and `segment(x1, y1, visible1,
// x2, y2, visible2)` gets each pair of consecutive vertices of a polyline.
template <class Skip, class Segment>
void WalkConstellationFigures(std::span<const FigureVertex> figures, const ChartView& view,
                              Skip skip, Segment segment) {
  bool penUp = true;
  int prevX = 0, prevY = 0;
  bool prevVisible = false;
  int x = 0, y = 0;
  for (const FigureVertex& v : figures) {
    if (IsPenUp(v)) {
      penUp = true;
      continue;
    }
    if (skip(v)) continue;
    const bool visible = ProjectPoint(view, v.ra, v.dec, x, y);
    if (penUp) penUp = false;
    else segment(prevX, prevY, prevVisible, x, y, visible);
    prevX = x;
    prevY = y;
    prevVisible = visible;
  }
}

// With showLines and lineBoundaries, in the "Const. Boundary Lines" pen.
void DrawConstellationBoundaries(const LayerContext& c,
                                 std::span<const BoundarySegment> boundaries);

}  // namespace cv
