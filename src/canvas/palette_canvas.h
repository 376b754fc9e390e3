// The chart canvas of the export: an 8-bit image with a colour table of up to
// 256 entries (the chart uses a few dozen colours), drawn with the shared
// raster rules (chart/raster.h) and texts from the chart font
// (chart/chart_font.h). It needs no window system, and its image is a quarter
// of the size of a 32-bit one, ready for a palette PNG.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/chart_font.h"
#include "canvas/raster.h"

namespace cv {

// An image of palette indexes, row after row, and its colour table.
class PaletteImage {
 public:
  // An image of w x h pixels of colour `background` (w, h >= 0; an image
  // whose pixels cannot be allocated is left empty: width 0).
  PaletteImage(int w, int h, Colour background = kBlack);
  ~PaletteImage();
  PaletteImage(const PaletteImage&) = delete;
  PaletteImage& operator=(const PaletteImage&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<Colour>& Palette() const { return palette_; }
  const std::uint8_t* Row(int y) const { return pixels_ + static_cast<std::size_t>(y) * width_; }
  std::uint8_t* Row(int y) { return pixels_ + static_cast<std::size_t>(y) * width_; }
  std::uint8_t IndexAt(int x, int y) const { return Row(y)[x]; }
  Colour At(int x, int y) const { return palette_[IndexAt(x, y)]; }

  // The index of a colour, added to the table when new. Once the table holds
  // 256 colours, a new colour takes the index of the nearest one.
  std::uint8_t IndexOf(Colour c);
  // The index of a colour already in the table, or -1.
  int Find(Colour c) const;

 private:
  int width_ = 0, height_ = 0;
  std::uint8_t* pixels_ = nullptr;  // zeroed pages: every pixel starts as index 0
  std::size_t mappedBytes_ = 0;
  std::vector<Colour> palette_;
  int lastIndex_ = 0;  // the colour asked for last, tried first
};

class PaletteCanvas final : public Canvas {
 public:
  // Draws into the image, which must outlive the canvas. `font` defaults to
  // the process-wide chart font.
  explicit PaletteCanvas(PaletteImage& image, ChartFont* font = nullptr);

  void SelectPen(const Pen& pen) override;
  void SelectBrush(const Brush& brush) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  bool Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) override;
  bool FloodFill(int x, int y, Colour boundary) override;
  void SetPixel(int x, int y, Colour colour) override;
  void FillRect(int left, int top, int right, int bottom, Colour colour) override;
  void SetTextColour(Colour colour) override;
  void SetTextAlign(unsigned align) override;
  void TextOut(int x, int y, std::string_view text) override;
  int TextHeight() override;
  int TextWidth(std::string_view text) override;
  void SetClipRect(int left, int top, int right, int bottom) override;
  void ClearClip() override;

 private:
  RasterTarget<std::uint8_t> Target() const {
    return {rows_.data(), clipLeft_, clipTop_, clipRight_, clipBottom_};
  }

  PaletteImage& image_;
  ChartFont& font_;
  std::vector<std::uint8_t*> rows_;
  int width_ = 0, height_ = 0;
  int clipLeft_ = 0, clipTop_ = 0, clipRight_ = 0, clipBottom_ = 0;  // right/bottom exclusive
  Pen pen_;
  Brush brush_;
  std::uint8_t penIndex_ = 0, brushIndex_ = 0;
  Colour textColour_ = kBlack;
  unsigned align_ = 0;
  int curX_ = 0, curY_ = 0;
  FloodFillScratch fillScratch_;
};

}  // namespace cv
