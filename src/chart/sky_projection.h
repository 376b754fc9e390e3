// The projection of the modern chart: stereographic (conformal: a small
// shape keeps its proportions at every declination, and every circle on the
// sky is a circle on the chart), in double precision, about the chart
// centre, optionally turned so that the zenith is straight up.
//
// Formulas: J. P. Snyder, "Map Projections — A Working Manual", USGS
// Professional Paper 1395 (1987), chapter 21 (stereographic, oblique
// aspect, forward eq. 21-2 to 21-4, inverse eq. 20-14, 20-15, 21-15).
#pragma once

#include <array>

#include "canvas/canvas.h"
#include "canvas/smooth_canvas.h"

namespace cv {

// A unit vector of a sky position: x toward 0 h on the equator, y toward
// 6 h, z toward the north pole.
using SkyVector = std::array<double, 3>;
SkyVector SkyVectorOf(double raRadians, double decRadians);

struct SkyView {
  RectF rect;                 // chart area, logical pixels
  double centreX = 0, centreY = 0;
  double ra0 = 0, dec0 = 0;   // centre, radians
  double sinDec0 = 0, cosDec0 = 1;
  double sinRa0 = 0, cosRa0 = 1;
  double radius = 1;          // R of the projection, pixels: a point c from the
                              // centre lies 2R tan(c/2) from it
  double fieldSize = 60;      // degrees, the rect's height
  double pixelsPerDegree = 1; // at the centre
  double cosTurn = 1, sinTurn = 0;  // turn of the chart (zenith up), counterclockwise
  bool flipHorizontal = false, flipVertical = false;
};

// The view of a chart area: centre (radians), the vertical field (degrees,
// 2..180), the flips. turnRadians turns the chart counterclockwise.
SkyView MakeSkyView(const RectF& rect, double ra0, double dec0, double fieldSize, bool flipH, bool flipV,
                    double turnRadians = 0);

// Pixels of a sky position; false (x, y unset) for the point opposite the
// centre, which has no image, and for points more than `maxDistance` degrees
// from the centre.
bool ProjectSky(const SkyView& v, const SkyVector& p, double& x, double& y, double maxDistance = 179.0);
bool ProjectSky(const SkyView& v, double raRadians, double decRadians, double& x, double& y,
                double maxDistance = 179.0);
// The same with the limit given as the cosine of the largest distance (for
// many points against one limit).
bool ProjectSkyWithin(const SkyView& v, const SkyVector& p, double minCosDistance, double& x, double& y);

// The sky position under a pixel: ra 0..2pi, dec -pi/2..pi/2.
void UnprojectSky(const SkyView& v, double x, double y, double& raRadians, double& decRadians);

// The turn that puts `up` (a sky direction, e.g. the zenith) straight above
// the centre of a view made with no turn; 0 when `up` is the centre or its
// opposite.
double TurnToward(const SkyView& unturned, const SkyVector& up);

// The angle on the chart (radians, counterclockwise from the right) of the
// direction from sky position a toward sky position b, at a.
double ChartDirection(const SkyView& v, const SkyVector& a, const SkyVector& b);

}  // namespace cv
