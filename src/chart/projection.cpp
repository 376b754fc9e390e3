/*
 * Maps sky codes to chart pixels and back for the flat, two polar and orthographic projections
 * that ChartView::mode selects. ProjectPoint computes the flat and polar cases inline and passes
 * the orthographic case to ProjectOrthographic. UnprojectPoint inverts the flat and polar cases
 * directly, and inverts the orthographic one by a search that projects candidates forward through
 * the same ProjectOrthographic. All trigonometry reads the view's integer sine table, and each
 * product of table values is divided back by kQuarter.
 */
#include "chart/projection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "catalog/sine_table.h"

namespace cv {
namespace {

// The arithmetic below is the 32-bit arithmetic of the chart; it is carried in
// 64 bits so that no setting can overflow it, which gives the same results for
// every value that fits 32 bits.
using I64 = std::int64_t;

// A quarter turn in DecCode units, since the poles lie at ±kQuarter; it is also the divisor that
// brings a product of two sine-table values back to table scale.
constexpr I64 kQuarter = 32760;
constexpr I64 kTurn = kRaCodeFullCircle;

int ToPixel(I64 v) {
  if (v > (1 << 30)) return 1 << 30;
  if (v < -(1 << 30)) return -(1 << 30);
  return static_cast<int>(v);
}

bool ProjectOrthographic(const ChartView& v, I64 ra, I64 dec, bool flipH, bool flipV, int& x,
                         int& y) {
  // RA offset from the centre, kept in 0..kTurn-1: ra 100 with centre 65000 gives 65520 - 64900 =
  // 620.
  const I64 d = ra >= v.centreRa ? ra - v.centreRa : kTurn - (v.centreRa - ra);
  // Halving DecCode gives the same angle in the RaCode units the sine table is indexed by: a pole
  // is 32760 as DecCode and 16380 as an RaCode angle.
  const I64 h = dec / 2;
  const I64 cd = IntCos(*v.sines, static_cast<std::int32_t>(h));
  const I64 sd = IntSin(*v.sines, static_cast<std::int32_t>(h));
  const I64 t = (cd * IntCos(*v.sines, static_cast<std::int32_t>(d))) / kQuarter;
  // z is the point's component toward the view centre; a negative value means the far hemisphere,
  // so x and y are not written.
  const I64 z = (v.cosCentre * t) / kQuarter + (v.sinCentre * sd) / kQuarter;
  if (z < 0) return false;
  const I64 radiusX = v.sphereRadiusX > 0 ? v.sphereRadiusX : v.sphereRadius;
  const I64 px = (((IntSin(*v.sines, static_cast<std::int32_t>(d)) * cd) / kQuarter) * radiusX) / kQuarter;
  const I64 py = (((v.cosCentre * sd) / kQuarter - (v.sinCentre * t) / kQuarter) * v.sphereRadius) / kQuarter;
  x = ToPixel(flipH ? v.centreX + px : v.centreX - px);
  y = ToPixel(flipV ? v.centreY + py : v.centreY - py);
  return true;
}

// One stage of the orthographic search: the candidate (ra, dec) with the
// smallest |dx| + |dy| to the target; the first of equal candidates wins.
struct Candidate {
  I64 ra, dec;
};

}  // namespace

// b = 0 is taken first so there is no division by zero, and (0, 0) gives 16380. For example, a =
// 1, b = -1 gives t = pi/4, the second branch, angle 3pi/4, which is 9 hours.
std::int32_t IntAtan2(std::int32_t a, std::int32_t b) {
  if (b == 0) return a < 0 ? 49140 : 16380;
  const double t = std::atan(std::fabs(static_cast<double>(a) / static_cast<double>(b)));
  double angle;
  if (a >= 0 && b >= 0) angle = t;
  else if (a >= 0) angle = std::numbers::pi - t;
  else if (b < 0) angle = std::numbers::pi + t;
  else angle = 2 * std::numbers::pi - t;
  return RaCodeNearest(angle * 180.0 / std::numbers::pi / 15.0);
}

bool ProjectPoint(const ChartView& v, std::int32_t ra32, std::int32_t dec32, int& x, int& y) {
  const I64 ra = ra32, dec = dec32;
  switch (v.mode) {
    case ProjectionMode::kEquirectangular: {
      // d is folded to about ±kQuarter so the shorter way round is used: centre 100 and ra 65000
      // give -64900, plus kTurn, which is 620.
      I64 d = v.centreRa - ra;
      if (d < -kQuarter) d += kTurn;
      if (d > kQuarter) d -= kTurn;
      const I64 px = (d * 100) / v.raStep;
      const I64 py = ((dec - v.centreDec) * 10) / v.decStep;
      x = ToPixel(v.flipHorizontal ? v.centreX - px : v.centreX + px);
      y = ToPixel(v.flipVertical ? v.centreY + py : v.centreY - py);
      return true;
    }
    case ProjectionMode::kNorthPolar:
    case ProjectionMode::kSouthPolar: {
      const bool north = v.mode == ProjectionMode::kNorthPolar;
      const I64 d = WrapRaCode(ra - v.centreRa);
      // r is the angular distance from the chart's pole in DecCode units: 0 at that pole and 2 ×
      // kQuarter at the other.
      const I64 r = north ? kQuarter - dec : dec + kQuarter;
      const I64 offset = north ? v.northOffset : v.southOffset;
      const I64 px = (((IntSin(*v.sines, static_cast<std::int32_t>(d)) * r) / kQuarter) * 10) / v.decStep;
      const I64 py = (((IntCos(*v.sines, static_cast<std::int32_t>(d)) * r) / kQuarter - offset) * 10) / v.decStep;
      x = ToPixel(v.flipHorizontal ? v.centreX + px : v.centreX - px);
      if (north) y = ToPixel(v.flipVertical ? v.centreY - py : v.centreY + py);
      else y = ToPixel(v.flipVertical ? v.centreY + py : v.centreY - py);
      return true;
    }
    case ProjectionMode::kOrthographic:
      return ProjectOrthographic(v, ra, dec, v.flipHorizontal, v.flipVertical, x, y);
  }
  return false;
}

void UnprojectPoint(const ChartView& v, int x, int y, bool applyFlips, std::int32_t& raOut,
                    std::int32_t& decOut) {
  const bool flipH = applyFlips && v.flipHorizontal;
  const bool flipV = applyFlips && v.flipVertical;
  switch (v.mode) {
    case ProjectionMode::kEquirectangular: {
      I64 dx = static_cast<I64>(v.centreX) - x;
      I64 dy = static_cast<I64>(v.centreY) - y;
      if (flipH) dx = -dx;
      if (flipV) dy = -dy;
      const I64 dec = v.centreDec + (dy * v.decStep) / 10;
      const I64 ra = WrapRaCode(v.centreRa + (dx * v.raStep) / 100);
      raOut = static_cast<std::int32_t>(ra);
      decOut = static_cast<std::int32_t>(std::clamp<I64>(dec, -(1 << 30), 1 << 30));
      return;
    }
    case ProjectionMode::kNorthPolar:
    case ProjectionMode::kSouthPolar: {
      const bool north = v.mode == ProjectionMode::kNorthPolar;
      I64 dx = static_cast<I64>(v.centreX) - x;
      if (flipH) dx = -dx;
      I64 yy = y;
      if (flipV) yy = 2 * static_cast<I64>(v.centreY) - y;
      I64 dy;
      if (north) {
        // py0 is the pixel row of the north pole, which is the forward formula with r = 0.
        const I64 py0 = v.centreY - (static_cast<I64>(v.northOffset) * 10) / v.decStep;
        dy = yy - py0;
      } else {
        const I64 py0 = v.centreY + (static_cast<I64>(v.southOffset) * 10) / v.decStep;
        dy = py0 - yy;
      }
      const double dist = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
      // The rounded pixel distance from the pole is scaled back to r: 50 pixels with decStep 10
      // give 50 code units.
      const I64 distance = NearestInt(dist);
      const I64 dec = north ? kQuarter - (distance * v.decStep) / 10
                            : (distance * v.decStep) / 10 - kQuarter;
      const auto clampArg = [](I64 a) {
        // Arguments are clamped into int32 range; passing dx against dy measures the angle from
        // the vertical, matching sin d for x and cos d for y in the forward direction.
        return static_cast<std::int32_t>(std::clamp<I64>(a, -(I64{1} << 31) + 1, (I64{1} << 31) - 1));
      };
      const I64 ra = WrapRaCode(IntAtan2(clampArg(dx), clampArg(dy)) + static_cast<I64>(v.centreRa));
      raOut = static_cast<std::int32_t>(ra);
      decOut = static_cast<std::int32_t>(std::clamp<I64>(dec, -(1 << 30), 1 << 30));
      return;
    }
    case ProjectionMode::kOrthographic: {
      // The inverse is found by search: candidates are projected forward, and the one nearest (x,
      // y) is kept over three stages of narrowing grids.
      Candidate best{v.centreRa, v.centreDec};
      auto consider = [&](I64 ra, I64 dec, I64& bestError, Candidate& stageBest) {
        int px = 0, py = 0;
        // Far-side candidates are skipped, so a stage with no visible candidate leaves best
        // unchanged.
        if (!ProjectOrthographic(v, ra, dec, flipH, flipV, px, py)) return;
        const I64 error = std::llabs(static_cast<I64>(px) - x) + std::llabs(static_cast<I64>(py) - y);
        if (error < bestError) {
          bestError = error;
          stageBest = Candidate{ra, dec};
        }
      };
      {
        // Coarse stage of 13 × 19 candidates: RA in steps of 5460 over 0..65520, and Dec in steps
        // of 3640 over ±32760.
        I64 bestError = 1000000;
        Candidate stageBest = best;
        for (int k = 0; k <= 12; ++k)
          for (int j = -9; j <= 9; ++j) consider(k * 5460, j * 3640, bestError, stageBest);
        best = stageBest;
      }
      auto refine = [&](int kRange, int jRange, auto raOffset, I64 decUnit) {
        I64 bestError = 1000000;
        Candidate stageBest = best;
        for (int k = -kRange; k <= kRange; ++k)
          for (int j = -jRange; j <= jRange; ++j) {
            I64 ra = best.ra + raOffset(k);
            if (ra < 0) ra += kTurn;
            if (ra >= kTurn) ra -= kTurn;
            const I64 dec = std::clamp<I64>(best.dec + j * decUnit, -kQuarter, kQuarter);
            consider(ra, dec, bestError, stageBest);
          }
        best = stageBest;
      };
      // Second stage of 9 × 7 candidates around best: RA offsets of quarter hours up to ±1 hour,
      // and Dec steps of 728.
      refine(4, 3, [](int k) { return static_cast<I64>(RaCodeNearest(k / 4.0)); }, 728);
      // Final stage of 17 × 9 candidates: RA steps of 91 and Dec steps of 182, each spanning ±728,
      // which sets the precision of the result.
      refine(8, 4, [](int k) { return static_cast<I64>(k) * 91; }, 182);
      raOut = static_cast<std::int32_t>(WrapRaCode(best.ra));
      decOut = static_cast<std::int32_t>(best.dec);
      return;
    }
  }
  // An unknown mode gives 0 for both outputs.
  raOut = 0;
  decOut = 0;
}

}  // namespace cv
