/*
 * Draws constellation figures and boundaries in the classic renderer. Each function selects its
 * pen and filters points by the projection mode and the view box. It then projects both ends and
 * passes them, with their visibility flags, to DrawSegment, which handles segments with only one
 * visible end.
 */
#include "chart/layer_lines.h"

#include "chart/projection.h"

namespace cv {

void DrawConstellationFigures(const LayerContext& c, std::span<const FigureVertex> figures) {
  if (!c.settings.showLines || !c.settings.lineConstellations) return;
  c.canvas.SelectPen(c.colours.PenOf(kColConstellationLines));
  const ProjectionMode mode = c.view.mode;
  // Vertices for which this returns true are passed over by WalkConstellationFigures without
  // ending the polyline. Declination 0 is kept in both polar modes.
  const auto skip = [&](const FigureVertex& v) {
    if (mode == ProjectionMode::kNorthPolar && v.dec < 0) return true;
    if (mode == ProjectionMode::kSouthPolar && v.dec > 0) return true;
    return mode == ProjectionMode::kOrthographic &&
           (v.dec < c.box.decBottom || v.dec > c.box.decTop);
  };
  WalkConstellationFigures(figures, c.view, skip,
                           [&](int x1, int y1, bool v1, int x2, int y2, bool v2) {
                             DrawSegment(c, x1, y1, v1, x2, y2, v2);
                           });
}

void DrawConstellationBoundaries(const LayerContext& c,
                                 std::span<const BoundarySegment> boundaries) {
  if (!c.settings.showLines || !c.settings.lineBoundaries) return;
  c.canvas.SelectPen(c.colours.PenOf(kColBoundaryLines));
  const ViewBox& b = c.box;
  const ProjectionMode mode = c.view.mode;
  auto decIn = [&](std::int32_t dec) { return dec >= b.decBottom && dec <= b.decTop; };
  // An end passes when its declination is inside the box and its RA is inside the box's RA window.
  // For an equirectangular view whose window is not limited, the window crosses RA 0: it keeps RA
  // at or below raEast, or at or above raWest.
  auto endPasses = [&](std::int32_t ra, std::int32_t dec) {
    if (!decIn(dec)) return false;
    if (mode == ProjectionMode::kEquirectangular) {
      if (b.raLimited) return ra >= b.raWest && ra <= b.raEast;
      return ra <= b.raEast || ra >= b.raWest;
    }
    if (b.raLimited) return ra >= b.raWest && ra <= b.raEast;
    return true;
  };
  for (const BoundarySegment& s : boundaries) {
    // Orthographic charts need both ends inside the declination band. The other modes draw a
    // segment as soon as either end passes, so segments crossing the box edge still reach it.
    if (mode == ProjectionMode::kOrthographic) {
      if (!decIn(s.dec1) || !decIn(s.dec2)) continue;
    } else if (!endPasses(s.ra1, s.dec1) && !endPasses(s.ra2, s.dec2)) {
      continue;
    }
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const bool v1 = ProjectPoint(c.view, s.ra1, s.dec1, x1, y1);
    const bool v2 = ProjectPoint(c.view, s.ra2, s.dec2, x2, y2);
    DrawSegment(c, x1, y1, v1, x2, y2, v2);
  }
}

}  // namespace cv
