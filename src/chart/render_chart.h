// One complete drawing of the chart: the time context, the lock-on centring,
// the view set-up, the layers in their fixed order, the trail record, and the
// paint sequence with its four modes around it.
#pragma once

#include <cstdint>
#include <span>

#include "canvas/canvas.h"
#include "catalog/catalog_load.h"
#include "catalog/sao_zones.h"
#include "chart/body_positions.h"
#include "chart/chart_view.h"
#include "chart/colours.h"
#include "chart/drawn_objects.h"
#include "chart/layer_horizon.h"
#include "chart/trails.h"
#include "common/datetime.h"
#include "settings/settings.h"

namespace cv {

// Modes of PaintChart: a full drawing after a view change, a window repaint
// (copies the off-screen chart when it is current), a clock tick, and an
// animation step (which also records a trail point).
enum class DrawingMode : std::uint8_t { kRedraw = 0, kRepaint = 1, kClockUpdate = 2, kAnimationStep = 3 };

// Charts smaller than this in either direction are not drawn.
inline constexpr int kMinChartSize = 150;

// The catalogues a drawing reads; any of them may be empty.
struct ChartCatalogues {
  std::span<const BrightStarRecord> brightStars;
  std::span<const DeepSkyRecord> deepSky;
  std::span<const FigureVertex> figures;
  std::span<const BoundarySegment> boundaries;
  std::span<const LabelRecord> labels;
  SaoZoneCache* sao = nullptr;  // null: no SAO stars

  static ChartCatalogues From(const DrawingCatalogues& c, SaoZoneCache* sao);
};

// Process-wide drawing state of the chart.
struct ChartState {
  ChartColourState colours;
  DrawnObjectTable table;
  HorizonState horizon;
  BodyPositionCache bodies;
  TrailHistory trails;
  DateTime universalTime;     // time context of the positions
  DateTime localTime;
  bool recomputeNeeded = true;  // the time changed since the last drawing
  bool positionsStale = true;
  bool bitmapStale = true;
  bool drawDirect = true;
  bool redrawDue = false;
  bool chartValid = false;
  int lineHeight = 16;  // the text height + 3, pixels
};

// What a drawing shows in the status panel.
struct ChartStatus {
  DateTime local, universal;
  std::int32_t centreRa = 0, centreDec = 0;
  double centreAz = 0, centreAlt = 0;
  double magnitudeLimit = 0;  // effectiveStarLimit, shown with one decimal
  double shownField = 0;      // degrees, one decimal
  bool drawn = false;         // a chart was rendered (the two values above are fresh)
};

// Notified while body positions are computed (the window shows its
// solar-system cursor).
class PositionRefreshObserver {
 public:
  virtual ~PositionRefreshObserver() = default;
  virtual void ComputingPositions(bool busy) = 0;
};

struct RenderResult {
  ChartView view;
  ViewBox box;
  MagnitudeLimits limits;
};

// Sets the time context from the stored local date and time (or the clock
// `systemUtc`, read as the site's local time, when manualTime is clear: it is
// stored first), keeps a listed city's daylightSaving equal to its zone's at
// that time, marks the horizon, zenith, bodies and engine caches stale.
void UpdateTimeContext(Settings& settings, ChartState& state, const DateTime& systemUtc,
                       const BodyEngine* engine);

// Sets up the view for `rect` and draws every layer into `canvas` (the caller
// clips to the rectangle). Clamps and stores fieldSize, re-centres a locked
// view, stores centreAz/centreAlt, records the trail point of a pending step.
// engine may be null: no body positions are computed then.
RenderResult RenderChart(Canvas& canvas, const PixelRect& rect, DrawingMode mode,
                         Settings& settings, ChartState& state, const ChartCatalogues& catalogues,
                         const BodyEngine* engine, PositionRefreshObserver* observer = nullptr);

// What PaintChart needs from the main window.
class ChartWindow : public PositionRefreshObserver {
 public:
  // The chart area: left, top, right, bottom.
  virtual PixelRect ChartRect() = 0;
  // The system clock, UTC to the minute (the site's local time follows from
  // the place's zone).
  virtual DateTime SystemClockUtc() = 0;
  // The Identify Object window: is it open, close it as its Cancel does.
  virtual bool IdentifyWindowOpen() = 0;
  virtual void CloseIdentifyWindow() = 0;
  virtual void SetWaitCursor(bool busy) = 0;
  // The canvas to draw on: the window itself when direct, else the off-screen
  // bitmap. EndDrawing copies the bitmap's `copy` rectangle to the window
  // when not direct.
  virtual Canvas& BeginDrawing(bool direct) = 0;
  virtual void EndDrawing(bool direct, const PixelRect& copy) = 0;
  // The chart is too small: forget the mouse-drag states.
  virtual void CancelMouseDrags() = 0;
  // Status panel fields and scroll bars.
  virtual void ShowStatus(const ChartStatus& status) = 0;
  // The identification marker: at the chart centre (after a centring
  // command) or again at its stored place if one is shown.
  virtual void DrawTargetMarker(bool atCentre) = 0;
  // The fresh chart no longer carries the telescope marker nor a rubber band.
  virtual void ForgetOverlays() = 0;
};

// The paint sequence of the main window. centreMark: the caller asks for the
// target marker at the chart centre. systemColours may be null.
void PaintChart(DrawingMode mode, ChartWindow& window, Settings& settings, ChartState& state,
                const ChartCatalogues& catalogues, const BodyEngine* engine, bool centreMark,
                SystemColourSwitch* systemColours);

}  // namespace cv
