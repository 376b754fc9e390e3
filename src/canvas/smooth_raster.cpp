/*
 * Draws anti-aliased discs, polygons, lines and glyph text into a buffer of 32-bit 0xFFRRGGBB
 * pixels. It scales logical coordinates by the pixel ratio to device pixels and keeps every write
 * inside the device clip. A polygon fill runs FillDevicePolygon, then UseAreaFor, then AddEdge for
 * each edge, then Composite. AddEdge adds signed swept area to rows of float cells and marks the
 * touched 64-cell blocks; Composite sums each row left to right, blends runs of equal coverage and
 * zeroes what it read. The cells, touched bits, row spans and chosen cell area are shared state,
 * so every batch of AddEdge calls must end in Composite, which restores them for the next shape.
 */
#include "canvas/smooth_raster.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "canvas/chart_font.h"

namespace cv {
namespace {

// Far coordinates are brought into this range before any arithmetic, so a
// point projected near infinity cannot overflow the cell indexes.
constexpr double kFar = 1.0e6;

// Non-finite values become 0 and the rest are clamped to ±kFar, so 3e9 becomes 1e6.
double Finite(double v) { return std::isfinite(v) ? std::clamp(v, -kFar, kFar) : 0.0; }


}  // namespace

// Negative sizes become 0 and the buffer is width × height × 4 bytes; if it cannot be mapped, both
// sizes drop to 0 so the image reads as empty.
SmoothImage::SmoothImage(int w, int h)
    : width(std::max(w, 0)), height(std::max(h, 0)), pages(static_cast<std::size_t>(width) * height * 4) {
  if (pages.Data() == nullptr) width = height = 0;
}

// A ratio that is not finite, or not above 0.1, falls back to 1.0.
SmoothRaster::SmoothRaster(std::uint32_t* pixels, int w, int h, int stride, double ratio)
    : pixels_(pixels), width_(std::max(w, 0)), height_(std::max(h, 0)), stride_(stride),
      ratio_(std::isfinite(ratio) && ratio > 0.1 ? ratio : 1.0) {
  clipRight_ = width_;
  clipBottom_ = height_;
  // Each row has width + 2 cells because AddEdge clamps x to [0, width] and may write one cell
  // past the column it lands in, so the highest index written is width + 1.
  cellPages_ = ZeroedPages(static_cast<std::size_t>(width_ + 2) * height_ * sizeof(float));
  cells_ = static_cast<float*>(cellPages_.Data());
  // After a failed allocation the zero size makes FillDevicePolygon and FillPolygons return at
  // once, so no cell is ever written.
  if (cells_ == nullptr) width_ = height_ = 0;  // nothing can be drawn
  UseWholeArea();
  // Empty span markers: rowMin_ starts above any column and rowMax_ below, so the first edge in a
  // row sets both.
  rowMin_.assign(height_, width_ + 2);
  rowMax_.assign(height_, -1);
  // Cells are grouped in blocks of 64, and blocks in 64-bit words; for width 5000 the 5002 cells
  // make 79 blocks, which need 2 words per row.
  wordsPerRow_ = ((width_ + 2 + 63) / 64 + 63) / 64;
  touched_.assign(static_cast<std::size_t>(wordsPerRow_) * height_, 0);
}

// A SmoothImage packs its rows, so its stride equals its width.
SmoothRaster::SmoothRaster(SmoothImage& image, double ratio)
    : SmoothRaster(image.Data(), image.width, image.height, image.width, ratio) {}

void SmoothRaster::SetClip(const RectF& c) {
  // Left and top round down while right and bottom round up, so a partly covered pixel stays
  // inside. Right and bottom never fall below left and top, so an inverted rectangle gives an
  // empty clip. At ratio 2, a clip from x 10.3 with width 5 becomes columns [20, 31).
  clipLeft_ = std::clamp(static_cast<int>(std::floor(Finite(c.x) * ratio_)), 0, width_);
  clipTop_ = std::clamp(static_cast<int>(std::floor(Finite(c.y) * ratio_)), 0, height_);
  clipRight_ = std::clamp(static_cast<int>(std::ceil(Finite(c.Right()) * ratio_)), clipLeft_, width_);
  clipBottom_ = std::clamp(static_cast<int>(std::ceil(Finite(c.Bottom()) * ratio_)), clipTop_, height_);
}

void SmoothRaster::Fill(Colour colour) {
  const std::uint32_t rgb = PackRgb(colour);
  for (int y = clipTop_; y < clipBottom_; ++y)
    std::fill(pixels_ + static_cast<std::ptrdiff_t>(y) * stride_ + clipLeft_,
              pixels_ + static_cast<std::ptrdiff_t>(y) * stride_ + clipRight_, rgb);
}

void SmoothRaster::Blend(int x, int y, std::uint32_t rgb, int a) {
  std::uint32_t& d = pixels_[static_cast<std::ptrdiff_t>(y) * stride_ + x];
  // a is a weight out of 256, and 256 or more replaces the pixel outright.
  if (a >= 256) {
    d = rgb;
    return;
  }
  const std::uint32_t dst = d;
  // Red and blue together, then green: each channel d + (s - d) * a / 256.
  const std::uint32_t rbS = rgb & 0xFF00FFu, rbD = dst & 0xFF00FFu;
  const std::uint32_t gS = rgb & 0xFF00u, gD = dst & 0xFF00u;
  // Red and blue share one word: each channel's weighted sum is at most 255 × 256 and stays within
  // its own 16 bits, so neither carries into the other. With a = 128, red 200 blended over red 0
  // gives 100.
  const std::uint32_t rb = (rbD * (256 - a) + rbS * a) >> 8 & 0xFF00FFu;
  const std::uint32_t g = (gD * (256 - a) + gS * a) >> 8 & 0xFF00u;
  // The top byte is always set to 0xFF, so the result stays an opaque pixel.
  d = 0xFF000000u | rb | g;
}

void SmoothRaster::FillDisc(double x, double y, double r, Colour colour, double alpha) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(r) || r <= 0 || alpha <= 0) return;
  x *= ratio_;
  y *= ratio_;
  r *= ratio_;
  // A disc under half a pixel is drawn as a half-pixel disc of the same light.
  if (r < 0.5) {
    // Alpha scales by the area ratio, so a 0.25-pixel disc is drawn at radius 0.5 with a quarter
    // of its alpha.
    alpha *= (r * r) / 0.25;
    r = 0.5;
  }
  // The box reaches one pixel past the radius on each side and is then cut to the clip.
  const int x0 = std::max(clipLeft_, static_cast<int>(std::floor(x - r - 1)));
  const int x1 = std::min(clipRight_ - 1, static_cast<int>(std::ceil(x + r + 1)));
  const int y0 = std::max(clipTop_, static_cast<int>(std::floor(y - r - 1)));
  const int y1 = std::min(clipBottom_ - 1, static_cast<int>(std::ceil(y + r + 1)));
  if (x0 > x1 || y0 > y1) return;
  const std::uint32_t rgb = PackRgb(colour);
  const double a = std::clamp(alpha, 0.0, 1.0) * 256.0;
  for (int py = y0; py <= y1; ++py) {
    const double dy = py + 0.5 - y;
    for (int px = x0; px <= x1; ++px) {
      const double dx = px + 0.5 - x;
      // Coverage falls linearly from 1 to 0 as the pixel centre's distance goes from r − 0.5 to r
      // + 0.5; with r = 3, a centre 3.2 away gets 0.3.
      const double cover = std::clamp(r + 0.5 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
      if (cover > 0) Blend(px, py, rgb, static_cast<int>(cover * a + 0.5));
    }
  }
}

// Adds the signed area of one edge (device pixels) to the cells of the rows
// it crosses.
void SmoothRaster::AddEdge(double x0, double y0, double x1, double y1) {
  // A horizontal edge sweeps no area in any row.
  if (y0 == y1) return;
  double dir = 1.0;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    // Downward edges add and upward ones subtract, so a closed ring's edges cancel outside it and
    // its winding decides the sign inside.
    dir = -1.0;
  }
  const double dxdy = (x1 - x0) / (y1 - y0);
  // Only rows inside the vertical clip are accumulated; x is not clipped here, only clamped to the
  // image.
  const int rowStart = std::max(clipTop_, static_cast<int>(std::floor(y0)));
  const int rowEnd = std::min(clipBottom_, static_cast<int>(std::ceil(y1)));
  for (int row = rowStart; row < rowEnd; ++row) {
    const double top = std::max<double>(row, y0), bottom = std::min<double>(row + 1, y1);
    if (bottom <= top) continue;
    // The crossing, brought into the image: a part left of it runs down its
    // left side and still counts for the pixels to its right.
    const double xa = std::clamp(x0 + (top - y0) * dxdy, 0.0, static_cast<double>(width_));
    const double xb = std::clamp(x0 + (bottom - y0) * dxdy, 0.0, static_cast<double>(width_));
    // d is the signed height of this row's part of the edge, at most 1 in size.
    const double d = (bottom - top) * dir;
    const double lo = std::min(xa, xb), hi = std::max(xa, xb);
    // i0 and i1 are the floor of the left end and the ceiling of the right end, both within [0,
    // width].
    const int i0 = static_cast<int>(std::floor(lo));
    const int i1 = static_cast<int>(std::ceil(hi));
    // The row's cells, indexed by column less the area's first column.
    float* cells = CellRow(row);
    const int o = cellX0_;
    // The composite that follows blends these pixels: ask for their memory
    // now, so that a thin line does not wait for it row after row.
    __builtin_prefetch(pixels_ + static_cast<std::ptrdiff_t>(row) * stride_ + std::min(i0, width_ - 1), 1);
    // Records this row's cell span and the row range that Composite must visit.
    rowMin_[row] = std::min(rowMin_[row], i0);
    rowFirst_ = std::min(rowFirst_, row);
    rowLast_ = std::max(rowLast_, row);
    if (i1 <= i0 + 1) {
      // Within one column: the part right of the edge's mean x is covered.
      MarkCells(row, i0, i0 + 1);
      // For a vertical part at x = 3.25 with d = 1, this adds 0.75 to cell 3 and 0.25 to cell 4,
      // so the running sum gives pixel 3 coverage 0.75 and every pixel from 4 on full coverage.
      const double xm = 0.5 * (xa + xb) - i0;
      cells[i0 - o] += static_cast<float>(d * (1.0 - xm));
      cells[i0 + 1 - o] += static_cast<float>(d * xm);
      rowMax_[row] = std::max(rowMax_[row], i0 + 1);
      continue;
    }
    // Across several columns: the swept area grows linearly along x.
    MarkCells(row, i0, i1);
    // s is the row height crossed per unit of x. a0 is the triangle right of the edge in the first
    // column, which is that pixel's coverage. am is the triangle left of the edge in the last
    // column, whose coverage is 1 − am.
    const double s = 1.0 / (hi - lo);
    const double f0 = lo - i0;
    const double a0 = 0.5 * s * (1.0 - f0) * (1.0 - f0);
    const double f1 = hi - i1 + 1.0;
    const double am = 0.5 * s * f1 * f1;
    cells[i0 - o] += static_cast<float>(d * a0);
    if (i1 == i0 + 2) {
      cells[i0 + 1 - o] += static_cast<float>(d * (1.0 - a0 - am));
    } else {
      // a1 is the second column's total coverage: full for the height spent in the first column,
      // plus half of s. Trace lo 2.5, hi 4.5, d 1: s = 0.5, a0 = am = 0.0625, a1 = 0.5, so cells 2
      // to 5 get 0.0625, 0.4375, 0.4375 and 0.0625, and pixels 2, 3 and 4 sum to 0.0625, 0.5 and
      // 0.9375, then 1.
      const double a1 = s * (1.5 - f0);
      cells[i0 + 1 - o] += static_cast<float>(d * (a1 - a0));
      // Each inner column gains s more coverage than the one before it.
      for (int i = i0 + 2; i < i1 - 1; ++i) cells[i - o] += static_cast<float>(d * s);
      const double a2 = a1 + (i1 - i0 - 3) * s;
      cells[i1 - 1 - o] += static_cast<float>(d * (1.0 - a2 - am));
    }
    // The last cell brings the row's sum to d, so every pixel right of the edge is fully covered.
    cells[i1 - o] += static_cast<float>(d * am);
    rowMax_[row] = std::max(rowMax_[row], i1);
  }
}

// The cells of the rows [top, bottom) between columns [left, right] go into
// the small area when they fit: a small shape then works in memory the cache
// holds, not spread over the rows of the whole image.
void SmoothRaster::UseAreaFor(double minX, double minY, double maxX, double maxY) {
  // Resetting first makes every early return below fall back to the whole area.
  UseWholeArea();
  // Written as !(a <= b) so that NaN bounds fall back as well.
  if (!(minX <= maxX) || !(minY <= maxY)) return;
  const int left = static_cast<int>(std::floor(std::clamp(minX, 0.0, static_cast<double>(width_))));
  // One column is added because AddEdge may write one cell past the box's last column; x from 10.2
  // to 20.7 gives left 10, right 22 and stride 13.
  const int right = static_cast<int>(std::ceil(std::clamp(maxX, 0.0, static_cast<double>(width_)))) + 1;
  const int top = std::max(clipTop_, static_cast<int>(std::floor(std::max(minY, -1.0))));
  const int bottom = std::min(clipBottom_, static_cast<int>(std::ceil(std::min(maxY, static_cast<double>(height_)))));
  if (bottom <= top) return;
  const std::size_t cells = static_cast<std::size_t>(right - left + 1) * static_cast<std::size_t>(bottom - top);
  // A box larger than kSmallAreaCells stays on the whole area; the small buffer is allocated once,
  // zeroed, and Composite leaves it zero again.
  if (cells > kSmallAreaCells) return;
  if (smallArea_.empty()) smallArea_.assign(kSmallAreaCells, 0.0f);
  cellBase_ = smallArea_.data();
  cellX0_ = left;
  cellY0_ = top;
  // CellRow then offsets by (row − cellY0_) × cellStride_, and AddEdge and Composite subtract
  // cellX0_ from each column.
  cellStride_ = right - left + 1;
}

void SmoothRaster::UseWholeArea() {
  cellBase_ = cells_;
  cellX0_ = 0;
  cellY0_ = 0;
  cellStride_ = width_ + 2;
}

// Notes the blocks of 64 cells holding cells [first, last] of a row as
// touched by an edge.
void SmoothRaster::MarkCells(int row, int first, int last) {
  std::uint64_t* bits = touched_.data() + static_cast<std::ptrdiff_t>(row) * wordsPerRow_;
  // A column's block is column >> 6, stored as bit block & 63 of word block >> 6; column 130 sets
  // bit 2 of word 0, and cells 60 to 70 mark blocks 0 and 1.
  for (int block = first >> 6; block <= last >> 6; ++block) bits[block >> 6] |= std::uint64_t{1} << (block & 63);
}

namespace {

// Blends `rgb` at a / 256 over the pixels [x0, x1) of one row.
inline void BlendSpan(std::uint32_t* row, int x0, int x1, std::uint32_t rgb, int a) {
  if (x0 >= x1 || a <= 0) return;
  if (a >= 256) {
    std::fill(row + x0, row + x1, rgb);
    return;
  }
  // The source terms are weighted once for the whole span, so each pixel only weighs its kept
  // destination part, using the same red-blue packing as Blend.
  const std::uint32_t rbS = (rgb & 0xFF00FFu) * static_cast<std::uint32_t>(a);
  const std::uint32_t gS = (rgb & 0xFF00u) * static_cast<std::uint32_t>(a);
  const std::uint32_t keep = 256u - static_cast<std::uint32_t>(a);
  for (int x = x0; x < x1; ++x) {
    const std::uint32_t dst = row[x];
    const std::uint32_t rb = ((dst & 0xFF00FFu) * keep + rbS) >> 8 & 0xFF00FFu;
    const std::uint32_t g = ((dst & 0xFF00u) * keep + gS) >> 8 & 0xFF00u;
    row[x] = 0xFF000000u | rb | g;
  }
}

}  // namespace

// Blends the accumulated coverage and clears the touched cells. Between two
// cells an edge touched the coverage stays the same, so such a run is blended
// as one span; blocks of cells no edge touched are not read at all.
void SmoothRaster::Composite(std::uint32_t rgb, double alpha) {
  // a is the full-coverage weight out of 256.
  const double a = std::clamp(alpha, 0.0, 1.0) * 256.0;
  for (int row = rowFirst_; row <= rowLast_; ++row) {
    if (rowMax_[row] < 0) continue;
    float* cells = CellRow(row);
    const int o = cellX0_;
    std::uint32_t* pixels = pixels_ + static_cast<std::ptrdiff_t>(row) * stride_;
    std::uint64_t* bits = touched_.data() + static_cast<std::ptrdiff_t>(row) * wordsPerRow_;
    // first and last limit the cells read to the span AddEdge recorded for this row.
    const int first = std::max(rowMin_[row], 0), last = std::min(rowMax_[row], width_ + 1);
    double sum = 0;
    int runStart = -1, runUnit = 0;
    for (int w = 0; w < wordsPerRow_; ++w) {
      std::uint64_t b = bits[w];
      // Each word is cleared as it is read, leaving the touched bits zero for the next shape.
      bits[w] = 0;
      while (b != 0) {
        // countr_zero together with b &= b − 1 takes set blocks from the lowest upward, which
        // keeps the running sum in column order.
        const int block = (w << 6) + std::countr_zero(b);
        b &= b - 1;
        const int end = std::min((block << 6) + 63, last);
        for (int i = std::max(block << 6, first); i <= end; ++i) {
          if (cells[i - o] == 0.0f) continue;
          // Before the sum changes, the run from the previous change up to this column is blended
          // at its weight, cut to the clip.
          if (runUnit > 0) BlendSpan(pixels, std::max(runStart, clipLeft_), std::min(i, clipRight_), rgb, runUnit);
          sum += cells[i - o];
          cells[i - o] = 0.0f;
          runStart = i;
          // The weight is the absolute sum capped at 1. Rings wound the same way therefore never
          // exceed full coverage, and a ring wound the other way inside another cancels it.
          runUnit = static_cast<int>(std::min(std::fabs(sum), 1.0) * a + 0.5);
        }
      }
    }
    // The final run is blended up to one past the last touched cell, cut to the clip.
    if (runUnit > 0) BlendSpan(pixels, std::max(runStart, clipLeft_), std::min(last + 1, clipRight_), rgb, runUnit);
    rowMin_[row] = width_ + 2;
    rowMax_[row] = -1;
  }
  rowFirst_ = height_;
  rowLast_ = -1;
  // Returns to the whole area, so FillPolygons, which chooses no area itself, starts from it.
  UseWholeArea();
}

void SmoothRaster::FillDevicePolygon(const PointF* p, std::size_t n, std::uint32_t rgb, double alpha) {
  // Fewer than three points enclose nothing, and a zero size means no cells exist.
  if (n < 3 || height_ == 0 || width_ == 0) return;
  // Emptying the row range here means Composite visits only the rows this shape touches.
  rowFirst_ = height_;
  rowLast_ = -1;
  double minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (std::size_t i = 1; i < n; ++i) {
    minX = std::min(minX, p[i].x);
    maxX = std::max(maxX, p[i].x);
    minY = std::min(minY, p[i].y);
    maxY = std::max(maxY, p[i].y);
  }
  // The bounding box chooses the cell area before any edge is added.
  UseAreaFor(minX, minY, maxX, maxY);
  for (std::size_t i = 0; i < n; ++i) {
    const PointF& a = p[i];
    // The modulo joins the last point back to the first, closing the ring.
    const PointF& b = p[(i + 1) % n];
    AddEdge(a.x, a.y, b.x, b.y);
  }
  Composite(rgb, alpha);
}

void SmoothRaster::FillPolygon(std::span<const PointF> points, Colour colour, double alpha) {
  if (points.size() < 3 || alpha <= 0) return;
  std::vector<PointF> device(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    device[i] = PointF{Finite(points[i].x) * ratio_, Finite(points[i].y) * ratio_};
  FillDevicePolygon(device.data(), device.size(), PackRgb(colour), alpha);
}

void SmoothRaster::FillPolygons(std::span<const std::vector<PointF>> rings, Colour colour, double alpha) {
  // All rings feed one accumulation and one Composite, so inner rings wound against the outer one
  // become holes.
  if (alpha <= 0 || height_ == 0 || width_ == 0) return;
  rowFirst_ = height_;
  rowLast_ = -1;
  for (const std::vector<PointF>& ring : rings) {
    if (ring.size() < 3) continue;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const PointF& a = ring[i];
      const PointF& b = ring[(i + 1) % ring.size()];
      // The whole-area cells are used here, as set by the constructor or by the last Composite.
      AddEdge(Finite(a.x) * ratio_, Finite(a.y) * ratio_, Finite(b.x) * ratio_, Finite(b.y) * ratio_);
    }
  }
  Composite(PackRgb(colour), alpha);
}

void SmoothRaster::StrokeLine(PointF a, PointF b, double width, Colour colour, double alpha) {
  if (!std::isfinite(width) || width <= 0 || alpha <= 0) return;
  const double ax = Finite(a.x) * ratio_, ay = Finite(a.y) * ratio_;
  const double bx = Finite(b.x) * ratio_, by = Finite(b.y) * ratio_;
  double w = width * ratio_;
  // A line thinner than a pixel is a one-pixel line of less light.
  if (w < 1.0) {
    // A 0.4-pixel line, for example, becomes a 1-pixel line at 0.4 of the alpha.
    alpha *= w;
    w = 1.0;
  }
  // Skip lines wholly outside the clip.
  const double m = w;
  // Lines wholly outside the clip are rejected, using the stroke width as the margin.
  if (std::max(ax, bx) < clipLeft_ - m || std::min(ax, bx) > clipRight_ + m ||
      std::max(ay, by) < clipTop_ - m || std::min(ay, by) > clipBottom_ + m)
    return;
  const double dx = bx - ax, dy = by - ay;
  const double len = std::sqrt(dx * dx + dy * dy);
  // A zero-length segment has no direction and is not drawn.
  if (len < 1e-9) return;
  // This is the unit normal scaled to half the width. For a = (0, 0), b = (10, 0) and w = 2 it is
  // (0, 1), giving the quad (0, 1), (10, 1), (10, −1), (0, −1) with square ends at the endpoints.
  const double nx = -dy / len * w / 2, ny = dx / len * w / 2;
  const PointF quad[4] = {{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
  FillDevicePolygon(quad, 4, PackRgb(colour), alpha);
}

int SmoothRaster::FontSize(double pixelSize) const {
  // A non-finite size becomes 12 device pixels, and every size is rounded and clamped to 4..200.
  const double s = std::isfinite(pixelSize) ? pixelSize * ratio_ : 12.0;
  return std::clamp(static_cast<int>(std::lround(s)), 4, 200);
}

void SmoothRaster::Text(double x, double y, std::string_view text, double pixelSize, Colour colour,
                        double alpha) {
  if (!std::isfinite(x) || !std::isfinite(y) || alpha <= 0) return;
  ChartFont& font = ChartFont::SharedSmooth(FontSize(pixelSize));
  if (!font.Available()) return;
  const std::uint32_t rgb = PackRgb(colour);
  const double a = std::clamp(alpha, 0.0, 1.0);
  // y is the top of the text, so the baseline lies one ascent lower, in device pixels.
  const int baseline = static_cast<int>(std::lround(y * ratio_)) + font.Ascent();
  // The pen is kept in 64ths of a pixel, so kerning and advances add up without rounding.
  long pen64 = std::lround(x * ratio_ * 64.0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (i > 0) pen64 += font.Kerning64(static_cast<unsigned char>(text[i - 1]), byte);
    const ChartGlyph* g = font.Glyph(byte);
    // A byte with no glyph ends the drawing, and the rest of the string is dropped.
    if (g == nullptr) return;
    // (pen64 + 32) >> 6 rounds the pen to the nearest pixel; pen64 = 100 gives 2.
    const int gx = static_cast<int>((pen64 + 32) >> 6) + g->left;
    const int gy = baseline - g->top;
    for (int row = 0; row < g->height; ++row) {
      const int py = gy + row;
      if (py < clipTop_ || py >= clipBottom_) continue;
      for (int col = 0; col < g->width; ++col) {
        const int px = gx + col;
        if (px < clipLeft_ || px >= clipRight_) continue;
        const int ink = g->ink[static_cast<std::size_t>(row) * g->width + col];
        // Glyph ink is scaled by alpha and passed to Blend as its weight; zero ink is skipped.
        if (ink > 0) Blend(px, py, rgb, static_cast<int>(ink * a + 0.5));
      }
    }
    pen64 += g->advance64;
  }
}

double SmoothRaster::TextWidth(std::string_view text, double pixelSize) {
  // The width is measured with the device-size font and divided back into logical pixels.
  return ChartFont::SharedSmooth(FontSize(pixelSize)).TextWidth(text) / ratio_;
}

double SmoothRaster::TextHeight(double pixelSize) {
  ChartFont& f = ChartFont::SharedSmooth(FontSize(pixelSize));
  return (f.Ascent() + f.Descent()) / ratio_;
}

// ---- Canvas: plain shapes in logical pixels ----------------------------------

void SmoothRaster::MoveTo(int x, int y) {
  curX_ = x;
  curY_ = y;
}

void SmoothRaster::LineTo(int x, int y) {
  // A null pen draws nothing but still moves the current point; ends shift by 0.5 to pixel
  // centres, and the width is at least 1.
  if (pen_.style != PenStyle::kNull)
    StrokeLine({curX_ + 0.5, curY_ + 0.5}, {x + 0.5, y + 0.5}, std::max(pen_.width, 1), pen_.colour, 1.0);
  curX_ = x;
  curY_ = y;
}

void SmoothRaster::Ellipse(int left, int top, int right, int bottom) {
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
  // A 48-vertex polygon approximates the ellipse inscribed in the box.
  std::vector<PointF> ring(48);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const double t = 2 * M_PI * static_cast<double>(i) / static_cast<double>(ring.size());
    ring[i] = {cx + rx * std::cos(t), cy + ry * std::sin(t)};
  }
  // The brush fill comes first, so the pen outline lies on top of it.
  if (!brush_.hollow) FillPolygon(ring, brush_.colour, 1.0);
  if (pen_.style != PenStyle::kNull) StrokePolyline(ring, true, 1.0, pen_.colour, 1.0);
}

bool SmoothRaster::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                       int yEnd) {
  if (right - left < 2 || bottom - top < 2) return false;
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
  // Counterclockwise on the screen: the angle measured with y upwards grows.
  const double t0 = std::atan2(cy - yStart, xStart - cx);
  double t1 = std::atan2(cy - yEnd, xEnd - cx);
  // The sweep lies in (0, 2π], so an end at or before the start wraps forward, and equal start and
  // end points draw the whole ellipse.
  if (t1 <= t0) t1 += 2 * M_PI;
  std::vector<PointF> arc;
  const int n = 32;
  for (int i = 0; i <= n; ++i) {
    const double t = t0 + (t1 - t0) * i / n;
    // The sine is subtracted to turn the y-up angle back into screen y; the 33 points give 32
    // segments.
    arc.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
  }
  StrokePolyline(arc, false, 1.0, pen_.colour, 1.0);
  return true;
}

void SmoothRaster::SetPixel(int x, int y, Colour colour) {
  // One logical pixel, which at ratio 2 fills 2 × 2 device pixels.
  FillRect(x, y, x + 1, y + 1, colour);
}

void SmoothRaster::FillRect(int left, int top, int right, int bottom, Colour colour) {
  const std::uint32_t rgb = PackRgb(colour);
  // Logical edges are scaled, widened outward and cut to the clip; the pixels are replaced without
  // blending.
  const int x0 = std::max(clipLeft_, static_cast<int>(std::floor(left * ratio_)));
  const int x1 = std::min(clipRight_, static_cast<int>(std::ceil(right * ratio_)));
  const int y0 = std::max(clipTop_, static_cast<int>(std::floor(top * ratio_)));
  const int y1 = std::min(clipBottom_, static_cast<int>(std::ceil(bottom * ratio_)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) pixels_[static_cast<std::ptrdiff_t>(y) * stride_ + x] = rgb;
}

void SmoothRaster::TextOut(int x, int y, std::string_view text) {
  // Every Canvas text call uses this fixed 12-pixel size.
  const double size = 12.0;
  const double w = TextWidth(text, size), h = TextHeight(size);
  double left = x, top = y;
  // Alignment moves the top-left corner that Text expects: left by half or all of the width, and
  // up by the height for bottom alignment or by the logical ascent for baseline alignment.
  if ((align_ & kTaHorizontalMask) == kTaCenter) left -= w / 2;
  else if ((align_ & kTaHorizontalMask) == kTaRight) left -= w;
  if ((align_ & kTaVerticalMask) == kTaBottom) top -= h;
  else if ((align_ & kTaVerticalMask) == kTaBaseline) top -= ChartFont::SharedSmooth(FontSize(size)).Ascent() / ratio_;
  Text(left, top, text, size, textColour_, 1.0);
}

int SmoothRaster::TextHeight() { return static_cast<int>(std::lround(TextHeight(12.0))); }
int SmoothRaster::TextWidth(std::string_view text) { return static_cast<int>(std::lround(TextWidth(text, 12.0))); }

void SmoothRaster::SetClipRect(int left, int top, int right, int bottom) {
  // Edges are turned into the origin and size that SetClip takes.
  SetClip(RectF{static_cast<double>(left), static_cast<double>(top), static_cast<double>(right - left),
                static_cast<double>(bottom - top)});
}

void SmoothRaster::ClearClip() {
  clipLeft_ = clipTop_ = 0;
  clipRight_ = width_;
  clipBottom_ = height_;
}

}  // namespace cv
