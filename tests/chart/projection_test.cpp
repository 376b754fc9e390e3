// The chart view set-up, the four integer projections, their inverse, the view
// box and the magnitude limits.
#include "chart/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "chart/chart_view.h"

namespace cv {
namespace {

// Converts hours to RA codes at 2730 per hour, so the full circle is 65520 codes, rounding half
// up. For example, Ra(5.5) = 15015.
constexpr std::int32_t Ra(double hours) { return static_cast<std::int32_t>(hours * 2730 + 0.5); }
// Uses 364 codes per degree, so 90 degrees is 32760. Rounding is half away from zero, so Dec(-60)
// = -21840 mirrors Dec(60).
constexpr std::int32_t Dec(double degrees) {
  return static_cast<std::int32_t>(degrees * 364 + (degrees < 0 ? -0.5 : 0.5));
}

// Builds a view from hours and degrees on a 1000 by 700 rectangle unless another is given.
ChartView View(double raH, double decDeg, double field, bool flipH = false, bool flipV = false,
               PixelRect rect = {0, 0, 1000, 700}) {
  return MakeChartView(rect, Ra(raH), Dec(decDeg), field, flipH, flipV);
}

TEST(ChartView, StepsAndFieldClamping) {
  // A 2-degree field over the 1000-pixel height gives 1000 / 2 = 500 pixels per degree. The centre
  // is the middle of the rectangle.
  const ChartView v = MakeChartView({0, 0, 1400, 1000}, 0, 0, 2.0, false, false);
  EXPECT_EQ(v.pixelsPerDegree, 500);
  EXPECT_EQ(v.raStep, 36);  // nearest(36.4)
  EXPECT_EQ(v.decStep, 7);  // nearest(7.28)
  EXPECT_EQ(v.centreX, 700);
  EXPECT_EQ(v.centreY, 500);
  struct Case {
    double requested, stored;
  } cases[] = {{1.5, 2}, {200, 180}, {45, 45}, {-3, 2}, {1e38, 180}, {std::nan(""), 180}};
  for (const Case& c : cases) EXPECT_EQ(ClampFieldSize(c.requested), c.stored) << c.requested;
}

// At a 30-degree field the polar projections start at a declination of 16744 codes either side.
// Any field above 60 is orthographic whatever the centre, while exactly 60 stays equirectangular.
TEST(ChartView, ProjectionModeThresholds) {
  struct Case {
    double field;
    std::int32_t centreDec;
    ProjectionMode mode;
  } cases[] = {
      {30, 16743, ProjectionMode::kEquirectangular},  // 45.997 degrees
      {30, 16744, ProjectionMode::kNorthPolar},       // 46.0 degrees
      {30, -16743, ProjectionMode::kEquirectangular},
      {30, -16744, ProjectionMode::kSouthPolar},
      {60, 0, ProjectionMode::kEquirectangular},
      {60.01, 0, ProjectionMode::kOrthographic},
      {60.01, 30000, ProjectionMode::kOrthographic},
  };
  for (const Case& c : cases) {
    const ChartView v = MakeChartView({0, 0, 800, 600}, 0, c.centreDec, c.field, false, false);
    EXPECT_EQ(v.mode, c.mode) << "field " << c.field << " centreDec " << c.centreDec;
  }
}

// Two stars ten minutes of RA either side of 0 h. The western one at 23 h 50 m lands right of
// centre and the eastern one left, at equal distances, so the wrap at 0 h causes no jump.
TEST(Projection, NoJumpAtZeroHours) {
  const ChartView v = View(0, 0, 30);
  int xWest = 0, y = 0, xEast = 0;
  ProjectPoint(v, Ra(23 + 50.0 / 60), 0, xWest, y);
  ProjectPoint(v, Ra(10.0 / 60), 0, xEast, y);
  EXPECT_GT(xWest, v.centreX);
  EXPECT_LT(xEast, v.centreX);
  EXPECT_NEAR(xWest - v.centreX, v.centreX - xEast, 1);
  // Ten minutes of RA on the equator is 2.5 degrees, hence 2.5 times pixelsPerDegree.
  EXPECT_NEAR(xWest - v.centreX, 2.5 * v.pixelsPerDegree, 2);
}

TEST(Projection, FlipsMirrorEveryProjection) {
  struct Case {
    double raH, decDeg, field;
  } cases[] = {{6, 10, 30}, {6, 60, 30}, {6, -60, 30}, {6, 20, 90}};
  for (const Case& c : cases) {
    const ChartView plain = View(c.raH, c.decDeg, c.field);
    const ChartView flipped = View(c.raH, c.decDeg, c.field, true, false);
    const ChartView upside = View(c.raH, c.decDeg, c.field, false, true);
    // A star two degrees east (greater RA) and north of the centre.
    const std::int32_t ra = Ra(c.raH + 2.0 / 15), dec = Dec(c.decDeg + 2);
    int x = 0, y = 0, fx = 0, fy = 0, ux = 0, uy = 0;
    ASSERT_TRUE(ProjectPoint(plain, ra, dec, x, y));
    ASSERT_TRUE(ProjectPoint(flipped, ra, dec, fx, fy));
    ASSERT_TRUE(ProjectPoint(upside, ra, dec, ux, uy));
    EXPECT_LT(x, plain.centreX) << "east is left, field " << c.field << " dec " << c.decDeg;
    EXPECT_LT(y, plain.centreY) << "north is up";
    // A horizontal flip mirrors x about the centre and keeps y. A vertical flip mirrors y and
    // keeps x.
    EXPECT_EQ(fx - plain.centreX, plain.centreX - x) << "flipped east is right";
    EXPECT_EQ(fy, y);
    EXPECT_EQ(uy - plain.centreY, plain.centreY - y);
    EXPECT_EQ(ux, x);
    // A click on the flipped star finds the star again.
    std::int32_t backRa = 0, backDec = 0;
    UnprojectPoint(flipped, fx, fy, true, backRa, backDec);
    // Wide orthographic views allow 200 codes of error instead of 60.
    EXPECT_NEAR(backRa, ra, c.field > 60 ? 200 : 60);
    EXPECT_NEAR(backDec, dec, c.field > 60 ? 200 : 60);
  }
}

TEST(Projection, UnprojectInvertsEachProjection) {
  struct Case {
    double raH, decDeg, field;
    double starRaH, starDecDeg;
    int tolerance;  // codes
  } cases[] = {
      {5.5, 20, 10, 5.2, 23, 40},    {0.2, -5, 40, 23.5, 3, 40},   {3, 70, 30, 1, 80, 60},
      {15, -70, 30, 13.5, -60, 60},  {12, 40, 120, 10, 60, 200},   {0, 0, 180, 20, -30, 200},
  };
  // Each row projects a star, clicks the resulting pixel and requires the recovered position to
  // lie within tolerance codes of the star.
  for (const Case& c : cases) {
    const ChartView v = View(c.raH, c.decDeg, c.field);
    int x = 0, y = 0;
    ASSERT_TRUE(ProjectPoint(v, Ra(c.starRaH), Dec(c.starDecDeg), x, y));
    std::int32_t ra = 0, dec = 0;
    UnprojectPoint(v, x, y, true, ra, dec);
    // The RA error is taken the short way round the circle, so a raw gap of 65000 counts as 520.
    // Above 70 degrees the RA tolerance triples, since a given sky distance spans more RA codes
    // near the pole.
    const std::int32_t dra = std::abs(ra - Ra(c.starRaH)) % 65520;
    EXPECT_LE(std::min(dra, 65520 - dra), c.tolerance * (c.starDecDeg > 70 ? 3 : 1))
        << "centre " << c.raH << "h " << c.decDeg << " field " << c.field;
    EXPECT_NEAR(dec, Dec(c.starDecDeg), c.tolerance);
  }
}

// In the north polar view the pole projects straight above the centre, and the centre position
// lands exactly on centreX, centreY. The south view puts its pole straight below.
TEST(Projection, PolarCentresKeepThePoleStraightAbove) {
  const ChartView n = View(2, 70, 30);
  int x = 0, y = 0;
  ProjectPoint(n, 0, 32760, x, y);
  EXPECT_EQ(x, n.centreX);
  EXPECT_LT(y, n.centreY);
  ProjectPoint(n, Ra(2), Dec(70), x, y);
  EXPECT_EQ(x, n.centreX);
  EXPECT_EQ(y, n.centreY);
  const ChartView s = View(2, -70, 30);
  ProjectPoint(s, 0, -32760, x, y);
  EXPECT_EQ(x, s.centreX);
  EXPECT_GT(y, s.centreY);
}

TEST(Projection, OrthographicHidesTheFarHemisphere) {
  // An orthographic view centred at 6 h on the equator shows only points within 90 degrees of its
  // centre.
  const ChartView v = View(6, 0, 120);
  int x = 123, y = 456;
  EXPECT_TRUE(ProjectPoint(v, Ra(6), Dec(89), x, y));
  EXPECT_TRUE(ProjectPoint(v, Ra(10), 0, x, y));
  // Sentinel values show that a hidden point leaves x and y untouched.
  x = 123;
  y = 456;
  EXPECT_FALSE(ProjectPoint(v, Ra(18), 0, x, y));  // 180 degrees away
  EXPECT_FALSE(ProjectPoint(v, Ra(13), 0, x, y));  // 105 degrees away
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 456);
  // A click outside the sphere's disc still gives a position on the limb side.
  std::int32_t ra = 0, dec = 0;
  UnprojectPoint(v, v.rect.right - 1, v.centreY, false, ra, dec);
  EXPECT_NEAR(ra, Ra(0), 2730 * 1);  // the western limb, 6 h west of the centre
  EXPECT_NEAR(dec, 0, 364 * 2);
}

// Angles come in codes of 65520 per turn, measured from b towards a. For example, (5,5) gives 8190
// and two zeros give 16380. A tiny negative angle such as (-1, 1000000) comes out as 65520, not 0.
TEST(Projection, IntAtan2Quadrants) {
  struct Case {
    std::int32_t a, b, angle;
  } cases[] = {
      {0, 0, 16380},  {-5, 0, 49140}, {7, 0, 16380},   {0, 5, 0},      {5, 5, 8190},
      {5, -5, 24570}, {-5, -5, 40950}, {-5, 5, 57330}, {0, -5, 32760}, {-1, 1000000, 65520},
  };
  for (const Case& c : cases) EXPECT_EQ(IntAtan2(c.a, c.b), c.angle) << c.a << "," << c.b;
}

TEST(ViewBox, EquirectangularRangeAroundZeroHours) {
  // The 700-pixel height spans 30 degrees, so the box reaches about 15 degrees either side and
  // declination 20 fails. RA just either side of 0 h passes and 12 h fails, although raLimited is
  // false.
  const ChartView v = View(0, 0, 30);
  const ViewBox box = ComputeViewBox(v);
  EXPECT_FALSE(box.raLimited);
  EXPECT_TRUE(PassesViewBox(box, v.mode, Ra(23.8), 0));
  EXPECT_TRUE(PassesViewBox(box, v.mode, Ra(0.2), 0));
  EXPECT_FALSE(PassesViewBox(box, v.mode, Ra(12), 0));
  EXPECT_FALSE(PassesViewBox(box, v.mode, 0, Dec(20)));
  // Centred at 6 h, the box is RA-limited and rejects 0.1 h.
  const ChartView w = View(6, 0, 30);
  const ViewBox wb = ComputeViewBox(w);
  EXPECT_TRUE(wb.raLimited);
  EXPECT_TRUE(PassesViewBox(wb, w.mode, Ra(6.5), Dec(5)));
  EXPECT_FALSE(PassesViewBox(wb, w.mode, Ra(0.1), Dec(5)));
}

TEST(ViewBox, PolarAndOrthographicPoles) {
  // A 40-degree field at 80 degrees reaches the pole, so decTop is 32760 and RA is unrestricted.
  // The lower edge is expected within 6 degrees of 50.
  const ChartView n = View(2, 80, 40);
  ViewBox box = ComputeViewBox(n);
  EXPECT_EQ(box.decTop, 32760);
  EXPECT_FALSE(box.raLimited);
  EXPECT_NEAR(box.decBottom, Dec(80 - 20 - 10), 364 * 6);  // a corner lies further out
  // A 10-degree field at 50 degrees misses the pole, so the box caps declination and limits RA,
  // rejecting the far side of the sky at 14 h.
  const ChartView far = View(2, 50, 10);
  box = ComputeViewBox(far);
  EXPECT_LT(box.decTop, 32760);
  EXPECT_TRUE(box.raLimited);
  EXPECT_TRUE(PassesViewBox(box, far.mode, Ra(2), Dec(50)));
  EXPECT_FALSE(PassesViewBox(box, far.mode, Ra(14), Dec(50)));
  // A 120-degree orthographic view at 60 degrees takes in the north pole and reaches below the
  // equator, but not down to the south pole.
  const ChartView o = View(0, 60, 120);
  box = ComputeViewBox(o);
  EXPECT_EQ(box.decTop, 32760);
  EXPECT_GT(box.decBottom, -32760);
  EXPECT_LT(box.decBottom, 0);
}

// starLimitCode is 20 per magnitude plus 40, so 6.5 gives 170. Without the auto limit, a field
// above 45 caps the limit at 6.5. With it, 130 gives 4.0, 75 gives 5.5, 12 gives 8.5 (6.5 without
// SAO) and 5 keeps the user's value.
TEST(MagnitudeLimits, LimitRuleAndCodes) {
  struct Case {
    double field, userLimit;
    bool autoLimit, sao;
    double effective;
    std::int32_t starCode, sizeCode;
  } cases[] = {
      {40, 6.5, false, true, 6.5, 170, 160},
      {50, 9.0, false, true, 6.5, 170, 160},   // above 45 degrees: at most 6.5
      {30, 9.0, false, false, 9.0, 220, 220},  // user's limit below 45, no SAO cap
      {130, 9.0, true, true, 4.0, 120, 160 - 40},
      {75, 9.0, true, true, 5.5, 150, 140},    // 75 is not above 75: the 50 row
      {12, 9.0, true, true, 8.5, 210, 200},
      {12, 9.0, true, false, 6.5, 170, 160},   // no SAO catalogue: capped at 6.5
      {5, 11.0, true, true, 11.0, 260, 220},   // below 10 degrees: unchanged; sizes stop at 9.5
  };
  for (const Case& c : cases) {
    const MagnitudeLimits m = ComputeMagnitudeLimits(c.field, c.userLimit, 12.0, c.autoLimit, c.sao);
    EXPECT_DOUBLE_EQ(m.effectiveStarLimit, c.effective) << "field " << c.field;
    EXPECT_EQ(m.starLimitCode, c.starCode) << "field " << c.field;
    EXPECT_EQ(m.faintestSizeCode, c.sizeCode) << "field " << c.field;
    // The deep-sky code is 120 in every row.
    EXPECT_EQ(m.deepSkyLimitCode, 120);
  }
}

// Uses extreme inputs: NaN and huge fields, declinations beyond 32760, RA 65535 past the circle
// and a 32767-pixel rectangle. Steps must stay at least 1 and an unprojected RA within 0 to 65519,
// while the other calls only have to complete.
TEST(ChartView, WildSettingsStayInRange) {
  const double fields[] = {std::nan(""), 1e38, -1e38, 0, 2, 180};
  const std::int32_t decs[] = {-32768, -32760, 0, 32760, 32767};
  for (double f : fields)
    for (std::int32_t d : decs) {
      const ChartView v = MakeChartView({0, 0, 32767, 32767}, 65535, d, f, true, true);
      EXPECT_GE(v.raStep, 1);
      EXPECT_GE(v.decStep, 1);
      int x, y;
      ProjectPoint(v, 65519, -32768, x, y);
      ProjectPoint(v, 0, 32767, x, y);
      std::int32_t ra, dec;
      UnprojectPoint(v, -32768, 32767, true, ra, dec);
      EXPECT_GE(ra, 0);
      EXPECT_LT(ra, 65520);
      ComputeViewBox(v);
    }
}

}  // namespace
}  // namespace cv
