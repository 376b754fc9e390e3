// The integer projection between sky codes and chart pixels, for the four
// projections of a ChartView (chart/chart_view.h). Only 32-bit integer
// arithmetic and the integer sine table (chart/sine_table.h) are used per
// point, so a drawing can project tens of thousands of points cheaply.
#pragma once

#include <cstdint>

#include "chart/chart_view.h"

namespace cv {

// Direction of the vector (b, a) as an AngleCode 0..65520 (65520 can occur;
// callers reduce it): b = 0 gives 49140 when a < 0, else 16380; otherwise
// t = atan(|a / b|) placed in the quadrant of (a, b) and converted with
// nearest(angle x 180 / pi / 15 x 2730).
std::int32_t IntAtan2(std::int32_t a, std::int32_t b);

// Maps ra (RaCode) and dec (DecCode) to window pixels. Returns visible: always
// true except in the orthographic projection, where a point on the far
// hemisphere is not visible and x, y are left unchanged.
bool ProjectPoint(const ChartView& view, std::int32_t ra, std::int32_t dec, int& x, int& y);

// The inverse: the sky position under pixel (x, y). With applyFlips the
// view's flips are taken into account (mouse positions); without, the
// unflipped geometry is used (the view box). ra comes back in 0..65519; dec is
// not limited in the flat and polar projections (a pixel beyond the pole gives
// |dec| > 32760).
void UnprojectPoint(const ChartView& view, int x, int y, bool applyFlips, std::int32_t& ra,
                    std::int32_t& dec);

}  // namespace cv
