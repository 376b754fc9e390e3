/*
 * Draws up to three telescope field marks centred on the projected chart centre. For each enabled
 * mark, a point half the mark's height from the centre, toward the equator, gives the pixel
 * half-height. A point half its width away in RA gives the half-width. The mark is then drawn as
 * an ellipse (the two circles) or a rectangle.
 */
#include "chart/layer_telescope.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/projection.h"

namespace cv {
namespace {

// The distance is doubled, rounded and later halved by integer division. Example: 10.4 pixels
// becomes 21, then 10.
std::int32_t DoubledDistance(int x1, int y1, int x2, int y2) {
  const double dx = static_cast<double>(x1) - x2, dy = static_cast<double>(y1) - y2;
  return NearestInt(2.0 * std::sqrt(dx * dx + dy * dy));
}

// Non-finite sizes become 0 and others are bounded to plus or minus a million degrees, so the
// later arithmetic stays finite.
double Finite(double v) { return std::isfinite(v) ? std::clamp(v, -1.0e6, 1.0e6) : 0.0; }

}  // namespace

void DrawTelescopeFieldMarks(const LayerContext& c) {
  const Settings& s = c.settings;
  const ChartView& v = c.view;
  const double alpha0 = HoursFromRaCode(v.centreRa);
  const double delta0 = DegreesFromDecCode(v.centreDec);
  for (int mark = 0; mark < 3; ++mark) {
    double vertical, horizontal;
    if (mark == 0) {
      if (!s.fovCircle1On) continue;
      vertical = horizontal = Finite(s.fovCircle1);
    } else if (mark == 1) {
      if (!s.fovCircle2On) continue;
      vertical = horizontal = Finite(s.fovCircle2);
    } else {
      if (!s.fovRectOn) continue;
      vertical = Finite(s.fovRectHeight);
      horizontal = Finite(s.fovRectWidth);
    }
    // The edge point is taken toward the equator. Example: a centre at +40 degrees with a 2-degree
    // mark gives an edge at +39.
    const std::int32_t decEdge =
        DecCodeNearest(delta0 > 0 ? delta0 - vertical / 2 : delta0 + vertical / 2);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
    // Orthographic marks use the height for the width; if the edge point is behind the sphere, the
    // mark is skipped.
    if (v.mode == ProjectionMode::kOrthographic) {
      if (!ProjectPoint(v, v.centreRa, decEdge, x1, y1)) continue;
      x2 = x1;
      y2 = y1;
    } else {
      ProjectPoint(v, v.centreRa, decEdge, x1, y1);
      if (std::fabs(delta0) < 75) {
        // Half the width in degrees on the sky, divided by cos(dec) and by 15 degrees per hour.
        // Example: a 2-degree width at dec 60 shifts by 2 / 0.5 / 30 = 0.133 hours.
        double hours = alpha0 + (horizontal / std::cos(delta0 * std::numbers::pi / 180.0)) / 30.0;
        if (std::fabs(hours) > 24) hours = std::fmod(hours, 24.0);
        ProjectPoint(v, RaCodeNearest(hours), v.centreDec, x2, y2);
      } else {
        x2 = x1;
        y2 = y1;
      }
    }
    if (!ProjectPoint(v, v.centreRa, v.centreDec, x, y)) continue;
    const int m = DoubledDistance(x, y, x1, y1) / 2;
    const int d = DoubledDistance(x, y, x2, y2) / 2;
    // Only the half-height is tested, so a mark with a tiny width can still be drawn.
    if (m <= 4) continue;
    c.canvas.SelectPen(c.colours.PenOf(kColTelescopeField));
    c.canvas.SelectBrush(kHollowBrush);
    if (mark < 2) {
      // The right and bottom bounds get one extra pixel.
      c.canvas.Ellipse(x - d, y - m, x + d + 1, y + m + 1);
    } else {
      c.canvas.MoveTo(x - d, y - m);
      c.canvas.LineTo(x - d, y + m);
      c.canvas.LineTo(x + d, y + m);
      c.canvas.LineTo(x + d, y - m);
      c.canvas.LineTo(x - d, y - m);
    }
  }
}

}  // namespace cv
