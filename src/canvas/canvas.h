// The drawing surface the chart layers paint on.
//
// The operations are those of a classic raster device context, with its
// semantics, because the chart's symbols are defined pixel by pixel:
//   - coordinates are whole pixels, x to the right, y downwards;
//   - pens are one pixel wide, nothing is anti-aliased;
//   - LineTo draws from the current position up to, but not including, its end
//     point, and makes the end point the current position;
//   - Ellipse and Arc take a bounding box (left, top, right, bottom) whose right
//     and bottom edges are exclusive: Ellipse(0, 0, 4, 4) covers pixels 0..3;
//   - Ellipse outlines with the selected pen and fills with the selected brush;
//   - Arc draws the part of the ellipse outline from the ray towards the start
//     point counterclockwise (as seen on the screen) to the ray towards the end
//     point, with the selected pen;
//   - FloodFill paints with the selected brush, starting at the seed and
//     spreading to the four neighbours, up to pixels of the boundary colour;
//   - TextOut writes with a transparent background at a reference point given
//     by the text alignment; texts are in the program's encoding, Windows
//     Latin-1 (text/latin1.h), so the degree sign is the byte 0xB0;
//   - every operation is limited to the clip rectangle.
//
// Implementations: the Qt canvas (platform/qt_canvas.h) and the recording
// canvas for tests (chart/recording_canvas.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "settings/settings.h"

namespace cv {

// A colour as stored in the settings: red, green, blue (the fourth byte is
// ignored when drawing).
using Colour = ColourRef;

inline constexpr Colour MakeColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Colour{r, g, b, 0};
}
inline constexpr bool SameColour(Colour a, Colour b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

inline constexpr Colour kBlack = MakeColour(0, 0, 0);
inline constexpr Colour kWhite = MakeColour(255, 255, 255);
inline constexpr Colour kRed = MakeColour(255, 0, 0);
inline constexpr Colour kLightGrey = MakeColour(0xC0, 0xC0, 0xC0);

enum class PenStyle : std::uint8_t { kSolid, kDot, kNull };

struct Pen {
  Colour colour = kBlack;
  int width = 1;  // pixels; the chart uses 1
  PenStyle style = PenStyle::kSolid;
  bool operator==(const Pen&) const = default;
};

struct Brush {
  Colour colour = kBlack;
  bool hollow = false;  // the null brush: nothing is filled
  bool operator==(const Brush&) const = default;
};

inline constexpr Brush kHollowBrush{kBlack, true};

// Text alignment flags, combined as horizontal | vertical.
enum TextAlign : unsigned {
  kTaLeft = 0,
  kTaRight = 2,
  kTaCenter = 6,
  kTaTop = 0,
  kTaBottom = 8,
  kTaBaseline = 24,
};
inline constexpr unsigned kTaHorizontalMask = 6;
inline constexpr unsigned kTaVerticalMask = 24;

// A rectangle of pixels; right and bottom are inclusive where the chart says
// "in the rectangle" (left <= x <= right, top <= y <= bottom).
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PixelRect&) const = default;
  bool Contains(int x, int y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void SelectPen(const Pen& pen) = 0;
  virtual void SelectBrush(const Brush& brush) = 0;

  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  // False when the box is too small to hold an arc (the caller then draws a
  // substitute).
  virtual bool Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                   int yEnd) = 0;
  // False when nothing was filled (seed outside the clip, seed already of the
  // boundary colour, or a device that cannot read its pixels back).
  virtual bool FloodFill(int x, int y, Colour boundary) = 0;
  virtual void SetPixel(int x, int y, Colour colour) = 0;
  // Fills the rectangle (left..right-1, top..bottom-1) with a colour.
  virtual void FillRect(int left, int top, int right, int bottom, Colour colour) = 0;

  virtual void SetTextColour(Colour colour) = 0;
  virtual void SetTextAlign(unsigned align) = 0;
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // Height of a line of text (ascent + descent) and the width of a text, pixels.
  virtual int TextHeight() = 0;
  virtual int TextWidth(std::string_view text) = 0;

  // Limits all drawing to the pixels left..right-1, top..bottom-1.
  virtual void SetClipRect(int left, int top, int right, int bottom) = 0;
  virtual void ClearClip() = 0;
};

}  // namespace cv
