/*
 * Computes and draws the horizon circle, the zenith mark and the celestial pole marks.
 * RefreshHorizon fills a HorizonState with sky codes only when its stale flags are set and the
 * matching feature is shown. DrawHorizon and DrawZenith then read that state, so the refresh must
 * run before drawing whenever the state is stale. The pole marks need no stored state.
 */
#include "chart/layer_horizon.h"

#include "chart/projection.h"
#include "settings/engine_options.h"

namespace cv {

// Each part is computed only while it is shown, and its stale flag stays set while it is hidden,
// so the work waits until the part is turned on. The return value tells the caller whether
// anything was recomputed.
bool RefreshHorizon(HorizonState& h, const Settings& s, const DateTime& ut) {
  bool computed = false;
  if (h.horizonStale && s.showLines && s.lineHorizon) {
    HorizonCircle(ut, s, h.ra, h.dec);
    h.horizonStale = false;
    computed = true;
  }
  if (h.zenithStale && s.showLines && s.pointZenith) {
    // The zenith is altitude 90 (at azimuth 0) converted to equatorial coordinates for the given
    // time and observer.
    const EquatorialCoords z =
        HorizontalToEquatorial(0.0, 90.0, ut, s.latitude, s.longitude, HorizonOptionsFrom(s));
    h.zenithRa = RaCodeNearest(z.ra);
    h.zenithDec = DecCodeNearest(z.dec);
    h.zenithStale = false;
    computed = true;
  }
  return computed;
}

// This draws a plus-shaped cross of two strokes centred on (x, y), used for both the zenith and
// the pole marks.
void DrawCrossMark(Canvas& canvas, int x, int y) {
  canvas.MoveTo(x, y - 5);
  canvas.LineTo(x, y + 6);
  canvas.MoveTo(x - 5, y);
  canvas.LineTo(x + 6, y);
}

void DrawHorizon(const LayerContext& c, const HorizonState& h) {
  const Settings& s = c.settings;
  if (!s.showLines || !s.lineHorizon) return;
  static constexpr const char* kCompass[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  const bool labels = s.showLabels && s.labelHorizon;
  c.canvas.SelectPen(c.colours.PenOf(kColHorizonLine));
  c.canvas.SetTextColour(c.colours.ColourOf(kColHorizonLabels));
  c.canvas.SetTextAlign(kTaCenter | kTaBottom);
  // Segment k joins circle points k and k + 1, so the circle arrays must hold 73 entries (indices
  // 0..72).
  for (int k = 0; k < 72; ++k) {
    const std::int32_t d1 = h.dec[k], d2 = h.dec[k + 1];
    // Polar views need both ends of a segment in the view's hemisphere, not just one.
    if (c.view.mode == ProjectionMode::kNorthPolar && !(d1 > 0 && d2 > 0)) continue;
    if (c.view.mode == ProjectionMode::kSouthPolar && !(d1 < 0 && d2 < 0)) continue;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const bool v1 = ProjectPoint(c.view, h.ra[k], d1, x1, y1);
    const bool v2 = ProjectPoint(c.view, h.ra[k + 1], d2, x2, y2);
    if (!v1 || !v2) continue;
    if (!c.InRect(x1, y1) && !c.InRect(x2, y2)) continue;
    c.canvas.MoveTo(x1, y1);
    c.canvas.LineTo(x2, y2);
    // Labels go at the start of every ninth segment, which is k = 0, 9, ..., 63 and so k / 9 =
    // 0..7 across the eight compass names. A label is drawn only when its segment was drawn.
    if (labels && k % 9 == 0) c.canvas.TextOut(x1, y1, kCompass[k / 9]);
  }
}

void DrawZenith(const LayerContext& c, const HorizonState& h) {
  const Settings& s = c.settings;
  if (!s.showLines || !s.pointZenith) return;
  int x = 0, y = 0;
  const bool visible = ProjectPoint(c.view, h.zenithRa, h.zenithDec, x, y);
  bool draw = false;
  // Polar views test only the hemisphere, equirectangular views only the chart rectangle, and
  // orthographic views need both a visible projection and a point in the rectangle.
  switch (c.view.mode) {
    case ProjectionMode::kNorthPolar: draw = h.zenithDec > 0; break;
    case ProjectionMode::kSouthPolar: draw = h.zenithDec < 0; break;
    case ProjectionMode::kEquirectangular: draw = c.InRect(x, y); break;
    case ProjectionMode::kOrthographic: draw = visible && c.InRect(x, y); break;
  }
  if (!draw) return;
  c.canvas.SelectPen(c.colours.PenOf(kColZenithPoint));
  DrawCrossMark(c.canvas, x, y);
  if (s.showLabels && s.labelHorizon) {
    c.canvas.SetTextColour(c.colours.ColourOf(kColHorizonLabels));
    c.canvas.SetTextAlign(kTaCenter | kTaBottom);
    c.canvas.TextOut(x, y - 4, "Z");
  }
}

void DrawCelestialPoles(const LayerContext& c) {
  const Settings& s = c.settings;
  if (!s.showLines || !s.pointPoles) return;
  std::int32_t poleDec = 0;
  switch (c.view.mode) {
    case ProjectionMode::kNorthPolar: poleDec = kDecCodeQuarter; break;
    case ProjectionMode::kSouthPolar: poleDec = -kDecCodeQuarter; break;
    case ProjectionMode::kOrthographic:
      // Orthographic views mark the pole on the side of the view centre; a centre at exactly dec 0
      // picks the south pole.
      poleDec = c.view.centreDec <= 0 ? -kDecCodeQuarter : kDecCodeQuarter;
      break;
    case ProjectionMode::kEquirectangular: return;
  }
  int x = 0, y = 0;
  // The pole is projected at RA 0 and marked only when that projection succeeds; there is no
  // chart-rectangle test.
  if (!ProjectPoint(c.view, 0, poleDec, x, y)) return;
  c.canvas.SelectPen(c.colours.PenOf(kColCelestialPoles));
  DrawCrossMark(c.canvas, x, y);
}

}  // namespace cv
