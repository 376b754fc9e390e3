// The window on a screen of twice the density (the test program runs once
// more with QT_SCALE_FACTOR=2; on a normal screen these tests are skipped):
// the chart image has the device's pixels, thin lines are one device pixel
// instead of doubled blocks, and every mouse gesture still lands on the sky
// that is drawn under the mouse.
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "app_qt/window_program.h"
#include "chart/drawn_objects.h"

namespace cv {
namespace {

using wintest::Program;

bool DenseScreen(const Program& p) { return p.window->Client()->devicePixelRatioF() >= 2; }

#define REQUIRE_DENSE_SCREEN(p) \
  if (!DenseScreen(p)) GTEST_SKIP() << "needs a screen of twice the density (QT_SCALE_FACTOR=2)"

bool Lit(const QImage& im, int x, int y) {
  return x >= 0 && y >= 0 && x < im.width() && y < im.height() && (im.pixel(x, y) & 0xFFFFFF) != 0;
}

// Brighter than any sky background of either look.
bool Bright(const QImage& im, int x, int y) {
  if (x < 0 || y < 0 || x >= im.width() || y >= im.height()) return false;
  const QRgb c = im.pixel(x, y);
  return std::max({qRed(c), qGreen(c), qBlue(c)}) > 80;
}

// The middle of the lit pixels within `radius` device pixels of a logical
// point, in logical pixels; nullopt when nothing is lit there.
std::optional<QPointF> StarNear(const QImage& im, QPointF logical, int radius = 10) {
  const double r = im.devicePixelRatio();
  const int cx = static_cast<int>(std::lround(logical.x() * r)), cy = static_cast<int>(std::lround(logical.y() * r));
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x)
      if (Bright(im, x, y)) {
        sx += x + 0.5;
        sy += y + 0.5;
        ++n;
      }
  if (n == 0) return std::nullopt;
  return QPointF(sx / n / r, sy / n / r);
}

QPoint Rounded(QPointF p) { return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))); }

// The table entry of a fixture bright star, or -1.
int EntryOf(const Program& p, const char* name) {
  const DrawnObjectTable& t = p.window->Chart().table;
  for (int i = 0; i < t.count; ++i)
    if ((t.entries[i].kind & 0xFF00) == kDrawnBrightStar && t.entries[i].index == fixture::StarIndex(name)) return i;
  return -1;
}

void StarsOnly(Program& p) {
  p.S().showStars = 1;
  p.S().showDeepSky = p.S().showSolarSystem = p.S().showGrid = p.S().showLines = p.S().showLabels = 0;
  p.S().centreRa = static_cast<std::uint16_t>(std::lround(5.5 * 2730));
  p.S().centreDec = 0;
  p.S().fieldSize = 40;
  p.window->RedrawChart();
}

TEST(HiDpiWindow, ChartIsDrawnAtDevicePixelsAndTheMouseFindsWhatIsDrawn) {
  Program p;
  REQUIRE_DENSE_SCREEN(p);
  StarsOnly(p);
  const QImage& im = p.window->ChartImage();
  const QSize client = p.window->Client()->size();
  EXPECT_EQ(im.devicePixelRatio(), 2.0);
  EXPECT_EQ(im.size(), (client + QSize(1, 1)) * 2);

  // Betelgeuse is drawn where the drawn-object table puts it, at twice its
  // logical position in the image.
  const int entry = EntryOf(p, "Betelgeuse");
  ASSERT_GE(entry, 0);
  const DrawnObject e = p.window->Chart().table.entries[entry];
  const auto betelgeuse = StarNear(im, QPointF(e.x, e.y));
  ASSERT_TRUE(betelgeuse);
  EXPECT_NEAR(betelgeuse->x(), e.x + 0.5, 1.0);
  EXPECT_NEAR(betelgeuse->y(), e.y + 0.5, 1.0);

  // A click where it is drawn identifies it.
  QWidget* c = p.window->Client();
  QTest::mouseClick(c, Qt::LeftButton, {}, Rounded(*betelgeuse));
  ASSERT_FALSE(p.window->IdentifyList().empty());
  EXPECT_EQ(p.window->Chart().table.entries[p.window->IdentifyList().front()].index, fixture::StarIndex("Betelgeuse"));
  p.window->CloseIdentifyWindow();

  // The separation tool between the two stars as drawn reads their true
  // separation (from the catalogue places by the cosine rule; precession
  // to the chart's date turns the sky without changing it): 18.6 degrees.
  const int rigelEntry = EntryOf(p, "Rigel");
  ASSERT_GE(rigelEntry, 0);
  const DrawnObject re = p.window->Chart().table.entries[rigelEntry];
  const auto rigel = StarNear(im, QPointF(re.x, re.y));
  ASSERT_TRUE(rigel);
  const fixture::NamedStar& b = fixture::Stars()[fixture::StarIndex("Betelgeuse")];
  const fixture::NamedStar& r = fixture::Stars()[fixture::StarIndex("Rigel")];
  const double k = std::numbers::pi / 180;
  const double a1 = b.ra / 2730.0 * 15 * k, d1 = b.dec / 364.0 * k, a2 = r.ra / 2730.0 * 15 * k, d2 = r.dec / 364.0 * k;
  const double truth = std::acos(std::sin(d1) * std::sin(d2) + std::cos(d1) * std::cos(d2) * std::cos(a1 - a2)) / k;
  QTest::mousePress(c, Qt::RightButton, {}, Rounded(*betelgeuse));
  QTest::mouseMove(c, Rounded(*rigel));
  QTest::mouseRelease(c, Qt::RightButton, {}, Rounded(*rigel));
  ASSERT_EQ(p.sink.shown.size(), 1u);
  const std::string& text = p.sink.shown[0].text;
  const auto open = text.find("\r\n (");
  ASSERT_NE(open, std::string::npos) << text;
  // One logical pixel is 40 / 650 degrees here. The chart's own reading
  // between these two stars is 18.48 degrees on a normal screen too (its
  // inverse projection, two pixels short over 330); a mouse read in the
  // wrong pixels would give half or twice the distance.
  EXPECT_NEAR(std::stod(text.substr(open + 4)), truth, 0.2) << text;
  EXPECT_NEAR(truth, 18.6, 0.05);

  // The wheel zooms about the point under the mouse: Betelgeuse stays there.
  const QPoint at = Rounded(*betelgeuse);
  QWheelEvent wheel(QPointF(at), QPointF(c->mapToGlobal(at)), QPoint(), QPoint(0, 240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(c, &wheel);
  EXPECT_NEAR(p.S().fieldSize, 40 / 1.5625, 1e-9);
  const auto zoomed = StarNear(p.window->ChartImage(), at);
  ASSERT_TRUE(zoomed) << "Betelgeuse left the mouse";
  EXPECT_NEAR(zoomed->x(), at.x() + 0.5, 1.5);
  EXPECT_NEAR(zoomed->y(), at.y() + 0.5, 1.5);

  // A middle-button drag carries it along by the drag.
  const QPoint delta(-150, 60);
  QTest::mousePress(c, Qt::MiddleButton, {}, at);
  QTest::mouseMove(c, at + delta / 2);
  QTest::mouseMove(c, at + delta);
  QTest::mouseRelease(c, Qt::MiddleButton, {}, at + delta);
  const auto panned = StarNear(p.window->ChartImage(), *zoomed + QPointF(delta));
  ASSERT_TRUE(panned) << "Betelgeuse did not follow the drag";
  EXPECT_NEAR(panned->x(), zoomed->x() + delta.x(), 1.5);
  EXPECT_NEAR(panned->y(), zoomed->y() + delta.y(), 1.5);

  // A zoom rectangle drawn around it brings it to the chart's centre.
  const QPoint star = Rounded(*panned);
  const double field = p.S().fieldSize;
  const PixelRect rect = p.window->ChartRect();
  QTest::mousePress(c, Qt::LeftButton, {}, star - QPoint(60, 60));
  QTest::mouseMove(c, star);
  QTest::mouseRelease(c, Qt::LeftButton, {}, star + QPoint(60, 60));
  EXPECT_NEAR(p.S().fieldSize, field * 120 / (rect.bottom - rect.top), 1e-9);
  // Within a logical pixel of the centre before the zoom, that pixel
  // magnified by the zoom (chart height / 120).
  const double magnified = (rect.bottom - rect.top) / 120.0;
  const QPointF centre((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0);
  const auto centred = StarNear(p.window->ChartImage(), centre, 24);
  ASSERT_TRUE(centred) << "Betelgeuse is not at the centre";
  EXPECT_NEAR(centred->x(), centre.x(), magnified);
  EXPECT_NEAR(centred->y(), centre.y(), magnified);
}

TEST(HiDpiWindow, ThinLinesAreOneDevicePixelNotDoubledBlocks) {
  Program p;
  REQUIRE_DENSE_SCREEN(p);
  // The constellation figures alone: one-pixel lines.
  p.S().showLines = 1;
  p.S().showStars = p.S().showDeepSky = p.S().showSolarSystem = p.S().showGrid = p.S().showLabels = 0;
  p.window->RedrawChart();
  const QImage& im = p.window->ChartImage();
  ASSERT_EQ(im.devicePixelRatio(), 2.0) << "the chart is drawn at logical pixels and enlarged";
  const PixelRect r = p.window->ChartRect();
  int lit = 0, inBlocks = 0;
  for (int y = r.top * 2; y < r.bottom * 2; ++y)
    for (int x = r.left * 2; x < r.right * 2; ++x) {
      if (!Lit(im, x, y)) continue;
      ++lit;
      // Lit as part of some fully lit 2 x 2 block: all of a doubled line is.
      bool block = false;
      for (int dy = -1; dy <= 0 && !block; ++dy)
        for (int dx = -1; dx <= 0 && !block; ++dx)
          block = Lit(im, x + dx, y + dy) && Lit(im, x + dx + 1, y + dy) && Lit(im, x + dx, y + dy + 1) &&
                  Lit(im, x + dx + 1, y + dy + 1);
      inBlocks += block;
    }
  ASSERT_GT(lit, 300);
  // Only where two lines meet at a star can a few pixels form a block.
  EXPECT_LT(inBlocks, lit / 20) << inBlocks << " of " << lit << " line pixels in 2 x 2 blocks";
}

TEST(HiDpiWindow, ModernLookIsDrawnAtDevicePixelsToo) {
  Program p;
  REQUIRE_DENSE_SCREEN(p);
  p.settings->look = ChartLook::kModern;
  StarsOnly(p);
  const QImage& im = p.window->ChartImage();
  EXPECT_EQ(im.size(), (p.window->Client()->size() + QSize(1, 1)) * 2);
  const int entry = EntryOf(p, "Betelgeuse");
  ASSERT_GE(entry, 0);
  const DrawnObject e = p.window->Chart().table.entries[entry];
  const auto drawn = StarNear(im, QPointF(e.x, e.y), 12);
  ASSERT_TRUE(drawn);
  EXPECT_NEAR(drawn->x(), e.x + 0.5, 1.5);
  EXPECT_NEAR(drawn->y(), e.y + 0.5, 1.5);
  QTest::mouseClick(p.window->Client(), Qt::LeftButton, {}, Rounded(*drawn));
  ASSERT_FALSE(p.window->IdentifyList().empty());
  EXPECT_EQ(p.window->Chart().table.entries[p.window->IdentifyList().front()].index, fixture::StarIndex("Betelgeuse"));
  p.window->CloseIdentifyWindow();
}

}  // namespace
}  // namespace cv
