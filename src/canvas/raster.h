// The chart's raster rules, on any image of whole-pixel values: one-pixel
// lines without their end point, ellipses and arcs from a bounding box whose
// right and bottom edges are exclusive, 4-way flood fills up to a boundary
// colour, filled rectangles; everything limited to a clip rectangle.
//
// The canvases that draw into memory (the Qt canvas on a 32-bit image, the
// palette canvas on an 8-bit image) share these routines, so their shapes are
// the same pixels whatever the pixel type.
//
// Coordinates far outside the image are clipped arithmetically before any
// pixel is touched, so a wild coordinate never makes a drawing slow.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

namespace cv {

// Rows of pixels and the clip rectangle (right and bottom exclusive, already
// limited to the image).
template <typename Pixel>
struct RasterTarget {
  Pixel* const* rows = nullptr;
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;

  bool InClip(int x, int y) const {
    return x >= clipLeft && x < clipRight && y >= clipTop && y < clipBottom;
  }
  void Plot(int x, int y, Pixel p) const {
    if (InClip(x, y)) rows[y][x] = p;
  }
};

namespace raster_detail {

inline int ClampToInt(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

struct Span {
  int first = 0, last = -1;  // inclusive; empty when last < first
};

inline Span EllipseRow(double cx, double cy, double ax, double ay, long long row) {
  Span s;
  const double dy = static_cast<double>(row) + 0.5 - cy;
  if (ay <= 0 || ax <= 0) return s;
  const double t = 1.0 - (dy / ay) * (dy / ay);
  if (t < 0) return s;
  const double half = ax * std::sqrt(t);
  const double first = std::ceil(cx - half - 0.5), last = std::floor(cx + half - 0.5);
  if (last < first) return s;
  s.first = ClampToInt(first);
  s.last = ClampToInt(last);
  return s;
}

template <typename Pixel>
void PlotPen(const RasterTarget<Pixel>& t, int x, int y, Pixel p, int penWidth) {
  if (penWidth <= 1) {
    t.Plot(x, y, p);
    return;
  }
  const int lo = -(penWidth - 1) / 2;
  for (int dy = lo; dy < lo + penWidth; ++dy)
    for (int dx = lo; dx < lo + penWidth; ++dx) t.Plot(x + dx, y + dy, p);
}

}  // namespace raster_detail

// Bresenham's line from (x0, y0) towards (x1, y1), the end point left out.
// Pixel i of the line is computed directly, so only the steps that can fall
// inside the clip rectangle are visited, however long the line is. A dotted
// pen leaves out every second pixel, counted from `dotPhase`.
template <typename Pixel>
void RasterLine(const RasterTarget<Pixel>& t, int x0, int y0, int x1, int y1, Pixel p,
                int penWidth, bool dotted, long long dotPhase) {
  const long long dx = static_cast<long long>(x1) - x0;
  const long long dy = static_cast<long long>(y1) - y0;
  const long long adx = std::llabs(dx), ady = std::llabs(dy);
  const long long n = std::max(adx, ady);
  if (n == 0) return;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const bool xMajor = adx >= ady;
  const long long major0 = xMajor ? x0 : y0;
  const long long minor0 = xMajor ? y0 : x0;
  const int smaj = xMajor ? sx : sy, smin = xMajor ? sy : sx;
  const long long amaj = xMajor ? adx : ady, amin = xMajor ? ady : adx;
  const long long margin = penWidth;
  const long long majLo = (xMajor ? t.clipLeft : t.clipTop) - margin;
  const long long majHi = (xMajor ? t.clipRight : t.clipBottom) + margin;
  const long long minLo = (xMajor ? t.clipTop : t.clipLeft) - margin;
  const long long minHi = (xMajor ? t.clipBottom : t.clipRight) + margin;
  // Range of i whose major coordinate is inside.
  long long iLo = 0, iHi = n - 1;
  if (smaj > 0) {
    iLo = std::max(iLo, majLo - major0);
    iHi = std::min(iHi, majHi - major0);
  } else {
    iLo = std::max(iLo, major0 - majHi);
    iHi = std::min(iHi, major0 - majLo);
  }
  if (iLo > iHi) return;
  // Range of i whose minor coordinate can be inside (a generous estimate).
  if (amin > 0) {
    const double slope = static_cast<double>(amaj) / static_cast<double>(amin);
    double a, b;
    if (smin > 0) {
      a = (static_cast<double>(minLo - minor0) - 1) * slope;
      b = (static_cast<double>(minHi - minor0) + 1) * slope;
    } else {
      a = (static_cast<double>(minor0 - minHi) - 1) * slope;
      b = (static_cast<double>(minor0 - minLo) + 1) * slope;
    }
    iLo = std::max(iLo, static_cast<long long>(std::floor(std::max(a, -1.0e15))) - 1);
    iHi = std::min(iHi, static_cast<long long>(std::ceil(std::min(b, 1.0e15))) + 1);
    iLo = std::max(iLo, 0LL);
    iHi = std::min(iHi, n - 1);
  } else if (minor0 < minLo || minor0 > minHi) {
    return;
  }
  for (long long i = iLo; i <= iHi; ++i) {
    if (dotted && ((dotPhase + i) & 1)) continue;
    const long long maj = major0 + smaj * i;
    const long long minr =
        minor0 + smin * static_cast<long long>((static_cast<__int128>(2) * i * amin + amaj) /
                                               (static_cast<__int128>(2) * amaj));
    const long long px = xMajor ? maj : minr, py = xMajor ? minr : maj;
    raster_detail::PlotPen(t, static_cast<int>(px), static_cast<int>(py), p, penWidth);
  }
}

// The start angle and the counterclockwise sweep (radians, 0 < sweep <= 2 pi)
// of an arc in the box from the ray towards (xStart, yStart) to the ray
// towards (xEnd, yEnd). The points are taken at their pixel centres, like the
// pixels of the outline, so a point straight above the centre pixel gives a
// vertical ray.
struct ArcAngles {
  double start = 0, sweep = 0;
};
inline ArcAngles ComputeArcAngles(int left, int top, int right, int bottom, int xStart, int yStart,
                                  int xEnd, int yEnd) {
  const double cx = (static_cast<double>(left) + right) / 2;
  const double cy = (static_cast<double>(top) + bottom) / 2;
  ArcAngles a;
  a.start = std::atan2(cy - (yStart + 0.5), (xStart + 0.5) - cx);
  const double end = std::atan2(cy - (yEnd + 0.5), (xEnd + 0.5) - cx);
  a.sweep = std::fmod(end - a.start + 4 * std::numbers::pi, 2 * std::numbers::pi);
  if (a.sweep < 1e-12) a.sweep = 2 * std::numbers::pi;
  return a;
}

// The pixels of an ellipse are those whose centres lie inside the ellipse
// inscribed in the box; its outline is each such pixel with a 4-neighbour
// outside, so the outline is closed for a 4-way flood fill. With `arcOnly`
// only the outline pixels within the sweep from `startAngle` are drawn.
template <typename Pixel>
void RasterEllipse(const RasterTarget<Pixel>& t, int left, int top, int right, int bottom,
                   bool fill, bool outline, Pixel pen, Pixel brush, bool arcOnly = false,
                   double startAngle = 0, double sweep = 0) {
  using raster_detail::EllipseRow;
  using raster_detail::Span;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (right <= left || bottom <= top) return;
  if (right <= t.clipLeft || left >= t.clipRight || bottom <= t.clipTop || top >= t.clipBottom)
    return;
  const double cx = (static_cast<double>(left) + right) / 2;
  const double cy = (static_cast<double>(top) + bottom) / 2;
  const double ax = (static_cast<double>(right) - left) / 2;
  const double ay = (static_cast<double>(bottom) - top) / 2;
  const int rowFrom = std::max(top, t.clipTop), rowTo = std::min(bottom - 1, t.clipBottom - 1);
  for (int j = rowFrom; j <= rowTo; ++j) {
    const Span s = EllipseRow(cx, cy, ax, ay, j);
    if (s.last < s.first) continue;
    const Span above = EllipseRow(cx, cy, ax, ay, static_cast<long long>(j) - 1);
    const Span below = EllipseRow(cx, cy, ax, ay, static_cast<long long>(j) + 1);
    Span inner;
    if (above.last >= above.first && below.last >= below.first) {
      inner.first = std::max({s.first + 1, above.first, below.first});
      inner.last = std::min({s.last - 1, above.last, below.last});
    }
    Pixel* row = t.rows[j];
    auto plotRun = [&](int from, int to, bool isOutline) {
      from = std::max(from, t.clipLeft);
      to = std::min(to, t.clipRight - 1);
      for (int i = from; i <= to; ++i) {
        if (isOutline) {
          if (arcOnly) {
            const double a = std::atan2(cy - (j + 0.5), (i + 0.5) - cx);
            const double d =
                std::fmod(a - startAngle + 4 * std::numbers::pi, 2 * std::numbers::pi);
            if (d > sweep + 1e-9) continue;
          }
          if (outline) row[i] = pen;
          else if (fill) row[i] = brush;
        } else if (fill) {
          row[i] = brush;
        }
      }
    };
    if (inner.last < inner.first) {
      plotRun(s.first, s.last, true);
    } else {
      plotRun(s.first, inner.first - 1, true);
      if (!arcOnly) plotRun(inner.first, inner.last, false);
      plotRun(inner.last + 1, s.last, true);
    }
  }
}

// Fills the rectangle left..right-1, top..bottom-1 (clipped).
template <typename Pixel>
void RasterFillRect(const RasterTarget<Pixel>& t, int left, int top, int right, int bottom,
                    Pixel p) {
  left = std::max(left, t.clipLeft);
  top = std::max(top, t.clipTop);
  right = std::min(right, t.clipRight);
  bottom = std::min(bottom, t.clipBottom);
  if (right <= left || bottom <= top) return;
  // One row by hand, the others copied from it: a whole 1920 x 1080 chart
  // background costs a few hundred microseconds this way.
  std::fill(t.rows[top] + left, t.rows[top] + right, p);
  const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(Pixel);
  for (int y = top + 1; y < bottom; ++y) std::memcpy(t.rows[y] + left, t.rows[top] + left, bytes);
}

// Scratch memory of a flood fill, kept between fills.
struct FloodFillScratch {
  std::vector<std::uint8_t> seen;
  std::vector<int> stack;
};

// Paints `p` from the seed over its 4-connected region of pixels for which
// `isBoundary(pixel)` is false, within the clip. False when the seed is
// outside the clip or a boundary pixel.
template <typename Pixel, typename IsBoundary>
bool RasterFloodFill(const RasterTarget<Pixel>& t, int x, int y, Pixel p, IsBoundary isBoundary,
                     FloodFillScratch& scratch) {
  if (!t.InClip(x, y)) return false;
  auto boundary = [&](int px, int py) { return isBoundary(t.rows[py][px]); };
  if (boundary(x, y)) return false;
  const int w = t.clipRight - t.clipLeft, h = t.clipBottom - t.clipTop;
  scratch.seen.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  std::vector<int>& stack = scratch.stack;
  stack.clear();
  auto seen = [&](int px, int py) -> std::uint8_t& {
    return scratch.seen[static_cast<std::size_t>(py - t.clipTop) * static_cast<std::size_t>(w) +
                        static_cast<std::size_t>(px - t.clipLeft)];
  };
  stack.push_back(x);
  stack.push_back(y);
  while (!stack.empty()) {
    const int py = stack.back();
    stack.pop_back();
    const int px = stack.back();
    stack.pop_back();
    if (seen(px, py) || boundary(px, py)) continue;
    // Extend left and right along the row.
    int l = px, r = px;
    while (l - 1 >= t.clipLeft && !seen(l - 1, py) && !boundary(l - 1, py)) --l;
    while (r + 1 < t.clipRight && !seen(r + 1, py) && !boundary(r + 1, py)) ++r;
    for (int i = l; i <= r; ++i) {
      seen(i, py) = 1;
      t.rows[py][i] = p;
    }
    for (int ny : {py - 1, py + 1}) {
      if (ny < t.clipTop || ny >= t.clipBottom) continue;
      bool inRun = false;
      for (int i = l; i <= r; ++i) {
        const bool open = !seen(i, ny) && !boundary(i, ny);
        if (open && !inRun) {
          stack.push_back(i);
          stack.push_back(ny);
        }
        inRun = open;
      }
    }
  }
  return true;
}

}  // namespace cv
