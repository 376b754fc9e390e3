// The ecliptic line and the labels of its four cardinal points.
#pragma once

#include <array>
#include <cstdint>

#include "chart/layer_context.h"

namespace cv {

// Ecliptic longitudes 0, 5, ..., 360 degrees at latitude 0, converted with the
// fixed obliquity, as sky codes (built once).
struct EclipticPoints {
  std::array<std::int32_t, 73> ra{};
  std::array<std::int32_t, 73> dec{};
};
const EclipticPoints& SharedEclipticPoints();

// Whether a point passes the ecliptic's filter: the wide RA window
// (equirectangular), the hemisphere (polar), or the box's declinations and
// the visible hemisphere (orthographic; x and y are set when it passes).
bool EclipticPointPasses(const LayerContext& c, std::int32_t ra, std::int32_t dec, int& x, int& y);

// With showLines and lineEcliptic, in the "Ecliptic Line" pen: consecutive
// passing points are joined; points outside the chart are drawn too (clipped).
void DrawEcliptic(const LayerContext& c);

// The ecliptic's polyline, shared by the screen and the printed page: the
// points of SharedEclipticPoints in order, consecutive passing points joined
// (`passes(ra, dec, x, y)` sets x and y when it answers true).
template <class Passes>
void DrawEclipticPolyline(Canvas& canvas, Passes passes) {
  const EclipticPoints& p = SharedEclipticPoints();
  bool previousPassed = false;
  for (std::size_t k = 0; k < p.ra.size(); ++k) {
    int x = 0, y = 0;
    const bool passed = passes(p.ra[k], p.dec[k], x, y);
    if (passed) {
      if (previousPassed) canvas.LineTo(x, y);
      else canvas.MoveTo(x, y);
    }
    previousPassed = passed;
  }
}

// With showLabels, labelEcliptic, showLines and lineEcliptic: "VE" (0 h, 0),
// "SS" (6 h, +23.5), "AE" (12 h, 0), "WS" (18 h, -23.5), centred above the
// point, in the "Ecliptic Point Labels" colour.
void DrawEclipticLabels(const LayerContext& c);

}  // namespace cv
