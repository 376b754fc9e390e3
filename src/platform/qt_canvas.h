// The chart canvas on Qt.
//
// On a QImage the canvas rasterises lines, ellipses, arcs, pixels and flood
// fills itself, straight into the image's pixels, so the results are exactly
// the one-pixel, non-anti-aliased shapes of the Canvas contract (LineTo leaves
// out its end point, Ellipse boxes exclude their right and bottom edges) and a
// flood fill can read the pixels back. Texts go through a QPainter on the same
// pixels, without anti-aliasing. All of this is in the image's own pixels even
// when the image carries a device pixel ratio (a ScaledCanvas on top maps
// logical pixels to them); only the smooth side works in logical pixels.
//
// On any other paint device (a widget, a printer) everything goes through a
// QPainter with aliased one-pixel cosmetic pens; FloodFill is not available
// there and answers false.
//
// The image's shapes come from the shared raster rules (chart/raster.h), the
// same pixels as the palette canvas of the export draws. Coordinates far
// outside the device are clipped before any pixel is touched.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/raster.h"
#include "canvas/smooth_raster.h"
#include "platform/qt_smooth_painter.h"

namespace cv {

class QtCanvas final : public Canvas {
 public:
  // Draws into the image (converted to 32-bit RGB first when it has another
  // format). The image must outlive the canvas.
  explicit QtCanvas(QImage& image);
  // Draws on any paint device through a QPainter.
  explicit QtCanvas(QPaintDevice& device);
  ~QtCanvas() override;
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;

  // Ends the painter the texts were drawn with, so the device can be used
  // (saved, shown) while the canvas lives on; the next text opens it again.
  void Flush();

  // The chart's font (the "system font" of the chart texts). The default is a
  // sans-serif font 12 pixels high, without anti-aliasing; on a device finer
  // by `scale` (see canvas/scaled_canvas.h) the same font at that many times
  // the size.
  void SetFont(const QFont& font);
  static QFont DefaultChartFont(double scale = 1);

  void SelectPen(const Pen& pen) override;
  void SelectBrush(const Brush& brush) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  bool Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) override;
  bool FloodFill(int x, int y, Colour boundary) override;
  void SetPixel(int x, int y, Colour colour) override;
  void FillRect(int left, int top, int right, int bottom, Colour colour) override;
  void SetTextColour(Colour colour) override;
  void SetTextAlign(unsigned align) override;
  void TextOut(int x, int y, std::string_view text) override;
  int TextHeight() override;
  int TextWidth(std::string_view text) override;
  void SetClipRect(int left, int top, int right, int bottom) override;
  void ClearClip() override;
  // On an image: the smooth rasteriser over the same pixels, at the image's
  // device pixel ratio (the modern look draws on it). On another device: an
  // anti-aliased painter on the canvas's own, until ClearClip or Flush.
  SmoothCanvas* Smooth() override;

 private:
  QPainter& Painter();
  RasterTarget<std::uint32_t> Target() const {
    return {rows_.data(), clipLeft_, clipTop_, clipRight_, clipBottom_};
  }
  void PainterLine(int x0, int y0, int x1, int y1);

  QImage* image_ = nullptr;            // raster path when set
  QImage textTarget_;                  // the image's pixels, one unit per pixel
  std::vector<std::uint32_t*> rows_;   // scan lines of the image
  QPaintDevice* device_ = nullptr;
  std::unique_ptr<QPainter> painter_;  // opened on first use
  QFont font_;
  int width_ = 0, height_ = 0;
  int clipLeft_ = 0, clipTop_ = 0, clipRight_ = 0, clipBottom_ = 0;  // right/bottom exclusive
  Pen pen_;
  Brush brush_;
  std::uint32_t penRgb_ = 0xFF000000u;
  std::uint32_t brushRgb_ = 0xFF000000u;
  Colour textColour_ = kBlack;
  unsigned align_ = 0;
  int curX_ = 0, curY_ = 0;
  long long dotPhase_ = 0;
  FloodFillScratch fillScratch_;
  std::unique_ptr<SmoothRaster> smooth_;
  std::unique_ptr<QtSmoothPainter> smoothPainter_;
};

}  // namespace cv
