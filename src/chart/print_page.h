// The printed chart: the current view on one page, black on white, with
// symbols sized in inches and millimetres, borders in inches, a title box and
// a legend box.
//
// The page differs from the screen chart in these ways: it always uses the
// orthographic projection (with the horizontal radius stretched by the
// device's aspect, so the sky stays round on paper whose units are not
// square); the colour scheme is ignored; stars and deep-sky objects are drawn
// before the grid and the figures, so lines cross over them; the drawn-object
// table is not touched and no positions are recomputed (the page uses what the
// screen last computed); the telescope and identification markers are not
// printed.
//
// Device units: the printer's pixels, origin at the top-left corner of the
// printable area. Sizes given in inches become device units with the device's
// units per inch (logPixelsX horizontally, logPixelsY vertically).
// nearest(v) rounds halves to the even neighbour; a div b truncates.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "canvas/canvas.h"
#include "chart/chart_view.h"
#include "chart/render_chart.h"
#include "settings/settings.h"

namespace cv {

// What the printer reports about its page.
struct PageDevice {
  int logPixelsX = 300, logPixelsY = 300;  // device units per inch
  double horzSizeMm = 0, vertSizeMm = 0;   // printable area, millimetres
  int physicalWidth = 0, physicalHeight = 0;  // the paper, device units
  int offsetX = 0, offsetY = 0;  // unprintable strip at the left and top, device units
  int lineHeight = 0;            // height of a line of the printer's font, device units
  int charWidth = 0;             // average character width of that font
};

// The metrics of one page, taken at its start.
struct PageMetrics {
  int logPixelsX = 300, logPixelsY = 300;
  double pageAspect = 1.0;                          // logPixelsX / logPixelsY
  double printableWidth = 0, printableHeight = 0;   // inches
  int physicalWidth = 0, physicalHeight = 0;
  int offsetX = 0, offsetY = 0;
  double marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;  // inches
  bool portrait = true;
  int printLineHeight = 1;
  int halfLine = 0;
  int printCharWidth = 1;
};

// Pens of a page.
struct PagePens {
  Pen thin;      // constellation boundaries, fine grid lines (the default pen)
  Pen line;      // figures, ecliptic, horizon, major grid, field marks, frames
  Pen symbol;    // deep-sky symbols, crosses, points, Sun and Moon rims
  Pen starRim;   // rim of star discs (white)
};

// The places of the chart, the title box and the legend box.
struct PageLayout {
  PageMetrics metrics;
  double symbolScale = 1.0;  // s, 0.5..2
  PixelRect chart;           // inclusive edges
  bool titleBox = false, legendBox = false;
  PixelRect title, legend;   // valid when the box is on
};

// The page's magnitude limits.
struct PageLimits {
  MagnitudeLimits magnitudes;  // effectiveStarLimit and the two codes
  int faintestMagnitude = 9;   // F, 0..9
  bool labelsEnabled = false;  // fieldSize <= 60 or labelsWhenZoomedOut
};

// The document name of a printed chart.
inline constexpr const char* kPrintDocumentName = "CVA Star Chart";

// Highest device resolution a page accepts, units per inch.
inline constexpr int kMaxPageResolution = 4800;

// The page's metrics from the device and the settings' borders. Resolutions
// are brought into 1..kMaxPageResolution, sizes and offsets into sane ranges,
// the font metrics to at least 1; a border that is not a number counts as
// the default 0.625 inch and borders are held to 0..10 inches. Each margin is
// raised to 0.05 inch.
PageMetrics MakePageMetrics(const PageDevice& device, const Settings& settings);

// s: chartSymbolScale brought into 0.5..2 (not a number: 1).
double PageSymbolScale(const Settings& settings);

// The chart rectangle and the boxes. When the borders leave less than an inch
// of chart in either direction they are shrunk in proportion so an inch
// remains (or what the printable area has).
PageLayout LayoutPage(const PageMetrics& metrics, const Settings& settings);

PagePens MakePagePens(const PageMetrics& metrics);

// The limits of a page for the settings (the field is clamped): the automatic
// ladder or the 6.5 cap above 45 degrees, but no cap for a missing SAO
// catalogue.
PageLimits ComputePageLimits(const Settings& settings);

// The orthographic page view for the chart rectangle, with the horizontal
// radius nearest(sphereRadius x pageAspect).
ChartView MakePageView(const PixelRect& chart, const PageMetrics& metrics, const Settings& settings);

// The page's sky box: the declination band only, with a degree of margin.
ViewBox ComputePageViewBox(const ChartView& view);

// Half-size in device units of a size given in inches, scaled by s:
// nearest(s x inches x unitsPerInch / 2), at least 1.
int PageHalfSize(double s, double inches, int unitsPerInch);

// The symbols (pens and brushes are selected inside; the thin pen and the
// black brush are selected again at the end).
void PrintDot(Canvas& canvas, const PageMetrics& m, double s, int x, int y);
void PrintCrossMark(Canvas& canvas, const PageMetrics& m, const PagePens& pens, double s, int x,
                    int y);
void PrintPointSymbol(Canvas& canvas, const PageMetrics& m, const PagePens& pens, double s, int x,
                      int y);
// magCode: the star's magnitude code (magnitude = magCode / 20 - 2); F: the
// faintest whole magnitude shown (0..9).
void PrintStarSymbol(Canvas& canvas, const PageMetrics& m, const PagePens& pens, double s,
                     int faintest, int x, int y, int magCode);
// category 1..6 (galaxy, globular, open cluster, bright nebula, planetary,
// other); other values draw nothing.
void PrintDeepSkySymbol(Canvas& canvas, const PageMetrics& m, const PagePens& pens, double s,
                        int x, int y, int category);

// What a page reads besides the settings.
struct PageSources {
  const ChartState& state;              // body positions, horizon, trails, times
  const ChartCatalogues& catalogues;
  bool planetaryTermsPresent = false;
};

enum class PageOutcome : std::uint8_t { kDrawn, kTooSmall, kCancelled };

struct PageResult {
  PageOutcome outcome = PageOutcome::kDrawn;
  PageLayout layout;
  std::string message;  // for kTooSmall and kCancelled
};

// Draws the page on the canvas. `cancelled` (may be empty) is asked between
// layers; when it answers true the page stops there. The settings are only
// read.
PageResult PrintChartPage(Canvas& canvas, const PageDevice& device, const Settings& settings,
                          const PageSources& sources,
                          const std::function<bool()>& cancelled = {});

}  // namespace cv
