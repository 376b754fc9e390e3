// What every chart layer draws with: the canvas, the settings, the view and
// its box, the magnitude limits, the colours, and the table of drawn objects.
#pragma once

#include "canvas/canvas.h"
#include "chart/chart_view.h"
#include "chart/colours.h"
#include "chart/drawn_objects.h"
#include "settings/settings.h"

namespace cv {

struct LayerContext {
  Canvas& canvas;
  const Settings& settings;
  const ChartView& view;
  const ViewBox& box;
  const MagnitudeLimits& limits;
  const ChartColours& colours;
  DrawnObjectTable& table;
  int lineHeight = 16;  // height of a text line + 3, pixels

  bool InRect(int x, int y) const { return view.rect.Contains(x, y); }
};

// The hemisphere rule of the polar projections: north polar charts take only
// points with dec > 0, south polar ones dec < 0; other projections all.
inline bool PassesHemisphere(ProjectionMode mode, std::int32_t dec) {
  if (mode == ProjectionMode::kNorthPolar) return dec > 0;
  if (mode == ProjectionMode::kSouthPolar) return dec < 0;
  return true;
}

// The segment rule: a segment between two projected points is drawn only when
// one end lies in the chart rectangle (orthographic: both ends visible too).
inline void DrawSegment(const LayerContext& c, int x1, int y1, bool visible1, int x2, int y2,
                        bool visible2) {
  if (!visible1 || !visible2) return;
  if (!c.InRect(x1, y1) && !c.InRect(x2, y2)) return;
  c.canvas.MoveTo(x1, y1);
  c.canvas.LineTo(x2, y2);
}

}  // namespace cv
