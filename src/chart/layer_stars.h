// The star layers: the bright stars of YBSC1.CVA and the faint stars of the
// SAO zones, drawn with a size that grows with brightness relative to the
// magnitude limit in force, and entered in the table of drawn objects.
#pragma once

#include <cstdint>
#include <span>

#include "catalog/catalog_records.h"
#include "catalog/sao_zones.h"
#include "chart/layer_context.h"

namespace cv {

// The size class of a star: magCode + 220 - faintestSizeCode. 211 and above:
// one faint pixel; 191..210: two pixels; 171..190: a 2 x 2 square; 151..170:
// a plus; then discs growing from 4 to 10 pixels across at 131, 111, 91, 71
// and 70 and below.
std::int32_t StarSizeClass(std::uint8_t magCode, std::int32_t faintestSizeCode);

// Draws one star (bright or SAO) at (x, y).
void DrawStarSymbol(Canvas& canvas, const ChartColours& colours, int x, int y,
                    std::uint8_t magCode, std::int32_t faintestSizeCode);

// Every bright star within the limits, the box and the chart rectangle; with
// autoStellarLimit each is entered in the table while it has room.
void DrawBrightStars(const LayerContext& c, std::span<const BrightStarRecord> stars);

// The SAO stars of the zones that overlap the view, when the stars are shown,
// the catalogue is available, the star limit is fainter than 6.5 and the view
// is not orthographic. A failed zone read skips the zone (and disables the
// catalogue, see AcquireSaoZone).
void DrawSaoStars(const LayerContext& c, SaoZoneCache* sao);

}  // namespace cv
