/*
 * Gives the drawing code its chart area and clock for a canvas: the chart rectangle is the whole
 * canvas from the origin, and the clock is the system's universal time.
 */
#include "chart/canvas_chart_window.h"

#include "astro/time_scales.h"
#include "clock/site_clock.h"

namespace cv {

CanvasChartWindow::CanvasChartWindow(Canvas& canvas, int width, int height)
    : canvas_(canvas), width_(width), height_(height) {}

PixelRect CanvasChartWindow::ChartRect() { return PixelRect{0, 0, width_, height_}; }

DateTime CanvasChartWindow::SystemClockUtc() { return SystemUniversalTime(); }

}  // namespace cv
