// The export's palette canvas against the Qt canvas the window draws with:
// the same shapes pixel for pixel on whole charts, the same text metrics,
// texts of the same face and size, and PNG files that Qt's own reader decodes
// to the pixels drawn, in every colour scheme.
//
// With CAELVISTA_KEEP_IMAGES set, the text comparison leaves both renderings
// of a chart side by side in the temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "canvas/palette_canvas.h"
#include "canvas/png_writer.h"
#include "chart/chart_fixture.h"
#include "chart/render_chart.h"
#include "chart_qt/qt_app.h"
#include "common/atomic_file.h"
#include "platform/qt_canvas.h"
#include "render_tool.h"
#include "settings/settings_file.h"

// Fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cv {
namespace {

namespace fs = std::filesystem;

// Writes the fixture sky only on the first call, into a folder named by the process id; the static
// initialiser makes later calls return the same path without writing again.
fs::path FixtureDir() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("caelvista_export_qt_" + std::to_string(::getpid()));
    fixture::WriteFixtureSky(d);
    return d;
  }();
  return dir;
}

// Rebuilds the folder name from the process id rather than calling FixtureDir, so tearing down
// never creates the fixture just to delete it.
class FixtureCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(fs::temp_directory_path() / ("caelvista_export_qt_" + std::to_string(::getpid())),
                   ignored);
  }
};
// The namespace-scope initialiser registers the environment before any test runs, and gtest takes
// ownership of the object.
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new FixtureCleanup);

// Passes every drawing on except texts, and measures texts with fixed
// metrics, so the layout does not depend on the font.
class ShapesOnly final : public Canvas {
 public:
  // Keeps only a reference, so the wrapped canvas must outlive this one.
  explicit ShapesOnly(Canvas& c) : c_(c) {}
  void SelectPen(const Pen& p) override { c_.SelectPen(p); }
  void SelectBrush(const Brush& b) override { c_.SelectBrush(b); }
  void MoveTo(int x, int y) override { c_.MoveTo(x, y); }
  void LineTo(int x, int y) override { c_.LineTo(x, y); }
  void Ellipse(int l, int t, int r, int b) override { c_.Ellipse(l, t, r, b); }
  bool Arc(int l, int t, int r, int b, int x0, int y0, int x1, int y1) override {
    return c_.Arc(l, t, r, b, x0, y0, x1, y1);
  }
  bool FloodFill(int x, int y, Colour c) override { return c_.FloodFill(x, y, c); }
  void SetPixel(int x, int y, Colour c) override { c_.SetPixel(x, y, c); }
  void FillRect(int l, int t, int r, int b, Colour c) override { c_.FillRect(l, t, r, b, c); }
  // Text colour, alignment and drawing are dropped, so the two canvases can differ only in how
  // they rasterise shapes.
  void SetTextColour(Colour) override {}
  void SetTextAlign(unsigned) override {}
  void TextOut(int, int, std::string_view) override {}
  // Fixed metrics lay out both canvases alike: height 15 and 7 pixels per byte, so "M 42" is 28
  // wide.
  int TextHeight() override { return 15; }
  int TextWidth(std::string_view t) override { return 7 * static_cast<int>(t.size()); }
  void SetClipRect(int l, int t, int r, int b) override { c_.SetClipRect(l, t, r, b); }
  void ClearClip() override { c_.ClearClip(); }

 private:
  Canvas& c_;
};

// One chart drawn on a canvas through RenderChart, as the window draws it.
void DrawChart(Canvas& canvas, Settings s, int w, int h) {
  // The sky is loaded once and then shared by every chart drawn in this process.
  static fixture::LoadedSky* sky = [] {
    auto* k = new fixture::LoadedSky;
    EXPECT_TRUE(k->Load(FixtureDir().string()));
    return k;
  }();
  const BodyEngine engine = sky->Engine();
  s.manualTime = 1;
  // A fresh state for each call, so nothing cached from an earlier chart or canvas carries over.
  auto state = std::make_unique<ChartState>();
  // Derived from the canvas being drawn on, so through ShapesOnly it is 15 + 3 = 18 on both
  // canvases.
  state->lineHeight = canvas.TextHeight() + 3;
  BuildChartColours(s, state->colours, nullptr);
  UpdateTimeContext(s, *state, DateTime{}, &engine);
  // The clip covers the whole chart and is cleared afterwards, so a canvas used again starts
  // unclipped.
  canvas.SetClipRect(0, 0, w, h);
  RenderChart(canvas, PixelRect{0, 0, w, h}, DrawingMode::kRedraw, s, *state, sky->Catalogues(),
              &engine);
  canvas.ClearClip();
}

// Settings at a fixed time, with the scheme, field, centre and grid chosen per case; the centre
// codes are cast to the field types Settings stores.
Settings Chart(int scheme, double field, int raCode, int decCode, bool grid) {
  Settings s = DefaultSettings();
  s.timeYear = 2024;
  s.timeMonth = 1;
  s.timeDay = 22;
  s.timeHour = 3;
  s.colourScheme = static_cast<std::uint8_t>(scheme);
  s.fieldSize = field;
  s.centreRa = static_cast<std::uint16_t>(raCode);
  s.centreDec = static_cast<std::int16_t>(decCode);
  s.showGrid = grid;
  return s;
}

// Packs a colour as 0xRRGGBB, the layout that QImage pixels take once masked with 0xFFFFFF. For
// example, red 255, green 128, blue 0 gives 0xFF8000.
std::uint32_t Packed(Colour c) {
  return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

// Built during static initialisation, before main, since Chart and the fixture helpers run in its
// initialiser.
const struct ChartCase {
  const char* name;
  Settings settings;
} kCharts[] = {
    {"colours, Orion", Chart(0, 35, 15015, 1820, false)},
    {"black on white, grid", Chart(1, 60, 15015, 3640, true)},
    {"red, whole sky", Chart(2, 180, 15015, 8000, true)},
    {"white on black, Pleiades 2 degrees", Chart(3, 2, fixture::RaH(3, 47, 0),
                                                 fixture::DecD(1, 24, 7, 0), false)},
    {"polar", Chart(0, 40, fixture::RaH(2, 31, 0), 30000, true)},
};

// Sets alpha to opaque on each pixel so that whole-pixel comparisons with Format_RGB32 images and
// the saved files match.
QImage ToQImage(const PaletteImage& image) {
  QImage q(image.Width(), image.Height(), QImage::Format_RGB32);
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) q.setPixel(x, y, 0xFF000000u | Packed(image.At(x, y)));
  return q;
}

TEST(PaletteCanvas, DrawsTheSameShapesAsTheQtCanvas) {
  qttest::App();
  const int w = 640, h = 480;
  for (const ChartCase& c : kCharts) {
    QImage qimage(w, h, QImage::Format_RGB32);
    // A QImage's pixels are uninitialised after construction, so it is filled before drawing.
    qimage.fill(Qt::black);
    QtCanvas qt(qimage);
    ShapesOnly qtShapes(qt);
    DrawChart(qtShapes, c.settings, w, h);
    PaletteImage image(w, h);
    PaletteCanvas palette(image);
    ShapesOnly paletteShapes(palette);
    DrawChart(paletteShapes, c.settings, w, h);
    int differ = 0, lit = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // `lit` counts pixels unlike the top-left one, which is taken as background; over 100
        // shows the chart drew more than a blank field.
        differ += (qimage.pixel(x, y) & 0xFFFFFF) != Packed(image.At(x, y));
        lit += Packed(image.At(x, y)) != Packed(image.At(0, 0));
      }
    EXPECT_EQ(differ, 0) << c.name;
    EXPECT_GT(lit, 100) << c.name << ": the chart drew something";
  }
}

TEST(PaletteCanvas, TextMetricsMatchTheQtCanvas) {
  qttest::App();
  QImage qimage(10, 10, QImage::Format_RGB32);
  QtCanvas qt(qimage);
  PaletteImage image(10, 10);
  PaletteCanvas palette(image);
  // Width comparisons mean little without the chart font, so the test stops here if it is missing.
  ASSERT_TRUE(ChartFont::Shared().Available()) << "the chart font is installed";
  EXPECT_EQ(palette.TextHeight(), qt.TextHeight());
  for (const char* text : {"Betelgeuse", "Canis Minor", "M 42", "Alnilam", "+20\xB0", "12h",
                           "Aldebaran", "Jupiter", "WAVE", "To", "Procyon", "NGC 2244"})
    EXPECT_EQ(palette.TextWidth(text), qt.TextWidth(text)) << text;
}

TEST(PaletteCanvas, TextsUseTheSameGlyphsAsTheQtCanvas) {
  qttest::App();
  // Each text drawn alone at the same reference point on both canvases. The
  // glyphs are the same one-bit images (the same ink count) in the same
  // rows; a glyph may sit one pixel aside where the window's text shaper
  // rounds a pen position the other way, so the extent may differ by a pixel.
  struct Case {
    const char* text;
    unsigned align;
  } cases[] = {{"Betelgeuse", kTaLeft | kTaTop},   {"Canis Minor", kTaCenter | kTaBaseline},
               {"M 42", kTaRight | kTaBottom},     {"+20\xB0 -10\xB0", kTaLeft | kTaBaseline},
               {"Procyon", kTaCenter | kTaTop}};
  struct Ink {
    // The starting bounds lie outside the 160 by 40 image, so the first Add sets all four.
    int count = 0, left = 1000, top = 1000, right = -1, bottom = -1;
    void Add(int x, int y) {
      ++count;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  };
  for (const Case& c : cases) {
    QImage qimage(160, 40, QImage::Format_RGB32);
    qimage.fill(Qt::black);
    {
      QtCanvas qt(qimage);
      qt.SetTextColour(kWhite);
      qt.SetTextAlign(c.align);
      qt.TextOut(80, 20, c.text);
    }
    PaletteImage image(160, 40);
    PaletteCanvas palette(image);
    palette.SetTextColour(kWhite);
    palette.SetTextAlign(c.align);
    palette.TextOut(80, 20, c.text);
    Ink qt, ours;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 160; ++x) {
        if ((qimage.pixel(x, y) & 0xFFFFFF) != 0) qt.Add(x, y);
        if (Packed(image.At(x, y)) != 0) ours.Add(x, y);
      }
    // More than 20 lit pixels shows the Qt text drew; the ink count and rows must match exactly,
    // while columns may be one pixel apart.
    EXPECT_GT(qt.count, 20) << c.text;
    EXPECT_EQ(ours.count, qt.count) << c.text;
    EXPECT_EQ(ours.top, qt.top) << c.text;
    EXPECT_EQ(ours.bottom, qt.bottom) << c.text;
    EXPECT_NEAR(ours.left, qt.left, 1) << c.text;
    EXPECT_NEAR(ours.right, qt.right, 1) << c.text;
  }
  // Whole charts with their labels, kept for a look when asked.
  if (std::getenv("CAELVISTA_KEEP_IMAGES") != nullptr) {
    // Only the first two charts are kept, drawn with their labels, so the count of differing
    // pixels includes the texts.
    for (int k = 0; k < 2; ++k) {
      QImage qimage(800, 600, QImage::Format_RGB32);
      qimage.fill(Qt::black);
      {
        QtCanvas qt(qimage);
        DrawChart(qt, kCharts[k].settings, 800, 600);
      }
      PaletteImage image(800, 600);
      PaletteCanvas palette(image);
      DrawChart(palette, kCharts[k].settings, 800, 600);
      const QImage ours = ToQImage(image);
      QImage diff(800, 600, QImage::Format_RGB32);
      int differ = 0;
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
          // Both images are RGB32 with opaque alpha, so whole pixels are compared.
          const bool d = qimage.pixel(x, y) != ours.pixel(x, y);
          differ += d;
          diff.setPixel(x, y, d ? 0xFFFFFFFFu : 0xFF000000u);
        }
      // Files are named by case index, so each run overwrites the previous images.
      const std::string stem = (fs::temp_directory_path() / ("caelvista_text_" + std::to_string(k))).string();
      qimage.save(QString::fromStdString(stem + "_qt.png"));
      ours.save(QString::fromStdString(stem + "_palette.png"));
      diff.save(QString::fromStdString(stem + "_diff.png"));
      std::printf("%s: %d pixels differ, images %s_*.png\n", kCharts[k].name, differ, stem.c_str());
    }
  }
}

// Each scheme's image is encoded, written to the fixture folder and then loaded back through Qt's
// own reader.
TEST(PalettePng, QtReadsTheDrawnPixelsInEveryColourScheme) {
  qttest::App();
  const int w = 500, h = 400;
  for (int scheme = 0; scheme <= 3; ++scheme) {
    Settings s = Chart(scheme, 50, 15015, 1820, true);
    PaletteImage image(w, h);
    PaletteCanvas canvas(image);
    DrawChart(canvas, s, w, h);
    const std::string path = (FixtureDir() / ("scheme" + std::to_string(scheme) + ".png")).string();
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, EncodePalettePng(image), &error)) << error;
    const QImage png(QString::fromStdString(path));
    // A null image means Qt could not read the file.
    ASSERT_FALSE(png.isNull()) << scheme;
    ASSERT_EQ(png.size(), QSize(w, h));
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) wrong += (png.pixel(x, y) & 0xFFFFFF) != Packed(image.At(x, y));
    EXPECT_EQ(wrong, 0) << "colour scheme " << scheme;
    // At least two entries: the background and one drawn colour.
    EXPECT_GE(image.Palette().size(), 2u) << scheme;
  }
}

}  // namespace
}  // namespace cv
