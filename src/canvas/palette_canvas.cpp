/*
 * Implements Canvas over an 8-bit indexed image. PaletteImage owns the pixel pages and a colour
 * table that grows on demand. PaletteCanvas turns each drawing call into a raster routine applied
 * to a RasterTarget made of cached row pointers and the current clip. Pen and brush colours are
 * converted to table indexes when selected, and text is drawn glyph by glyph from ChartFont with
 * pen positions in 1/64 pixel. The canvas caches the image's row pointers and dimensions when
 * constructed, so the image must exist first and must not be resized afterwards.
 */
#include "canvas/palette_canvas.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace cv {
namespace {

// Beyond this distance from the image a text is certainly invisible.
constexpr int kFarAway = 1 << 20;

}  // namespace

// The pixels live in fresh anonymous pages, which come zeroed (index 0, the
// background), aligned and advised as huge pages: a chart touches its whole
// image, and one fault for 2 MiB costs far less than 512 faults for 4 KiB.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

PaletteImage::PaletteImage(int w, int h, Colour background) {
  // Non-positive dimensions leave the image empty: width 0 and no pixels.
  if (w <= 0 || h <= 0) return;
  const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  // Rounds up to whole huge pages and maps one extra, so an aligned start lies within the span.
  // For example, 3,000,000 bytes round to 4,194,304, and 6,291,456 are mapped.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  const std::size_t span = rounded + kHugePage;
  void* p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // On failure, width and height stay 0 and the colour table stays empty.
  if (p == MAP_FAILED) return;
  // Keep the aligned part only.
  auto* base = static_cast<std::uint8_t*>(p);
  const auto address = reinterpret_cast<std::uintptr_t>(base);
  // head is the distance to the next 2 MiB boundary. The outer modulo makes it 0 when the mapping
  // is already aligned.
  const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
  if (head > 0) ::munmap(base, head);
  // Unmaps whatever lies past the aligned block, so only `rounded` bytes stay mapped, which
  // matches what the destructor releases.
  if (span - head > rounded) ::munmap(base + head + rounded, span - head - rounded);
  pixels_ = base + head;
  mappedBytes_ = rounded;
  ::madvise(pixels_, rounded, MADV_HUGEPAGE);
  width_ = w;
  height_ = h;
  // The background becomes index 0, which the zeroed pages already hold, so no fill pass is
  // needed.
  palette_.push_back(background);
}

PaletteImage::~PaletteImage() {
  if (pixels_ != nullptr) ::munmap(pixels_, mappedBytes_);
}

int PaletteImage::Find(Colour c) const {
  for (std::size_t i = 0; i < palette_.size(); ++i)
    if (SameColour(palette_[i], c)) return static_cast<int>(i);
  return -1;
}

std::uint8_t PaletteImage::IndexOf(Colour c) {
  // The size check matters because lastIndex_ starts at 0 even when the table is empty.
  if (lastIndex_ < static_cast<int>(palette_.size()) && SameColour(palette_[lastIndex_], c))
    return static_cast<std::uint8_t>(lastIndex_);
  int index = Find(c);
  if (index < 0 && palette_.size() < 256) {
    palette_.push_back(Colour{c.red, c.green, c.blue, 0});
    index = static_cast<int>(palette_.size()) - 1;
  } else if (index < 0) {
    // With a full table, the colour with the smallest squared RGB distance wins, and the first one
    // wins a tie. For example, (250, 0, 0) against (255, 0, 0) at 25 and (0, 0, 0) at 62500 picks
    // the red entry.
    long best = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      const long dr = palette_[i].red - c.red, dg = palette_[i].green - c.green,
                 db = palette_[i].blue - c.blue;
      const long d = dr * dr + dg * dg + db * db;
      if (d < best) {
        best = d;
        index = static_cast<int>(i);
      }
    }
  }
  lastIndex_ = index;
  return static_cast<std::uint8_t>(index);
}

// The pen and brush both start black and get their indexes here, and the clip covers the whole
// image.
PaletteCanvas::PaletteCanvas(PaletteImage& image, ChartFont* font)
    : image_(image), font_(font != nullptr ? *font : ChartFont::Shared()) {
  width_ = image.Width();
  height_ = image.Height();
  rows_.resize(static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) rows_[y] = image.Row(y);
  penIndex_ = image_.IndexOf(pen_.colour);
  brushIndex_ = image_.IndexOf(brush_.colour);
  ClearClip();
}

void PaletteCanvas::SelectPen(const Pen& pen) {
  pen_ = pen;
  // The width is limited to 1 through 16 pixels before it reaches the rasteriser.
  pen_.width = std::clamp(pen.width, 1, 16);
  penIndex_ = image_.IndexOf(pen.colour);
}

void PaletteCanvas::SelectBrush(const Brush& brush) {
  brush_ = brush;
  // A hollow brush keeps the previous index. This does no harm because Ellipse and FloodFill skip
  // filling when the brush is hollow.
  if (!brush.hollow) brushIndex_ = image_.IndexOf(brush.colour);
}

void PaletteCanvas::MoveTo(int x, int y) {
  curX_ = x;
  curY_ = y;
}

void PaletteCanvas::LineTo(int x, int y) {
  if (pen_.style != PenStyle::kNull)
    RasterLine(Target(), curX_, curY_, x, y, penIndex_, pen_.width, pen_.style == PenStyle::kDot,
               0);
  // The current position moves even when the null pen draws nothing.
  curX_ = x;
  curY_ = y;
}

void PaletteCanvas::Ellipse(int left, int top, int right, int bottom) {
  RasterEllipse(Target(), left, top, right, bottom, !brush_.hollow,
                pen_.style != PenStyle::kNull, penIndex_, brushIndex_);
}

bool PaletteCanvas::Arc(int left, int top, int right, int bottom, int xStart, int yStart,
                        int xEnd, int yEnd) {
  // A box with zero width or height returns false so the caller draws a substitute. A null pen
  // returns true, because nothing needed drawing.
  if (left == right || top == bottom) return false;
  if (pen_.style == PenStyle::kNull) return true;
  const ArcAngles a = ComputeArcAngles(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
  RasterEllipse(Target(), left, top, right, bottom, false, true, penIndex_, brushIndex_, true,
                a.start, a.sweep);
  return true;
}

bool PaletteCanvas::FloodFill(int x, int y, Colour boundary) {
  // A hollow brush fills nothing, which the Canvas contract reports as false.
  if (brush_.hollow) return false;
  // A colour not in the table is on no pixel: the fill spreads over the clip.
  const int stop = image_.Find(boundary);
  return RasterFloodFill(
      Target(), x, y, brushIndex_, [stop](std::uint8_t p) { return p == stop; }, fillScratch_);
}

void PaletteCanvas::SetPixel(int x, int y, Colour colour) {
  // The clip test comes before indexing rows_, so coordinates outside the clip never touch memory.
  if (!Target().InClip(x, y)) return;
  rows_[y][x] = image_.IndexOf(colour);
}

void PaletteCanvas::FillRect(int left, int top, int right, int bottom, Colour colour) {
  RasterFillRect(Target(), left, top, right, bottom, image_.IndexOf(colour));
}

void PaletteCanvas::SetTextColour(Colour colour) { textColour_ = colour; }

void PaletteCanvas::SetTextAlign(unsigned align) { align_ = align; }

void PaletteCanvas::TextOut(int x, int y, std::string_view text) {
  if (text.empty()) return;
  if (x < -kFarAway || x > kFarAway || y < -kFarAway || y > kFarAway) return;
  // Without a font, nothing is drawn.
  if (!font_.Available()) return;
  const int width = font_.TextWidth(text);
  const int ascent = font_.Ascent(), descent = font_.Descent();
  int left = x;
  switch (align_ & kTaHorizontalMask) {
    // For example, a 40-pixel text centred at x = 100 starts at 80.
    case kTaRight: left = x - width; break;
    case kTaCenter: left = x - width / 2; break;
    default: break;
  }
  // With top alignment, y is the top of the text cell, so the baseline lies one ascent below it.
  int baseline = y + ascent;
  switch (align_ & kTaVerticalMask) {
    case kTaBottom: baseline = y - descent; break;
    case kTaBaseline: baseline = y; break;
    default: break;
  }
  // Skip texts whose cell lies wholly outside the clip.
  if (left + width < clipLeft_ || left > clipRight_ || baseline + descent < clipTop_ ||
      baseline - ascent > clipBottom_)
    return;
  const std::uint8_t ink = image_.IndexOf(textColour_);
  const RasterTarget<std::uint8_t> t = Target();
  // Right-shifting pen64 by 6 rounds toward negative infinity, which places each glyph at the
  // whole pixel at or left of its pen position.
  long pen64 = static_cast<long>(left) * 64;  // 1/64 pixel
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (i > 0) pen64 += font_.Kerning64(static_cast<unsigned char>(text[i - 1]), byte);
    const ChartGlyph* g = font_.Glyph(byte);
    // Glyph returns null only without a font, and that case was excluded above.
    if (g == nullptr) return;
    const int gx = static_cast<int>(pen64 >> 6) + g->left, gy = baseline - g->top;
    for (int row = 0; row < g->height; ++row) {
      const std::uint8_t* bits = g->ink.data() + static_cast<std::size_t>(row) * g->width;
      for (int col = 0; col < g->width; ++col)
        if (bits[col]) t.Plot(gx + col, gy + row, ink);
    }
    pen64 += g->advance64;
  }
}

int PaletteCanvas::TextHeight() { return font_.Ascent() + font_.Descent(); }

int PaletteCanvas::TextWidth(std::string_view text) { return font_.TextWidth(text); }

void PaletteCanvas::SetClipRect(int left, int top, int right, int bottom) {
  // Each edge is clamped into the image, and right and bottom are never less than left and top.
  // For example, (-5, 10, 3000, 5) on an 800 × 600 image becomes (0, 10, 800, 10), an empty clip.
  clipLeft_ = std::clamp(left, 0, width_);
  clipTop_ = std::clamp(top, 0, height_);
  clipRight_ = std::clamp(right, clipLeft_, width_);
  clipBottom_ = std::clamp(bottom, clipTop_, height_);
}

void PaletteCanvas::ClearClip() { SetClipRect(0, 0, width_, height_); }

}  // namespace cv
