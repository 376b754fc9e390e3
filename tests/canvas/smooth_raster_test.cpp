// The anti-aliasing rasteriser: every pixel's coverage of a shape is the
// area of the pixel the shape covers (worked out here from the rectangle's
// edges), whether the shape is small or spans most of the image, clipped or
// reaching past the image, drawn after other shapes or alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "canvas/smooth_raster.h"

namespace cv {
namespace {

double Overlap(double a0, double a1, double b0, double b1) { return std::max(0.0, std::min(a1, b1) - std::max(a0, b0)); }

// The red channel white drawn at `alpha` over black gives a pixel covered
// by `cover`: the blend of the raster, d + (s - d) * unit / 256.
int ExpectedRed(double cover, double alpha) {
  const int unit = static_cast<int>(std::min(cover, 1.0) * alpha * 256.0 + 0.5);
  return unit >= 256 ? 255 : 255 * unit >> 8;
}

struct Rect {
  double x0, y0, x1, y1;
};

// Fills `r` white at `alpha` and checks every pixel of the image inside
// `clip` (outside it nothing may change).
void CheckRectangle(SmoothImage& image, SmoothRaster& raster, const Rect& r, double alpha, const RectF& clip) {
  std::vector<std::uint32_t> before(image.Data(), image.Data() + static_cast<std::size_t>(image.width) * image.height);
  raster.SetClip(clip);
  const PointF ring[] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
  raster.FillPolygon(ring, kWhite, alpha);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t old = before[static_cast<std::size_t>(y) * image.width + x] | 0xFF000000u;
      const bool inClip = x >= clip.x && x < clip.Right() && y >= clip.y && y < clip.Bottom();
      const double cover = Overlap(x, x + 1, r.x0, r.x1) * Overlap(y, y + 1, r.y0, r.y1);
      if (!inClip || cover == 0) {
        ASSERT_EQ(image.At(x, y), old) << x << "," << y;
        continue;
      }
      ASSERT_EQ(old & 0xFFFFFFu, 0u) << "the test draws over black";
      const int red = static_cast<int>(image.At(x, y) >> 16 & 0xFF);
      ASSERT_NEAR(red, ExpectedRed(cover, alpha), 1) << x << "," << y << " cover " << cover;
    }
}

TEST(SmoothRaster, CoverageIsTheCoveredAreaForSmallAndLargeShapes) {
  SmoothImage image(400, 300);
  SmoothRaster raster(image);
  const RectF whole{0, 0, 400, 300};
  // Small (its box fits the raster's small area), then one spanning most of
  // the image, then a small one again where the large one left no trace.
  CheckRectangle(image, raster, {10.25, 5.5, 20.75, 12.5}, 1.0, whole);
  CheckRectangle(image, raster, {30.4, 20.2, 390.6, 290.7}, 0.5, whole);
  SmoothImage fresh(400, 300);
  SmoothRaster second(fresh);
  CheckRectangle(fresh, second, {30.4, 20.2, 390.6, 290.7}, 1.0, whole);
  CheckRectangle(fresh, second, {5.1, 3.3, 9.9, 9.6}, 0.8, whole);
  // Runs that start in one block of 64 cells and end in another.
  CheckRectangle(fresh, second, {60.5, 292.25, 200.5, 299.75}, 0.7, whole);
}

TEST(SmoothRaster, ClipAndShapesReachingPastTheImage) {
  SmoothImage image(200, 120);
  SmoothRaster raster(image);
  // Past the left and top edges of the image: the inside keeps its coverage.
  CheckRectangle(image, raster, {-50.5, -20.25, 30.5, 10.75}, 1.0, RectF{0, 0, 200, 120});
  // Clipped to a window of the image.
  CheckRectangle(image, raster, {40.3, 30.6, 190.2, 110.4}, 1.0, RectF{60, 40, 80, 50});
  // Far beyond the image on every side: the whole clip is covered.
  SmoothImage full(64, 40);
  SmoothRaster fullRaster(full);
  CheckRectangle(full, fullRaster, {-1e7, -1e7, 1e7, 1e7}, 1.0, RectF{0, 0, 64, 40});
}

// Two shapes drawn one after the other over the same pixels blend twice;
// a shape that winds the other way round gives the same pixels.
TEST(SmoothRaster, WindingAndRepeatedDrawing) {
  SmoothImage a(50, 50), b(50, 50);
  SmoothRaster ra(a), rb(b);
  const PointF clockwise[] = {{5.5, 5.5}, {40.5, 8.5}, {30.5, 44.5}};
  const PointF counter[] = {{30.5, 44.5}, {40.5, 8.5}, {5.5, 5.5}};
  ra.FillPolygon(clockwise, kWhite, 0.5);
  rb.FillPolygon(counter, kWhite, 0.5);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
  ra.FillPolygon(clockwise, kWhite, 0.5);
  // Inside: 127 after the first, 127 + (255 - 127) * 128 / 256 = 191 after the second.
  EXPECT_EQ(a.At(25, 20) >> 16 & 0xFF, 191u);
}

}  // namespace
}  // namespace cv
