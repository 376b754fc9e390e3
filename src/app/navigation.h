// Steering the chart with the wheel, a drag, the keys and the scroll bars'
// arrows and troughs, as plain arithmetic in chart pixels: each answer is
// the pixel of the present view whose sky point becomes the new centre (and
// the new field), which the window hands to CentreAtPoint.
//
// The field of view spans the chart area's height, so a tenth of the field
// is a tenth of that height.
#pragma once

namespace cv {

// One wheel notch (120 units of the wheel's angle delta, 15 degrees of a
// common wheel) towards the screen divides the field by this; away from it
// multiplies. Page Up and Page Down do the same.
inline constexpr double kZoomStepFactor = 1.25;

// The field after `notches` wheel notches (positive: zoom in), limited to
// 2..180 degrees.
double ZoomedField(double fieldSize, double notches);

// The new centre pixel for a zoom from `oldField` to `newField` that keeps
// the sky point under (x, y) where it is: the point at
// centre + (x - centre) x (1 - newField / oldField), rounded to nearest.
struct PixelPoint {
  int x = 0, y = 0;
  bool operator==(const PixelPoint&) const = default;
};
PixelPoint ZoomAboutPixel(PixelPoint centre, PixelPoint cursor, double oldField, double newField);

// The new centre pixel after dragging the chart from `start` to `now` (the
// sky follows the mouse): centre - (now - start).
PixelPoint PanByDrag(PixelPoint centre, PixelPoint start, PixelPoint now);

// A step of the arrow keys or of a scroll bar. kLine moves a tenth of the
// field, kPage the whole field; dx, dy are -1, 0 or +1 (right and down
// positive: the view moves that way, the sky the other).
enum class PanStep { kLine, kPage };
PixelPoint PanByStep(PixelPoint centre, int chartHeight, PanStep step, int dx, int dy);

}  // namespace cv
