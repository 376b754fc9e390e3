// A canvas that draws nothing: for a drawing run only for what it computes
// (positions, the drawn-object table, the view it settles on). Texts measure
// 7 pixels a character and lines 13 pixels high.
#pragma once

#include "canvas/canvas.h"

namespace cv {

class NullCanvas final : public Canvas {
 public:
  void SelectPen(const Pen&) override {}
  void SelectBrush(const Brush&) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void Ellipse(int, int, int, int) override {}
  bool Arc(int, int, int, int, int, int, int, int) override { return true; }
  bool FloodFill(int, int, Colour) override { return false; }
  void SetPixel(int, int, Colour) override {}
  void FillRect(int, int, int, int, Colour) override {}
  void SetTextColour(Colour) override {}
  void SetTextAlign(unsigned) override {}
  void TextOut(int, int, std::string_view) override {}
  int TextHeight() override { return 13; }
  int TextWidth(std::string_view text) override { return 7 * static_cast<int>(text.size()); }
  void SetClipRect(int, int, int, int) override {}
  void ClearClip() override {}
};

}  // namespace cv
