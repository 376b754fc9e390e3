// The text labels of LABELS.CVA: constellation names, Messier numbers and the
// proper names of bright stars.
#pragma once

#include <span>

#include "catalog/catalog_records.h"
#include "chart/layer_context.h"

namespace cv {

// Each group is filtered by the wide RA window (equirectangular), the
// hemisphere (polar), or, only with labelsWhenZoomedOut, the box's
// declinations and the visible hemisphere (orthographic). Texts are clipped,
// not tested against the rectangle.

// showLabels, showLines, labelConstellations and lineConstellations or
// lineBoundaries: the names centred on their points.
void DrawConstellationLabels(const LayerContext& c, std::span<const LabelRecord> labels);
// showLabels, labelMessier, showDeepSky: "M" and the number, above the point.
void DrawMessierLabels(const LayerContext& c, std::span<const LabelRecord> labels);
// showLabels, labelBrightStars, showStars: the names above the point.
void DrawStarNameLabels(const LayerContext& c, std::span<const LabelRecord> labels);

}  // namespace cv
