/*
 * Draws the equatorial grid and its labels from fixed RA and declination node tables that are
 * built once. Both the line drawing and the labels use a GridRaTest made from the view box. That
 * test skips nodes or segments outside the box's RA range, but only while neither pole limit is
 * reached. Line segments are projected at both ends and handed to DrawSegment, which needs both
 * ends visible and one of them in the chart.
 */
#include "chart/layer_grid.h"

#include <cstdlib>
#include <string>

#include "chart/projection.h"

namespace cv {
namespace {

GridTables BuildGridTables() {
  GridTables t;
  for (int j = 0; j < 72; ++j) t.ra[j] = RaCodeNearest(j / 3.0);
  // ra[72] is set back to 0 so that the last segment, from 23h40m, closes the circle at 0h.
  t.ra[72] = 0;
  for (int i = 0; i <= 32; ++i) t.dec[i] = DecCodeOfWholeDegrees(5 * i - 80);
  return t;
}

// The grid's right-ascension test; applies only while neither pole is in view.
struct GridRaTest {
  bool active;
  const ViewBox& box;
  bool SkipSegment(std::int32_t r1, std::int32_t r2) const {
    if (!active) return false;
    // With an RA-limited box, a segment is skipped when it lies wholly above raEast or wholly
    // below raWest. Otherwise the excluded band runs from raEast to raWest, and a segment is
    // dropped only when both of its ends fall inside that band.
    if (box.raLimited) return r1 > box.raEast || r2 < box.raWest;
    auto inGap = [&](std::int32_t r) { return r >= box.raEast && r <= box.raWest; };
    return inGap(r1) && inGap(r2);
  }
  bool SkipPoint(std::int32_t r) const {
    if (!active) return false;
    if (box.raLimited) return r < box.raWest || r > box.raEast;
    // Points follow the same rule as segments: with an RA-limited box, anything outside
    // raWest..raEast is skipped, and otherwise a point is skipped when it falls inside the band
    // from raEast to raWest.
    return r >= box.raEast && r <= box.raWest;
  }
};

GridRaTest MakeRaTest(const ViewBox& box) {
  return GridRaTest{box.decTop != kDecCodeQuarter && box.decBottom != -kDecCodeQuarter, box};
}

}  // namespace

const GridTables& SharedGridTables() {
  static const GridTables tables = BuildGridTables();
  return tables;
}

void DrawGrid(const LayerContext& c) {
  if (!c.settings.showGrid) return;
  const GridTables& g = SharedGridTables();
  const GridRaTest raTest = MakeRaTest(c.box);
  const bool fine = c.settings.fineGrid != 0;
  const Pen& coarse = c.colours.PenOf(kColCoarseGrid);
  const Pen& minor = c.colours.PenOf(kColFineGrid);
  auto segment = [&](std::int32_t ra1, std::int32_t dec1, std::int32_t ra2, std::int32_t dec2) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const bool v1 = ProjectPoint(c.view, ra1, dec1, x1, y1);
    const bool v2 = ProjectPoint(c.view, ra2, dec2, x2, y2);
    DrawSegment(c, x1, y1, v1, x2, y2, v2);
  };
  // Declination lines.
  for (int i = 0; i <= 32; ++i) {
    const std::int32_t d = g.dec[i];
    // A declination line outside the box is skipped as a whole, without drawing any segment.
    if (d < c.box.decBottom || d > c.box.decTop) continue;
    // Even i values are the multiples of 10 degrees: i = 0 gives -80 and i = 16 gives 0. Odd i
    // values are the 5-degree lines, which are drawn only in fine mode.
    const bool major = i % 2 == 0;
    if (!major && !fine) continue;
    c.canvas.SelectPen(major ? coarse : minor);
    for (int j = 0; j < 72; ++j) {
      if (raTest.SkipSegment(g.ra[j], g.ra[j + 1])) continue;
      segment(g.ra[j], d, g.ra[j + 1], d);
    }
  }
  // Right-ascension lines.
  for (int j = 0; j < 72; ++j) {
    // Every third RA node falls on a whole hour and counts as major; the 20- and 40-minute lines
    // are drawn only in fine mode.
    const bool major = j % 3 == 0;
    if (!major && !fine) continue;
    if (raTest.SkipSegment(g.ra[j], g.ra[j + 1])) continue;
    c.canvas.SelectPen(major ? coarse : minor);
    for (int i = 0; i < 32; ++i) {
      // A meridian segment is skipped only when it lies wholly above or below the box, so segments
      // that straddle an edge are still drawn.
      if (g.dec[i] > c.box.decTop || g.dec[i + 1] < c.box.decBottom) continue;
      segment(g.ra[j], g.dec[i], g.ra[j], g.dec[i + 1]);
    }
  }
}

bool GridLabelKept(int i, int hour) {
  const int a = std::abs(i);
  // Bands within 40 degrees of the equator (|i| < 5) keep every hour. For example, i = -6 keeps
  // hour 9 but drops hour 10.
  if (a == 5 && hour % 2 != 0) return false;
  if (a == 6 && hour % 3 != 0) return false;
  if (a >= 7 && hour % 4 != 0) return false;
  return true;
}

void DrawGridLabels(const LayerContext& c) {
  const Settings& s = c.settings;
  if (!s.showGrid || !s.labelGrid || !s.showLabels) return;
  if (c.view.mode == ProjectionMode::kOrthographic && !s.labelsWhenZoomedOut) return;
  const GridRaTest raTest = MakeRaTest(c.box);
  c.canvas.SetTextColour(c.colours.ColourOf(kColGridLabels));
  std::string decText, raText;
  for (int i = -8; i <= 8; ++i) {
    const std::int32_t dec = DecCodeOfWholeDegrees(10 * i);
    if (dec < c.box.decBottom || dec > c.box.decTop) continue;
    // The text is built once per declination row: the value, then the degree byte, then N or S,
    // with no letter at i = 0.
    decText = std::to_string(std::abs(10 * i));
    decText += '\xB0';
    if (i > 0) decText += 'N';
    if (i < 0) decText += 'S';
    for (int h = 0; h < 24; ++h) {
      if (!GridLabelKept(i, h)) continue;
      const std::int32_t ra = RaCodeOfWholeHours(h);
      if (raTest.SkipPoint(ra)) continue;
      int x = 0, y = 0;
      if (!ProjectPoint(c.view, ra, dec, x, y) || !c.InRect(x, y)) continue;
      // The declination text goes up and to the right of the node, and the hour text down and to
      // the left, so the two do not overlap.
      c.canvas.SetTextAlign(kTaLeft | kTaBottom);
      c.canvas.TextOut(x + 1, y + 1, decText);
      raText = std::to_string(h);
      raText += 'h';
      c.canvas.SetTextAlign(kTaRight | kTaTop);
      c.canvas.TextOut(x - 1, y, raText);
    }
  }
}

}  // namespace cv
