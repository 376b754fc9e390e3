#include "platform/qt_canvas.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "text/latin1.h"

namespace cv {
namespace {

std::uint32_t Rgb(Colour c) {
  return 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

QColor ToQColor(Colour c) { return QColor(c.red, c.green, c.blue); }

// Beyond this distance from the device a text is certainly invisible.
constexpr int kFarAway = 1 << 20;

int ClampToInt(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

// Chart texts are in the program's encoding, Windows Latin-1.
QString TextToQString(std::string_view text) {
  const std::string utf8 = Latin1ToUtf8(text);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

QtCanvas::QtCanvas(QImage& image) : image_(&image) {
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
      image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_RGB32);
  width_ = image.width();
  height_ = image.height();
  rows_.resize(static_cast<std::size_t>(std::max(height_, 0)));
  for (int y = 0; y < height_; ++y) rows_[y] = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
  // Texts are painted on a view of the same pixels at one unit per pixel, so
  // they land on the image's own pixels like every other operation, whatever
  // device pixel ratio the image carries for the screen.
  if (!image.isNull())
    textTarget_ = QImage(image.bits(), width_, height_, image.bytesPerLine(), image.format());
  device_ = textTarget_.isNull() ? static_cast<QPaintDevice*>(&image) : &textTarget_;
  font_ = DefaultChartFont();
  ClearClip();
}

QtCanvas::QtCanvas(QPaintDevice& device) : device_(&device) {
  width_ = device.width();
  height_ = device.height();
  font_ = DefaultChartFont();
  ClearClip();
}

QtCanvas::~QtCanvas() { Flush(); }

void QtCanvas::Flush() {
  smoothPainter_.reset();
  if (painter_) painter_->end();
  painter_.reset();
}

QFont QtCanvas::DefaultChartFont(double scale) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::isfinite(scale) && scale > 1 ? static_cast<int>(std::lround(12 * scale)) : 12);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

void QtCanvas::SetFont(const QFont& font) {
  font_ = font;
  font_.setStyleStrategy(static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::NoAntialias));
  if (painter_) painter_->setFont(font_);
}

QPainter& QtCanvas::Painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(device_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    painter_->setFont(font_);
    painter_->setClipRect(QRect(clipLeft_, clipTop_, clipRight_ - clipLeft_,
                                clipBottom_ - clipTop_));
    painter_->setBackgroundMode(Qt::TransparentMode);
  }
  return *painter_;
}

void QtCanvas::SelectPen(const Pen& pen) {
  pen_ = pen;
  pen_.width = std::clamp(pen.width, 1, 16);
  penRgb_ = Rgb(pen.colour);
}

void QtCanvas::SelectBrush(const Brush& brush) {
  brush_ = brush;
  brushRgb_ = Rgb(brush.colour);
}

void QtCanvas::MoveTo(int x, int y) {
  curX_ = x;
  curY_ = y;
}

void QtCanvas::LineTo(int x, int y) {
  if (pen_.style != PenStyle::kNull) {
    if (image_)
      RasterLine(Target(), curX_, curY_, x, y, penRgb_, pen_.width,
                 pen_.style == PenStyle::kDot, dotPhase_);
    else
      PainterLine(curX_, curY_, x, y);
  }
  curX_ = x;
  curY_ = y;
}

void QtCanvas::PainterLine(int x0, int y0, int x1, int y1) {
  // Liang-Barsky against the clip rectangle widened a little.
  double t0 = 0, t1 = 1;
  const double fx = x0, fy = y0, ddx = static_cast<double>(x1) - x0, ddy = static_cast<double>(y1) - y0;
  const double p[4] = {-ddx, ddx, -ddy, ddy};
  const double q[4] = {fx - (clipLeft_ - 2), (clipRight_ + 2) - fx, fy - (clipTop_ - 2),
                       (clipBottom_ + 2) - fy};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
  }
  if (t0 > t1) return;
  QPainter& painter = Painter();
  QPen pen(ToQColor(pen_.colour));
  pen.setCosmetic(true);
  pen.setWidth(pen_.width);
  pen.setCapStyle(Qt::FlatCap);
  if (pen_.style == PenStyle::kDot) pen.setStyle(Qt::DotLine);
  painter.setPen(pen);
  painter.drawLine(QPoint(ClampToInt(fx + t0 * ddx), ClampToInt(fy + t0 * ddy)),
                   QPoint(ClampToInt(fx + t1 * ddx), ClampToInt(fy + t1 * ddy)));
}

void QtCanvas::Ellipse(int left, int top, int right, int bottom) {
  const bool fill = !brush_.hollow;
  const bool outline = pen_.style != PenStyle::kNull;
  if (image_) {
    RasterEllipse(Target(), left, top, right, bottom, fill, outline, penRgb_, brushRgb_);
    return;
  }
  if (std::max(left, right) < clipLeft_ - 2 || std::min(left, right) > clipRight_ + 2 ||
      std::max(top, bottom) < clipTop_ - 2 || std::min(top, bottom) > clipBottom_ + 2)
    return;
  if (std::abs(static_cast<long long>(right) - left) > kFarAway ||
      std::abs(static_cast<long long>(bottom) - top) > kFarAway)
    return;
  QPainter& painter = Painter();
  if (outline) {
    QPen pen(ToQColor(pen_.colour));
    pen.setCosmetic(true);
    pen.setWidth(pen_.width);
    painter.setPen(pen);
  } else {
    painter.setPen(Qt::NoPen);
  }
  painter.setBrush(fill ? QBrush(ToQColor(brush_.colour)) : QBrush(Qt::NoBrush));
  painter.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

bool QtCanvas::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                   int yEnd) {
  if (left == right || top == bottom) return false;
  const ArcAngles angles = ComputeArcAngles(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
  const double a0 = angles.start, sweep = angles.sweep;
  if (pen_.style == PenStyle::kNull) return true;
  if (image_) {
    RasterEllipse(Target(), left, top, right, bottom, false, true, penRgb_, brushRgb_, true, a0,
                  sweep);
    return true;
  }
  if (std::abs(static_cast<long long>(right) - left) > kFarAway ||
      std::abs(static_cast<long long>(bottom) - top) > kFarAway)
    return true;
  QPainter& painter = Painter();
  QPen pen(ToQColor(pen_.colour));
  pen.setCosmetic(true);
  pen.setWidth(pen_.width);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const int start16 = static_cast<int>(std::lround(a0 * 180 / std::numbers::pi * 16));
  const int span16 = static_cast<int>(std::lround(sweep * 180 / std::numbers::pi * 16));
  painter.drawArc(QRect(std::min(left, right), std::min(top, bottom),
                        std::abs(right - left) - 1, std::abs(bottom - top) - 1),
                  start16, span16);
  return true;
}

bool QtCanvas::FloodFill(int x, int y, Colour boundary) {
  if (!image_ || brush_.hollow) return false;
  const std::uint32_t stop = Rgb(boundary) & 0x00FFFFFFu;
  return RasterFloodFill(
      Target(), x, y, brushRgb_, [stop](std::uint32_t p) { return (p & 0x00FFFFFFu) == stop; },
      fillScratch_);
}

void QtCanvas::SetPixel(int x, int y, Colour colour) {
  if (image_) {
    Target().Plot(x, y, Rgb(colour));
    return;
  }
  if (x < clipLeft_ || x >= clipRight_ || y < clipTop_ || y >= clipBottom_) return;
  QPainter& painter = Painter();
  painter.setPen(QPen(ToQColor(colour), 0));
  painter.drawPoint(x, y);
}

void QtCanvas::FillRect(int left, int top, int right, int bottom, Colour colour) {
  left = std::max(left, clipLeft_);
  top = std::max(top, clipTop_);
  right = std::min(right, clipRight_);
  bottom = std::min(bottom, clipBottom_);
  if (right <= left || bottom <= top) return;
  if (image_) {
    RasterFillRect(Target(), left, top, right, bottom, Rgb(colour));
    return;
  }
  Painter().fillRect(QRect(left, top, right - left, bottom - top), ToQColor(colour));
}

void QtCanvas::SetTextColour(Colour colour) { textColour_ = colour; }

void QtCanvas::SetTextAlign(unsigned align) { align_ = align; }

void QtCanvas::TextOut(int x, int y, std::string_view text) {
  if (text.empty()) return;
  if (x < -kFarAway || x > kFarAway || y < -kFarAway || y > kFarAway) return;
  const QString s = TextToQString(text);
  const QFontMetrics fm(font_);
  const int width = fm.horizontalAdvance(s);
  int left = x;
  switch (align_ & kTaHorizontalMask) {
    case kTaRight: left = x - width; break;
    case kTaCenter: left = x - width / 2; break;
    default: break;
  }
  int baseline = y + fm.ascent();
  switch (align_ & kTaVerticalMask) {
    case kTaBottom: baseline = y - fm.descent(); break;
    case kTaBaseline: baseline = y; break;
    default: break;
  }
  // Skip texts whose cell lies wholly outside the clip.
  if (left + width < clipLeft_ || left > clipRight_ || baseline + fm.descent() < clipTop_ ||
      baseline - fm.ascent() > clipBottom_)
    return;
  QPainter& painter = Painter();
  painter.setPen(ToQColor(textColour_));
  painter.drawText(QPoint(left, baseline), s);
}

int QtCanvas::TextHeight() { return QFontMetrics(font_).height(); }

int QtCanvas::TextWidth(std::string_view text) {
  return QFontMetrics(font_).horizontalAdvance(TextToQString(text));
}

void QtCanvas::SetClipRect(int left, int top, int right, int bottom) {
  clipLeft_ = std::clamp(left, 0, width_);
  clipTop_ = std::clamp(top, 0, height_);
  clipRight_ = std::clamp(right, clipLeft_, width_);
  clipBottom_ = std::clamp(bottom, clipTop_, height_);
  if (painter_)
    painter_->setClipRect(QRect(clipLeft_, clipTop_, clipRight_ - clipLeft_,
                                clipBottom_ - clipTop_));
}

void QtCanvas::ClearClip() {
  smoothPainter_.reset(); SetClipRect(0, 0, width_, height_); }

SmoothCanvas* QtCanvas::Smooth() {
  if (image_ == nullptr) {
    // Another device (the printer): a smooth painter on the same painter,
    // one logical pixel being a 96th of an inch.
    if (device_ == nullptr) return nullptr;
    smoothPainter_.reset();
    smoothPainter_ = std::make_unique<QtSmoothPainter>(Painter(), device_->logicalDpiY() / 96.0);
    return smoothPainter_.get();
  }
  if (rows_.empty()) return nullptr;
  Flush();
  if (!smooth_) {
    const int stride = static_cast<int>(image_->bytesPerLine() / 4);
    smooth_ = std::make_unique<SmoothRaster>(rows_[0], width_, height_, stride, image_->devicePixelRatio());
  }
  return smooth_.get();
}

}  // namespace cv
