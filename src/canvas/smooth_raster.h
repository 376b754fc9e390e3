// The modern chart's rasteriser: anti-aliased discs, polygons, lines and
// grey-level text straight into 32-bit pixels 0xFFRRGGBB (the layout of a
// Qt RGB32 image, so the window can show the pixels without a copy).
//
// Polygons (and lines, drawn as thin quadrilaterals) are filled by signed
// area accumulation: each edge adds, to the cells it crosses, the area it
// sweeps; a running sum along a row then gives every pixel's exact coverage.
// Only the cells an edge touched are visited, so a long thin line costs its
// length, not its bounding box. Discs use their distance field directly.
//
// It is also a Canvas, so the paint sequence can fill, clip and draw its
// border on it; those operations are the plain one-pixel ones.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/smooth_canvas.h"
#include "canvas/zeroed_pages.h"

namespace cv {

// An owned 32-bit image: pixels 0xFFRRGGBB, row after row, all zero (black)
// at first. The memory comes zeroed from the system, so a page costs
// nothing until it is drawn on. Empty (null pixels) when it cannot be had.
struct SmoothImage {
  int width = 0, height = 0;
  ZeroedPages pages;
  SmoothImage(int w, int h);
  std::uint32_t At(int x, int y) const { return Data()[static_cast<std::size_t>(y) * width + x] | 0xFF000000u; }
  std::uint32_t* Data() const { return static_cast<std::uint32_t*>(pages.Data()); }
};

inline constexpr std::uint32_t PackRgb(Colour c) {
  return 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

class SmoothRaster final : public SmoothCanvas, public Canvas {
 public:
  // Draws into `pixels` (device size w x h, `stride` pixels per row) at a
  // device pixel ratio (logical size = device size / ratio).
  SmoothRaster(std::uint32_t* pixels, int w, int h, int stride, double ratio = 1.0);
  explicit SmoothRaster(SmoothImage& image, double ratio = 1.0);

  // SmoothCanvas
  double Width() const override { return width_ / ratio_; }
  double Height() const override { return height_ / ratio_; }
  double PixelRatio() const override { return ratio_; }
  void SetClip(const RectF& clip) override;
  void Fill(Colour colour) override;
  void FillDisc(double x, double y, double r, Colour colour, double alpha) override;
  void FillPolygon(std::span<const PointF> points, Colour colour, double alpha) override;
  void FillPolygons(std::span<const std::vector<PointF>> rings, Colour colour, double alpha) override;
  void StrokeLine(PointF a, PointF b, double width, Colour colour, double alpha) override;
  void Text(double x, double y, std::string_view latin1, double pixelSize, Colour colour,
            double alpha) override;
  double TextWidth(std::string_view latin1, double pixelSize) override;
  double TextHeight(double pixelSize) override;

  // Canvas (one-pixel shapes in logical pixels)
  SmoothCanvas* Smooth() override { return this; }
  void SelectPen(const Pen& pen) override { pen_ = pen; }
  void SelectBrush(const Brush& brush) override { brush_ = brush; }
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  bool Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) override;
  bool FloodFill(int, int, Colour) override { return false; }
  void SetPixel(int x, int y, Colour colour) override;
  void FillRect(int left, int top, int right, int bottom, Colour colour) override;
  void SetTextColour(Colour colour) override { textColour_ = colour; }
  void SetTextAlign(unsigned align) override { align_ = align; }
  void TextOut(int x, int y, std::string_view text) override;
  int TextHeight() override;
  int TextWidth(std::string_view text) override;
  void SetClipRect(int left, int top, int right, int bottom) override;
  void ClearClip() override;

 private:
  void Blend(int x, int y, std::uint32_t rgb, int alpha256);
  void MarkCells(int row, int first, int last);
  void UseAreaFor(double minX, double minY, double maxX, double maxY);
  void UseWholeArea();
  // The cells of a row, from the area's first column on.
  float* CellRow(int row) const { return cellBase_ + static_cast<std::ptrdiff_t>(row - cellY0_) * cellStride_; }
  void AddEdge(double x0, double y0, double x1, double y1);
  void Composite(std::uint32_t rgb, double alpha);
  void FillDevicePolygon(const PointF* points, std::size_t n, std::uint32_t rgb, double alpha);
  int FontSize(double pixelSize) const;

  std::uint32_t* pixels_;
  int width_, height_, stride_;
  double ratio_;
  // Device clip, right and bottom exclusive.
  int clipLeft_ = 0, clipTop_ = 0, clipRight_ = 0, clipBottom_ = 0;
  // Area accumulation cells, (width + 2) per row, and the span of touched
  // cells per row; rows touched in [rowFirst_, rowLast_].
  ZeroedPages cellPages_;
  float* cells_ = nullptr;
  std::vector<int> rowMin_, rowMax_;
  // Where the cells of the shape being filled are: the whole image's area,
  // or the small area when the shape's box fits in it (kept zero between
  // shapes like the whole one).
  static constexpr std::size_t kSmallAreaCells = std::size_t{1} << 15;
  std::vector<float> smallArea_;
  float* cellBase_ = nullptr;
  int cellX0_ = 0, cellY0_ = 0, cellStride_ = 0;
  // One bit per block of 64 cells an edge touched since the last composite.
  std::vector<std::uint64_t> touched_;
  int wordsPerRow_ = 0;
  int rowFirst_ = 0, rowLast_ = -1;
  Pen pen_;
  Brush brush_;
  Colour textColour_ = kWhite;
  unsigned align_ = 0;
  int curX_ = 0, curY_ = 0;
};

}  // namespace cv
