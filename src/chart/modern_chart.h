// The modern look of the chart: the same catalogues, settings, positions and
// table of drawn objects as the classic chart, drawn smoothly on a
// SmoothCanvas in the stereographic projection (chart/sky_projection.h),
// turned so that the zenith is up while the horizon is shown, with the
// ground shaded, stars coloured and sized by magnitude, deep-sky objects to
// scale, the Milky Way, the Moon's phase, and labels placed so that none
// covers another (chart/label_placement.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart/body_positions.h"
#include "chart/chart_view.h"
#include "chart/colours.h"
#include "chart/drawn_objects.h"
#include "chart/label_placement.h"
#include "chart/modern_sky_data.h"
#include "canvas/smooth_canvas.h"
#include "chart/sky_projection.h"
#include "common/datetime.h"
#include "settings/settings.h"

namespace cv {

struct ChartCatalogues;
struct TrailHistory;

// A label the modern chart drew: its box, its text and the object it names
// (kind as the table of drawn objects names it, or "constellation").
struct DrawnLabel {
  RectF box;
  std::string text;
  std::string kind;
  int index = 0;
};

// What the modern chart keeps from one drawing to the next.
struct ModernSky {
  ModernSkyData data;
  std::string notes;          // parts left out, one line each
  bool loaded = false;
  SkyView view;               // of the last drawing
  bool viewValid = false;
  LabelMemory labelMemory;
  std::vector<DrawnLabel> labels;  // of the last drawing
};

// Loads the extra data once (a second call does nothing).
void PrepareModernSky(ModernSky& sky, const std::string& dataDir, const ChartCatalogues& catalogues);

// The modern view of a chart area for the settings: centre, clamped field,
// flips, and the turn that puts the zenith up when the horizon is shown.
SkyView MakeModernView(const PixelRect& rect, const Settings& settings, const DateTime& ut);

struct ModernFrame {
  const Settings& settings;
  const MagnitudeLimits& limits;
  const ChartCatalogues& catalogues;
  const BodyPositionCache& bodies;
  const TrailHistory& trails;
  const DateTime& ut;
  bool recomputeNeeded = false;
  bool planetaryTermsPresent = false;
};

// Draws the whole chart into `rect`, fills `table` as the classic chart
// does (positions of the modern projection) and keeps the view and the
// drawn labels in `sky`.
void DrawModernChart(SmoothCanvas& canvas, const PixelRect& rect, const ModernFrame& frame, ModernSky& sky,
                     DrawnObjectTable& table);

// Star disc radius (pixels) and opacity for a magnitude under a limit.
struct StarDisc {
  double radius = 0, alpha = 0;
};
StarDisc StarDiscOf(double magnitude, double limit);

}  // namespace cv
