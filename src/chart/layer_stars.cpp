/*
 * Draws star symbols and enters drawn stars in the table of drawn objects. PlaceStar applies the
 * same filters to bright and SAO records. DrawStarSymbol maps a magnitude code, relative to the
 * faintest size code in force, to a pixel pattern or a filled disc. Each drawn star is entered
 * with a kind of flag plus magnitude code and its index; SAO entries also carry their zone. Add is
 * used with autoStellarLimit and AddUncounted otherwise.
 */
#include "chart/layer_stars.h"

#include "chart/projection.h"

namespace cv {
namespace {

// Pixel offsets from the star's position for the small pixel patterns.
struct Offset {
  int dx, dy;
};
constexpr Offset kStarSquare[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
constexpr Offset kStarPlus[] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};

// Steps 1 to 4 shared by the bright and SAO stars: magnitude, box, hemisphere,
// projection and rectangle. True with (x, y) set when the star is drawn.
bool PlaceStar(const LayerContext& c, const StarRecord& s, int& x, int& y) {
  // The cheap catalogue and box tests run before the projection; the chart rectangle test comes
  // last, on the projected pixel.
  if (s.magCode > c.limits.starLimitCode) return false;
  if (!PassesViewBox(c.box, c.view.mode, s.ra, s.dec)) return false;
  if (!PassesHemisphere(c.view.mode, s.dec)) return false;
  if (!ProjectPoint(c.view, s.ra, s.dec, x, y)) return false;
  return c.InRect(x, y);
}

}  // namespace

// A lower class means a larger symbol. Example: magCode 60 with faintestSizeCode 100 gives 180,
// which is drawn as a 2 x 2 square.
std::int32_t StarSizeClass(std::uint8_t magCode, std::int32_t faintestSizeCode) {
  return static_cast<std::int32_t>(magCode) + 220 - faintestSizeCode;
}

void DrawStarSymbol(Canvas& canvas, const ChartColours& colours, int x, int y,
                    std::uint8_t magCode, std::int32_t faintestSizeCode) {
  const std::int32_t v = StarSizeClass(magCode, faintestSizeCode);
  if (v >= 211) {
    canvas.SetPixel(x, y, colours.faintStarColour);
    return;
  }
  if (v >= 191) {
    canvas.SetPixel(x, y, colours.starColour);
    canvas.SetPixel(x + 1, y, colours.starColour);
    return;
  }
  if (v >= 171) {
    for (const Offset& o : kStarSquare) canvas.SetPixel(x + o.dx, y + o.dy, colours.starColour);
    return;
  }
  if (v >= 151) {
    for (const Offset& o : kStarPlus) canvas.SetPixel(x + o.dx, y + o.dy, colours.starColour);
    return;
  }
  // Discs use the star pen and brush, which remain selected on the canvas after the call.
  canvas.SelectPen(colours.starPen);
  canvas.SelectBrush(colours.starBrush);
  if (v >= 131) canvas.Ellipse(x - 2, y - 2, x + 2, y + 2);
  else if (v >= 111) canvas.Ellipse(x - 3, y - 3, x + 2, y + 2);
  else if (v >= 91) canvas.Ellipse(x - 3, y - 3, x + 3, y + 3);
  else if (v >= 71) canvas.Ellipse(x - 4, y - 4, x + 3, y + 3);
  else canvas.Ellipse(x - 5, y - 5, x + 4, y + 4);
}

void DrawBrightStars(const LayerContext& c, std::span<const BrightStarRecord> stars) {
  if (!c.settings.showStars) return;
  const bool enter = c.settings.autoStellarLimit != 0;
  for (std::size_t i = 0; i < stars.size(); ++i) {
    int x = 0, y = 0;
    if (!PlaceStar(c, stars[i], x, y)) continue;
    DrawStarSymbol(c.canvas, c.colours, x, y, stars[i].magCode, c.limits.faintestSizeCode);
    // The kind packs the bright-star flag with the star's magnitude code; the entry's index is the
    // star's position in the span.
    const auto kind = static_cast<std::uint16_t>(kDrawnBrightStar | stars[i].magCode);
    if (enter) c.table.Add(x, y, static_cast<int>(i), kind);
    else c.table.AddUncounted(x, y, static_cast<int>(i), kind);
  }
}

void DrawSaoStars(const LayerContext& c, SaoZoneCache* sao) {
  if (!c.settings.showStars || sao == nullptr || !sao->saoAvailable) return;
  // Written as a negated comparison, so a NaN limit also skips the SAO layer.
  if (!(c.limits.effectiveStarLimit > 6.5) || c.view.mode == ProjectionMode::kOrthographic) return;
  const bool enter = c.settings.autoStellarLimit != 0;
  // For polar views the RA range is the whole circle, so only declination limits which zones are
  // read.
  const bool wraps = !c.box.raLimited;
  const bool flat = c.view.mode == ProjectionMode::kEquirectangular;
  const std::int32_t raEast = flat ? c.box.raEast : kRaCodeFullCircle;
  const std::int32_t raWest = flat ? c.box.raWest : 0;
  for (int zone = 1; zone <= kSaoZoneCount; ++zone) {
    if (!ZoneOverlapsView(zone, c.box.decTop, c.box.decBottom, raEast, raWest, wraps)) continue;
    const int buffer = AcquireSaoZone(*sao, zone);
    // A zero buffer means the zone could not be obtained; the remaining zones are still tried.
    if (buffer == 0) continue;
    const std::span<const SaoStarRecord> stars = SaoBufferStars(*sao, buffer);
    for (std::size_t j = 0; j < stars.size(); ++j) {
      int x = 0, y = 0;
      if (!PlaceStar(c, stars[j], x, y)) continue;
      DrawStarSymbol(c.canvas, c.colours, x, y, stars[j].magCode, c.limits.faintestSizeCode);
      const auto kind = static_cast<std::uint16_t>(kDrawnSaoStar | stars[j].magCode);
      // Here the index is the star's position within its zone buffer, so the entry also carries
      // the zone number.
      if (enter) c.table.Add(x, y, static_cast<int>(j), kind, zone);
      else c.table.AddUncounted(x, y, static_cast<int>(j), kind, zone);
    }
  }
}

}  // namespace cv
