/*
 * Draws the chart's logical-pixel calls on a device canvas whose pixels are finer by a fixed
 * scale. Most calls scale their coordinates with ToDevice and forward them. LineTo keeps its own
 * logical current point and cuts long lines before scaling. SetPixel becomes a FillRect over the
 * pixel's block, and the text measures are divided back by the scale. At scale 1 coordinates pass
 * through unchanged.
 */
#include "canvas/scaled_canvas.h"

#include <algorithm>
#include <cmath>

namespace cv {
namespace {

// Device coordinates are kept within this distance of the origin, far beyond
// any device yet small enough that the device canvas's arithmetic is safe.
constexpr double kDeviceLimit = 1 << 30;

}  // namespace

ScaledCanvas::ScaledCanvas(Canvas& device, double scale)
    : device_(device), scale_(std::isfinite(scale) ? std::clamp(scale, 1.0, 8.0) : 1.0) {}

int ScaledCanvas::ToDevice(long long v) const {
  if (Identity()) return static_cast<int>(v);
  // Rounds half up: at scale 1.5, logical 3 gives floor(4.5 + 0.5) = 5. The clamp keeps the int
  // cast in range.
  const double d = std::floor(static_cast<double>(v) * scale_ + 0.5);
  return static_cast<int>(std::clamp(d, -kDeviceLimit, kDeviceLimit));
}

int ScaledCanvas::Middle(long long v) const {
  // Logical pixel v covers device v*s up to (v+1)*s. Flooring its centre lands inside that block:
  // at scale 2, logical 3 gives floor(7) = 7, within 6..7.
  const double d = std::floor((static_cast<double>(v) + 0.5) * scale_);
  return static_cast<int>(std::clamp(d, -kDeviceLimit, kDeviceLimit));
}

void ScaledCanvas::SelectPen(const Pen& pen) {
  Pen p = pen;
  // A hairline stays one device pixel wide. At scale 1.5 a pen of width 3 becomes lround(4.5) = 5.
  if (!Identity() && pen.width > 1) p.width = std::max(1, static_cast<int>(std::lround(pen.width * scale_)));
  device_.SelectPen(p);
}

void ScaledCanvas::MoveTo(int x, int y) {
  curX_ = x;
  curY_ = y;
  device_.MoveTo(ToDevice(x), ToDevice(y));
}

void ScaledCanvas::LineTo(int x, int y) {
  if (Identity()) {
    device_.LineTo(x, y);
    curX_ = x;
    curY_ = y;
    return;
  }
  // A line reaching beyond the device limit is first cut at it, along its
  // own direction, so the part that can be seen keeps its slope.
  const double limit = kDeviceLimit / scale_ - 2;
  const double x0 = curX_, y0 = curY_, dx = static_cast<double>(x) - x0, dy = static_cast<double>(y) - y0;
  // Clips the segment to the square of half-width limit by narrowing the parameter range t0..t1.
  // Each p, q pair is one edge. A zero p means the line runs parallel to that edge, so it is
  // visible only if it starts inside.
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 + limit, limit - x0, y0 + limit, limit - y0};
  bool visible = true;
  for (int k = 0; k < 4 && visible; ++k) {
    if (p[k] == 0) {
      visible = q[k] >= 0;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    visible = t0 <= t1;
  }
  if (visible) {
    if (t0 > 0 || t1 < 1) {
      // The device's current point is the clamped start, not the cut one, so the entry point is
      // moved to explicitly.
      device_.MoveTo(static_cast<int>(std::lround((x0 + t0 * dx) * scale_)),
                     static_cast<int>(std::lround((y0 + t0 * dy) * scale_)));
      device_.LineTo(static_cast<int>(std::lround((x0 + t1 * dx) * scale_)),
                     static_cast<int>(std::lround((y0 + t1 * dy) * scale_)));
    } else {
      device_.LineTo(ToDevice(x), ToDevice(y));
    }
  }
  curX_ = x;
  curY_ = y;
  // Re-sets the device's current point even when the segment was cut or unseen, so the next LineTo
  // starts from this end.
  device_.MoveTo(ToDevice(x), ToDevice(y));
}

void ScaledCanvas::Ellipse(int left, int top, int right, int bottom) {
  device_.Ellipse(ToDevice(left), ToDevice(top), ToDevice(right), ToDevice(bottom));
}

bool ScaledCanvas::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                       int yEnd) {
  return device_.Arc(ToDevice(left), ToDevice(top), ToDevice(right), ToDevice(bottom), ToDevice(xStart),
                     ToDevice(yStart), ToDevice(xEnd), ToDevice(yEnd));
}

bool ScaledCanvas::FloodFill(int x, int y, Colour boundary) {
  if (Identity()) return device_.FloodFill(x, y, boundary);
  return device_.FloodFill(Middle(x), Middle(y), boundary);
}

void ScaledCanvas::SetPixel(int x, int y, Colour colour) {
  if (Identity()) {
    device_.SetPixel(x, y, colour);
    return;
  }
  // Widening to long long keeps x + 1 from overflowing at the int maximum.
  device_.FillRect(ToDevice(x), ToDevice(y), ToDevice(static_cast<long long>(x) + 1),
                   ToDevice(static_cast<long long>(y) + 1), colour);
}

void ScaledCanvas::FillRect(int left, int top, int right, int bottom, Colour colour) {
  device_.FillRect(ToDevice(left), ToDevice(top), ToDevice(right), ToDevice(bottom), colour);
}

void ScaledCanvas::TextOut(int x, int y, std::string_view text) {
  device_.TextOut(ToDevice(x), ToDevice(y), text);
}

int ScaledCanvas::TextHeight() {
  if (Identity()) return device_.TextHeight();
  // A device text 26 pixels high at scale 2 answers 13 logical pixels.
  return static_cast<int>(std::lround(device_.TextHeight() / scale_));
}

int ScaledCanvas::TextWidth(std::string_view text) {
  if (Identity()) return device_.TextWidth(text);
  return static_cast<int>(std::lround(device_.TextWidth(text) / scale_));
}

void ScaledCanvas::SetClipRect(int left, int top, int right, int bottom) {
  device_.SetClipRect(ToDevice(left), ToDevice(top), ToDevice(right), ToDevice(bottom));
}

}  // namespace cv
