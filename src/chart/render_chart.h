// One complete drawing of the chart: the time context, the lock-on centring,
// the view set-up, the layers in their fixed order, the trail record, and the
// paint sequence with its four modes around it.
#pragma once

#include <cstdint>
#include <memory>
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
#include "settings/chart_look.h"
#include "settings/settings.h"

namespace cv {

struct ModernSky;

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
  const SineTable* sines = nullptr;  // null: the computed table

  static ChartCatalogues From(const DrawingCatalogues& c, SaoZoneCache* sao,
                              const SineTable* sines = nullptr);
  const SineTable& Sines() const { return sines != nullptr ? *sines : ComputedSineTable(); }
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
  // The look; the modern one is drawn when its data is prepared
  // (PrepareModernSky) and the canvas can draw smoothly, else the classic.
  ChartLook look = ChartLook::kClassic;
  std::shared_ptr<ModernSky> modern;
};

// True when a drawing on `canvas` is in the modern look.
bool DrawsModern(const ChartState& state, Canvas& canvas);

// The sky position (RaCode 0..65519, DecCode) under a pixel of the chart
// area, and the pixel of a sky position (false when it cannot be drawn or
// lies outside the area), in the projection of the look the chart is drawn
// in (the flips taken into account). For the mouse, the identification and
// the telescope marker.
void ChartSkyAt(const ChartState& state, const PixelRect& rect, const Settings& settings, const SineTable& sines,
                int x, int y, std::int32_t& ra, std::int32_t& dec);
bool ChartPixelOf(const ChartState& state, const PixelRect& rect, const Settings& settings, const SineTable& sines,
                  std::int32_t ra, std::int32_t dec, int& x, int& y);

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

// The view a drawing settled on, which the caller keeps in its settings: the
// centre (moved to the target of a locked view), its azimuth and altitude, and
// the clamped field.
struct SettledView {
  std::uint16_t centreRa = 0;  // RaCode
  std::int16_t centreDec = 0;  // DecCode
  double centreAz = 0;         // degrees
  double centreAlt = 0;        // degrees
  double fieldSize = 0;        // degrees
};
void StoreSettledView(const SettledView& view, Settings& settings);

struct RenderResult {
  ChartView view;
  ViewBox box;
  MagnitudeLimits limits;
  SettledView settled;
};

// The local time a drawing is made for: the stored one, or the clock
// `systemUtc` read as the site's local time when manualTime is clear (the
// caller stores it first: SetStoredClock); a clock outside the accepted years
// gives the stored time.
DateTime ChartLocalTime(const Settings& settings, const DateTime& systemUtc);
// Stores the clock as the settings' time when manualTime is clear, and keeps a
// listed city's daylightSaving equal to its zone's at the stored time.
void SetStoredClock(Settings& settings, const DateTime& systemUtc);

// Sets the time context from ChartLocalTime (UT by the site's zone), marks the
// horizon, zenith, bodies and engine caches stale.
void UpdateTimeContext(const Settings& settings, ChartState& state, const DateTime& systemUtc,
                       const BodyEngine* engine);

// Sets up the view for `rect` and draws every layer into `canvas` (the caller
// clips to the rectangle): the field clamped, a locked view re-centred, the
// centre's azimuth and altitude found (all returned in `settled`, the
// settings are only read), and the trail point of a pending step recorded.
// engine may be null: no body positions are computed then.
RenderResult RenderChart(Canvas& canvas, const PixelRect& rect, DrawingMode mode,
                         const Settings& settings, ChartState& state,
                         const ChartCatalogues& catalogues, const BodyEngine* engine,
                         PositionRefreshObserver* observer = nullptr);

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
