/*
 * Draws the ecliptic as a polyline through 73 precomputed points and labels its four cardinal
 * points. Both the line and the labels use EclipticPointPasses, which combines a per-projection
 * filter with the projection itself. The shared point table is built once on first use and reused
 * for every draw.
 */
#include "chart/layer_ecliptic.h"

#include "astro/coordinates.h"
#include "chart/projection.h"

namespace cv {
namespace {

// Longitudes run from 0 to 360 in 5-degree steps, so entry 72 repeats entry 0 and closes the loop.
EclipticPoints BuildEclipticPoints() {
  EclipticPoints p;
  for (int k = 0; k <= 72; ++k) {
    const EquatorialCoords eq = EclipticToEquatorialFixed(5.0 * k, 0.0);
    p.ra[k] = RaCodeNearest(eq.ra);
    p.dec[k] = DecCodeNearest(eq.dec);
  }
  return p;
}

}  // namespace

const EclipticPoints& SharedEclipticPoints() {
  // This is a function-local static, so the table is built on the first call and then returned by
  // reference for the life of the program.
  static const EclipticPoints points = BuildEclipticPoints();
  return points;
}

bool EclipticPointPasses(const LayerContext& c, std::int32_t ra, std::int32_t dec, int& x, int& y) {
  switch (c.view.mode) {
    case ProjectionMode::kEquirectangular:
      if (!PassesWideRaWindow(c.box, ra)) return false;
      break;
    case ProjectionMode::kNorthPolar:
    case ProjectionMode::kSouthPolar:
      if (!PassesHemisphere(c.view.mode, dec)) return false;
      break;
    case ProjectionMode::kOrthographic:
      if (dec < c.box.decBottom || dec > c.box.decTop) return false;
      break;
  }
  // Every mode that passes its filter still has to project successfully. Equirectangular views
  // test only the RA window and never the declination.
  return ProjectPoint(c.view, ra, dec, x, y);
}

void DrawEcliptic(const LayerContext& c) {
  if (!c.settings.showLines || !c.settings.lineEcliptic) return;
  c.canvas.SelectPen(c.colours.PenOf(kColEclipticLine));
  DrawEclipticPolyline(c.canvas, [&](std::int32_t ra, std::int32_t dec, int& x, int& y) {
    return EclipticPointPasses(c, ra, dec, x, y);
  });
}

void DrawEclipticLabels(const LayerContext& c) {
  const Settings& s = c.settings;
  if (!s.showLabels || !s.labelEcliptic || !s.showLines || !s.lineEcliptic) return;
  struct Point {
    std::int32_t ra, dec;
    const char* text;
  };
  // The solstice declinations are 23.5 x 364 = 8554 in dec code units. The labels are drawn
  // wherever their point passes the filter, with no chart-rectangle test.
  static constexpr Point kPoints[] = {{0, 0, "VE"},
                                      {RaCodeOfWholeHours(6), 8554, "SS"},
                                      {RaCodeOfWholeHours(12), 0, "AE"},
                                      {RaCodeOfWholeHours(18), -8554, "WS"}};
  c.canvas.SetTextColour(c.colours.ColourOf(kColEclipticLabels));
  c.canvas.SetTextAlign(kTaCenter | kTaBottom);
  for (const Point& pt : kPoints) {
    int x = 0, y = 0;
    if (EclipticPointPasses(c, pt.ra, pt.dec, x, y)) c.canvas.TextOut(x, y, pt.text);
  }
}

}  // namespace cv
