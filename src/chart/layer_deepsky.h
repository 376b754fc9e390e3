// The deep-sky layer: galaxies, clusters and nebulae of SAC1.CVA drawn with
// the pixel symbol of their category in the category's colour, and entered in
// the table of drawn objects.
#pragma once

#include <cstdint>
#include <span>

#include "catalog/catalog_records.h"
#include "chart/layer_context.h"

namespace cv {

// The colour item of a deep-sky category 1..6 (Galaxies .. Other Deep Sky
// Objects).
ColourItem DeepSkyColourItem(std::uint8_t category);

// Draws the category's symbol (categories outside 1..6 draw nothing).
void DrawDeepSkySymbol(Canvas& canvas, const ChartColours& colours, int x, int y,
                       std::uint8_t category);

// Every shown deep-sky object within the limit, the box and the rectangle. An
// unknown magnitude (200) counts as 0 with "Unknown Magnitudes" set, else as
// 20.0. Orthographic views set one pixel per object and enter nothing; other
// views enter each object and draw nothing more once the table is full.
void DrawDeepSkyObjects(const LayerContext& c, std::span<const DeepSkyRecord> objects);

}  // namespace cv
