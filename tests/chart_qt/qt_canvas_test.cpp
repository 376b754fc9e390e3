// The Qt canvas must reproduce the raster semantics the chart symbols are
// defined with: one-pixel lines without their end point, ellipse boxes with
// exclusive right/bottom edges, flood fills bounded by a colour, clipping.
#include "platform/qt_canvas.h"

#include <gtest/gtest.h>

#include "chart_qt/qt_app.h"

#include <QGuiApplication>
#include <QImage>
#include <string>
#include <vector>

// Fontconfig keeps its configuration for the life of the process; the leak
// checker is told so, as it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cv {
namespace {

using qttest::App;

struct Surface {
  QImage image;
  explicit Surface(int w = 20, int h = 20) : image(w, h, QImage::Format_RGB32) {
    App();
    image.fill(Qt::black);
  }
  bool Lit(int x, int y) const { return (image.pixel(x, y) & 0xFFFFFF) != 0; }
  QRgb At(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
  // The lit pixels as rows of '#' and '.', for readable failure messages.
  std::string Picture(int x0, int y0, int x1, int y1) const {
    std::string s;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) s += Lit(x, y) ? '#' : '.';
      s += '\n';
    }
    return s;
  }
  int CountLit() const {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += Lit(x, y);
    return n;
  }
};

TEST(QtCanvas, LineToLeavesOutItsEndPoint) {
  struct Case {
    int x0, y0, x1, y1;
    int expectedPixels;
  } cases[] = {
      {2, 5, 8, 5, 6},   // horizontal
      {5, 2, 5, 9, 7},   // vertical
      {2, 2, 8, 8, 6},   // diagonal
      {8, 3, 2, 6, 6},   // shallow, right to left
      {4, 4, 4, 4, 0},   // a zero-length line draws nothing
  };
  for (const Case& c : cases) {
    Surface s;
    QtCanvas canvas(s.image);
    canvas.SelectPen(Pen{kWhite});
    canvas.MoveTo(c.x0, c.y0);
    canvas.LineTo(c.x1, c.y1);
    EXPECT_EQ(s.CountLit(), c.expectedPixels) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    if (c.expectedPixels > 0) {
      EXPECT_TRUE(s.Lit(c.x0, c.y0));
      EXPECT_FALSE(s.Lit(c.x1, c.y1));
    }
  }
}

TEST(QtCanvas, CrossMarkArmsRunFromMinusFiveToPlusFive) {
  Surface s(30, 30);
  QtCanvas canvas(s.image);
  canvas.SelectPen(Pen{kWhite});
  canvas.MoveTo(15, 10);
  canvas.LineTo(15, 21);
  canvas.MoveTo(10, 15);
  canvas.LineTo(21, 15);
  EXPECT_EQ(s.CountLit(), 21);
  EXPECT_TRUE(s.Lit(15, 10) && s.Lit(15, 20) && s.Lit(10, 15) && s.Lit(20, 15));
  EXPECT_FALSE(s.Lit(15, 21) || s.Lit(21, 15));
}

TEST(QtCanvas, EllipseBoxExcludesRightAndBottom) {
  Surface s;
  QtCanvas canvas(s.image);
  canvas.SelectPen(Pen{kWhite});
  canvas.SelectBrush(Brush{kWhite});
  canvas.Ellipse(8, 8, 12, 12);  // the 4 x 4 star disc
  EXPECT_EQ(s.Picture(7, 7, 12, 12),
            "......\n"
            "..##..\n"
            ".####.\n"
            ".####.\n"
            "..##..\n"
            "......\n");
}

TEST(QtCanvas, EllipseOutlineAndFillTakePenAndBrush) {
  Surface s;
  QtCanvas canvas(s.image);
  canvas.SelectPen(Pen{kRed});
  canvas.SelectBrush(Brush{kWhite});
  canvas.Ellipse(2, 2, 13, 13);
  EXPECT_EQ(s.At(7, 7), 0xFFFFFFu);  // centre: brush
  EXPECT_EQ(s.At(2, 7), 0xFF0000u);  // left edge: pen
  EXPECT_EQ(s.At(12, 7), 0xFF0000u); // right edge: last pixel inside the box
  EXPECT_FALSE(s.Lit(13, 7));
  canvas.SelectBrush(kHollowBrush);
  s.image.fill(Qt::black);
  canvas.Ellipse(2, 2, 13, 13);
  EXPECT_FALSE(s.Lit(7, 7));
  EXPECT_TRUE(s.Lit(2, 7));
}

TEST(QtCanvas, FloodFillStopsAtBoundaryColourAndStaysInside) {
  Surface s;
  QtCanvas canvas(s.image);
  canvas.SelectPen(Pen{kWhite});
  canvas.SelectBrush(kHollowBrush);
  canvas.Ellipse(3, 3, 16, 16);
  const int outline = s.CountLit();
  canvas.SelectBrush(Brush{kRed});
  EXPECT_TRUE(canvas.FloodFill(9, 9, kWhite));
  EXPECT_EQ(s.At(9, 9), 0xFF0000u);
  EXPECT_EQ(s.At(0, 0), 0u);    // outside untouched
  EXPECT_EQ(s.At(3, 9), 0xFFFFFFu);
  EXPECT_GT(s.CountLit(), outline + 100);
  // A seed on the boundary colour fills nothing.
  EXPECT_FALSE(canvas.FloodFill(3, 9, kWhite));
}

TEST(QtCanvas, ArcDrawsTheCounterclockwiseHalf) {
  Surface s;
  QtCanvas canvas(s.image);
  canvas.SelectPen(Pen{kWhite});
  // From the bottom point counterclockwise to the top: the right half.
  ASSERT_TRUE(canvas.Arc(4, 2, 15, 17, 9, 17, 9, 2));
  EXPECT_TRUE(s.Lit(14, 9));
  EXPECT_FALSE(s.Lit(4, 9));
  s.image.fill(Qt::black);
  ASSERT_TRUE(canvas.Arc(4, 2, 15, 17, 9, 2, 9, 17));  // the left half
  EXPECT_TRUE(s.Lit(4, 9));
  EXPECT_FALSE(s.Lit(14, 9));
}

TEST(QtCanvas, ClipRectangleLimitsEveryOperation) {
  Surface s;
  QtCanvas canvas(s.image);
  canvas.SetClipRect(5, 5, 10, 10);
  canvas.SelectPen(Pen{kWhite});
  canvas.SelectBrush(Brush{kWhite});
  canvas.MoveTo(0, 7);
  canvas.LineTo(20, 7);
  canvas.Ellipse(0, 0, 20, 20);
  canvas.SetPixel(2, 2, kWhite);
  canvas.FillRect(0, 0, 20, 20, kWhite);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(s.Lit(x, y), x >= 5 && x < 10 && y >= 5 && y < 10) << x << "," << y;
}

TEST(QtCanvas, WildCoordinatesAreClippedNotWalked) {
  Surface s;
  QtCanvas canvas(s.image);
  canvas.SelectPen(Pen{kWhite});
  canvas.SelectBrush(Brush{kWhite});
  canvas.MoveTo(-2000000000, 10);
  canvas.LineTo(2000000000, 10);  // crosses the image: row 10 lit
  EXPECT_TRUE(s.Lit(0, 10) && s.Lit(19, 10));
  canvas.MoveTo(-2000000000, -2000000000);
  canvas.LineTo(2000000000, 2000000000);  // the diagonal
  EXPECT_TRUE(s.Lit(5, 5));
  canvas.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
  canvas.TextOut(2000000000, -2000000000, "far");
  canvas.MoveTo(2147483647, -2147483647 - 1);
  canvas.LineTo(-2147483647 - 1, 2147483647);
  SUCCEED();
}

TEST(QtCanvas, TextAlignmentPlacesTheCell) {
  Surface s(200, 60);
  QtCanvas canvas(s.image);
  canvas.SetTextColour(kWhite);
  const int h = canvas.TextHeight();
  const int w = canvas.TextWidth("MMM");
  ASSERT_GT(h, 5);
  ASSERT_GT(w, 5);
  auto litColumns = [&](int& minX, int& maxX, int& minY, int& maxY) {
    minX = minY = 1 << 20;
    maxX = maxY = -1;
    for (int y = 0; y < s.image.height(); ++y)
      for (int x = 0; x < s.image.width(); ++x)
        if (s.Lit(x, y)) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
  };
  int minX, maxX, minY, maxY;
  canvas.SetTextAlign(kTaRight | kTaTop);
  canvas.TextOut(100, 20, "MMM");
  litColumns(minX, maxX, minY, maxY);
  EXPECT_LE(maxX, 100);
  EXPECT_GE(minX, 100 - w - 1);
  EXPECT_GE(minY, 20);
  s.image.fill(Qt::black);
  canvas.SetTextAlign(kTaLeft | kTaBottom);
  canvas.TextOut(100, 40, "MMM");
  litColumns(minX, maxX, minY, maxY);
  EXPECT_GE(minX, 100);
  EXPECT_LT(maxY, 40);
  s.image.fill(Qt::black);
  canvas.SetTextAlign(kTaCenter | kTaBottom);
  canvas.TextOut(100, 40, "MMM");
  litColumns(minX, maxX, minY, maxY);
  EXPECT_NEAR((minX + maxX) / 2.0, 100, 3);
}

}  // namespace
}  // namespace cv

namespace cv {
namespace {

// Any other paint device (a printer, a widget) goes through QPainter: the
// same shapes within a pixel, and no flood fill.
TEST(QtCanvasOnPaintDevice, DrawsThroughThePainter) {
  Surface s(40, 40);
  {
    QPaintDevice& device = s.image;
    QtCanvas canvas(device);
    canvas.SelectPen(Pen{kWhite});
    canvas.MoveTo(5, 5);
    canvas.LineTo(30, 5);
    canvas.SelectBrush(Brush{kWhite});
    canvas.Ellipse(10, 10, 20, 20);
    canvas.SetPixel(35, 35, kWhite);
    canvas.MoveTo(-2000000000, 25);
    canvas.LineTo(2000000000, 25);
    EXPECT_FALSE(canvas.FloodFill(15, 15, kBlack));
  }
  EXPECT_TRUE(s.Lit(5, 5) && s.Lit(29, 5));
  EXPECT_FALSE(s.Lit(31, 5));
  EXPECT_TRUE(s.Lit(15, 15));
  EXPECT_FALSE(s.Lit(22, 15));
  EXPECT_TRUE(s.Lit(35, 35));
  EXPECT_TRUE(s.Lit(0, 25) && s.Lit(39, 25));
}

}  // namespace
}  // namespace cv
