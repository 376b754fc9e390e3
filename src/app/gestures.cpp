/*
 * Turns window coordinates from mouse and scroll events into answers: which status-panel hot spots
 * a click hits, whether a drag is a zoom or right drag, the field and centre a zoom drag asks for,
 * which drawn objects lie under the cursor, scroll-bar positions for the chart centre and back,
 * and the text of a separation message. Every function computes only from its arguments and keeps
 * no state between calls, so the window may call them in any order. Coordinate differences go
 * through Span in 64 bits, and scroll positions are clamped to their ranges before use.
 */
#include "app/gestures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "astro/coordinates.h"
#include "common/sky_codes.h"
#include "text/angle_format.h"

namespace cv {

namespace {
// Differences of window coordinates in 64 bits, so no coordinate overflows.
long long Span(int a, int b) { return std::llabs(static_cast<long long>(b) - a); }
}  // namespace

// Tests every hot spot on its own and appends each one hit, so overlapping regions can give more
// than one action, and an empty vector means the click hit nothing. Rows come from RowY, so with
// the default lineHeight 16 row n starts at 15n + 2.
std::vector<PanelAction> PanelHotSpots(const PanelGeometry& g, int x, int y) {
  std::vector<PanelAction> hits;
  auto command = [&](int id) { hits.push_back(PanelAction{PanelAction::Kind::kCommand, id}); };
  const int yr = g.RowY(g.TimeRow());
  // Side of the square zoom bitmap: lineHeight 16 gives 2 x 16 = 32, which is above 30, so r is
  // 32; lineHeight 15 gives 30, which is not, so r is 25.
  const int r = 2 * g.lineHeight > 30 ? 32 : 25;
  const int y14 = g.RowY(14);
  const int fieldLeft = g.FieldLeft();
  const int right = g.panelWidth - 3;
  // A band of rows a..b runs from y(a) to y(b) + lineHeight.
  auto inRows = [&](int a, int b) { return y >= g.RowY(a) && y <= g.RowY(b) + g.lineHeight; };
  auto inField = [&](int a, int b) { return x >= fieldLeft && x <= right && inRows(a, b); };

  // The two time-step buttons sit in the left 25 pixels, one over the 21 pixels from the time
  // row's top and one 30 to 50 pixels below it; with the defaults (row 21, y 317) that is y
  // 317..337 and 347..367.
  if (x <= 25 && y >= yr && y <= yr + 20) command(174);
  if (x <= 25 && y >= yr + 30 && y <= yr + 50) command(175);
  // The zoom bitmaps straddle row 14's top, r/2 above and r - r/2 below, half-open at the bottom,
  // so r 25 covers y14 - 12 to y14 + 12.
  const bool zoomRows = y >= y14 - r / 2 && y < y14 + r - r / 2;
  // Zoom out is the square 20 pixels in from the left edge, zoom in the square ending 20 pixels
  // before the right; each is r wide and half-open on the right.
  if (zoomRows && x >= 20 && x < 20 + r) hits.push_back(PanelAction{PanelAction::Kind::kZoomOut, 0});
  if (zoomRows && x >= g.panelWidth - r - 20 && x < g.panelWidth - 20)
    hits.push_back(PanelAction{PanelAction::Kind::kZoomIn, 0});
  // Row 0 is hit from x 2 across nearly the whole width, while the field rows below start at
  // FieldLeft (44 for panelWidth 119).
  if (x >= 2 && x <= right && inRows(0, 0)) command(109);
  if (inField(1, 2)) command(105);
  if (inField(3, 4)) command(110);
  if (inField(5, 6)) command(141);
  if (inField(7, 8)) command(191);
  if (inField(9, 10)) command(198);
  if (inField(11, 11)) command(201);
  if (inField(12, 12)) command(112);
  const int textY = yr + 30;
  // The time text is hit within half a line of textY and between the button column and 55% of the
  // width plus 25; with the defaults that is x 26..89 and y 339..355.
  if (x > 25 && x < g.panelWidth * 55 / 100 + 25 && 2 * Span(y, textY) <= g.lineHeight)
    command(227);
  return hits;
}

// Both offsets must exceed 5, so a drag 6 right and 3 down is not a zoom drag, though IsRightDrag
// accepts it.
bool IsZoomDrag(int x0, int y0, int x1, int y1) {
  return Span(x0, x1) > kDragThreshold && Span(y0, y1) > kDragThreshold;
}

bool IsRightDrag(int x0, int y0, int x1, int y1) {
  return Span(x0, x1) > kDragThreshold || Span(y0, y1) > kDragThreshold;
}

// Scales the field by the drag's vertical extent as a share of the chart height; the horizontal
// extent only moves the centre. Field 60, a drag from y 100 to 250 on a chart 600 high: 60 x 150 /
// 600 = 15 degrees.
ZoomRequest ZoomFromDrag(double fieldSize, int x0, int y0, int x1, int y1, int chartHeight) {
  ZoomRequest z;
  // A zero or negative height counts as 1, so the division is always defined.
  const int height = std::max(chartHeight, 1);
  double field = std::isfinite(fieldSize) ? fieldSize : 180.0;
  field = field * static_cast<double>(Span(y0, y1)) / height;
  // A flat drag (equal y) gives 0 and so the 2 degree floor; a non-finite product falls back to
  // 180.
  z.fieldSize = std::isfinite(field) ? std::clamp(field, 2.0, 180.0) : 180.0;
  // The centre is the drag rectangle's midpoint rounded down: x from 10 to 15 gives 10 + 5 / 2 =
  // 12.
  z.centreX = static_cast<int>(std::min(x0, x1) + Span(x0, x1) / 2);
  z.centreY = static_cast<int>(std::min(y0, y1) + Span(y0, y1) / 2);
  return z;
}

bool InChartArea(const PixelRect& c, int x, int y) {
  return x >= c.left && x <= c.right && y <= c.bottom && y >= c.top;
}

// The max keeps the upper bound from falling below the lower one: when right < left, x ends at
// left.
void ClampToChart(const PixelRect& c, int& x, int& y) {
  x = std::clamp(x, c.left, std::max(c.left, c.right));
  y = std::clamp(y, c.top, std::max(c.top, c.bottom));
}

// Reads at most table.count entries, and never more than kDrawnObjectRoom, and stops once 50
// indexes are gathered. A match needs both x and y within 3 pixels, a square test, so an object 3
// right and 3 down still matches.
std::vector<std::uint16_t> CollectIdentifyList(const DrawnObjectTable& table, int x, int y) {
  std::vector<std::uint16_t> list;
  const std::size_t count = std::min<std::size_t>(table.count, kDrawnObjectRoom);
  for (std::size_t i = 0; i < count && list.size() < kIdentifyListMax; ++i) {
    const DrawnObject& e = table.entries[i];
    if (Span(e.x, x) <= kIdentifyTolerance && Span(e.y, y) <= kIdentifyTolerance)
      list.push_back(static_cast<std::uint16_t>(i));
  }
  return list;
}

namespace {
// Rounds with nearbyint under the current rounding mode, then clamps into lo..hi before the cast,
// so the cast always fits; NaN or infinity gives lo.
int RoundToInt(double v, int lo, int hi) {
  if (!std::isfinite(v)) return lo;
  return static_cast<int>(std::clamp(std::nearbyint(v), static_cast<double>(lo),
                                     static_cast<double>(hi)));
}
}  // namespace

// In RA/Dec mode the horizontal bar runs against right ascension in tenths of an hour, 0h giving
// 239 and 12h giving 119. The vertical bar is the negated declination or altitude, so a positive
// angle lies at the bar's negative end.
ScrollPositions ScrollPositionsFor(const Settings& s) {
  ScrollPositions p;
  if (s.scrollRaDec == 1) {
    const double hours = HoursFromRaCode(s.centreRa);
    p.horizontal = RoundToInt(239.0 - hours * 10.0, 0, kHorizontalScrollMax);
    p.vertical =
        RoundToInt(-DegreesFromDecCode(s.centreDec), kVerticalScrollMin, kVerticalScrollMax);
  } else {
    // Azimuth in steps of 1.5 degrees: 90 gives 60, 358.5 gives 239, and anything beyond clamps to
    // 239.
    p.horizontal = RoundToInt(s.centreAz / 1.5, 0, kHorizontalScrollMax);
    p.vertical = RoundToInt(-s.centreAlt, kVerticalScrollMin, kVerticalScrollMax);
  }
  return p;
}

// The inverse of the RA mapping above: position 119 gives (239 - 119) / 10 = 12 hours, which
// RaCodeHalfAway turns into the RA code.
std::uint16_t CentreRaFromScroll(int horizontal) {
  const int pos = std::clamp(horizontal, 0, kHorizontalScrollMax);
  return static_cast<std::uint16_t>(RaCodeHalfAway((239 - pos) / 10.0));
}

// Position -30 gives +30 degrees, returned as a DecCode.
std::int16_t CentreDecFromScroll(int vertical) {
  const int pos = std::clamp(vertical, kVerticalScrollMin, kVerticalScrollMax);
  return static_cast<std::int16_t>(DecCodeOfWholeDegrees(-pos));
}

// Position 60 gives 90 degrees of azimuth; positions outside 0..239 are clamped first.
double AzimuthFromScroll(int horizontal) {
  return std::clamp(horizontal, 0, kHorizontalScrollMax) * 1.5;
}

double AltitudeFromScroll(int vertical) {
  return -static_cast<double>(std::clamp(vertical, kVerticalScrollMin, kVerticalScrollMax));
}

std::string SeparationMessage(std::int32_t ra0, std::int32_t dec0, std::int32_t ra1,
                              std::int32_t dec1, const std::string& separationIs,
                              const std::string& raLabel, const std::string& decLabel) {
  const double raStart = HoursFromRaCode(ra0), raEnd = HoursFromRaCode(ra1);
  const double decStart = DegreesFromDecCode(dec0), decEnd = DegreesFromDecCode(dec1);
  const double s = AngularSeparation(raStart, decStart, raEnd, decEnd);
  double dRa = raEnd - raStart;
  // The RA difference is taken the short way round, within -12..12 hours: from 23h to 1h, 1 - 23 =
  // -22 becomes +2.
  if (dRa > 12) dRa -= 24;
  if (dRa < -12) dRa += 24;
  const double dDec = decEnd - decStart;
  std::string sep = FormatSignedDm(s);
  // Any leading sign from FormatSignedDm is removed, so the separation shows only its size.
  if (!sep.empty() && (sep.front() == '+' || sep.front() == '-')) sep.erase(0, 1);
  char decimals[32];
  std::snprintf(decimals, sizeof decimals, "%.2f", s);
  // The RA sign is written here because FormatRaHmMarked gets the absolute value: -1.5 hours shows
  // as "-" and then 1.5 hours formatted. "\r\n" splits the message into two lines.
  std::string text = separationIs + " " + sep + "\r\n (" + decimals + std::string(1, kDegreeSign) + ") (" + raLabel +
                     ": " + (dRa >= 0 ? "+" : "-") + FormatRaHmMarked(std::fabs(dRa)) + "  " +
                     decLabel + ": " + FormatSignedDm(dDec) + ")";
  return text;
}

}  // namespace cv
