/*
 * Draws the Sun, the Moon, the planets and the enabled comet and asteroid entries from a
 * BodyPositionCache onto the canvas of a LayerContext. Each body is rounded to sky codes, culled
 * per projection by BodyPasses, projected, drawn as a pixel pattern, symbol or disc, optionally
 * labelled, and entered in the drawn-object table. The Moon's shading is built in a fixed order.
 * DrawMoonDisc paints the lit disc, draws a black outline and a black terminator arc with
 * DrawTerminator, flood-fills the dark side up to that black border, and then repaints the outline
 * in the Moon's pen.
 */
#include "chart/layer_bodies.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <span>

#include "chart/projection.h"
#include "common/sky_codes.h"

namespace cv {
namespace {

// A pixel offset from a symbol's anchor point; each drawing loop adds dx and dy to the projected x
// and y.
struct Offset {
  int dx, dy;
};

// The offsets cover a rounded 4 x 4 blob spanning dx -1..2 and dy -1..2, so the anchor pixel is
// not at its exact middle.
constexpr Offset kPointPattern[] = {{0, 0},  {-1, 0}, {1, 0},  {2, 0}, {0, 1},  {-1, 1},
                                    {1, 1},  {2, 1},  {0, -1}, {1, -1}, {0, 2}, {1, 2}};

constexpr Offset kMercury[] = {
    {-1, 0}, {0, 0},   {1, 0},  {0, 1},   {0, 2},  {-3, 3},  {-2, 3}, {-1, 3},
    {0, 3},  {1, 3},   {2, 3},  {3, 3},   {0, 4},  {0, 5},   {-2, -1}, {2, -1},
    {-3, -2}, {3, -2}, {-3, -3}, {3, -3}, {-3, -4}, {3, -4}, {-2, -5}, {2, -5},
    {-1, -6}, {0, -6}, {1, -6}, {-2, -7}, {2, -7}, {-2, -8}, {2, -8}};
constexpr Offset kVenus[] = {
    {-1, 0}, {0, 0},   {1, 0},  {0, 1},   {0, 2},  {-3, 3},  {-2, 3}, {-1, 3},
    {0, 3},  {1, 3},   {2, 3},  {3, 3},   {0, 4},  {0, 5},   {0, 6},  {-2, -1},
    {2, -1}, {-3, -2}, {3, -2}, {-3, -3}, {3, -3}, {-3, -4}, {3, -4}, {-2, -5},
    {2, -5}, {-1, -6}, {0, -6}, {1, -6}};
constexpr Offset kMars[] = {
    {-3, 0}, {3, 0},  {-3, 1}, {3, 1},   {-2, 2}, {2, 2},   {-1, 3}, {0, 3},  {1, 3},
    {-3, -1}, {3, -1}, {-2, -2}, {2, -2}, {-1, -3}, {0, -3}, {1, -3}, {2, -4}, {4, -4},
    {3, -5}, {4, -5}, {2, -6}, {3, -6},  {4, -6}, {4, -3},  {1, -6}};
constexpr Offset kJupiter[] = {
    {-3, 0}, {2, 0},  {-3, 1}, {2, 1},   {-3, 2}, {-2, 2},  {-1, 2}, {0, 2},
    {1, 2},  {2, 2},  {3, 2},  {2, 3},   {2, 4},  {-2, -1}, {2, -1}, {-1, -2},
    {2, -2}, {-4, -3}, {-1, -3}, {2, -3}, {-3, -4}, {-2, -4}, {3, -4}};
constexpr Offset kSaturn[] = {
    {-3, 0}, {-1, 0}, {0, 0},  {1, 0},  {-3, 1}, {-1, 1},  {1, 1},   {-3, 2},
    {-2, 2}, {1, 2},  {-3, 3}, {1, 3},  {-3, 4}, {1, 4},   {3, 4},   {2, 5},
    {-3, -1}, {-3, -2}, {-3, -3}, {-4, -4}, {-3, -4}, {-2, -4}};
constexpr Offset kUranus[] = {
    {-3, 0}, {3, 0},  {-3, 1}, {3, 1},   {-2, 2}, {2, 2},   {-1, 3},  {0, 3},
    {1, 3},  {-3, -1}, {3, -1}, {-2, -2}, {2, -2}, {-1, -3}, {0, -3}, {1, -3},
    {0, -4}, {-3, -5}, {0, -5}, {3, -5},  {-2, -6}, {0, -6}, {2, -6}, {-1, -7},
    {0, -7}, {1, -7}, {0, -8}, {0, 0}};
constexpr Offset kNeptune[] = {
    {-1, 0}, {0, 0},   {1, 0},  {0, 1},   {0, 2},  {-3, 3},  {-2, 3},  {-1, 3},
    {0, 3},  {1, 3},   {2, 3},  {3, 3},   {0, 4},  {0, 5},   {0, 6},   {-2, -1},
    {0, -1}, {2, -1},  {-3, -2}, {0, -2}, {3, -2}, {-3, -3}, {0, -3},  {3, -3},
    {-3, -4}, {0, -4}, {3, -4}, {-3, -5}, {0, -5}, {3, -5}};
constexpr Offset kPluto[] = {
    {-3, 0}, {2, 0},   {-3, 1}, {-2, 1},  {-1, 1}, {0, 1},   {1, 1},   {-3, 2},
    {-3, 3}, {-3, 4},  {-2, 4}, {-1, 4},  {0, 4},  {1, 4},   {2, 4},   {3, 4},
    {-3, -1}, {3, -1}, {-3, -2}, {3, -2}, {-3, -3}, {3, -3}, {-3, -4}, {2, -4},
    {-3, -5}, {-2, -5}, {-1, -5}, {0, -5}, {1, -5}};

// This is indexed by planet number in the listed order. DrawPlanetSymbol rejects any number
// outside 0..7 before indexing, because the array holds exactly eight spans.
constexpr std::span<const Offset> kPlanetSymbols[] = {kMercury, kVenus,  kMars,    kJupiter,
                                                      kSaturn,  kUranus, kNeptune, kPluto};

// Euclidean pixel distance, doubled and rounded: nearest(2 x |a - b|).
std::int32_t DoubledDistance(int x1, int y1, int x2, int y2) {
  // Doubling before rounding keeps half a pixel of precision for callers that halve the result.
  // For example, a distance of 7.3 pixels gives 15, which halves to a radius of 7. The full value
  // 15 serves as the disc height that DrawMoonDisc tests.
  const double dx = static_cast<double>(x1) - x2, dy = static_cast<double>(y1) - y2;
  return NearestInt(2.0 * std::sqrt(dx * dx + dy * dy));
}

}  // namespace

// A value that is not finite yields 0. fmod keeps the sign of its input, so 25.5 becomes 1.5 and
// -30 becomes -6, while anything already within 24 hours in magnitude is returned unchanged.
double ReduceHours(double hours) {
  if (!std::isfinite(hours)) return 0;
  if (std::fabs(hours) > 24) hours = std::fmod(hours, 24.0);
  return hours;
}

bool BodyPasses(const LayerContext& c, std::int32_t ra, std::int32_t dec) {
  switch (c.view.mode) {
    case ProjectionMode::kEquirectangular: return PassesWideRaWindow(c.box, ra);
    case ProjectionMode::kNorthPolar: return dec > 0;
    case ProjectionMode::kSouthPolar: return dec < 0;
    case ProjectionMode::kOrthographic: {
      // Orthographic bodies need a declination inside the box and a successful projection; the
      // projected x and y are discarded here, because callers project again.
      if (dec < c.box.decBottom || dec > c.box.decTop) return false;
      int x = 0, y = 0;
      return ProjectPoint(c.view, ra, dec, x, y);
    }
  }
  // This is reached only for a mode value outside the four handled cases, and such a body is
  // rejected.
  return false;
}

void DrawPointPattern(Canvas& canvas, int x, int y, Colour colour) {
  for (const Offset& o : kPointPattern) canvas.SetPixel(x + o.dx, y + o.dy, colour);
}

void DrawPlanetSymbol(Canvas& canvas, int planet, int x, int y, Colour colour) {
  if (planet < 0 || planet >= 8) return;
  for (const Offset& o : kPlanetSymbols[planet]) canvas.SetPixel(x + o.dx, y + o.dy, colour);
}

Terminator DrawTerminator(Canvas& canvas, int x, int y, int w, int h, double phaseAngle, bool flipHorizontal) {
  // The angle is normalised into [0, 360): -30 becomes 330, and NaN or infinity becomes 0.
  double a = std::isfinite(phaseAngle) ? std::fmod(phaseAngle, 360.0) : 0.0;
  if (a < 0) a += 360.0;
  const int s = flipHorizontal ? -1 : 1;
  // The terminator ellipse's half-width shrinks with |cos a|. With w = 10, a = 60 gives tw = 5, a
  // = 90 gives 0, and a = 0 or 180 gives the full 10.
  const int tw = NearestInt(w * std::fabs(std::cos(a * std::numbers::pi / 180.0)));
  const bool waxing = a <= 180;
  const int shift = waxing ? -s : s;
  // The offset and the drawn half both depend on the angle. shift moves the ellipse one pixel to
  // the -s side while waxing (a <= 180) and to the +s side otherwise. towards picks the right half
  // (for s = 1) when a is in [0, 90] or (180, 270], and the left half otherwise.
  const int towards = (a <= 90 || (a > 180 && a <= 270)) ? s : -s;
  const int cx = x + shift;
  // The arc's end points sit one pixel above and below the disc, so the black terminator runs
  // across the full outline and closes off the dark region for the later flood fill.
  const int top = y - h - 1, bottom = y + h + 1;
  // Counterclockwise on the screen from the bottom to the top is the right
  // half; from the top to the bottom the left half.
  const bool arcDrawn =
      towards > 0 ? canvas.Arc(cx - tw, top, cx + tw + 1, bottom + 1, cx, bottom, cx, top)
                  : canvas.Arc(cx - tw, top, cx + tw + 1, bottom + 1, cx, top, cx, bottom);
  // When the canvas reports that no arc was drawn, a vertical line one pixel beside the centre,
  // spanning the same height, stands in as the terminator.
  if (!arcDrawn) {
    const int lx = waxing ? x - s : x + s;
    canvas.MoveTo(lx, y + h + 1);
    canvas.LineTo(lx, y - h - 1);
  }
  return Terminator{a, tw};
}

void DrawMoonDisc(const LayerContext& c, int x, int y, int w, int h, int hd, double phaseAngle) {
  Canvas& canvas = c.canvas;
  canvas.SelectPen(c.colours.PenOf(kColMoon));
  canvas.SelectBrush(c.colours.BrushOf(kColMoon));
  canvas.Ellipse(x - w, y - h, x + w, y + h);
  // Discs whose doubled pixel height is under 20 stay as a plain lit ellipse, with no outline,
  // terminator or shading.
  if (hd < 20) return;
  const int s = c.settings.flipHorizontal ? -1 : 1;
  // The outline that bounds the shading.
  canvas.SelectPen(c.colours.blackPen);
  canvas.SelectBrush(kHollowBrush);
  canvas.Ellipse(x - w, y - h, x + w + 1, y + h + 1);
  const Terminator t = DrawTerminator(canvas, x, y, w, h, phaseAngle, c.settings.flipHorizontal != 0);
  const double a = t.angle;
  const int tw = t.halfWidth;
  // Fill the dark part from a seed inside it, bounded by black.
  int seedX;
  // The seed is placed on the dark side of the terminator. For example, with s = 1, w = 10 and a =
  // 120, tw is 5 and the seed is at x - 7. With a = 30 the seed is at x - 2.
  if (a <= 90) seedX = x - 2 * s;
  else if (a <= 180) seedX = x - (tw + 2) * s;
  else if (a <= 270) seedX = x + (tw + 2) * s;
  else seedX = x + 2 * s;
  // A seed at or beyond the half-width would lie outside the disc, so no fill is done. For
  // example, a = 180 gives tw = w and a seed at w + 2 from the centre.
  if (std::abs(seedX - x) < w) {
    canvas.SelectBrush(c.colours.blackBrush);
    canvas.FloodFill(seedX, y, kBlack);
  }
  // The lit-colour outline is redrawn over the black one, so the black outline only serves as the
  // fill boundary.
  canvas.SelectPen(c.colours.PenOf(kColMoon));
  canvas.SelectBrush(kHollowBrush);
  canvas.Ellipse(x - w, y - h, x + w, y + h);
}

void DrawSunAndMoon(const LayerContext& c, const BodyPositionCache& bodies) {
  const Settings& s = c.settings;
  if (!s.showSolarSystem) return;
  // Body 0 is the Sun and body 1 is the Moon. Each body has its own show flag and its own cache
  // entry, and either can be skipped independently.
  for (int body = 0; body < 2; ++body) {
    const bool isSun = body == 0;
    if (isSun ? !s.showSun : !s.showMoon) continue;
    const BodyPlace& p = isSun ? bodies.sun : bodies.moon;
    if (!p.valid) continue;
    const std::int32_t ra = RaCodeNearest(p.ra), dec = DecCodeNearest(p.dec);
    // The apparent diameter, in degrees, is clamped to 0..180; a diameter that is not finite
    // counts as 0, so the body is drawn as a point.
    const double size = std::isfinite(p.diameter) ? std::clamp(p.diameter, 0.0, 180.0) : 0.0;
    const std::int32_t decLow = DecCodeNearest(p.dec - size / 2);
    const double cosDec = std::cos(p.dec * std::numbers::pi / 180.0);
    // This is the RA of the disc's east edge: half the diameter, widened by 1/cos(dec) and turned
    // into hours at 15 degrees per hour. For example, 0.5 degrees at dec 0 gives 0.5 / 30, about
    // 0.0167 h, which is one minute of time.
    const double edgeHours = ReduceHours(p.ra + (cosDec > 1e-6 ? size / cosDec : 0.0) / 30.0);
    const std::int32_t raEdge = RaCodeNearest(edgeHours);
    // Culling happens before any drawing. The centre and two edge points are then projected so
    // that the disc's pixel size follows the projection's local scale.
    if (!BodyPasses(c, ra, dec)) continue;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
    const bool v1 = ProjectPoint(c.view, ra, decLow, x1, y1);
    const bool v2 = ProjectPoint(c.view, raEdge, dec, x2, y2);
    const bool vc = ProjectPoint(c.view, ra, dec, x, y);
    // In orthographic views the centre and both edge points must all be visible, and the centre
    // must lie inside the chart rectangle. Other views draw whatever projects.
    if (c.view.mode == ProjectionMode::kOrthographic && (!v1 || !v2 || !vc || !c.InRect(x, y)))
      continue;
    // hd is twice the centre-to-lower-edge distance, which is the disc's pixel height, and h is
    // its radius. The width comes from the east edge in the same way, so polar and other
    // projections can give an elliptical disc.
    const std::int32_t hd = DoubledDistance(x, y, x1, y1);
    const std::int32_t wd = DoubledDistance(x, y, x2, y2);
    int h = hd / 2;
    const int w = wd / 2;
    const ColourItem item = isSun ? kColSun : kColMoon;
    if (h < 5) {
      DrawPointPattern(c.canvas, x, y, c.colours.ColourOf(item));
      // A disc under 5 pixels in radius becomes the point pattern, and h is set to 3 so that the
      // label sits just above the pattern.
      h = 3;
    } else if (isSun) {
      c.canvas.SelectPen(c.colours.PenOf(kColSun));
      c.canvas.SelectBrush(c.colours.BrushOf(kColSun));
      c.canvas.Ellipse(x - w, y - h, x + w + 1, y + h + 1);
    } else {
      DrawMoonDisc(c, x, y, w, h, hd, p.phase);
    }
    if (s.showLabels && s.labelSolarSystem) {
      c.canvas.SetTextColour(c.colours.ColourOf(kColSolarSystemLabels));
      c.canvas.SetTextAlign(kTaCenter | kTaBottom);
      c.canvas.TextOut(x, y - h - 2, isSun ? "Sun" : "Moon");
    }
    // The Sun enters the table with id 0 and the Moon with id 1, both of kind kDrawnSunMoon.
    c.table.Add(x, y, isSun ? 0 : 1, kDrawnSunMoon);
  }
}

void DrawPlanets(const LayerContext& c, const BodyPositionCache& bodies) {
  const Settings& s = c.settings;
  if (!s.showSolarSystem) return;
  const Colour colour = c.colours.ColourOf(kColPlanets);
  for (int k = 0; k < static_cast<int>(kPlanetCount); ++k) {
    if (!s.planetShown[k]) continue;
    const BodyPlace& p = bodies.planets[k];
    if (!p.valid) continue;
    const std::int32_t ra = RaCodeNearest(p.ra), dec = DecCodeNearest(p.dec);
    if (!BodyPasses(c, ra, dec)) continue;
    int x = 0, y = 0;
    // The projection result is not rechecked here. BodyPasses has already required a visible
    // projection in orthographic views, and the other views always take the projected point.
    ProjectPoint(c.view, ra, dec, x, y);
    // planetAsPoint swaps the planet's symbol for the generic point pattern.
    if (s.planetAsPoint[k]) DrawPointPattern(c.canvas, x, y, colour);
    else DrawPlanetSymbol(c.canvas, k, x, y, colour);
    if (s.showLabels && s.planetLabel[k] && s.labelSolarSystem) {
      c.canvas.SetTextColour(c.colours.ColourOf(kColSolarSystemLabels));
      c.canvas.SetTextAlign(kTaCenter | kTaBottom);
      c.canvas.TextOut(x, y - 2, kPlanetNames[k]);
    }
    c.table.Add(x, y, k, kDrawnBody);
  }
}

void DrawCometsAndAsteroids(const LayerContext& c, const BodyPositionCache& bodies,
                            bool planetaryTermsPresent) {
  const Settings& s = c.settings;
  if (!s.showSolarSystem || !planetaryTermsPresent) return;
  const Colour colour = c.colours.ColourOf(kColComets);
  // k counts the orbit entries from 1, so each settings or cache index is k - 1.
  for (int k = 1; k <= static_cast<int>(kOrbitCount); ++k) {
    if (!s.orbits[k - 1].enabled) continue;
    const BodyPlace& p = bodies.orbits[k - 1];
    if (!p.valid) continue;
    const std::int32_t ra = RaCodeNearest(p.ra), dec = DecCodeNearest(p.dec);
    if (!BodyPasses(c, ra, dec)) continue;
    int x = 0, y = 0;
    ProjectPoint(c.view, ra, dec, x, y);
    DrawPointPattern(c.canvas, x, y, colour);
    if (s.showLabels && s.labelSolarSystem) {
      c.canvas.SetTextColour(c.colours.ColourOf(kColSolarSystemLabels));
      c.canvas.SetTextAlign(kTaCenter | kTaBottom);
      c.canvas.TextOut(x, y - 4, s.orbits[k - 1].name.Text());
    }
    // Orbit entries enter the table as kDrawnBody with id k + 9, so the first entry gets id 10.
    c.table.Add(x, y, k + 9, kDrawnBody);
  }
}

}  // namespace cv
