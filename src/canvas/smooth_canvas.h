// The drawing surface of the modern chart: anti-aliased shapes at fractional
// positions with an opacity, and smooth text. Coordinates are logical pixels
// (x to the right, y downwards); a surface drawing at a device pixel ratio
// other than 1 scales them itself, so the layers never see device pixels.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "canvas/canvas.h"

namespace cv {

struct PointF {
  double x = 0, y = 0;
};

// A rectangle of logical pixels: left, top, width, height.
struct RectF {
  double x = 0, y = 0, w = 0, h = 0;
  double Right() const { return x + w; }
  double Bottom() const { return y + h; }
  bool Overlaps(const RectF& o) const {
    return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
  }
};

class SmoothCanvas {
 public:
  virtual ~SmoothCanvas() = default;

  // The logical size of the surface.
  virtual double Width() const = 0;
  virtual double Height() const = 0;
  // Device pixels per logical pixel.
  virtual double PixelRatio() const = 0;

  // Everything is drawn only inside this rectangle (logical pixels).
  virtual void SetClip(const RectF& clip) = 0;

  // The whole clip rectangle in one colour.
  virtual void Fill(Colour colour) = 0;
  // A round disc of radius r (may be well under a pixel: it is then drawn as
  // a dimmer dot of the same area). alpha 0..1.
  virtual void FillDisc(double x, double y, double r, Colour colour, double alpha) = 0;
  // A closed polygon, non-zero winding.
  virtual void FillPolygon(std::span<const PointF> points, Colour colour, double alpha) = 0;
  // Several closed outlines filled as one shape (their union), in one pass.
  virtual void FillPolygons(std::span<const std::vector<PointF>> rings, Colour colour, double alpha) = 0;
  // A straight line of the given width (logical pixels) with flat ends.
  virtual void StrokeLine(PointF a, PointF b, double width, Colour colour, double alpha) = 0;
  // A text in the program's encoding (Windows Latin-1) with its top-left
  // corner at (x, y), at a pixel size.
  virtual void Text(double x, double y, std::string_view latin1, double pixelSize, Colour colour,
                    double alpha) = 0;
  // Width and height of a text line at a pixel size, logical pixels.
  virtual double TextWidth(std::string_view latin1, double pixelSize) = 0;
  virtual double TextHeight(double pixelSize) = 0;

  // A polyline (closed: back to its first point) drawn segment by segment.
  void StrokePolyline(std::span<const PointF> points, bool closed, double width, Colour colour,
                      double alpha) {
    for (std::size_t i = 1; i < points.size(); ++i)
      StrokeLine(points[i - 1], points[i], width, colour, alpha);
    if (closed && points.size() > 2) StrokeLine(points.back(), points.front(), width, colour, alpha);
  }
};

}  // namespace cv
