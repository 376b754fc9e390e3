#include "chart/canvas_chart_window.h"

#include "astro/time_scales.h"

namespace cv {

CanvasChartWindow::CanvasChartWindow(Canvas& canvas, int width, int height)
    : canvas_(canvas), width_(width), height_(height) {}

PixelRect CanvasChartWindow::ChartRect() { return PixelRect{0, 0, width_, height_}; }

DateTime CanvasChartWindow::SystemLocalTime() { return SystemDateTime(); }

}  // namespace cv
