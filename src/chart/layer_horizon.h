// The horizon with its compass points, the zenith and the celestial poles.
#pragma once

#include <array>
#include <cstdint>

#include "astro/coordinates.h"
#include "chart/layer_context.h"
#include "common/datetime.h"

namespace cv {

// The horizon and the zenith for the current time and place, as sky codes;
// recomputed only when stale and shown.
struct HorizonState {
  std::array<std::uint16_t, kHorizonCirclePoints> ra{};  // azimuth 0, 5, ..., 360 degrees
  std::array<std::int32_t, kHorizonCirclePoints> dec{};
  std::int32_t zenithRa = 0, zenithDec = 0;
  bool horizonStale = true;
  bool zenithStale = true;
  void MarkStale() { horizonStale = zenithStale = true; }
};

// Recomputes the horizon (showLines and lineHorizon) and the zenith
// (showLines and pointZenith) when stale. ut: universal time of the chart.
// True when anything was computed.
bool RefreshHorizon(HorizonState& h, const Settings& settings, const DateTime& ut);

// The cross of the zenith and pole marks: arms from -5 to +5 pixels.
void DrawCrossMark(Canvas& canvas, int x, int y);

// With showLines and lineHorizon: the 72 horizon segments under the segment
// rule (polar charts: both ends on their hemisphere; orthographic: both
// visible), in the "Horizon Line" pen; with showLabels and labelHorizon the
// compass points "N", "NE", ... "NW" at the start of the segments at azimuth
// 0, 45, ..., 315 that are drawn.
void DrawHorizon(const LayerContext& c, const HorizonState& h);

// With showLines and pointZenith: the zenith cross ("Zenith Point" pen) and,
// with showLabels and labelHorizon, the label "Z".
void DrawZenith(const LayerContext& c, const HorizonState& h);

// With showLines and pointPoles: the pole cross of a polar chart, or of the
// centre's hemisphere on an orthographic one ("Celestial Poles" pen).
void DrawCelestialPoles(const LayerContext& c);

}  // namespace cv
