// The equatorial coordinate grid and its labels.
//
// Grid nodes: right ascension r(j) = nearest(j / 3 x 2730) for j = 0..71 (every
// 20 minutes of time) with r(72) = 0 closing the circle; declination d(i) =
// (5 i - 80) x 364 for i = 0..32 (-80 to +80 degrees every 5 degrees).
#pragma once

#include <array>
#include <cstdint>

#include "chart/layer_context.h"

namespace cv {

struct GridTables {
  std::array<std::int32_t, 73> ra{};
  std::array<std::int32_t, 33> dec{};
};

const GridTables& SharedGridTables();

// With showGrid: declination lines every 10 degrees and hour lines every hour
// in the "Coarse Grid" pen; with fineGrid also the 5-degree and 20/40-minute
// lines in the "Fine Grid" pen. Lines end at +-80 degrees.
void DrawGrid(const LayerContext& c);

// True when the grid label at declination i x 10 degrees (i = -8..8) and hour
// h (0..23) is kept by the thinning towards the poles: at +-50 degrees every
// 2 hours, at +-60 every 3 hours, from +-70 every 4 hours.
bool GridLabelKept(int i, int hour);

// With showGrid, labelGrid and showLabels (orthographic views also need
// labelsWhenZoomedOut): "30\xB0N"-style declinations and "5h"-style hours at the
// grid intersections inside the chart.
void DrawGridLabels(const LayerContext& c);

}  // namespace cv
