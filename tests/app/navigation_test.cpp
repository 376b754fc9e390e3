// Wheel zoom, drag pan and step pan as chart-pixel arithmetic, against hand
// calculations.
#include "app/navigation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cv {
namespace {

TEST(Navigation, WheelZoomsByAQuarterPerNotchWithinTheFieldLimits) {
  struct Case {
    double field, notches, want;
  } cases[] = {
      {60, 1, 48},            // 60 / 1.25
      {60, -1, 75},           // 60 x 1.25
      {60, 2, 38.4},          // 60 / 1.5625
      {60, 0.5, 60 / std::sqrt(1.25)},  // a fine-grained wheel's half notch
      {2.2, 1, 2},            // held at 2 degrees
      {170, -1, 180},         // held at 180 degrees
      {60, 0, 60},
      {NAN, 1, 144},          // a damaged field counts as 180
  };
  for (const Case& c : cases) EXPECT_NEAR(ZoomedField(c.field, c.notches), c.want, 1e-9) << c.field << " " << c.notches;
}

// Zooming from 60 to 48 degrees about a point 100 pixels right of and 50
// above the centre: the sky point 100 x (1 - 48/60) = 20 pixels right and 10
// above becomes the centre, so that point's sky stays under the mouse (in
// the new scale it lies 100 pixels from the centre: 80 x 60/48 = 100).
TEST(Navigation, ZoomKeepsTheSkyUnderTheMouse) {
  EXPECT_EQ(ZoomAboutPixel({400, 300}, {500, 250}, 60, 48), (PixelPoint{420, 290}));
  EXPECT_EQ(ZoomAboutPixel({400, 300}, {500, 250}, 48, 60), (PixelPoint{375, 313}));  // -25, +12.5 (half away from 0)
  EXPECT_EQ(ZoomAboutPixel({400, 300}, {400, 300}, 60, 2), (PixelPoint{400, 300}));   // at the centre
  EXPECT_EQ(ZoomAboutPixel({400, 300}, {500, 250}, 0, 48), (PixelPoint{400, 300}));   // no old field: no move
}

TEST(Navigation, DragAndStepsMoveTheCentre) {
  // Dragging the sky 30 pixels right and 20 down brings the point 30 left and
  // 20 up of the centre into the centre.
  EXPECT_EQ(PanByDrag({400, 300}, {100, 100}, {130, 120}), (PixelPoint{370, 280}));
  // A 600-pixel chart: a line step is 60 pixels, a page 600.
  EXPECT_EQ(PanByStep({400, 300}, 600, PanStep::kLine, 1, 0), (PixelPoint{460, 300}));
  EXPECT_EQ(PanByStep({400, 300}, 600, PanStep::kLine, 0, -1), (PixelPoint{400, 240}));
  EXPECT_EQ(PanByStep({400, 300}, 600, PanStep::kPage, -1, 0), (PixelPoint{-200, 300}));
  EXPECT_EQ(PanByStep({400, 300}, 5, PanStep::kLine, 1, 1), (PixelPoint{401, 301}));  // at least a pixel
}

}  // namespace
}  // namespace cv
