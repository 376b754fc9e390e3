/*
 * Lays out and draws one printed chart page. PrintChartPage turns the printer's metrics into inch
 * margins (MakePageMetrics) and places the chart rectangle and the boxes (LayoutPage). It refuses
 * pages that are too small or whose coordinates are too large. It then draws the frames and,
 * clipped to the chart, either the modern look on a smooth canvas or the classic layers on an
 * orthographic view. Every symbol is sized in inches or millimetres through PageHalfSize and the
 * scale s. The symbol helpers other than PrintDot select their own pens and end by selecting the
 * thin pen again.
 */
#include "chart/print_page.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "canvas/smooth_canvas.h"
#include "catalog/sine_table.h"
#include "chart/modern_chart.h"
#include "chart/print_layers.h"
#include "chart/projection.h"

namespace cv {
namespace {

// Each margin is raised to at least this before KeepRoom runs, so a later shrink can take it
// lower.
constexpr double kMinMargin = 0.05;      // inches from the printable edge
constexpr double kDefaultBorder = 0.625; // inches
constexpr double kMaxBorder = 10.0;
constexpr double kMinChartInches = 1.0;  // what shrunk borders leave
// Device coordinates beyond this do not fit the chart's 16-bit geometry.
constexpr int kMaxPageCoordinate = 32000;

// A non-finite value takes the fallback, which is not clamped; a finite one is held to lo..hi, so
// a NaN border becomes the default rather than a bound.
double Finite(double v, double fallback, double lo, double hi) {
  if (!std::isfinite(v)) return fallback;
  return std::clamp(v, lo, hi);
}

// Shrinks a pair of margins in proportion so the chart keeps `keep` inches.
void KeepRoom(double& a, double& b, double printable) {
  // keep is an inch, or half the printable length on a page under two inches. Example: printable
  // 8.5 with a = b = 4.5 gives room 7.5 and f 0.833, so both become 3.75 and 1 inch of chart is
  // left. The a + b > 0 test stops zero margins from dividing by zero.
  const double keep = std::min(kMinChartInches, printable / 2);
  const double room = std::max(0.0, printable - keep);
  if (a + b > room && a + b > 0) {
    const double f = room / (a + b);
    a *= f;
    b *= f;
  }
}

}  // namespace

double PageSymbolScale(const Settings& s) { return Finite(s.chartSymbolScale, 1.0, 0.5, 2.0); }

PageMetrics MakePageMetrics(const PageDevice& d, const Settings& s) {
  PageMetrics m;
  m.logPixelsX = std::clamp(d.logPixelsX, 1, kMaxPageResolution);
  m.logPixelsY = std::clamp(d.logPixelsY, 1, kMaxPageResolution);
  m.pageAspect = static_cast<double>(m.logPixelsX) / m.logPixelsY;
  m.printableWidth = Finite(d.horzSizeMm, 0.0, 0.0, 1.0e5) / 25.4;
  m.printableHeight = Finite(d.vertSizeMm, 0.0, 0.0, 1.0e5) / 25.4;
  m.physicalWidth = std::clamp(d.physicalWidth, 0, 1 << 24);
  m.physicalHeight = std::clamp(d.physicalHeight, 0, 1 << 24);
  m.offsetX = std::clamp(d.offsetX, 0, m.physicalWidth);
  m.offsetY = std::clamp(d.offsetY, 0, m.physicalHeight);
  m.printLineHeight = std::clamp(d.lineHeight, 1, 1 << 16);
  m.halfLine = m.printLineHeight / 2;
  m.printCharWidth = std::clamp(d.charWidth, 1, 1 << 16);

  double border[4];
  for (int k = 0; k < 4; ++k) border[k] = Finite(s.chartBorders[k], kDefaultBorder, 0.0, kMaxBorder);
  const double px = m.logPixelsX, py = m.logPixelsY;
  // Each border is measured from the edge of the paper.
  m.marginLeft = border[0] - m.offsetX / px;
  m.marginTop = border[2] - m.offsetY / py;
  // The right and bottom unprintable strips are what the paper has beyond the offset plus the
  // printable size. For example, 2550 units at 300 per inch with offset 75 and 8.0 printable
  // inches gives 8.25 - 8.0 = 0.25, so a 0.625 border leaves a 0.375 margin.
  m.marginRight = border[1] - ((m.physicalWidth - m.offsetX) / px - m.printableWidth);
  m.marginBottom = border[3] - ((m.physicalHeight - m.offsetY) / py - m.printableHeight);
  for (double* margin : {&m.marginLeft, &m.marginRight, &m.marginTop, &m.marginBottom})
    *margin = std::max(*margin, kMinMargin);
  KeepRoom(m.marginLeft, m.marginRight, m.printableWidth);
  KeepRoom(m.marginTop, m.marginBottom, m.printableHeight);
  // A square printable area counts as landscape.
  m.portrait = m.printableHeight > m.printableWidth;
  return m;
}

PageLayout LayoutPage(const PageMetrics& m, const Settings& s) {
  PageLayout p;
  p.metrics = m;
  p.symbolScale = PageSymbolScale(s);
  p.titleBox = s.chartTitleBox != 0;
  p.legendBox = s.chartLegendBox != 0;
  const int lh = m.printLineHeight, half = m.halfLine;
  PixelRect& c = p.chart;
  // Edges are inclusive device coordinates: left and top sit at the margin, right and bottom at
  // the printable size minus the margin.
  c.left = NearestInt(m.marginLeft * m.logPixelsX);
  c.right = NearestInt((m.printableWidth - m.marginRight) * m.logPixelsX);
  c.top = NearestInt(m.marginTop * m.logPixelsY);
  c.bottom = NearestInt((m.printableHeight - m.marginBottom) * m.logPixelsY);
  const int fullRight = c.right;
  // 0.35 inch plus twelve average characters; at 300 per inch with 25-unit characters that is 105
  // + 300 = 405 units.
  const int legendColumn = NearestInt(0.35 * m.logPixelsX) + 12 * m.printCharWidth;
  // Three and a half lines for the title, eight and a half for the legend: with 50-unit lines, 175
  // and 425.
  const int titleHeight = 3 * lh + half;
  const int legendHeight = 8 * lh + half;
  // In landscape the legend takes a column at the right and the title a strip under the chart
  // across the full width. The legend uses the chart's already shortened bottom, so it stops above
  // the title. Both rectangles are filled in even when their box is off.
  if (!m.portrait) {
    if (p.legendBox) c.right -= legendColumn + 3;
    if (p.titleBox) c.bottom -= titleHeight + 4;
    p.title = PixelRect{c.left, c.bottom + 3, fullRight, c.bottom + 3 + titleHeight};
    p.legend = PixelRect{c.right + 3, c.top, fullRight, c.bottom};
  } else {
    // In portrait both boxes stack under the chart, legend first. The shrinks include the 3-unit
    // gaps, so the stack ends exactly at the original bottom (legendHeight + titleHeight + 6).
    if (p.titleBox) c.bottom -= titleHeight + 4;
    if (p.legendBox) c.bottom -= legendHeight + 2;
    p.legend = PixelRect{c.left, c.bottom + 3, c.right, c.bottom + 3 + legendHeight};
    const int titleTop = (p.legendBox ? p.legend.bottom : c.bottom) + 3;
    p.title = PixelRect{c.left, titleTop, c.right, titleTop + titleHeight};
  }
  return p;
}

PagePens MakePagePens(const PageMetrics& m) {
  // The symbol and star-rim pens are 2 units wide only when both resolutions reach 300 per inch.
  const int fine = (m.logPixelsX < 300 || m.logPixelsY < 300) ? 1 : 2;
  PagePens pens;
  pens.thin = Pen{kBlack, 1, PenStyle::kSolid};
  pens.line = Pen{kBlack, 2, PenStyle::kSolid};
  pens.symbol = Pen{kBlack, fine, PenStyle::kSolid};
  pens.starRim = Pen{kWhite, fine, PenStyle::kSolid};
  return pens;
}

PageLimits ComputePageLimits(const Settings& s) {
  PageLimits l;
  const double field = ClampFieldSize(s.fieldSize);
  // The SAO cap of the screen does not apply to a page.
  l.magnitudes = ComputeMagnitudeLimits(field, s.starMagLimit, s.deepSkyMagLimit,
                                        s.autoStellarLimit != 0, true);
  // Clamped before the integer conversion so that a huge limit cannot overflow it.
  const double limit = std::clamp(l.magnitudes.effectiveStarLimit, -100.0, 100.0);
  // Adding 0.45 rounds up from x.55: 6.5 gives 6, 6.6 gives 7 and 9.5 gives 9. A negative limit
  // ends at 0 through the clamp.
  l.faintestMagnitude = std::clamp(static_cast<int>(std::trunc(std::min(limit, 9.5) + 0.45)), 0, 9);
  l.labelsEnabled = field <= 60 || s.labelsWhenZoomedOut != 0;
  return l;
}

ChartView MakePageView(const PixelRect& chart, const PageMetrics& m, const Settings& s,
                       const SineTable& sines) {
  ChartView v = MakeChartView(chart, s, sines);
  v.mode = ProjectionMode::kOrthographic;
  const double halfField = v.fieldSize / 2 * std::numbers::pi / 180.0;
  // The radius makes half the field span half the chart height: a height of 2000 and a 60-degree
  // field give 1000 / sin 30 = 2000.
  v.sphereRadius = std::max(0, NearestInt((v.height / 2.0) / std::sin(halfField)));
  // Stretched by logPixelsX / logPixelsY so the sky stays round on paper; 600 by 300 per inch
  // doubles it.
  v.sphereRadiusX = std::max(1, NearestInt(v.sphereRadius * m.pageAspect));
  v.sinCentre = IntSin(sines, v.centreDec / 2);
  v.cosCentre = IntCos(sines, v.centreDec / 2);
  v.shownField = v.fieldSize;
  return v;
}

ViewBox ComputePageViewBox(const ChartView& v) {
  ViewBox box;
  const PixelRect& r = v.rect;
  std::int32_t ra = 0, a = 0, b = 0;
  // With a pole in the window the band reaches that pole. Otherwise the edge is sampled at its
  // middle and its left corner, the more extreme declination is kept, and it is widened by a
  // degree unless that would pass the pole.
  if (PoleInWindow(v, 1)) {
    box.decTop = kDecCodeQuarter;
  } else {
    UnprojectPoint(v, v.centreX, r.top, false, ra, a);
    UnprojectPoint(v, r.left, r.top, false, ra, b);
    box.decTop = std::max(a, b);
    if (box.decTop <= kDecCodeQuarter - DecCodeOfWholeDegrees(1))
      box.decTop += DecCodeOfWholeDegrees(1);
  }
  if (PoleInWindow(v, -1)) {
    box.decBottom = -kDecCodeQuarter;
  } else {
    UnprojectPoint(v, v.centreX, r.bottom, false, ra, a);
    UnprojectPoint(v, r.left, r.bottom, false, ra, b);
    box.decBottom = std::min(a, b);
    if (box.decBottom >= -kDecCodeQuarter + DecCodeOfWholeDegrees(1))
      box.decBottom -= DecCodeOfWholeDegrees(1);
  }
  // Right ascension is not limited: the box spans the whole circle.
  box.raLimited = false;
  box.raEast = kRaCodeFullCircle;
  box.raWest = 0;
  return box;
}

int PageHalfSize(double s, double inches, int unitsPerInch) {
  // s 1 with 0.1 inch at 300 per inch gives 15; tiny sizes still give 1, so no mark vanishes.
  return std::max(1, NearestInt(s * inches * unitsPerInch / 2));
}

void PrintDot(Canvas& canvas, const PageMetrics& m, double s, int x, int y) {
  // A 0.45 mm dot has a half-size of 2.66, which rounds to 3 at 300 per inch. It uses whatever pen
  // and brush are selected.
  const int dx = PageHalfSize(s, 0.45 / 25.4, m.logPixelsX);
  const int dy = PageHalfSize(s, 0.45 / 25.4, m.logPixelsY);
  canvas.Ellipse(x - dx, y - dy, x + dx, y + dy);
}

void PrintCrossMark(Canvas& canvas, const PageMetrics& m, const PagePens& pens, double s, int x,
                    int y) {
  // Each arm reaches 0.075 inch from the centre, so the cross is 0.15 inch across.
  const int hx = PageHalfSize(s, 0.075, m.logPixelsX);
  const int hy = PageHalfSize(s, 0.075, m.logPixelsY);
  canvas.SelectPen(pens.symbol);
  canvas.MoveTo(x, y - hy);
  canvas.LineTo(x, y + hy);
  canvas.MoveTo(x - hx, y);
  canvas.LineTo(x + hx, y);
  canvas.SelectPen(pens.thin);
}

void PrintPointSymbol(Canvas& canvas, const PageMetrics& m, const PagePens& pens, double s, int x,
                      int y) {
  const int rx = PageHalfSize(s, 0.1, m.logPixelsX);
  const int ry = PageHalfSize(s, 0.1, m.logPixelsY);
  canvas.SelectPen(pens.symbol);
  canvas.SelectBrush(kHollowBrush);
  canvas.Ellipse(x - rx, y - ry, x + rx - 1, y + ry - 1);
  canvas.SelectPen(pens.thin);
  canvas.SelectBrush(Brush{kBlack});
}

void PrintStarSymbol(Canvas& canvas, const PageMetrics& m, const PagePens& pens, double s,
                     int faintest, int x, int y, int magCode) {
  double mag = magCode / 20.0 - 2.0;
  // The shift gives the faintest shown magnitude the smallest disc. magCode 160 is magnitude 6;
  // with F 6 it becomes 9 and is drawn at 0.75 mm.
  if (faintest < 9) mag += 9 - faintest;
  struct Row {
    double atLeast, sizeMm;
  };
  static constexpr Row kSizes[] = {{8.5, 0.75}, {7.5, 1.0}, {6.5, 1.5}, {5.5, 1.8}, {4.5, 2.2},
                                   {3.5, 2.6},  {2.5, 3.0}, {1.5, 3.5}, {0.5, 4.0}};
  double size = 4.5;
  // The first row whose threshold the magnitude reaches sets the size; anything brighter than 0.5
  // keeps 4.5 mm.
  for (const Row& row : kSizes)
    if (mag >= row.atLeast) {
      size = row.sizeMm;
      break;
    }
  // 0.3 mm is added before halving: 0.75 mm becomes 1.05 mm, a half-size of 6 at 300 per inch.
  const int rx = PageHalfSize(s, (size + 0.3) / 25.4, m.logPixelsX);
  const int ry = PageHalfSize(s, (size + 0.3) / 25.4, m.logPixelsY);
  canvas.SelectPen(pens.starRim);
  canvas.SelectBrush(Brush{kBlack});
  canvas.Ellipse(x - rx, y - ry, x + rx, y + ry);
  canvas.SelectPen(pens.thin);
}

void PrintDeepSkySymbol(Canvas& canvas, const PageMetrics& m, const PagePens& pens, double s,
                        int x, int y, int category) {
  const int px = m.logPixelsX, py = m.logPixelsY;
  canvas.SelectPen(pens.symbol);
  switch (category) {
    case 1: {
      const int rx = PageHalfSize(s, 0.125, px), ry = PageHalfSize(s, 0.075, py);
      canvas.SelectBrush(kHollowBrush);
      canvas.Ellipse(x - rx, y - ry, x + rx - 1, y + ry - 1);
      break;
    }
    case 2: {
      const int rx = PageHalfSize(s, 0.1, px), ry = PageHalfSize(s, 0.1, py);
      canvas.SelectBrush(kHollowBrush);
      canvas.Ellipse(x - rx, y - ry, x + rx, y + ry);
      canvas.MoveTo(x - rx, y);
      canvas.LineTo(x + rx, y);
      canvas.MoveTo(x, y + ry);
      canvas.LineTo(x, y - ry);
      break;
    }
    case 3: {
      // With s 1 at 300 per inch, rx is 19, giving a 14 and c 6, so the eight dots sit on a ring
      // around the centre.
      const int rx = PageHalfSize(s, 0.125, px), ry = PageHalfSize(s, 0.125, py);
      // The scale enters these offsets a second time.
      const int a = std::max(1, NearestInt(s * rx * 0.75));
      const int b = std::max(1, NearestInt(s * ry * 0.75));
      const int c = std::max(1, NearestInt(s * rx * 0.3));
      const int e = std::max(1, NearestInt(s * ry * 0.3));
      // A black brush so the dots are filled.
      canvas.SelectBrush(Brush{kBlack});
      const int dots[8][2] = {{x - a, y + e}, {x - a, y - e}, {x + a, y + e}, {x + a, y - e},
                              {x - c, y + b}, {x - c, y - b}, {x + c, y + b}, {x + c, y - b}};
      for (const auto& d : dots) PrintDot(canvas, m, s, d[0], d[1]);
      break;
    }
    case 4: {
      // Drawn as four lines rather than a filled shape, so the inside stays empty.
      const int rx = PageHalfSize(s, 0.1, px), ry = PageHalfSize(s, 0.1, py);
      canvas.MoveTo(x - rx, y - ry);
      canvas.LineTo(x - rx, y + ry);
      canvas.LineTo(x + rx, y + ry);
      canvas.LineTo(x + rx, y - ry);
      canvas.LineTo(x - rx, y - ry);
      break;
    }
    case 5: {
      // A circle of half-size r with four spokes running from its rim out to 2r.
      const int rx = PageHalfSize(s, 0.075, px), ry = PageHalfSize(s, 0.075, py);
      canvas.SelectBrush(kHollowBrush);
      canvas.Ellipse(x - rx, y - ry, x + rx, y + ry);
      canvas.MoveTo(x - rx, y);
      canvas.LineTo(x - 2 * rx, y);
      canvas.MoveTo(x + rx, y);
      canvas.LineTo(x + 2 * rx, y);
      canvas.MoveTo(x, y - ry);
      canvas.LineTo(x, y - 2 * ry);
      canvas.MoveTo(x, y + ry);
      canvas.LineTo(x, y + 2 * ry);
      break;
    }
    case 6: {
      const int rx = PageHalfSize(s, 0.075, px), ry = PageHalfSize(s, 0.075, py);
      canvas.MoveTo(x - rx, y - ry);
      canvas.LineTo(x + rx, y + ry);
      canvas.MoveTo(x - rx, y + ry);
      canvas.LineTo(x + rx, y - ry);
      break;
    }
    default:
      break;
  }
  canvas.SelectPen(pens.thin);
  canvas.SelectBrush(Brush{kBlack});
}

namespace {

// The chart rectangle of the page in the modern look: the same drawing as on
// the screen, black on white, at the page's scale (a logical pixel is a 96th
// of an inch), with its own copy of the modern state so that the screen's
// labels and table stay as they are.
bool DrawModernPage(SmoothCanvas& smooth, const PixelRect& r, const Settings& screen, const PageSources& sources) {
  // The colour scheme is changed on a copy, so the caller's settings stay as they are.
  Settings s = screen;
  s.colourScheme = 1;
  const double k = smooth.PixelRatio();
  // Device edges are inclusive, so right and bottom get +1 before being divided by the pixel
  // ratio; with a ratio of 3.125, a left edge of 188 becomes 60.
  const PixelRect logical{static_cast<int>(std::lround(r.left / k)), static_cast<int>(std::lround(r.top / k)),
                          static_cast<int>(std::lround((r.right + 1) / k)), static_cast<int>(std::lround((r.bottom + 1) / k))};
  // Unlike ComputePageLimits, this passes whether the SAO catalogue is available, so its cap can
  // apply here.
  const MagnitudeLimits limits = ComputeMagnitudeLimits(ClampFieldSize(s.fieldSize), s.starMagLimit, s.deepSkyMagLimit,
                                                        s.autoStellarLimit != 0,
                                                        sources.catalogues.sao != nullptr && sources.catalogues.sao->saoAvailable);
  const ChartState& state = sources.state;
  const ModernFrame frame{s, limits, sources.catalogues, state.bodies, state.trails, state.universalTime, false,
                          sources.planetaryTermsPresent};
  // The copied sky and a fresh table keep the screen's modern state and drawn-object table
  // untouched; the table is freed on return.
  ModernSky sky = *state.modern;
  auto table = std::make_unique<DrawnObjectTable>();
  DrawModernChart(smooth, logical, frame, sky, *table);
  return true;
}

}  // namespace

PageResult PrintChartPage(Canvas& canvas, const PageDevice& device, const Settings& s,
                          const PageSources& sources, const std::function<bool()>& cancelled) {
  PageResult result;
  // 1-4. Metrics, margins, orientation, chart rectangle.
  const PageMetrics m = MakePageMetrics(device, s);
  result.layout = LayoutPage(m, s);
  const PageLayout& layout = result.layout;
  const PixelRect& r = layout.chart;
  // The chart must be at least half an inch each way, and at least 8 units, or nothing is drawn.
  const int minWidth = std::max(8, NearestInt(0.5 * m.logPixelsX));
  const int minHeight = std::max(8, NearestInt(0.5 * m.logPixelsY));
  if (r.right - r.left < minWidth || r.bottom - r.top < minHeight) {
    result.outcome = PageOutcome::kTooSmall;
    result.message = "The page has no room for the chart: make the borders in Chart Setup smaller.";
    return result;
  }
  // Lefts and tops are smaller than these edges, so only the right and bottom edges are checked.
  if (std::max({r.right, r.bottom, layout.title.right, layout.title.bottom, layout.legend.right,
                layout.legend.bottom}) > kMaxPageCoordinate) {
    result.outcome = PageOutcome::kTooSmall;
    result.message = "The page is too large for the printer's resolution: choose a lower one.";
    return result;
  }
  // 5, 6. Pens and limits.
  const PagePens pens = MakePagePens(m);
  // The black brush and thin pen are the page's defaults, selected before any part is drawn.
  canvas.SelectBrush(Brush{kBlack});
  canvas.SelectPen(pens.thin);
  const PageLimits limits = ComputePageLimits(s);
  PageDrawing page{canvas, s, m, pens, layout.symbolScale, limits, sources};
  // 7. Frames, title box and legend box.
  DrawPageFrames(page, layout);
  // 8. The chart, clipped to its rectangle.
  canvas.SetTextColour(kBlack);
  // The +1 takes in the inclusive right and bottom edges of the chart rectangle.
  canvas.SetClipRect(r.left, r.top, r.right + 1, r.bottom + 1);
  bool finished = true;
  // The modern look needs the modern setting, a modern state and a canvas that offers a smooth
  // surface; otherwise the classic layers are drawn.
  if (SmoothCanvas* smooth = sources.state.look == ChartLook::kModern && sources.state.modern ? canvas.Smooth() : nullptr) {
    finished = DrawModernPage(*smooth, r, s, sources);
  } else {
    const ChartView view = MakePageView(r, m, s, sources.catalogues.Sines());
    const ViewBox box = ComputePageViewBox(view);
    finished = DrawPageLayers(page, view, box, cancelled);
  }
  // The clip is cleared and the defaults restored on a cancelled page too.
  canvas.ClearClip();
  canvas.SelectPen(pens.thin);
  canvas.SelectBrush(Brush{kBlack});
  // A finished page keeps kDrawn and an empty message.
  if (!finished) {
    result.outcome = PageOutcome::kCancelled;
    result.message = "Printing was cancelled.";
  }
  return result;
}

}  // namespace cv
