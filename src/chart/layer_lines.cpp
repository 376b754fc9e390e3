#include "chart/layer_lines.h"

#include "chart/projection.h"

namespace cv {

void DrawConstellationFigures(const LayerContext& c, std::span<const FigureVertex> figures) {
  if (!c.settings.showLines || !c.settings.lineConstellations) return;
  c.canvas.SelectPen(c.colours.PenOf(kColConstellationLines));
  const ProjectionMode mode = c.view.mode;
  bool penUp = true;
  int prevX = 0, prevY = 0;
  bool prevVisible = false;
  int x = 0, y = 0;  // kept between projections, as a hidden point leaves them
  for (const FigureVertex& v : figures) {
    if (IsPenUp(v)) {
      penUp = true;
      continue;
    }
    if (mode == ProjectionMode::kNorthPolar && v.dec < 0) continue;
    if (mode == ProjectionMode::kSouthPolar && v.dec > 0) continue;
    if (mode == ProjectionMode::kOrthographic && (v.dec < c.box.decBottom || v.dec > c.box.decTop))
      continue;
    const bool visible = ProjectPoint(c.view, v.ra, v.dec, x, y);
    if (penUp) penUp = false;
    else DrawSegment(c, prevX, prevY, prevVisible, x, y, visible);
    prevX = x;
    prevY = y;
    prevVisible = visible;
  }
}

void DrawConstellationBoundaries(const LayerContext& c,
                                 std::span<const BoundarySegment> boundaries) {
  if (!c.settings.showLines || !c.settings.lineBoundaries) return;
  c.canvas.SelectPen(c.colours.PenOf(kColBoundaryLines));
  const ViewBox& b = c.box;
  const ProjectionMode mode = c.view.mode;
  auto decIn = [&](std::int32_t dec) { return dec >= b.decBottom && dec <= b.decTop; };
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
