// A canvas that draws nothing and records every call, so layer tests can check
// which primitives a layer produced, at which pixels, in which colours.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/canvas.h"

namespace cv {

enum class CanvasOp : std::uint8_t {
  kMoveTo,
  kLineTo,
  kEllipse,
  kArc,
  kFloodFill,
  kSetPixel,
  kFillRect,
  kTextOut,
};

struct RecordedCall {
  CanvasOp op{};
  int a = 0, b = 0, c = 0, d = 0;  // x, y (and right, bottom for boxes)
  int e = 0, f = 0, g = 0, h = 0;  // arc start and end points
  Pen pen;                         // pen in effect
  Brush brush;                     // brush in effect
  Colour colour{};                 // SetPixel / FillRect colour, text colour, flood boundary
  unsigned align = 0;              // text alignment in effect
  std::string text;
};

class RecordingCanvas final : public Canvas {
 public:
  std::vector<RecordedCall> calls;
  // What Arc answers; tests flip it to exercise the substitute line.
  bool arcSucceeds = true;
  int textHeight = 13;
  int charWidth = 7;

  void SelectPen(const Pen& pen) override { pen_ = pen; }
  void SelectBrush(const Brush& brush) override { brush_ = brush; }
  void MoveTo(int x, int y) override { Add(CanvasOp::kMoveTo, x, y); }
  void LineTo(int x, int y) override { Add(CanvasOp::kLineTo, x, y); }
  void Ellipse(int l, int t, int r, int b) override { Add(CanvasOp::kEllipse, l, t, r, b); }
  bool Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override {
    RecordedCall& c = Add(CanvasOp::kArc, l, t, r, b);
    c.e = xs;
    c.f = ys;
    c.g = xe;
    c.h = ye;
    return arcSucceeds;
  }
  bool FloodFill(int x, int y, Colour boundary) override {
    Add(CanvasOp::kFloodFill, x, y).colour = boundary;
    return true;
  }
  void SetPixel(int x, int y, Colour colour) override {
    Add(CanvasOp::kSetPixel, x, y).colour = colour;
  }
  void FillRect(int l, int t, int r, int b, Colour colour) override {
    Add(CanvasOp::kFillRect, l, t, r, b).colour = colour;
  }
  void SetTextColour(Colour colour) override { textColour_ = colour; }
  void SetTextAlign(unsigned align) override { align_ = align; }
  void TextOut(int x, int y, std::string_view text) override {
    RecordedCall& c = Add(CanvasOp::kTextOut, x, y);
    c.colour = textColour_;
    c.text = std::string(text);
  }
  int TextHeight() override { return textHeight; }
  int TextWidth(std::string_view text) override {
    return static_cast<int>(text.size()) * charWidth;
  }
  void SetClipRect(int, int, int, int) override {}
  void ClearClip() override {}

  std::size_t Count(CanvasOp op) const {
    std::size_t n = 0;
    for (const RecordedCall& c : calls) n += c.op == op ? 1 : 0;
    return n;
  }

 private:
  RecordedCall& Add(CanvasOp op, int a, int b, int c = 0, int d = 0) {
    RecordedCall call;
    call.op = op;
    call.a = a;
    call.b = b;
    call.c = c;
    call.d = d;
    call.pen = pen_;
    call.brush = brush_;
    call.align = align_;
    call.colour = textColour_;
    calls.push_back(std::move(call));
    return calls.back();
  }

  Pen pen_;
  Brush brush_;
  Colour textColour_{};
  unsigned align_ = 0;
};

}  // namespace cv
