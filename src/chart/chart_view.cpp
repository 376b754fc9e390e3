/*
 * Turns the view settings into a ChartView once per drawing. It clamps the rectangle, field and
 * centre, derives the scale and grid steps, and chooses the projection from the field and centre
 * declination. ComputeViewBox then unprojects window edges and corners through that view into the
 * declination band and RA range that PassesViewBox and PassesWideRaWindow test points against.
 * ComputeMagnitudeLimits caps the star limit by field.
 */
#include "chart/chart_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "catalog/sine_table.h"
#include "chart/projection.h"
#include "settings/settings.h"

namespace cv {
namespace {

std::int32_t Clamp16(int v) { return std::clamp(v, -32768, 32767); }

}  // namespace

double ClampFieldSize(double fieldSize) {
  // NaN is the only value unequal to itself, and std::clamp would let it through, so it gets the
  // widest field.
  if (!(fieldSize == fieldSize)) return kMaxFieldSize;
  return std::clamp(fieldSize, kMinFieldSize, kMaxFieldSize);
}

ProjectionMode ChooseProjection(double fieldSize, std::int32_t centreDec) {
  if (fieldSize > kOrthographicAbove) return ProjectionMode::kOrthographic;
  const std::int32_t q = WholeDegreesOfDecCode(centreDec);
  if (q > 45) return ProjectionMode::kNorthPolar;
  if (q < -45) return ProjectionMode::kSouthPolar;
  return ProjectionMode::kEquirectangular;
}

ChartView MakeChartView(const PixelRect& r, std::int32_t centreRa, std::int32_t centreDec,
                        double fieldSize, bool flipHorizontal, bool flipVertical,
                        const SineTable& sines) {
  ChartView v;
  v.sines = &sines;
  v.rect = PixelRect{Clamp16(r.left), Clamp16(r.top), Clamp16(r.right), Clamp16(r.bottom)};
  v.height = v.rect.bottom - v.rect.top;
  v.centreX = v.rect.left + (v.rect.right - v.rect.left) / 2;
  v.centreY = v.rect.top + (v.rect.bottom - v.rect.top) / 2;
  v.fieldSize = ClampFieldSize(fieldSize);
  v.centreRa = WrapRaCode(centreRa);
  v.centreDec = std::clamp(centreDec, -32768, 32767);
  v.flipHorizontal = flipHorizontal;
  v.flipVertical = flipVertical;
  // E.g. 600 pixels over 60 degrees gives 10; a tiny chart that rounds to 0 is raised to 1, which
  // the step divisions below need.
  v.pixelsPerDegree = std::clamp(NearestInt(v.height / v.fieldSize), 0, 32767);
  if (v.pixelsPerDegree == 0) v.pixelsPerDegree = 1;
  // Steps of 0 (a chart taller than about 14,000 pixels at the smallest
  // field) would divide by zero; one code is the finest step there is.
  v.raStep = std::max(1, NearestInt(kAngleCodesPerDegree / v.pixelsPerDegree * 100.0));
  v.decStep = std::max(1, NearestInt(kDecCodesPerDegree / v.pixelsPerDegree * 10.0));
  v.mode = ChooseProjection(v.fieldSize, v.centreDec);
  v.northOffset = kDecCodeQuarter - v.centreDec;
  v.southOffset = v.centreDec + kDecCodeQuarter;
  if (v.mode == ProjectionMode::kOrthographic) {
    // The radius puts a point half the field from the centre at half the height: 600 pixels at 90
    // degrees gives 300 / sin 45° ≈ 424.
    const double halfField = v.fieldSize / 2 * std::numbers::pi / 180.0;
    v.sphereRadius = std::max(0, NearestInt((v.height / 2.0) / std::sin(halfField)));
    v.sinCentre = IntSin(sines, v.centreDec / 2);
    v.cosCentre = IntCos(sines, v.centreDec / 2);
    v.shownField = v.fieldSize;
  } else {
    // Rounding the scale changes the field shown: 500 pixels at 60 degrees gives 8 pixels per
    // degree, so 62.5 degrees are shown.
    v.shownField = static_cast<double>(v.height) / v.pixelsPerDegree;
  }
  return v;
}

ChartView MakeChartView(const PixelRect& rect, const Settings& s, const SineTable& sines) {
  return MakeChartView(rect, s.centreRa, s.centreDec, s.fieldSize, s.flipHorizontal != 0,
                       s.flipVertical != 0, sines);
}

MagnitudeLimits ComputeMagnitudeLimits(double fieldSize, double starMagLimit,
                                       double deepSkyMagLimit, bool autoStellarLimit,
                                       bool saoAvailable) {
  const double f = ClampFieldSize(fieldSize);
  double limit = starMagLimit == starMagLimit ? starMagLimit : 6.5;
  if (!autoStellarLimit) {
    if (f > 45) limit = std::min(limit, 6.5);
  } else {
    struct Row {
      double above, cap;
    };
    static constexpr Row kCaps[] = {{120, 4.0}, {75, 4.5}, {50, 5.5}, {40, 6.0}, {30, 6.5},
                                    {25, 7.0},  {20, 7.5}, {15, 8.0}, {10, 8.5}};
    // Rows run from the widest field down, so the first one exceeded is the tightest cap: 55
    // degrees gives 5.5, and fields of 10 or less stay uncapped.
    for (const Row& row : kCaps)
      if (f > row.above) {
        limit = std::min(limit, row.cap);
        break;
      }
    if (!saoAvailable) limit = std::min(limit, 6.5);
  }
  MagnitudeLimits m;
  m.effectiveStarLimit = limit;
  const double bounded = std::clamp(limit, -1.0e6, 1.0e6);
  m.starLimitCode = NearestInt((bounded + 2) * 20);
  const double deep = deepSkyMagLimit == deepSkyMagLimit ? std::clamp(deepSkyMagLimit, -1.0e6, 1.0e6) : 0.0;
  m.deepSkyLimitCode = NearestInt(deep * 10);
  // Adding 0.45 before truncating rounds up from .55: a limit of 6.5 gives 6 and code 160, while
  // 5.5 gives 5 and code 140.
  m.faintestSizeCode = NearestInt((std::trunc(std::min(bounded, 9.5) + 0.45) + 2) * 20);
  return m;
}

bool PoleInWindow(const ChartView& v, int pole) {
  int x = 0, y = 0;
  if (!ProjectPoint(v, 0, pole > 0 ? kDecCodeQuarter : -kDecCodeQuarter, x, y)) return false;
  return y >= v.rect.top && y <= v.rect.bottom;
}

ViewBox ComputeViewBox(const ChartView& v) {
  ViewBox box;
  const PixelRect& r = v.rect;
  std::int32_t ra = 0, dec = 0;
  auto at = [&](int x, int y) { UnprojectPoint(v, x, y, false, ra, dec); };
  switch (v.mode) {
    case ProjectionMode::kEquirectangular: {
      // Unflipped, RA grows to the left, so the left corners give the band's top and bottom and
      // raEast, and the bottom-right corner gives raWest.
      at(r.left, r.top);
      box.decTop = dec;
      at(r.left, r.bottom);
      box.decBottom = dec;
      box.raEast = ra;
      at(r.right, r.bottom);
      box.raWest = ra;
      int x = 0, y = 0;
      ProjectPoint(v, 0, 0, x, y);
      // RA 0 projecting outside the window means 0 h is not in view, so the range runs straight
      // from raWest to raEast.
      box.raLimited = x < r.left || x > r.right;
      break;
    }
    case ProjectionMode::kNorthPolar:
    case ProjectionMode::kSouthPolar: {
      const bool north = v.mode == ProjectionMode::kNorthPolar;
      const int edgeY = north ? r.top : r.bottom;
      at(r.left, north ? r.bottom : r.top);
      if (north) box.decBottom = dec;
      else box.decTop = dec;
      at(r.left, edgeY);
      box.raEast = ra;
      at(r.right, edgeY);
      box.raWest = ra;
      at(v.centreX, v.centreY);
      box.raCentre = ra;
      if (PoleInWindow(v, north ? 1 : -1)) {
        if (north) box.decTop = kDecCodeQuarter;
        else box.decBottom = -kDecCodeQuarter;
        box.raLimited = false;
      } else {
        at(v.centreX, edgeY);
        if (north) box.decTop = dec;
        else box.decBottom = dec;
        // Differences of the codes as signed 32-bit numbers: equal halves
        // mean the RA range does not pass 0 h.
        const std::int32_t eastRaw = box.raEast - box.raCentre;
        const std::int32_t westRaw = box.raCentre - box.raWest;
        // E.g. centre 65000, east 2000, west 63000: the halves -63000 and 2000 differ, so the
        // range passes 0 h.
        box.raLimited = std::abs(eastRaw - westRaw) <= 100;
      }
      break;
    }
    case ProjectionMode::kOrthographic: {
      if (PoleInWindow(v, 1)) {
        box.decTop = kDecCodeQuarter;
      } else {
        at(v.centreX, r.top);
        const std::int32_t a = dec;
        at(r.left, r.top);
        box.decTop = std::max(a, dec);
      }
      if (PoleInWindow(v, -1)) {
        box.decBottom = -kDecCodeQuarter;
      } else {
        at(v.centreX, r.bottom);
        const std::int32_t a = dec;
        at(r.left, r.bottom);
        box.decBottom = std::min(a, dec);
      }
      box.raLimited = false;
      box.raEast = kRaCodeFullCircle;
      box.raWest = 0;
      break;
    }
  }
  return box;
}

bool PassesViewBox(const ViewBox& box, ProjectionMode mode, std::int32_t ra, std::int32_t dec) {
  if (dec > box.decTop || dec < box.decBottom) return false;
  if (box.raLimited) return ra >= box.raWest && ra <= box.raEast;
  if (mode == ProjectionMode::kEquirectangular) return ra <= box.raEast || ra >= box.raWest;
  return true;
}

bool PassesWideRaWindow(const ViewBox& box, std::int32_t ra) {
  // 910 codes are 20 minutes. Widening can carry an end across 0 h and leave east below west, e.g.
  // raWest 500 wraps to 65110 on a 65520-code circle.
  const std::int32_t east = WrapRaCode(box.raEast + 910);
  const std::int32_t west = WrapRaCode(box.raWest - 910);
  if (east >= west) return ra >= west && ra <= east;
  return ra <= 16380 || ra >= 49140;
}

}  // namespace cv
