// The logical-pixel canvas over a finer device: at scale 1 it is the device
// canvas itself; at 2 and 1.5 thin lines stay one device pixel, dots and
// boxes keep their logical size, rectangles tile without gaps, texts are
// measured in logical pixels, and wild coordinates keep a line's direction.
#include "canvas/scaled_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "canvas/palette_canvas.h"

namespace cv {
namespace {

constexpr Colour kInk = MakeColour(255, 255, 255);
constexpr Colour kRedInk = MakeColour(255, 0, 0);

bool Lit(const PaletteImage& im, int x, int y) { return !SameColour(im.At(x, y), kBlack); }

int LitCount(const PaletteImage& im) {
  int n = 0;
  for (int y = 0; y < im.Height(); ++y)
    for (int x = 0; x < im.Width(); ++x) n += Lit(im, x, y);
  return n;
}

// True when some 2 x 2 block of device pixels is wholly lit.
bool HasLitBlock(const PaletteImage& im) {
  for (int y = 0; y + 1 < im.Height(); ++y)
    for (int x = 0; x + 1 < im.Width(); ++x)
      if (Lit(im, x, y) && Lit(im, x + 1, y) && Lit(im, x, y + 1) && Lit(im, x + 1, y + 1)) return true;
  return false;
}

// A bit of every kind of drawing, with far-away and degenerate cases.
void Script(Canvas& c) {
  c.FillRect(0, 0, 80, 60, MakeColour(0, 0, 40));
  c.SelectPen(Pen{kInk});
  c.MoveTo(3, 4);
  c.LineTo(70, 33);
  c.LineTo(-2000000000, 2000000000);
  c.SelectPen(Pen{kRedInk, 1, PenStyle::kDot});
  c.MoveTo(5, 50);
  c.LineTo(75, 50);
  c.SelectPen(Pen{kInk, 3});
  c.MoveTo(10, 10);
  c.LineTo(10, 30);
  c.SelectPen(Pen{kInk});
  c.SelectBrush(Brush{kRedInk});
  c.Ellipse(20, 20, 31, 29);
  c.SelectBrush(kHollowBrush);
  c.Ellipse(40, 5, 60, 25);
  c.Arc(40, 30, 60, 50, 50, 50, 50, 30);
  c.SelectBrush(Brush{MakeColour(0, 90, 0)});
  c.FloodFill(50, 15, kInk);
  c.SetPixel(77, 2, kRedInk);
  c.SetPixel(-5, 2, kRedInk);
  c.SetTextColour(kInk);
  c.SetTextAlign(kTaCenter | kTaBaseline);
  c.TextOut(40, 45, "Betelgeuse");
  c.SetClipRect(60, 40, 70, 55);
  c.FillRect(0, 0, 80, 60, MakeColour(9, 9, 9));
  c.ClearClip();
}

TEST(ScaledCanvas, AtScaleOneEveryPixelIsTheDeviceCanvasOwn) {
  PaletteImage direct(80, 60), scaled(80, 60);
  PaletteCanvas a(direct), b(scaled);
  ScaledCanvas s(b, 1.0);
  Script(a);
  Script(s);
  EXPECT_EQ(s.TextHeight(), a.TextHeight());
  EXPECT_EQ(s.TextWidth("Sirius"), a.TextWidth("Sirius"));
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_TRUE(SameColour(direct.At(x, y), scaled.At(x, y))) << x << "," << y;
}

TEST(ScaledCanvas, ThinLinesStayOneDevicePixelWidePensScale) {
  // A shallow line 20 logical pixels long at scale 2 is a Bresenham line of
  // 40 device pixels, one per column, and nowhere a doubled 2 x 2 block.
  {
    PaletteImage im(60, 40);
    PaletteCanvas dev(im);
    ScaledCanvas c(dev, 2.0);
    c.SelectPen(Pen{kInk});
    c.MoveTo(1, 2);
    c.LineTo(21, 9);
    EXPECT_EQ(LitCount(im), 40);
    EXPECT_FALSE(HasLitBlock(im));
    EXPECT_TRUE(Lit(im, 2, 4));    // the start (1, 2) x 2
    EXPECT_FALSE(Lit(im, 42, 18));  // the end point stays out
  }
  // A vertical line of a 3-pixel pen covers 6 device columns, 1 pixel pen 1.
  for (const auto& [width, columns] : {std::pair{1, 1}, std::pair{3, 6}}) {
    PaletteImage im(40, 40);
    PaletteCanvas dev(im);
    ScaledCanvas c(dev, 2.0);
    c.SelectPen(Pen{kInk, width});
    c.MoveTo(10, 3);
    c.LineTo(10, 15);
    int lit = 0;
    for (int x = 0; x < 40; ++x) lit += Lit(im, x, 12);
    EXPECT_EQ(lit, columns) << "pen " << width;
  }
}

TEST(ScaledCanvas, DotsAndBoxesKeepTheirLogicalSize) {
  struct Case {
    double scale;
    int deviceLeft, deviceRight;  // of logical pixel 3 (right exclusive)
  };
  // Logical pixel 3 at scale 2 is device 6..7; at 1.5 it is round(4.5)=5
  // up to round(6)=6, one device pixel (its neighbour 4 gets 6..7, two).
  for (const Case& k : {Case{2.0, 6, 8}, Case{1.5, 5, 6}}) {
    PaletteImage im(30, 30);
    PaletteCanvas dev(im);
    ScaledCanvas c(dev, k.scale);
    c.SetPixel(3, 3, kInk);
    for (int x = 0; x < 30; ++x)
      EXPECT_EQ(Lit(im, x, k.deviceLeft), x >= k.deviceLeft && x < k.deviceRight) << k.scale << " x " << x;
    EXPECT_EQ(LitCount(im), (k.deviceRight - k.deviceLeft) * (k.deviceRight - k.deviceLeft)) << k.scale;
  }
  // Every logical pixel of a 7 x 5 area set one by one, in two alternating
  // colours, covers the scaled rectangle exactly: no gap, nothing outside.
  PaletteImage im(20, 20);
  PaletteCanvas dev(im);
  ScaledCanvas c(dev, 1.5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) c.SetPixel(x, y, (x + y) % 2 ? kInk : kRedInk);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(Lit(im, x, y), x < 11 && y < 8) << x << "," << y;  // 7 x 1.5 = 10.5 -> 11
  // A filled disc in a 10-pixel box at scale 2 spans 20 device pixels
  // across its middle row, like the disc of a 20-pixel box at scale 1.
  PaletteImage disc(30, 30);
  PaletteCanvas discDev(disc);
  ScaledCanvas discCanvas(discDev, 2.0);
  discCanvas.SelectPen(Pen{kInk});
  discCanvas.SelectBrush(Brush{kInk});
  discCanvas.Ellipse(2, 2, 12, 12);
  int across = 0;
  for (int x = 0; x < 30; ++x) across += Lit(disc, x, 14);
  EXPECT_EQ(across, 20);
}

TEST(ScaledCanvas, ClipAndFloodFillWorkInLogicalPixels) {
  PaletteImage im(40, 40);
  PaletteCanvas dev(im);
  ScaledCanvas c(dev, 2.0);
  // An outline ring at device resolution, filled from its logical centre:
  // the fill stays inside the ring.
  c.SelectPen(Pen{kInk});
  c.SelectBrush(kHollowBrush);
  c.Ellipse(2, 2, 16, 16);
  c.SelectBrush(Brush{kRedInk});
  ASSERT_TRUE(c.FloodFill(9, 9, kInk));
  EXPECT_TRUE(SameColour(im.At(18, 18), kRedInk));
  EXPECT_TRUE(SameColour(im.At(1, 1), kBlack));
  EXPECT_TRUE(SameColour(im.At(36, 36), kBlack));
  // The clip rectangle 2..4 x 2..4 (right exclusive) is device 4..7.
  PaletteImage clipped(20, 20);
  PaletteCanvas clipDev(clipped);
  ScaledCanvas cc(clipDev, 2.0);
  cc.SetClipRect(2, 2, 4, 4);
  cc.FillRect(0, 0, 10, 10, kInk);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(Lit(clipped, x, y), x >= 4 && x < 8 && y >= 4 && y < 8);
}

TEST(ScaledCanvas, WildCoordinatesKeepTheLineDirection) {
  // The diagonal through (10, 10) from two billion pixels away on either
  // side: at scale 2 its device pixels lie on the device diagonal.
  PaletteImage im(40, 40);
  PaletteCanvas dev(im);
  ScaledCanvas c(dev, 2.0);
  c.SelectPen(Pen{kInk});
  c.MoveTo(-2000000000, -2000000000);
  c.LineTo(2000000000, 2000000000);
  EXPECT_EQ(LitCount(im), 40);
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(Lit(im, i, i)) << i;
}

TEST(ScaledCanvas, TextsAreMeasuredInLogicalPixels) {
  ChartFont twelve(12, false), twentyFour(24, false);
  if (!twelve.Available() || !twentyFour.Available()) GTEST_SKIP() << "no chart font";
  PaletteImage im(200, 60);
  PaletteCanvas dev(im, &twentyFour);
  ScaledCanvas c(dev, 2.0);
  // Hinting makes the 24-pixel face's widths differ a little from twice the
  // 12-pixel one's: within a tenth.
  for (const char* text : {"Betelgeuse", "M 42", "+10\xB0"}) {
    const int logical = c.TextWidth(text), reference = twelve.TextWidth(text);
    EXPECT_NEAR(logical, reference, reference / 10.0 + 1) << text;
  }
  EXPECT_NEAR(c.TextHeight(), twelve.Ascent() + twelve.Descent(), 1);
  // A text at logical (10, 5), top-left aligned, inks device pixels from
  // about (20, 10) on, at the 24-pixel size: taller than 12 device rows.
  c.SetTextColour(kInk);
  c.TextOut(10, 5, "Betelgeuse");
  int top = 60, bottom = -1, left = 200;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x)
      if (Lit(im, x, y)) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
      }
  EXPECT_GE(left, 20);
  EXPECT_LE(left, 24);
  EXPECT_GE(top, 10);
  EXPECT_GT(bottom - top + 1, 12);
}

}  // namespace
}  // namespace cv
