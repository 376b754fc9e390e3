// The paint sequence: which mode draws, copies or returns early, and what the
// window is told.
#include <gtest/gtest.h>

#include <memory>

#include "canvas/recording_canvas.h"
#include "chart/render_chart.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

// Stands in for the chart window. Each override either returns a fixed value or counts its call,
// so a test can tell from the counters which steps PaintChart took and which it skipped.
class FakeWindow : public ChartWindow {
 public:
  // Defaults to 800 by 600. A test lowers the height to 149 to reach the path where the chart is
  // too small to draw.
  PixelRect rect{0, 0, 800, 600};
  bool identifyOpen = false;
  // Each counter is bumped only by its matching override, so a 0 proves that step never ran.
  int identifyClosed = 0, began = 0, ended = 0, statusShown = 0, dragsCancelled = 0;
  bool markerAtCentre = false;
  ChartStatus status;
  RecordingCanvas canvas;

  PixelRect ChartRect() override { return rect; }
  // A fixed clock reading makes the time taken when manualTime is 0 repeatable.
  DateTime SystemClockUtc() override { return DateTime{2024, 5, 6, 7, 8}; }
  bool IdentifyWindowOpen() override { return identifyOpen; }
  // Clearing the flag as well as counting lets a test reopen the window and check whether a later
  // paint closes it again.
  void CloseIdentifyWindow() override {
    ++identifyClosed;
    identifyOpen = false;
  }
  void SetWaitCursor(bool) override {}
  void ComputingPositions(bool) override {}
  // Always returns the same recording canvas, so its fill count accumulates over every run in a
  // test instead of restarting per paint.
  Canvas& BeginDrawing(bool) override {
    ++began;
    return canvas;
  }
  void EndDrawing(bool, const PixelRect&) override { ++ended; }
  void CancelMouseDrags() override { ++dragsCancelled; }
  void ShowStatus(const ChartStatus& s) override {
    ++statusShown;
    status = s;
  }
  void DrawTargetMarker(bool atCentre) override { markerAtCentre = atCentre; }
  void ForgetOverlays() override {}
};

// Bundles what PaintChart reads and writes. Run passes null for both pointer arguments, so no
// colour switch takes part unless a test calls PaintChart itself.
struct Paint {
  Settings settings = DefaultSettings();
  std::unique_ptr<ChartState> state = std::make_unique<ChartState>();
  FakeWindow window;
  ChartCatalogues cats;
  void Run(DrawingMode mode, bool centreMark = false) {
    PaintChart(mode, window, settings, *state, cats, nullptr, centreMark, nullptr);
  }
  // In these tests each full draw records one rectangle fill, so the count tells draws apart from
  // bitmap copies.
  std::size_t Fills() const { return window.canvas.Count(CanvasOp::kFillRect); }
};

TEST(PaintChart, RedrawRendersAndRepaintOnlyCopies) {
  Paint p;
  p.state->drawDirect = false;
  p.settings.manualTime = 0;
  p.settings.fieldSize = 500;
  p.Run(DrawingMode::kRedraw, true);
  EXPECT_EQ(p.Fills(), 1u);
  EXPECT_TRUE(p.state->chartValid);
  EXPECT_FALSE(p.state->recomputeNeeded);
  EXPECT_EQ(p.settings.fieldSize, 180);  // clamped and stored
  EXPECT_EQ(p.settings.timeHour, 4);     // the system clock (07:08 UTC) read at Halifax, ADT
  EXPECT_TRUE(p.window.markerAtCentre);
  EXPECT_TRUE(p.window.status.drawn);
  EXPECT_DOUBLE_EQ(p.window.status.shownField, 180);
  p.Run(DrawingMode::kRepaint);
  EXPECT_EQ(p.Fills(), 1u);  // the bitmap holds the chart: copied, not drawn
  // EndDrawing still runs for the copied repaint, so ended counts two paints although only one
  // fill was made.
  EXPECT_EQ(p.window.ended, 2);
  // A stale bitmap cannot be copied, so this repaint draws the chart again.
  p.state->bitmapStale = true;
  p.Run(DrawingMode::kRepaint);
  EXPECT_EQ(p.Fills(), 2u);
  // Drawing directly, a repaint draws again.
  p.state->drawDirect = true;
  p.Run(DrawingMode::kRepaint);
  EXPECT_EQ(p.Fills(), 3u);
}

TEST(PaintChart, SmallChartIdentifyWindowAndFrozenView) {
  Paint small;
  // A height of 149 is too small. The redraw leaves the chart invalid, never begins drawing and
  // cancels mouse drags.
  small.window.rect = PixelRect{0, 0, 800, 149};
  small.Run(DrawingMode::kRedraw);
  EXPECT_FALSE(small.state->chartValid);
  EXPECT_EQ(small.window.began, 0);
  EXPECT_EQ(small.window.dragsCancelled, 1);
  EXPECT_EQ(small.window.statusShown, 1);  // the panel is still refreshed

  Paint identify;
  identify.window.identifyOpen = true;
  // With the identify window open, a redraw closes it and sets redrawDue without drawing anything.
  identify.Run(DrawingMode::kRedraw);
  EXPECT_EQ(identify.window.identifyClosed, 1);
  EXPECT_TRUE(identify.state->redrawDue);
  EXPECT_EQ(identify.window.began, 0);
  identify.window.identifyOpen = true;
  identify.Run(DrawingMode::kRepaint);  // a repaint leaves the window open
  EXPECT_EQ(identify.window.identifyClosed, 1);

  Paint frozen;
  // A frozen view fills nothing yet still marks the chart valid.
  frozen.settings.viewFrozen = 1;
  frozen.Run(DrawingMode::kRedraw);
  EXPECT_EQ(frozen.Fills(), 0u);
  EXPECT_TRUE(frozen.state->chartValid);
}

TEST(PaintChart, RedSchemeSwitchReturnsBeforeDrawing) {
  // A colour-switch stub that reports an empty colour set and applies nothing, so only
  // PaintChart's own reaction is seen.
  class Desktop : public SystemColourSwitch {
   public:
    SystemColourSet Current() override { return SystemColourSet{}; }
    void Apply(const SystemColourSet&) override {}
  } desktop;
  Paint p;
  // With scheme 2 and a switch supplied, the first redraw flags a system colour change and returns
  // before BeginDrawing. Once the flag is cleared, the next redraw draws.
  p.settings.colourScheme = 2;
  PaintChart(DrawingMode::kRedraw, p.window, p.settings, *p.state, p.cats, nullptr, false, &desktop);
  EXPECT_EQ(p.window.began, 0);
  EXPECT_TRUE(p.state->colours.systemColoursChanged);
  p.state->colours.systemColoursChanged = false;  // the window's paint handler clears it
  PaintChart(DrawingMode::kRedraw, p.window, p.settings, *p.state, p.cats, nullptr, false, &desktop);
  EXPECT_EQ(p.Fills(), 1u);
}

}  // namespace
}  // namespace cv

namespace cv {
namespace {

// A view locked on azimuth and altitude follows the sky on clock updates; a
// plain redraw keeps the centre.
TEST(RenderChart, AzimuthAltitudeLockFollowsTheClock) {
  Settings s = DefaultSettings();
  s.lockMode = 1;
  s.manualTime = 1;
  s.timeYear = 2024;
  s.timeMonth = 3;
  s.timeDay = 1;
  s.timeHour = 22;
  s.timeMinute = 0;
  s.centreAz = 180;
  s.centreAlt = 45;
  s.refraction = 0;
  s.precessToDisplay = 0;
  auto state = std::make_unique<ChartState>();
  RecordingCanvas canvas;
  const ChartCatalogues cats;
  UpdateTimeContext(s, *state, DateTime{}, nullptr);
  StoreSettledView(RenderChart(canvas, PixelRect{0, 0, 800, 600}, DrawingMode::kClockUpdate, s, *state, cats, nullptr).settled, s);
  // Due south at 45 degrees altitude: declination = latitude - 45.
  EXPECT_NEAR(s.centreDec / 364.0, s.latitude - 45, 0.05);
  EXPECT_NEAR(s.centreAz, 180, 0.1);
  const std::int32_t firstRa = s.centreRa;
  StoreSettledView(RenderChart(canvas, PixelRect{0, 0, 800, 600}, DrawingMode::kRedraw, s, *state, cats, nullptr).settled, s);
  EXPECT_EQ(s.centreRa, firstRa);  // a redraw does not move the centre
  s.timeHour = 23;
  UpdateTimeContext(s, *state, DateTime{}, nullptr);
  StoreSettledView(RenderChart(canvas, PixelRect{0, 0, 800, 600}, DrawingMode::kClockUpdate, s, *state, cats, nullptr).settled, s);
  const std::int32_t moved = (s.centreRa - firstRa + 65520) % 65520;
  EXPECT_NEAR(moved, 2730 * 1.0027, 10);  // one sidereal hour further
}

}  // namespace
}  // namespace cv
