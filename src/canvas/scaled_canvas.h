// A canvas in logical pixels over a device canvas whose pixels are finer by a
// scale (a screen at a device pixel ratio of 2 has four device pixels to a
// logical one). The chart layers, the drawn-object table, the mouse and the
// chart rectangle all stay in logical pixels; only this canvas knows the
// device's pixels. So the chart keeps its size on a dense screen and its
// lines, outlines and texts come out at the device's resolution instead of
// being enlarged pixel by pixel.
//
// The rules, for a scale s (device = logical x s, rounded to nearest):
//   - coordinates of lines, boxes, arc points, rectangles, texts and the clip
//     are scaled; a box's exclusive right and bottom stay exclusive, so
//     neighbouring rectangles still tile without gaps or overlaps;
//   - a one-pixel pen is the chart's hairline and stays one device pixel
//     wide (that is what makes thin lines sharp); a wider pen is scaled;
//   - SetPixel fills the block of device pixels the logical pixel covers, so
//     star dots and pixel-drawn symbols keep their size;
//   - a flood fill starts from the middle of the seed's block;
//   - texts are drawn by the device canvas, whose font the owner sets to the
//     scaled pixel size; TextHeight and TextWidth answer logical pixels;
//   - the smooth side is the device canvas's own (it takes logical
//     coordinates and knows its ratio).
// At scale 1 every call goes straight through.
#pragma once

#include <string_view>

#include "canvas/canvas.h"

namespace cv {

class ScaledCanvas final : public Canvas {
 public:
  // `device` must outlive this canvas; `scale` is clamped to 1..8 (a
  // non-finite scale is taken as 1).
  ScaledCanvas(Canvas& device, double scale);

  double Scale() const { return scale_; }
  // A logical coordinate in device pixels.
  int ToDevice(long long v) const;

  SmoothCanvas* Smooth() override { return device_.Smooth(); }
  void SelectPen(const Pen& pen) override;
  void SelectBrush(const Brush& brush) override { device_.SelectBrush(brush); }
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  bool Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) override;
  bool FloodFill(int x, int y, Colour boundary) override;
  void SetPixel(int x, int y, Colour colour) override;
  void FillRect(int left, int top, int right, int bottom, Colour colour) override;
  void SetTextColour(Colour colour) override { device_.SetTextColour(colour); }
  void SetTextAlign(unsigned align) override { device_.SetTextAlign(align); }
  void TextOut(int x, int y, std::string_view text) override;
  int TextHeight() override;
  int TextWidth(std::string_view text) override;
  void SetClipRect(int left, int top, int right, int bottom) override;
  void ClearClip() override { device_.ClearClip(); }

 private:
  bool Identity() const { return scale_ == 1.0; }
  int Middle(long long v) const;  // the middle device pixel of logical pixel v

  Canvas& device_;
  double scale_ = 1;
  int curX_ = 0, curY_ = 0;  // logical
};

}  // namespace cv
