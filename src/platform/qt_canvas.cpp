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

QtCanvas::QtCanvas(QImage& image) : image_(&image), device_(&image) {
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
      image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_RGB32);
  width_ = image.width();
  height_ = image.height();
  rows_.resize(static_cast<std::size_t>(std::max(height_, 0)));
  for (int y = 0; y < height_; ++y) rows_[y] = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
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
  if (painter_) painter_->end();
  painter_.reset();
}

QFont QtCanvas::DefaultChartFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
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
      RasterLine(curX_, curY_, x, y);
    else
      PainterLine(curX_, curY_, x, y);
  }
  curX_ = x;
  curY_ = y;
}

void QtCanvas::PlotPen(int x, int y, std::uint32_t rgb) {
  if (pen_.width <= 1) {
    Plot(x, y, rgb);
    return;
  }
  const int lo = -(pen_.width - 1) / 2;
  for (int dy = lo; dy < lo + pen_.width; ++dy)
    for (int dx = lo; dx < lo + pen_.width; ++dx) Plot(x + dx, y + dy, rgb);
}

// Bresenham's line from (x0, y0) towards (x1, y1), the end point left out.
// Pixel i of the line is computed directly, so only the steps that can fall
// inside the clip rectangle are visited, however long the line is.
void QtCanvas::RasterLine(int x0, int y0, int x1, int y1) {
  const long long dx = static_cast<long long>(x1) - x0;
  const long long dy = static_cast<long long>(y1) - y0;
  const long long adx = std::llabs(dx), ady = std::llabs(dy);
  const long long n = std::max(adx, ady);
  if (n == 0) return;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const bool xMajor = adx >= ady;
  const long long major0 = xMajor ? x0 : y0;
  const long long minor0 = xMajor ? y0 : x0;
  const int smaj = xMajor ? sx : sy, smin = xMajor ? sy : sx;
  const long long amaj = xMajor ? adx : ady, amin = xMajor ? ady : adx;
  const long long margin = pen_.width;
  const long long majLo = (xMajor ? clipLeft_ : clipTop_) - margin;
  const long long majHi = (xMajor ? clipRight_ : clipBottom_) + margin;
  const long long minLo = (xMajor ? clipTop_ : clipLeft_) - margin;
  const long long minHi = (xMajor ? clipBottom_ : clipRight_) + margin;
  // Range of i whose major coordinate is inside.
  long long iLo = 0, iHi = n - 1;
  if (smaj > 0) {
    iLo = std::max(iLo, majLo - major0);
    iHi = std::min(iHi, majHi - major0);
  } else {
    iLo = std::max(iLo, major0 - majHi);
    iHi = std::min(iHi, major0 - majLo);
  }
  if (iLo > iHi) return;
  // Range of i whose minor coordinate can be inside (a generous estimate).
  if (amin > 0) {
    const double slope = static_cast<double>(amaj) / static_cast<double>(amin);
    double a, b;
    if (smin > 0) {
      a = (static_cast<double>(minLo - minor0) - 1) * slope;
      b = (static_cast<double>(minHi - minor0) + 1) * slope;
    } else {
      a = (static_cast<double>(minor0 - minHi) - 1) * slope;
      b = (static_cast<double>(minor0 - minLo) + 1) * slope;
    }
    iLo = std::max(iLo, static_cast<long long>(std::floor(std::max(a, -1.0e15))) - 1);
    iHi = std::min(iHi, static_cast<long long>(std::ceil(std::min(b, 1.0e15))) + 1);
    iLo = std::max(iLo, 0LL);
    iHi = std::min(iHi, n - 1);
  } else if (minor0 < minLo || minor0 > minHi) {
    return;
  }
  for (long long i = iLo; i <= iHi; ++i) {
    if (pen_.style == PenStyle::kDot && ((dotPhase_ + i) & 1)) continue;
    const long long maj = major0 + smaj * i;
    const long long minr =
        minor0 + smin * static_cast<long long>((static_cast<__int128>(2) * i * amin + amaj) /
                                               (static_cast<__int128>(2) * amaj));
    const long long px = xMajor ? maj : minr, py = xMajor ? minr : maj;
    PlotPen(static_cast<int>(px), static_cast<int>(py), penRgb_);
  }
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

QtCanvas::Span QtCanvas::EllipseRow(double cx, double cy, double ax, double ay, long long row) {
  Span s;
  const double dy = static_cast<double>(row) + 0.5 - cy;
  if (ay <= 0 || ax <= 0) return s;
  const double t = 1.0 - (dy / ay) * (dy / ay);
  if (t < 0) return s;
  const double half = ax * std::sqrt(t);
  const double first = std::ceil(cx - half - 0.5), last = std::floor(cx + half - 0.5);
  if (last < first) return s;
  s.first = ClampToInt(first);
  s.last = ClampToInt(last);
  return s;
}

// The pixels of an ellipse are those whose centres lie inside the ellipse
// inscribed in the box; its outline is each such pixel with a 4-neighbour
// outside, so the outline is closed for a 4-way flood fill.
void QtCanvas::RasterEllipse(int left, int top, int right, int bottom, bool fill, bool outline,
                             bool arcOnly, double startAngle, double sweep) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (right <= left || bottom <= top) return;
  if (right <= clipLeft_ || left >= clipRight_ || bottom <= clipTop_ || top >= clipBottom_) return;
  const double cx = (static_cast<double>(left) + right) / 2, cy = (static_cast<double>(top) + bottom) / 2;
  const double ax = (static_cast<double>(right) - left) / 2, ay = (static_cast<double>(bottom) - top) / 2;
  const int rowFrom = std::max(top, clipTop_), rowTo = std::min(bottom - 1, clipBottom_ - 1);
  for (int j = rowFrom; j <= rowTo; ++j) {
    const Span s = EllipseRow(cx, cy, ax, ay, j);
    if (s.last < s.first) continue;
    const Span above = EllipseRow(cx, cy, ax, ay, static_cast<long long>(j) - 1);
    const Span below = EllipseRow(cx, cy, ax, ay, static_cast<long long>(j) + 1);
    Span inner;
    if (above.last >= above.first && below.last >= below.first) {
      inner.first = std::max({s.first + 1, above.first, below.first});
      inner.last = std::min({s.last - 1, above.last, below.last});
    }
    auto plotRun = [&](int from, int to, bool isOutline) {
      from = std::max(from, clipLeft_);
      to = std::min(to, clipRight_ - 1);
      for (int i = from; i <= to; ++i) {
        if (isOutline) {
          if (arcOnly) {
            const double a = std::atan2(cy - (j + 0.5), (i + 0.5) - cx);
            double d = std::fmod(a - startAngle + 4 * std::numbers::pi, 2 * std::numbers::pi);
            if (d > sweep + 1e-9) continue;
          }
          if (outline) rows_[j][i] = penRgb_;
          else if (fill) rows_[j][i] = brushRgb_;
        } else if (fill) {
          rows_[j][i] = brushRgb_;
        }
      }
    };
    if (inner.last < inner.first) {
      plotRun(s.first, s.last, true);
    } else {
      plotRun(s.first, inner.first - 1, true);
      if (!arcOnly) plotRun(inner.first, inner.last, false);
      plotRun(inner.last + 1, s.last, true);
    }
  }
}

void QtCanvas::Ellipse(int left, int top, int right, int bottom) {
  const bool fill = !brush_.hollow;
  const bool outline = pen_.style != PenStyle::kNull;
  if (image_) {
    RasterEllipse(left, top, right, bottom, fill, outline, false, 0, 0);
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
  const double cx = (static_cast<double>(left) + right) / 2, cy = (static_cast<double>(top) + bottom) / 2;
  // The start and end points are taken at their pixel centres, like the
  // pixels of the outline, so a point straight above the centre pixel gives a
  // vertical ray.
  const double a0 = std::atan2(cy - (yStart + 0.5), (xStart + 0.5) - cx);
  const double a1 = std::atan2(cy - (yEnd + 0.5), (xEnd + 0.5) - cx);
  double sweep = std::fmod(a1 - a0 + 4 * std::numbers::pi, 2 * std::numbers::pi);
  if (sweep < 1e-12) sweep = 2 * std::numbers::pi;
  if (pen_.style == PenStyle::kNull) return true;
  if (image_) {
    RasterEllipse(left, top, right, bottom, false, true, true, a0, sweep);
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
  if (x < clipLeft_ || x >= clipRight_ || y < clipTop_ || y >= clipBottom_) return false;
  const std::uint32_t stop = Rgb(boundary) & 0x00FFFFFFu;
  auto isBoundary = [&](int px, int py) { return (rows_[py][px] & 0x00FFFFFFu) == stop; };
  if (isBoundary(x, y)) return false;
  const int w = clipRight_ - clipLeft_, h = clipBottom_ - clipTop_;
  fillSeen_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  fillStack_.clear();
  auto seen = [&](int px, int py) -> std::uint8_t& {
    return fillSeen_[static_cast<std::size_t>(py - clipTop_) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(px - clipLeft_)];
  };
  fillStack_.push_back(x);
  fillStack_.push_back(y);
  while (!fillStack_.empty()) {
    const int py = fillStack_.back();
    fillStack_.pop_back();
    int px = fillStack_.back();
    fillStack_.pop_back();
    if (seen(px, py) || isBoundary(px, py)) continue;
    // Extend left and right along the row.
    int l = px, r = px;
    while (l - 1 >= clipLeft_ && !seen(l - 1, py) && !isBoundary(l - 1, py)) --l;
    while (r + 1 < clipRight_ && !seen(r + 1, py) && !isBoundary(r + 1, py)) ++r;
    for (int i = l; i <= r; ++i) {
      seen(i, py) = 1;
      rows_[py][i] = brushRgb_;
    }
    for (int ny : {py - 1, py + 1}) {
      if (ny < clipTop_ || ny >= clipBottom_) continue;
      bool inRun = false;
      for (int i = l; i <= r; ++i) {
        const bool open = !seen(i, ny) && !isBoundary(i, ny);
        if (open && !inRun) {
          fillStack_.push_back(i);
          fillStack_.push_back(ny);
        }
        inRun = open;
      }
    }
  }
  return true;
}

void QtCanvas::SetPixel(int x, int y, Colour colour) {
  if (image_) {
    Plot(x, y, Rgb(colour));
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
    const std::uint32_t rgb = Rgb(colour);
    for (int y = top; y < bottom; ++y) std::fill(rows_[y] + left, rows_[y] + right, rgb);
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

void QtCanvas::ClearClip() { SetClipRect(0, 0, width_, height_); }

}  // namespace cv
