// Layer rules checked on the calls the layers make on a recording canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "canvas/recording_canvas.h"
#include "chart/chart_view.h"
#include "chart/colours.h"
#include "chart/layer_bodies.h"
#include "chart/layer_deepsky.h"
#include "chart/layer_grid.h"
#include "chart/layer_lines.h"
#include "chart/layer_stars.h"
#include "chart/layer_telescope.h"
#include "chart/projection.h"
#include "chart/trails.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

constexpr std::int32_t Ra(double hours) { return static_cast<std::int32_t>(hours * 2730 + 0.5); }
constexpr std::int32_t Dec(double degrees) {
  return static_cast<std::int32_t>(degrees * 364 + (degrees < 0 ? -0.5 : 0.5));
}

// One drawing's worth of context around a recording canvas.
struct Drawing {
  Settings settings = DefaultSettings();
  RecordingCanvas canvas;
  ChartView view;
  ViewBox box;
  MagnitudeLimits limits;
  ChartColours colours;
  std::unique_ptr<DrawnObjectTable> table = std::make_unique<DrawnObjectTable>();

  explicit Drawing(double raH = 6, double decDeg = 0, double field = 30,
                   PixelRect rect = {0, 0, 1000, 700}) {
    settings.centreRa = static_cast<std::uint16_t>(Ra(raH));
    settings.centreDec = static_cast<std::int16_t>(Dec(decDeg));
    settings.fieldSize = field;
    Setup(rect);
  }
  void Setup(PixelRect rect = {0, 0, 1000, 700}) {
    view = MakeChartView(rect, settings);
    box = ComputeViewBox(view);
    limits = ComputeMagnitudeLimits(view.fieldSize, settings.starMagLimit, settings.deepSkyMagLimit,
                                    settings.autoStellarLimit != 0, true);
    colours = MakeChartColours(settings);
  }
  LayerContext Context() {
    return LayerContext{canvas, settings, view, box, limits, colours, *table, 16};
  }
};

TEST(StarLayer, SizeClassesByMagnitude) {
  struct Case {
    std::uint8_t magCode;
    CanvasOp op;
    std::size_t calls;
    int left, top, right, bottom;  // ellipse box relative to the star
  } cases[] = {
      {170, CanvasOp::kSetPixel, 1, 0, 0, 0, 0},    // 6.5: class 230, one faint pixel
      {151, CanvasOp::kSetPixel, 1, 0, 0, 0, 0},    // class 211
      {150, CanvasOp::kSetPixel, 2, 0, 0, 0, 0},    // class 210: two pixels
      {130, CanvasOp::kSetPixel, 4, 0, 0, 0, 0},    // class 190: square
      {110, CanvasOp::kSetPixel, 5, 0, 0, 0, 0},    // class 170: plus
      {90, CanvasOp::kEllipse, 1, -2, -2, 2, 2},    // class 150
      {60, CanvasOp::kEllipse, 1, -3, -3, 2, 2},    // 1.0 mag: class 120
      {40, CanvasOp::kEllipse, 1, -3, -3, 3, 3},    // class 100
      {20, CanvasOp::kEllipse, 1, -4, -4, 3, 3},    // class 80
      {10, CanvasOp::kEllipse, 1, -5, -5, 4, 4},    // -1.5 mag: class 70, the largest
  };
  const ChartColours colours = MakeChartColours(DefaultSettings());
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    DrawStarSymbol(canvas, colours, 100, 50, c.magCode, 160);
    ASSERT_EQ(canvas.calls.size(), c.calls) << "magCode " << int(c.magCode);
    const RecordedCall& call = canvas.calls[0];
    EXPECT_EQ(call.op, c.op) << "magCode " << int(c.magCode);
    if (c.op == CanvasOp::kEllipse) {
      EXPECT_EQ(call.a - 100, c.left);
      EXPECT_EQ(call.b - 50, c.top);
      EXPECT_EQ(call.c - 100, c.right);
      EXPECT_EQ(call.d - 50, c.bottom);
      EXPECT_EQ(call.pen.colour, colours.starColour);
    } else {
      EXPECT_EQ(call.colour, c.calls == 1 ? colours.faintStarColour : colours.starColour)
          << "magCode " << int(c.magCode);
    }
  }
}

TEST(StarLayer, TableHoldsFiveThousandStarsButAllAreDrawn) {
  Drawing d(6, 0, 40);
  d.settings.autoStellarLimit = 1;
  std::vector<BrightStarRecord> stars;
  for (int i = 0; i < 6000; ++i)
    stars.push_back({static_cast<RaCode>(Ra(6) + (i % 100) * 20 - 1000),
                     static_cast<DecCode>((i / 100) * 60 - 1800), 100});
  DrawBrightStars(d.Context(), stars);
  EXPECT_EQ(d.table->count, 5000);
  EXPECT_EQ(d.canvas.Count(CanvasOp::kSetPixel), 6000u * 5);  // plus symbols
  EXPECT_EQ(d.table->entries[4999].index, 4999);
  // Without the automatic limit stars are drawn but not entered.
  Drawing manual(6, 0, 40);
  manual.settings.autoStellarLimit = 0;
  DrawBrightStars(manual.Context(), stars);
  EXPECT_EQ(manual.table->count, 0);
  // A full table also stops the deep-sky objects being drawn.
  std::vector<DeepSkyRecord> objects{{static_cast<RaCode>(Ra(6)), 0, 50, 1}};
  const std::size_t before = d.canvas.calls.size();
  d.settings.deepSkyClassShown.fill(1);
  DrawDeepSkyObjects(d.Context(), objects);
  EXPECT_EQ(d.canvas.calls.size(), before);
}

TEST(StarLayer, StarOnTheRightEdgeIsDrawnAndEntered) {
  Drawing d(6, 0, 30);
  d.settings.autoStellarLimit = 1;
  // The star nearest the centre that lands exactly on x = right.
  std::vector<BrightStarRecord> stars;
  for (std::int32_t ra = Ra(6); ra > Ra(6) - 8000; --ra) {
    int x = 0, y = 0;
    ProjectPoint(d.view, ra, 0, x, y);
    if (x == d.view.rect.right) {
      stars.push_back({static_cast<RaCode>(ra), 0, 60});
      break;
    }
  }
  ASSERT_EQ(stars.size(), 1u);
  DrawBrightStars(d.Context(), stars);
  EXPECT_EQ(d.table->count, 1);
  EXPECT_EQ(d.table->entries[0].x, d.view.rect.right);
}

TEST(DeepSkyLayer, UnknownMagnitudesCategoriesAndOrthographic) {
  const std::vector<DeepSkyRecord> objects = {
      {static_cast<RaCode>(Ra(6)), 0, 200, 3},           // unknown magnitude
      {static_cast<RaCode>(Ra(6.1)), Dec(1), 50, 7},     // category 7
      {static_cast<RaCode>(Ra(5.9)), Dec(-1), 50, 1},    // galaxy, magnitude 5
  };
  struct Case {
    double limit;
    bool unknownShown;
    std::uint16_t expectedEntries;
  } cases[] = {{12.0, false, 1}, {12.0, true, 2}, {0.0, true, 1}, {20.0, false, 2}};
  for (const Case& c : cases) {
    Drawing d(6, 0, 30);
    d.settings.deepSkyMagLimit = c.limit;
    d.settings.deepSkyClassShown.fill(1);
    d.settings.deepSkyClassShown[6] = c.unknownShown;
    d.Setup();
    DrawDeepSkyObjects(d.Context(), objects);
    EXPECT_EQ(d.table->count, c.expectedEntries) << "limit " << c.limit << " unknown " << c.unknownShown;
    for (std::size_t i = 0; i < d.table->count; ++i)
      EXPECT_NE(d.table->entries[i].kind & 0xFF, 7);
  }
  // Orthographic: single pixels, nothing entered.
  Drawing o(6, 0, 90);
  o.settings.deepSkyClassShown.fill(1);
  o.settings.deepSkyMagLimit = 20;
  o.Setup();
  DrawDeepSkyObjects(o.Context(), objects);
  EXPECT_EQ(o.table->count, 0);
  EXPECT_EQ(o.canvas.Count(CanvasOp::kSetPixel), 2u);
  // A switched-off class is not drawn.
  Drawing off(6, 0, 30);
  off.settings.deepSkyClassShown.fill(1);
  off.settings.deepSkyClassShown[0] = 0;
  DrawDeepSkyObjects(off.Context(), objects);
  ASSERT_EQ(off.table->count, 1);
  EXPECT_EQ(off.table->entries[0].index, 0);  // the cluster; the galaxy is switched off
}

TEST(LineLayers, SegmentRuleAndFigurePenUps) {
  Drawing d(6, 0, 30);
  d.settings.showLines = 1;
  d.settings.lineBoundaries = 1;
  d.settings.lineConstellations = 1;
  // One segment inside, one with an end inside, one crossing the whole chart
  // with both ends outside (not drawn).
  const std::vector<BoundarySegment> bounds = {
      {static_cast<RaCode>(Ra(6)), 0, static_cast<RaCode>(Ra(6.2)), 0},
      {static_cast<RaCode>(Ra(6)), 0, static_cast<RaCode>(Ra(12)), 0},
      {static_cast<RaCode>(Ra(4)), Dec(-40), static_cast<RaCode>(Ra(8)), Dec(40)},
  };
  DrawConstellationBoundaries(d.Context(), bounds);
  EXPECT_EQ(d.canvas.Count(CanvasOp::kLineTo), 2u);
  // A figure starting with a vertex draws no line to it; a pen-up breaks.
  d.canvas.calls.clear();
  const std::vector<FigureVertex> figure = {
      {static_cast<RaCode>(Ra(6)), 0}, {static_cast<RaCode>(Ra(6.1)), Dec(2)},
      {kFigurePenUp, 0},               {static_cast<RaCode>(Ra(5.9)), 0},
      {static_cast<RaCode>(Ra(5.8)), Dec(-2)}};
  DrawConstellationFigures(d.Context(), figure);
  EXPECT_EQ(d.canvas.Count(CanvasOp::kLineTo), 2u);
  // Orthographic: a vertex behind the sphere breaks the line.
  Drawing o(6, 0, 120);
  o.settings.showLines = 1;
  o.settings.lineConstellations = 1;
  const std::vector<FigureVertex> around = {{static_cast<RaCode>(Ra(6)), 0},
                                            {static_cast<RaCode>(Ra(18)), 0},
                                            {static_cast<RaCode>(Ra(6.5)), 0},
                                            {static_cast<RaCode>(Ra(7)), 0}};
  DrawConstellationFigures(o.Context(), around);
  EXPECT_EQ(o.canvas.Count(CanvasOp::kLineTo), 1u);
}

TEST(GridLayer, LabelThinningTowardsThePoles) {
  struct Case {
    int i, hour;
    bool kept;
  } cases[] = {{0, 1, true},  {4, 1, true},  {5, 1, false}, {5, 2, true},  {-5, 3, false},
               {6, 3, true},  {6, 4, false}, {7, 4, true},  {7, 6, false}, {-8, 20, true}};
  for (const Case& c : cases) EXPECT_EQ(GridLabelKept(c.i, c.hour), c.kept) << c.i << " " << c.hour;
  // A polar view with the pole in the chart: at +70 and +80 only 0h, 4h, ...
  Drawing d(0, 85, 40, {0, 0, 1200, 1200});
  d.settings.showGrid = 1;
  d.settings.labelGrid = 1;
  d.settings.showLabels = 1;
  d.Setup({0, 0, 1200, 1200});
  DrawGridLabels(d.Context());
  std::vector<std::string> hoursAt80;
  for (std::size_t k = 0; k + 1 < d.canvas.calls.size(); ++k)
    if (d.canvas.calls[k].text == "80\xB0N") hoursAt80.push_back(d.canvas.calls[k + 1].text);
  EXPECT_EQ(hoursAt80, (std::vector<std::string>{"0h", "4h", "8h", "12h", "16h", "20h"}));
}

TEST(GridLayer, CoarseAndFineLinesEndAtEightyDegrees) {
  Drawing coarse(0, 80, 60, {0, 0, 1000, 1000});
  coarse.settings.showGrid = 1;
  coarse.settings.fineGrid = 0;
  coarse.Setup({0, 0, 1000, 1000});
  DrawGrid(coarse.Context());
  Drawing fine(0, 80, 60, {0, 0, 1000, 1000});
  fine.settings.showGrid = 1;
  fine.settings.fineGrid = 1;
  fine.Setup({0, 0, 1000, 1000});
  DrawGrid(fine.Context());
  EXPECT_GT(fine.canvas.Count(CanvasOp::kLineTo), coarse.canvas.Count(CanvasOp::kLineTo));
  const Colour finePen = fine.colours.PenOf(kColFineGrid).colour;
  bool anyFine = false;
  for (const RecordedCall& c : fine.canvas.calls) anyFine |= c.pen.colour == finePen;
  EXPECT_TRUE(anyFine);
  // Nothing reaches the pole: the pole pixel is no line end.
  int px = 0, py = 0;
  ProjectPoint(coarse.view, 0, 32760, px, py);
  for (const RecordedCall& c : coarse.canvas.calls) EXPECT_FALSE(c.a == px && c.b == py);
}

// The Moon's disc at 19 and 20 pixels, and the side of the shading.
TEST(BodyLayer, MoonPhaseShading) {
  for (int hd : {19, 20}) {
    Drawing d;
    DrawMoonDisc(d.Context(), 500, 300, 10, hd / 2, hd, 45);
    EXPECT_EQ(d.canvas.Count(CanvasOp::kFloodFill), hd >= 20 ? 1u : 0u) << hd;
    EXPECT_EQ(d.canvas.Count(CanvasOp::kArc), hd >= 20 ? 1u : 0u) << hd;
  }
  // The seed lies at 2 pixels, or at the terminator's half-width + 2, beside
  // the centre, on the dark side.
  struct Case {
    double angle;
    bool flip;
    int side;         // -1 left, +1 right, 0 no fill
    bool beyondTerminator;
  } cases[] = {
      {45, false, -1, false},  // waxing crescent: lit on the right
      {45, true, 1, false},    // flipped: mirrored
      {135, false, -1, true},
      {225, true, -1, true},
      {300, false, 1, false},
      {0, false, -1, false},   // new: nearly all dark
      {180, false, 0, false},  // full: the seed falls outside the disc, no fill
  };
  for (const Case& c : cases) {
    Drawing d;
    d.settings.flipHorizontal = c.flip;
    DrawMoonDisc(d.Context(), 500, 300, 10, 10, 20, c.angle);
    const RecordedCall* fill = nullptr;
    for (const RecordedCall& call : d.canvas.calls)
      if (call.op == CanvasOp::kFloodFill) fill = &call;
    if (c.side == 0) {
      EXPECT_EQ(fill, nullptr) << c.angle;
      continue;
    }
    ASSERT_NE(fill, nullptr) << c.angle;
    const int tw = NearestInt(10 * std::fabs(std::cos(c.angle * 3.14159265358979 / 180)));
    EXPECT_EQ(fill->a - 500, c.side * (c.beyondTerminator ? tw + 2 : 2)) << c.angle << " flip " << c.flip;
    EXPECT_EQ(fill->b, 300);
    EXPECT_EQ(fill->colour, kBlack);
    EXPECT_EQ(fill->brush.colour, kBlack);
  }
  // When Arc fails a vertical line stands in for the terminator.
  Drawing d;
  d.canvas.arcSucceeds = false;
  DrawMoonDisc(d.Context(), 500, 300, 10, 10, 20, 45);
  ASSERT_GE(d.canvas.Count(CanvasOp::kLineTo), 1u);
  for (std::size_t k = 0; k + 1 < d.canvas.calls.size(); ++k)
    if (d.canvas.calls[k + 1].op == CanvasOp::kLineTo) {
      EXPECT_EQ(d.canvas.calls[k].a, 499);
      EXPECT_EQ(d.canvas.calls[k].b, 311);
      EXPECT_EQ(d.canvas.calls[k + 1].b, 289);
    }
}

TEST(TelescopeLayer, SmallMarksAreNotDrawn) {
  struct Case {
    double field, circle;
    bool drawn;
  } cases[] = {
      {30, 0.2, false},  // 700 / 30 = 23 px per degree: half-height 2 px
      {30, 0.5, true},   // 5.8 px
      {30, 0.4, false},  // 4.6 -> nearest(9.3) div 2 = 4
      {2, 0.1, true},
  };
  for (const Case& c : cases) {
    Drawing d(6, 20, c.field);
    d.settings.fovCircle1On = 1;
    d.settings.fovCircle1 = c.circle;
    d.settings.fovCircle2On = 0;
    d.settings.fovRectOn = 0;
    DrawTelescopeFieldMarks(d.Context());
    EXPECT_EQ(d.canvas.Count(CanvasOp::kEllipse), c.drawn ? 1u : 0u) << c.field << " " << c.circle;
  }
  // Near the pole the rectangle is a square of its height.
  Drawing p(6, 80, 10);
  p.settings.fovCircle1On = p.settings.fovCircle2On = 0;
  p.settings.fovRectOn = 1;
  p.settings.fovRectWidth = 3;
  p.settings.fovRectHeight = 1;
  DrawTelescopeFieldMarks(p.Context());
  ASSERT_EQ(p.canvas.Count(CanvasOp::kLineTo), 4u);
  const RecordedCall& move = p.canvas.calls[0];
  EXPECT_EQ(move.a - p.view.centreX, move.b - p.view.centreY);
}

TEST(Trails, CountLimitAndNewestEntry) {
  Drawing d(6, 0, 60);
  d.settings.showSolarSystem = 1;
  d.settings.planetShown.fill(0);
  d.settings.planetShown[3] = 1;
  d.settings.showSun = 0;
  d.settings.showMoon = 0;
  d.settings.trailsOn = 1;
  d.settings.historyRaDec = 1;
  d.settings.maxTrails = 10;
  auto trails = std::make_unique<TrailHistory>();
  BodyPositionCache bodies;
  bodies.planets[3].valid = true;
  for (int step = 0; step < 15; ++step) {
    bodies.planets[3].ra = 6.0 + step * 0.02;
    bodies.planets[3].dec = 1.0;
    trails->stepPending = true;
    RecordTrailHistory(*trails, d.settings, bodies, false, DateTime{});
  }
  EXPECT_EQ(trails->count[3], 10);
  EXPECT_FALSE(trails->stepPending);
  EXPECT_EQ(trails->ra[3][0], NearestInt((6.0 + 14 * 0.02) * 2730));  // newest first
  // A redraw without a new step leaves out the newest mark.
  DrawTrails(d.Context(), *trails, false, DateTime{});
  EXPECT_EQ(d.canvas.Count(CanvasOp::kLineTo), 2u * 9);
  d.canvas.calls.clear();
  DrawTrails(d.Context(), *trails, true, DateTime{});
  EXPECT_EQ(d.canvas.Count(CanvasOp::kLineTo), 2u * 10);
  // A redraw records nothing new.
  RecordTrailHistory(*trails, d.settings, bodies, false, DateTime{});
  EXPECT_EQ(trails->count[3], 10);
  ResetTrails(*trails);
  EXPECT_EQ(trails->count[3], 0);
}

}  // namespace
}  // namespace cv
