/*
 * Draws catalogue deep-sky objects as fixed pixel symbols chosen by category 1..6, each in a
 * colour item derived from that category. DrawDeepSkyObjects runs a chain of filters in order: the
 * category's show flag and the magnitude limit (DeepSkyObjectSelected), then the view box, the
 * polar hemisphere, the projection and the chart rectangle. Orthographic views get one pixel per
 * object. In other views the object is first added to the drawn-object table, and its symbol is
 * drawn only if that entry succeeds.
 */
#include "chart/layer_deepsky.h"

#include <span>

#include "chart/projection.h"

namespace cv {
namespace {

// A pixel offset from an object's projected point, added to x and y for each pixel of a symbol.
struct Offset {
  int dx, dy;
};

constexpr Offset kGalaxy[] = {
    {0, -3}, {-1, -3}, {-2, -3}, {-3, -2}, {-4, -2}, {-5, -1}, {-5, 0}, {-5, 1},
    {-4, 2}, {-3, 2},  {-2, 3},  {-1, 3},  {0, 3},   {1, 3},   {2, 3},  {3, 2},
    {4, 2},  {5, 1},   {5, 0},   {5, -1},  {4, -2},  {3, -2},  {2, -3}, {1, -3}};

constexpr Offset kGlobular[] = {
    // horizontal and vertical bars (the centre twice)
    {-5, 0}, {-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0},
    {0, -5}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5},
    // the circle
    {-5, -2}, {-5, -1}, {-5, 1}, {-5, 2}, {-4, -3}, {-4, 3}, {-3, -4}, {-3, 4},
    {-2, -5}, {-2, 5},  {-1, -5}, {-1, 5}, {1, -5},  {1, 5},  {2, -5},  {2, 5},
    {3, -4},  {3, 4},   {4, -3},  {4, 3},  {5, -2},  {5, -1}, {5, 1},   {5, 2}};

constexpr Offset kOpenCluster[] = {{-2, -4}, {0, -5}, {2, -4}, {-4, -2}, {4, -2}, {-5, 0},
                                   {5, 0},   {-4, 2}, {4, 2},  {-2, 4},  {0, 5},  {2, 4}};

constexpr Offset kBrightNebula[] = {
    {-3, -3}, {-2, -3}, {-1, -3}, {0, -3}, {1, -3}, {2, -3}, {3, -3},
    {-3, 3},  {-2, 3},  {-1, 3},  {0, 3},  {1, 3},  {2, 3},  {3, 3},
    {-3, -2}, {-3, -1}, {-3, 0},  {-3, 1}, {-3, 2},
    {3, -2},  {3, -1},  {3, 0},   {3, 1},  {3, 2}};

constexpr Offset kPlanetaryNebula[] = {
    {0, -4}, {0, -3}, {-1, -2}, {0, -2}, {1, -2}, {-2, -1}, {2, -1}, {-4, 0},
    {-3, 0}, {-2, 0}, {2, 0},   {3, 0},  {4, 0},  {-2, 1},  {2, 1},  {-1, 2},
    {0, 2},  {1, 2},  {0, 3},   {0, 4},  {0, -5}, {0, 5},   {-5, 0}, {5, 0}};

// The "other" symbol is an X: the centre pixel plus its two diagonals out to 2 pixels.
constexpr Offset kOther[] = {{0, 0},   {1, 1},  {1, -1}, {-1, 1}, {-1, -1},
                             {-2, -2}, {2, 2},  {-2, 2}, {2, -2}};

// This pins the pattern sizes, so an edit that drops or adds a pixel fails to compile. The count
// for kGlobular includes its centre pixel twice.
static_assert(std::size(kGalaxy) == 24 && std::size(kGlobular) == 46 &&
              std::size(kOpenCluster) == 12 && std::size(kBrightNebula) == 24 &&
              std::size(kPlanetaryNebula) == 24 && std::size(kOther) == 9);

// Any category outside 1..6 maps to an empty span, so the drawing loop sets no pixels for it.
std::span<const Offset> Pattern(std::uint8_t category) {
  switch (category) {
    case 1: return kGalaxy;
    case 2: return kGlobular;
    case 3: return kOpenCluster;
    case 4: return kBrightNebula;
    case 5: return kPlanetaryNebula;
    case 6: return kOther;
    default: return {};
  }
}

}  // namespace

ColourItem DeepSkyColourItem(std::uint8_t category) {
  if (category < 1 || category > 6) return kColOtherDeepSky;
  // This relies on the six category colour items being consecutive from kColGalaxies in category
  // order; for example, category 3 maps to kColGalaxies + 2.
  return static_cast<ColourItem>(kColGalaxies + (category - 1));
}

void DrawDeepSkySymbol(Canvas& canvas, const ChartColours& colours, int x, int y,
                       std::uint8_t category) {
  const Colour colour = colours.ColourOf(DeepSkyColourItem(category));
  for (const Offset& o : Pattern(category)) canvas.SetPixel(x + o.dx, y + o.dy, colour);
}

bool DeepSkyObjectSelected(const Settings& s, const DeepSkyRecord& o, std::int32_t limitCode) {
  const auto& shown = s.deepSkyClassShown;
  // Slots 0..5 of deepSkyClassShown are the per-category flags. Slot 6 is read only for the
  // unknown-magnitude rule below.
  if (o.category < 1 || o.category > 6 || !shown[o.category - 1]) return false;
  std::int32_t m = o.magCode;
  // An unknown magnitude becomes code 0 when slot 6 is set, so such an object passes any limit
  // code of 0 or more. Otherwise it keeps its sentinel code and is compared against the limit like
  // any other magnitude.
  if (m == kDeepSkyMagnitudeUnknown && shown[6] != 0) m = 0;
  return m <= limitCode;
}

void DrawDeepSkyObjects(const LayerContext& c, std::span<const DeepSkyRecord> objects) {
  if (!c.settings.showDeepSky) return;
  const bool orthographic = c.view.mode == ProjectionMode::kOrthographic;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const DeepSkyRecord& o = objects[i];
    if (!DeepSkyObjectSelected(c.settings, o, c.limits.deepSkyLimitCode)) continue;
    if (!PassesViewBox(c.box, c.view.mode, o.ra, o.dec)) continue;
    if (!PassesHemisphere(c.view.mode, o.dec)) continue;
    int x = 0, y = 0;
    if (!ProjectPoint(c.view, o.ra, o.dec, x, y)) continue;
    if (!c.InRect(x, y)) continue;
    if (orthographic) {
      c.canvas.SetPixel(x, y, c.colours.ColourOf(DeepSkyColourItem(o.category)));
      continue;
    }
    // The id is the object's index in the span, so table entries refer back to this same span
    // order. The kind is kDrawnDeepSky with the category OR'd in.
    if (!c.table.Add(x, y, static_cast<int>(i), static_cast<std::uint16_t>(kDrawnDeepSky | o.category)))
      continue;
    DrawDeepSkySymbol(c.canvas, c.colours, x, y, o.category);
  }
}

}  // namespace cv
