// The chart view: how the view settings (centre, field of view, flips) map the
// sky onto the chart rectangle, set up once per drawing in floating point and
// then used by the integer projection (chart/projection.h); the conservative
// sky box the layers use to skip objects; the magnitude limits of a drawing.
//
// Sky positions are the integer codes of common/sky_codes.h: RaCode (2730 per
// hour), DecCode (364 per degree), AngleCode (182 per degree). Pixels: x to the
// right, y downwards.
//
// Rounding: nearest(v) rounds halves to the even neighbour; a div b is integer
// division truncating toward zero.
#pragma once

#include <cstdint>

#include "canvas/canvas.h"
#include "common/nearest_int.h"
#include "common/sky_codes.h"
#include "catalog/sine_table.h"

namespace cv {

struct Settings;

enum class ProjectionMode : std::uint8_t {
  kEquirectangular,
  kNorthPolar,   // azimuthal equidistant about the north pole
  kSouthPolar,   // azimuthal equidistant about the south pole
  kOrthographic, // the sphere seen from outside, fields over 60 degrees
};

inline constexpr double kMinFieldSize = 2.0;    // degrees
inline constexpr double kMaxFieldSize = 180.0;
inline constexpr double kOrthographicAbove = 60.0;

struct ChartView {
  PixelRect rect;                 // chart area; right and bottom are its far edges
  std::int32_t height = 0;        // bottom - top
  std::int32_t centreX = 0, centreY = 0;
  std::int32_t pixelsPerDegree = 1;
  std::int32_t raStep = 1;        // RaCode units per 100 pixels
  std::int32_t decStep = 1;       // DecCode units per 10 pixels
  ProjectionMode mode = ProjectionMode::kEquirectangular;
  std::int32_t centreRa = 0;      // RaCode
  std::int32_t centreDec = 0;     // DecCode
  std::int32_t northOffset = 0;   // kDecCodeQuarter - centreDec
  std::int32_t southOffset = 0;   // centreDec + kDecCodeQuarter
  std::int32_t sphereRadius = 0;  // orthographic only, pixels
  // Orthographic only: the horizontal radius on devices whose units are not
  // square (the printed page); 0 means sphereRadius.
  std::int32_t sphereRadiusX = 0;
  std::int32_t sinCentre = 0, cosCentre = 0;  // orthographic only: IntSin/IntCos(centreDec div 2)
  const SineTable* sines = &ComputedSineTable();  // the projection's integer sines
  double fieldSize = 60.0;        // degrees, clamped
  double shownField = 0.0;        // the field shown in the status panel
  bool flipHorizontal = false;
  bool flipVertical = false;
};

// The part of the sky the window can show, found in the unflipped geometry.
// A point passes when decBottom <= dec <= decTop and, with raLimited, raWest <=
// ra <= raEast (equirectangular without raLimited: ra <= raEast or ra >=
// raWest, the range passing 0 h).
struct ViewBox {
  std::int32_t decTop = kDecCodeQuarter, decBottom = -kDecCodeQuarter;
  std::int32_t raEast = kRaCodeFullCircle, raWest = 0, raCentre = 0;
  bool raLimited = false;
};

// Magnitude limits in force for one drawing.
struct MagnitudeLimits {
  double effectiveStarLimit = 6.5;
  std::int32_t starLimitCode = 170;     // nearest((limit + 2) x 20)
  std::int32_t deepSkyLimitCode = 0;    // nearest(deepSkyMagLimit x 10)
  std::int32_t faintestSizeCode = 160;  // nearest((int(min(limit, 9.5) + 0.45) + 2) x 20)
};

// fieldSize brought into 2..180 degrees (NaN gives 180).
double ClampFieldSize(double fieldSize);

// The projection for a clamped field and a centre declination.
ProjectionMode ChooseProjection(double fieldSize, std::int32_t centreDec);

// Sets up the view for the chart rectangle (coordinates are brought into the
// 16-bit range), the centre, the clamped field and the flips.
// The projection reads `sines` (kept by reference in the view).
ChartView MakeChartView(const PixelRect& rect, std::int32_t centreRa, std::int32_t centreDec,
                        double fieldSize, bool flipHorizontal, bool flipVertical,
                        const SineTable& sines = ComputedSineTable());
// The same from the view fields of the settings; the field is clamped but not
// stored back (RenderChart does that).
ChartView MakeChartView(const PixelRect& rect, const Settings& settings,
                        const SineTable& sines = ComputedSineTable());

// The magnitude limits for a clamped field and the settings' limits.
// saoAvailable: the extended star catalogue can be drawn.
MagnitudeLimits ComputeMagnitudeLimits(double fieldSize, double starMagLimit,
                                       double deepSkyMagLimit, bool autoStellarLimit,
                                       bool saoAvailable);

// The view box of the view (uses UnprojectPoint without the flips).
ViewBox ComputeViewBox(const ChartView& view);

// The box test on a point: declination band and, when limited, the RA range;
// for an equirectangular view without raLimited the RA range passes 0 h.
bool PassesViewBox(const ViewBox& box, ProjectionMode mode, std::int32_t ra, std::int32_t dec);

// The wide RA window of the labels, ecliptic and bodies in an equirectangular
// view: the box's RA range widened by 910 codes (20 minutes) on each side; when
// the widened range passes 0 h, every ra within 6 hours of 0 h passes.
bool PassesWideRaWindow(const ViewBox& box, std::int32_t ra);

// True when the pole (+1 north, -1 south) is visible and its projected y lies
// within the chart's top..bottom.
bool PoleInWindow(const ChartView& view, int pole);

}  // namespace cv
