#include "platform/qt_smooth_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace cv {
namespace {

QColor ToQt(Colour c, double alpha) {
  return QColor(c.red, c.green, c.blue, static_cast<int>(std::clamp(alpha, 0.0, 1.0) * 255 + 0.5));
}

double Finite(double v) { return std::isfinite(v) ? std::clamp(v, -1.0e6, 1.0e6) : 0.0; }

QFont FontOf(double pixelSize) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 2000));
  return f;
}

}  // namespace

QtSmoothPainter::QtSmoothPainter(QPainter& painter, double ratio)
    : p_(painter), hints_(painter.renderHints()), ratio_(std::isfinite(ratio) && ratio > 0.01 ? ratio : 1.0) {
  p_.setRenderHint(QPainter::Antialiasing, true);
  p_.setRenderHint(QPainter::TextAntialiasing, true);
  clip_ = {0, 0, Width(), Height()};
}

QtSmoothPainter::~QtSmoothPainter() {
  p_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing, false);
  p_.setRenderHints(hints_, true);
}

double QtSmoothPainter::Width() const { return p_.device() ? p_.device()->width() / ratio_ : 0; }
double QtSmoothPainter::Height() const { return p_.device() ? p_.device()->height() / ratio_ : 0; }

void QtSmoothPainter::SetClip(const RectF& c) {
  clip_ = c;
  p_.setClipRect(QRectF(Finite(c.x) * ratio_, Finite(c.y) * ratio_, Finite(c.w) * ratio_, Finite(c.h) * ratio_));
}

void QtSmoothPainter::Fill(Colour colour) {
  p_.fillRect(QRectF(clip_.x * ratio_, clip_.y * ratio_, clip_.w * ratio_, clip_.h * ratio_), ToQt(colour, 1));
}

void QtSmoothPainter::FillDisc(double x, double y, double r, Colour colour, double alpha) {
  if (!std::isfinite(x) || !std::isfinite(y) || !(r > 0) || alpha <= 0) return;
  if (r < 0.5) {
    alpha *= r * r / 0.25;
    r = 0.5;
  }
  p_.setPen(Qt::NoPen);
  p_.setBrush(ToQt(colour, alpha));
  p_.drawEllipse(QPointF(Finite(x) * ratio_, Finite(y) * ratio_), Finite(r) * ratio_, Finite(r) * ratio_);
}

void QtSmoothPainter::FillPolygon(std::span<const PointF> points, Colour colour, double alpha) {
  if (points.size() < 3 || alpha <= 0) return;
  QPolygonF poly;
  poly.reserve(static_cast<int>(points.size()));
  for (const PointF& q : points) poly << QPointF(Finite(q.x) * ratio_, Finite(q.y) * ratio_);
  p_.setPen(Qt::NoPen);
  p_.setBrush(ToQt(colour, alpha));
  p_.drawPolygon(poly, Qt::WindingFill);
}

void QtSmoothPainter::FillPolygons(std::span<const std::vector<PointF>> rings, Colour colour, double alpha) {
  if (alpha <= 0) return;
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (const std::vector<PointF>& ring : rings) {
    if (ring.size() < 3) continue;
    QPolygonF poly;
    for (const PointF& q : ring) poly << QPointF(Finite(q.x) * ratio_, Finite(q.y) * ratio_);
    path.addPolygon(poly);
    path.closeSubpath();
  }
  p_.setPen(Qt::NoPen);
  p_.setBrush(ToQt(colour, alpha));
  p_.drawPath(path);
}

void QtSmoothPainter::StrokeLine(PointF a, PointF b, double width, Colour colour, double alpha) {
  if (!(width > 0) || alpha <= 0) return;
  QPen pen(ToQt(colour, alpha));
  pen.setWidthF(Finite(width) * ratio_);
  pen.setCapStyle(Qt::FlatCap);
  p_.setPen(pen);
  p_.setBrush(Qt::NoBrush);
  p_.drawLine(QPointF(Finite(a.x) * ratio_, Finite(a.y) * ratio_), QPointF(Finite(b.x) * ratio_, Finite(b.y) * ratio_));
}

void QtSmoothPainter::Text(double x, double y, std::string_view latin1, double pixelSize, Colour colour,
                           double alpha) {
  if (!std::isfinite(x) || !std::isfinite(y) || alpha <= 0) return;
  const QFont font = FontOf(pixelSize * ratio_);
  p_.setFont(font);
  p_.setPen(ToQt(colour, alpha));
  const QFontMetricsF fm(font, p_.device());
  p_.drawText(QPointF(Finite(x) * ratio_, Finite(y) * ratio_ + fm.ascent()),
              QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())));
}

double QtSmoothPainter::TextWidth(std::string_view latin1, double pixelSize) {
  const QFontMetricsF fm(FontOf(pixelSize * ratio_), p_.device());
  return fm.horizontalAdvance(QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()))) / ratio_;
}

double QtSmoothPainter::TextHeight(double pixelSize) {
  const QFontMetricsF fm(FontOf(pixelSize * ratio_), p_.device());
  return fm.height() / ratio_;
}

}  // namespace cv
