// The frame of the printed chart, its title box and its legend box.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "chart/print_layers.h"
#include "text/angle_format.h"

namespace cv {
namespace {

// Non-finite values print as "0.0", and the clamp keeps the text well inside the 32-byte buffer;
// -1e6 prints as "-1000000.0".
std::string OneDecimal(double v) {
  if (!std::isfinite(v)) v = 0;
  v = std::clamp(v, -1.0e6, 1.0e6);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

// Draws an open polyline through count points, so count must be at least 1. A closed shape needs
// the caller to repeat the first point, as the chart frame does.
void Outline(Canvas& canvas, const int (*points)[2], int count) {
  canvas.MoveTo(points[0][0], points[0][1]);
  for (int k = 1; k < count; ++k) canvas.LineTo(points[k][0], points[k][1]);
}

// The open-topped outline: left, bottom and right sides of a box.
void OutlineOpenTop(Canvas& canvas, const PixelRect& b) {
  // One pixel outside the box on every side, so the outline lies just beyond the area the box's
  // text is clipped to.
  const int points[4][2] = {
      {b.left - 1, b.top - 1}, {b.left - 1, b.bottom + 1}, {b.right + 1, b.bottom + 1}, {b.right + 1, b.top - 1}};
  Outline(canvas, points, 4);
}

void Text(Canvas& canvas, unsigned align, int x, int y, std::string_view text) {
  canvas.SetTextAlign(align);
  canvas.TextOut(x, y, text);
}

void ClipTo(Canvas& canvas, const PixelRect& b) {
  canvas.SetClipRect(b.left, b.top, b.right + 1, b.bottom + 1);
}

void DrawTitleBox(const PageDrawing& page, const PageLayout& layout) {
  Canvas& canvas = page.canvas;
  const PixelRect& b = layout.title;
  const PageMetrics& m = page.metrics;
  canvas.SelectPen(page.pens.line);
  OutlineOpenTop(canvas, b);
  canvas.SelectPen(page.pens.thin);
  const PageTitleTexts texts = MakePageTitleTexts(page.settings, page.sources.state.universalTime);
  const auto y = [&](int n) { return b.top + n * m.printLineHeight + m.halfLine / 2; };
  const int inset = NearestInt(0.05 * m.logPixelsX);
  ClipTo(canvas, b);
  canvas.SetTextColour(kBlack);
  Text(canvas, kTaCenter | kTaBottom, b.left + (b.right - b.left) / 2, y(1), texts.title);
  Text(canvas, kTaLeft | kTaBottom, b.left + inset, y(2), texts.universal);
  Text(canvas, kTaRight | kTaBottom, b.right - inset, y(2), texts.centre);
  Text(canvas, kTaLeft | kTaBottom, b.left + inset, y(3), texts.local);
  Text(canvas, kTaRight | kTaBottom, b.right - inset, y(3), texts.field);
  canvas.ClearClip();
}

// The rows of the legend's star and deep-sky sections.
struct LegendColumns {
  int symbolX, textX;
};

// The symbol column sits 0.2 inch and the text column 0.35 inch right of the section's left edge;
// at 300 dpi that is 60 and 105 pixels.
LegendColumns ColumnsAt(const PageMetrics& m, int left) {
  return LegendColumns{left + NearestInt(0.2 * m.logPixelsX), left + NearestInt(0.35 * m.logPixelsX)};
}

// Indexed by category - 1, so the legends pass deep-sky category codes 1..6.
constexpr const char* kDeepSkyNames[] = {"Galaxy", "Globular Cl", "Open Cl",
                                         "Bright Neb", "Planetary", "Other"};

std::string StarLimitText(const PageLimits& l) {
  return "Limit: " + OneDecimal(l.magnitudes.effectiveStarLimit);
}
std::string DeepSkyLimitText(const Settings& s) { return "Limit: " + OneDecimal(s.deepSkyMagLimit); }

void StarRow(const PageDrawing& page, const LegendColumns& col, int i, int symbolY, int textY) {
  // Legend row i shows the symbol of magnitude code (i + 2) * 20: row 0 uses 40 and row 9 uses
  // 220.
  PrintStarSymbol(page.canvas, page.metrics, page.pens, page.scale, page.limits.faintestMagnitude,
                  col.symbolX, symbolY, (i + 2) * 20);
  Text(page.canvas, kTaLeft | kTaBottom, col.textX, textY, LegendStarRowText(i));
}

void DeepSkyRow(const PageDrawing& page, const LegendColumns& col, int c, int symbolY, int textY) {
  PrintDeepSkySymbol(page.canvas, page.metrics, page.pens, page.scale, col.symbolX, symbolY, c);
  Text(page.canvas, kTaLeft | kTaBottom, col.textX, textY, kDeepSkyNames[c - 1]);
}

void DrawLandscapeLegend(const PageDrawing& page, const PixelRect& b) {
  Canvas& canvas = page.canvas;
  const PageMetrics& m = page.metrics;
  const int lh = m.printLineHeight, half = m.halfLine;
  const int xc = b.left + (b.right - b.left) / 2;
  // Star rows run 0..n, at most ten, and fewer when the faintest magnitude is lower; a negative
  // faintest magnitude gives none.
  const int n = std::min(page.limits.faintestMagnitude, 9);
  const LegendColumns col = ColumnsAt(m, b.left);
  auto separator = [&](int y) {
    canvas.SelectPen(page.pens.line);
    canvas.MoveTo(b.left, y);
    canvas.LineTo(b.right, y);
    canvas.SelectPen(page.pens.thin);
  };
  Text(canvas, kTaCenter | kTaBottom, xc, b.top + lh + half / 2, "LEGEND");
  separator(b.top + lh + half);
  int y = b.top + lh + half + half / 2;
  Text(canvas, kTaCenter | kTaBottom, xc, y + lh, "STARS");
  Text(canvas, kTaCenter | kTaBottom, xc, y + 2 * lh, StarLimitText(page.limits));
  for (int i = 0; i <= n; ++i) StarRow(page, col, i, y + (i + 3) * lh - half, y + (i + 3) * lh);
  separator(y + (n + 3) * lh + half / 2);
  // The star section takes n + 3 lines and a half line; with n = 9, y moves down 12 lines and a
  // half.
  y += (n + 3) * lh + half;
  Text(canvas, kTaCenter | kTaBottom, xc, y + lh, "DEEP SKY");
  Text(canvas, kTaCenter | kTaBottom, xc, y + 2 * lh, DeepSkyLimitText(page.settings));
  for (int c = 1; c <= 6; ++c) DeepSkyRow(page, col, c, y + (c + 2) * lh - half, y + (c + 2) * lh);
  // Heading, limit and the six deep-sky rows fill 8 lines.
  separator(y + 8 * lh + half / 2);
  y += 8 * lh + half;
  Text(canvas, kTaCenter | kTaBottom, xc, y + lh, "NOTES");
}

void DrawPortraitLegend(const PageDrawing& page, const PixelRect& b) {
  Canvas& canvas = page.canvas;
  const PageMetrics& m = page.metrics;
  const int lh = m.printLineHeight, half = m.halfLine;
  const int y = b.top + half / 2;
  const int textColumn = NearestInt(0.35 * m.logPixelsX);
  // Two vertical rules split the portrait box into three columns. The star column is two text
  // columns plus 24 characters wide, the deep-sky column one text column plus 12 characters, and
  // the notes take the rest.
  const int x1 = b.left + 2 * textColumn + 24 * m.printCharWidth;
  const int x2 = x1 + textColumn + 12 * m.printCharWidth;
  canvas.SelectPen(page.pens.line);
  for (int x : {x1, x2}) {
    canvas.MoveTo(x, b.top);
    canvas.LineTo(x, b.bottom);
  }
  canvas.SelectPen(page.pens.thin);
  const auto centre = [](int l, int r) { return l + (r - l) / 2; };
  Text(canvas, kTaCenter | kTaBottom, centre(b.left, x1), y + lh, "STARS");
  Text(canvas, kTaCenter | kTaBottom, centre(b.left, x1), y + 2 * lh, StarLimitText(page.limits));
  Text(canvas, kTaCenter | kTaBottom, centre(x1, x2), y + lh, "DEEP SKY");
  Text(canvas, kTaCenter | kTaBottom, centre(x1, x2), y + 2 * lh, DeepSkyLimitText(page.settings));
  Text(canvas, kTaCenter | kTaBottom, centre(x2, b.right), y + lh, "NOTES");
  const int n = std::min(page.limits.faintestMagnitude, 9);
  for (int i = 0; i <= n; ++i) {
    const int r = i < 5 ? i : i - 5;
    const int left = i < 5 ? b.left : b.left + textColumn + 12 * m.printCharWidth;
    StarRow(page, ColumnsAt(m, left), i, y + (r + 3) * lh, y + (r + 3) * lh + half);
  }
  const LegendColumns deep = ColumnsAt(m, x1);
  for (int c = 1; c <= 6; ++c) DeepSkyRow(page, deep, c, y + (c + 2) * lh - half, y + (c + 2) * lh);
}

void DrawLegendBox(const PageDrawing& page, const PageLayout& layout) {
  Canvas& canvas = page.canvas;
  const PixelRect& b = layout.legend;
  canvas.SelectPen(page.pens.line);
  // The portrait box leaves its top side open. The landscape outline draws the top, right and
  // bottom sides and leaves the left side open.
  if (page.metrics.portrait) {
    OutlineOpenTop(canvas, b);
  } else {
    const int points[4][2] = {
        {b.left - 1, b.top - 1}, {b.right + 1, b.top - 1}, {b.right + 1, b.bottom + 1}, {b.left - 1, b.bottom + 1}};
    Outline(canvas, points, 4);
  }
  canvas.SelectPen(page.pens.thin);
  ClipTo(canvas, b);
  canvas.SetTextColour(kBlack);
  if (page.metrics.portrait) DrawPortraitLegend(page, b);
  else DrawLandscapeLegend(page, b);
  canvas.ClearClip();
  // Leaves the thin pen and a black brush selected, whatever the legend drawing changed.
  canvas.SelectPen(page.pens.thin);
  canvas.SelectBrush(Brush{kBlack});
}

}  // namespace

std::string LegendStarRowText(int i) {
  // Rows 0 and 9 have fixed texts; rows 1..8 span i - 0.5 to i + 0.4, so row 3 reads "2.5 to 3.4".
  if (i <= 0) return " -2 to 0.4";
  if (i >= 9) return "8.5 to   10";
  return OneDecimal(i - 0.5) + " to " + OneDecimal(i + 0.4);
}

PageTitleTexts MakePageTitleTexts(const Settings& s, const DateTime& ut) {
  PageTitleTexts t;
  if (s.chartStandardTitle) {
    t.title = "\"Caelvista\" from ";
    // Only a locationByCity of 1 names the city; any other value prints the longitude and
    // latitude.
    if (s.locationByCity == 1)
      t.title += s.cityName.Text();
    else
      t.title += "Longitude: " + FormatLongitudeDm(s.longitude) + " Latitude: " + FormatSignedDm(s.latitude);
  } else {
    t.title = s.chartTitle.Text();
  }
  t.universal = "UTC: " + FormatDateYmd(ut.year, ut.month, ut.day) + " at " +
                FormatTime24(ut.hour + ut.minute / 60.0);
  t.centre = "RA=" + FormatRaHmMarked(s.centreRa / 2730.0) + " Dec=" + FormatSignedDm(s.centreDec / 364.0);
  const double localHours = s.timeHour + s.timeMinute / 60.0;
  t.local = "LMT: " + FormatDateYmd(s.timeYear, s.timeMonth, s.timeDay) + " at " +
            (s.clock24h == 1 ? FormatTime24(localHours) : FormatTime12(localHours));
  t.field = "Field=" + OneDecimal(ClampFieldSize(s.fieldSize)) + '\xB0' + " Azim=" +
            FormatAzimuthDm(s.centreAz) + " Alt=" + FormatSignedDm(s.centreAlt);
  return t;
}

void DrawPageFrames(const PageDrawing& page, const PageLayout& layout) {
  Canvas& canvas = page.canvas;
  const PixelRect& c = layout.chart;
  canvas.SelectPen(page.pens.line);
  // Five points, the last repeating the first, close the frame one pixel outside the chart
  // rectangle.
  const int frame[5][2] = {{c.left - 1, c.top - 1}, {c.right + 1, c.top - 1}, {c.right + 1, c.bottom + 1},
                           {c.left - 1, c.bottom + 1}, {c.left - 1, c.top - 1}};
  Outline(canvas, frame, 5);
  canvas.SelectPen(page.pens.thin);
  // The title and legend boxes are drawn only when the layout reserves them.
  if (layout.titleBox) DrawTitleBox(page, layout);
  if (layout.legendBox) DrawLegendBox(page, layout);
}

}  // namespace cv
