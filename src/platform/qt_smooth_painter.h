// The modern chart's surface on any Qt paint device (the printer, a PDF):
// anti-aliased QPainter drawing, scaled from the chart's logical pixels to
// the device's units.
#pragma once

#include <QPainter>

#include "canvas/smooth_canvas.h"

namespace cv {

class QtSmoothPainter final : public SmoothCanvas {
 public:
  // Draws with `painter` (which stays open and owned by the caller); one
  // logical pixel is `ratio` device units.
  QtSmoothPainter(QPainter& painter, double ratio);
  // Puts the painter's render hints back.
  ~QtSmoothPainter() override;
  QtSmoothPainter(const QtSmoothPainter&) = delete;
  QtSmoothPainter& operator=(const QtSmoothPainter&) = delete;

  double Width() const override;
  double Height() const override;
  double PixelRatio() const override { return ratio_; }
  void SetClip(const RectF& clip) override;
  void Fill(Colour colour) override;
  void FillDisc(double x, double y, double r, Colour colour, double alpha) override;
  void FillPolygon(std::span<const PointF> points, Colour colour, double alpha) override;
  void FillPolygons(std::span<const std::vector<PointF>> rings, Colour colour, double alpha) override;
  void StrokeLine(PointF a, PointF b, double width, Colour colour, double alpha) override;
  void Text(double x, double y, std::string_view latin1, double pixelSize, Colour colour, double alpha) override;
  double TextWidth(std::string_view latin1, double pixelSize) override;
  double TextHeight(double pixelSize) override;

 private:
  QPainter& p_;
  QPainter::RenderHints hints_;
  double ratio_;
  RectF clip_;
};

}  // namespace cv
