// The parts of a printed page: the chart layers in the page's order, and the
// frames with the title and legend boxes. Used by PrintChartPage
// (chart/print_page.h).
#pragma once

#include <functional>

#include "chart/print_page.h"

namespace cv {

// Everything a part of the page draws with.
struct PageDrawing {
  Canvas& canvas;
  const Settings& settings;
  const PageMetrics& metrics;
  const PagePens& pens;
  double scale;  // s
  const PageLimits& limits;
  const PageSources& sources;
};

// The layers of the chart, in the page's order:
//   1 bright stars, 2 SAO stars, 3 deep-sky objects, 4 grid, 5 constellation
//   figures, 6 grid labels, 7 Sun and Moon, 8 celestial pole, 9 ecliptic,
//   10 constellation boundaries, 11 horizon and zenith, 12 constellation
//   labels, 13 ecliptic-point labels, 14 Messier labels, 15 bright-star
//   labels, 16 trails, 17 planets, 18 comets and asteroids, 19 telescope
//   field marks.
// Returns false when `cancelled` answered true (the layers after it are not
// drawn).
bool DrawPageLayers(const PageDrawing& page, const ChartView& view, const ViewBox& box,
                    const std::function<bool()>& cancelled);

// The chart frame, then the title box and the legend box with their texts.
void DrawPageFrames(const PageDrawing& page, const PageLayout& layout);

// The texts of the title box: the title, the universal date and time, the
// centre's RA and Dec, the local date and time, the field, azimuth and
// altitude (in the program's Latin-1 code page).
struct PageTitleTexts {
  std::string title, universal, centre, local, field;
};
PageTitleTexts MakePageTitleTexts(const Settings& settings, const DateTime& universalTime);

// The legend's text for star row i (0..9): " -2 to 0.4", "2.5 to 3.4", ...
std::string LegendStarRowText(int i);

}  // namespace cv
