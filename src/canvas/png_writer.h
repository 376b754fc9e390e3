// A palette image as a PNG file image: colour type 3 (palette), 1, 2, 4 or 8
// bits per pixel (the fewest that hold the colour table), no interlace, every row with filter type 0 (None), the image data
// compressed by zlib at a fast level with run-length matches only. A chart
// is mostly runs of the background colour, which that packs well.
//
// PNG format: W3C Recommendation "Portable Network Graphics (PNG)", second edition,
// sections 5 (datastream, chunk layout, CRC), 11.2 (IHDR, PLTE, IDAT, IEND).
#pragma once

#include <string>

#include "canvas/palette_canvas.h"

namespace cv {

// zlib compression levels: 1 is the fastest that compresses.
inline constexpr int kFastPngLevel = 1;

// The bytes of the PNG file of `image`. An empty image (width 0) gives an
// empty string.
std::string EncodePalettePng(const PaletteImage& image, int zlibLevel = kFastPngLevel);

}  // namespace cv
