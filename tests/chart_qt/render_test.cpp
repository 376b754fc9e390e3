// Whole drawings through the paint sequence into an image, on the small
// fixture sky: known stars at their pixels, the objects entered, SAO stars in
// a 2-degree field, and random settings that must always draw safely.
#include <gtest/gtest.h>

#include "chart_qt/qt_app.h"

#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <unistd.h>

#include "chart/chart_fixture.h"
#include "chart/layer_bodies.h"
#include "chart/projection.h"
#include "chart/render_chart.h"
#include "platform/qt_canvas.h"
#include "render_tool.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

using qttest::App;

std::filesystem::path FixtureDirPath() {
  return std::filesystem::temp_directory_path() /
         ("caelvista_chart_fixture_" + std::to_string(::getpid()));
}

std::filesystem::path FixtureDir() {
  static const std::filesystem::path dir = [] {
    fixture::WriteFixtureSky(FixtureDirPath());
    return FixtureDirPath();
  }();
  return dir;
}

// Removes the fixture folder when the tests end.
class FixtureCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(FixtureDirPath(), ignored);
  }
};
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new FixtureCleanup);

struct Tsv {
  struct Row {
    int x, y;
    std::string kind;
    int index, zone;
  };
  std::vector<Row> rows;
  explicit Tsv(const std::filesystem::path& p) {
    std::ifstream in(p);
    Row r;
    while (in >> r.x >> r.y >> r.kind >> r.index >> r.zone) rows.push_back(r);
  }
  int Count(const std::string& kind) const {
    int n = 0;
    for (const Row& r : rows) n += r.kind == kind;
    return n;
  }
  const Row* Find(const std::string& kind, int index) const {
    for (const Row& r : rows)
      if (r.kind == kind && r.index == index) return &r;
    return nullptr;
  }
};

int Render(const std::vector<std::string>& extra, const std::filesystem::path& png,
           const std::filesystem::path& tsv) {
  App();
  std::vector<std::string> args = {"--out", png.string(), "--objects", tsv.string(), "--data",
                                   FixtureDir().string(), "--utc", "2024-01-15 03:00"};
  args.insert(args.end(), extra.begin(), extra.end());
  RenderOptions options;
  std::string error;
  if (!ParseRenderArgs(args, options, error)) return -1;
  return RunRender(options, error);
}

TEST(RenderTool, DefaultViewPutsKnownStarsAtTheirPixels) {
  const auto dir = FixtureDir();
  ASSERT_EQ(Render({"--size", "1000x700"}, dir / "default.png", dir / "default.tsv"), 0);
  const Tsv tsv(dir / "default.tsv");
  // The default view is centred on Orion at a 35-degree field.
  Settings s = DefaultSettings();
  const ChartView view = MakeChartView({0, 0, 1000, 700}, s);
  for (const char* name : {"Betelgeuse", "Rigel", "Alnilam", "Aldebaran"}) {
    const int index = fixture::StarIndex(name);
    const Tsv::Row* row = tsv.Find("star", index);
    ASSERT_NE(row, nullptr) << name;
    int x = 0, y = 0;
    ProjectPoint(view, fixture::Stars()[index].ra, fixture::Stars()[index].dec, x, y);
    EXPECT_EQ(row->x, x) << name;
    EXPECT_EQ(row->y, y) << name;
  }
  // East is left: Betelgeuse (5h55) left of Rigel (5h14).
  EXPECT_LT(tsv.Find("star", fixture::StarIndex("Betelgeuse"))->x,
            tsv.Find("star", fixture::StarIndex("Rigel"))->x);
  EXPECT_EQ(tsv.Count("sao"), 0);  // 35 degrees: the limit stays at 6.5
  QImage image(QString::fromStdString((dir / "default.png").string()));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(1000, 700));
  const Tsv::Row* b = tsv.Find("star", fixture::StarIndex("Betelgeuse"));
  EXPECT_EQ(image.pixel(b->x, b->y) & 0xFFFFFF, 0xFFFFFFu);  // a white disc
}

TEST(RenderTool, PleiadesTwoDegreeFieldDrawsSaoStars) {
  const auto dir = FixtureDir();
  Settings s = DefaultSettings();
  s.centreRa = static_cast<std::uint16_t>(fixture::RaH(3, 47, 0));
  s.centreDec = static_cast<std::int16_t>(fixture::DecD(1, 24, 7, 0));
  s.fieldSize = 2.0;
  ASSERT_TRUE(SaveSettings((dir / "pleiades.cfg").string(), s));
  ASSERT_EQ(Render({"--size", "900x700", "--settings", (dir / "pleiades.cfg").string()},
                   dir / "pleiades.png", dir / "pleiades.tsv"),
            0);
  const Tsv tsv(dir / "pleiades.tsv");
  EXPECT_EQ(tsv.Count("star"), 7);      // the seven Pleiades of the fixture
  EXPECT_GE(tsv.Count("sao"), 12);      // the faint stars around them
  for (const Tsv::Row& r : tsv.rows)
    if (r.kind == "sao") {
      EXPECT_EQ(r.zone, 14);
    }
  EXPECT_NE(tsv.Find("deepsky", 0), nullptr);  // M45
  EXPECT_EQ(tsv.Find("deepsky", 6), nullptr);  // category 7 never
  // Alcyone lies near the centre, Atlas east (left) of it.
  const Tsv::Row* alcyone = tsv.Find("star", fixture::StarIndex("Alcyone"));
  const Tsv::Row* atlas = tsv.Find("star", fixture::StarIndex("Atlas"));
  ASSERT_TRUE(alcyone && atlas);
  const ChartView view = MakeChartView({0, 0, 900, 700}, s);
  int x = 0, y = 0;
  ProjectPoint(view, fixture::Stars()[0].ra, fixture::Stars()[0].dec, x, y);
  EXPECT_EQ(alcyone->x, x);
  EXPECT_EQ(alcyone->y, y);
  EXPECT_NEAR(alcyone->x, 450 - 42, 2);  // 29 s of time east of the centre at 350 px/degree
  EXPECT_LT(atlas->x, alcyone->x);
}

TEST(RenderTool, RejectsBadArguments) {
  std::string error;
  const std::vector<std::vector<std::string>> bad = {
      {"--out", "a.png", "--size", "10x"},
      {"--out", "a.png", "--utc", "2024-13-01 00:00"},
      {"--size", "100x100"},  // no --out
      {"--out", "a.png", "--bogus"},
      {"--out", "a.png", "--utc", "2024-01-01 00:00", "--local", "2024-01-01 00:00"},
      {"--out"},
  };
  for (const auto& args : bad) {
    RenderOptions o;
    EXPECT_FALSE(ParseRenderArgs(args, o, error)) << args.back();
  }
  RenderOptions o;
  EXPECT_TRUE(ParseRenderArgs({"--out", "a.png", "--local", "2024-01-02T03:04"}, o, error));
  EXPECT_EQ(o.local->minute, 4);
  App();
  EXPECT_NE(Render({"--data", "/nonexistent/dir"}, FixtureDir() / "x.png", FixtureDir() / "x.tsv"),
            0);
}

TEST(RenderTool, WholeSkyAndPolarViews) {
  const auto dir = FixtureDir();
  Settings s = DefaultSettings();
  s.fieldSize = 180;
  s.labelsWhenZoomedOut = 1;
  s.centreRa = 15015;  // 5.5 h
  s.centreDec = 8000;  // +22 degrees
  ASSERT_TRUE(SaveSettings((dir / "sky.cfg").string(), s));
  ASSERT_EQ(Render({"--size", "800x700", "--settings", (dir / "sky.cfg").string()},
                   dir / "sky.png", dir / "sky.tsv"),
            0);
  const Tsv sky(dir / "sky.tsv");
  EXPECT_EQ(sky.Count("sao"), 0);
  EXPECT_EQ(sky.Count("deepsky"), 0);  // single pixels, not entered
  EXPECT_NE(sky.Find("star", fixture::StarIndex("Polaris")), nullptr);
  EXPECT_NE(sky.Find("star", fixture::StarIndex("Betelgeuse")), nullptr);
  EXPECT_EQ(sky.Find("star", fixture::StarIndex("Vega")), nullptr);    // 18.6 h: far side
  EXPECT_EQ(sky.Find("star", fixture::StarIndex("Markab")), nullptr);  // 23.1 h: beyond the limb
  // A polar view: Polaris straight above the centre, the pole cross drawn.
  s.fieldSize = 40;
  s.centreRa = static_cast<std::uint16_t>(fixture::RaH(2, 31, 0));
  s.centreDec = 30000;
  s.showLines = 1;
  s.pointPoles = 1;
  ASSERT_TRUE(SaveSettings((dir / "polar.cfg").string(), s));
  ASSERT_EQ(Render({"--size", "800x700", "--settings", (dir / "polar.cfg").string()},
                   dir / "polar.png", dir / "polar.tsv"),
            0);
  const Tsv polar(dir / "polar.tsv");
  const Tsv::Row* polaris = polar.Find("star", fixture::StarIndex("Polaris"));
  ASSERT_NE(polaris, nullptr);
  EXPECT_NEAR(polaris->x, 400, 2);
  EXPECT_LT(polaris->y, 350);
  EXPECT_EQ(polar.Find("star", fixture::StarIndex("Rigel")), nullptr);  // south: not on a north chart
  QImage image(QString::fromStdString((dir / "polar.png").string()));
  int px = 0, py = 0;
  ProjectPoint(MakeChartView({0, 0, 800, 700}, s), 0, 32760, px, py);
  EXPECT_NE(image.pixel(px - 5, py) & 0xFFFFFF, 0u);  // the cross arm
  EXPECT_NE(image.pixel(px, py + 5) & 0xFFFFFF, 0u);
}

// The shading of the Moon on real pixels: dark part black, lit part in the
// Moon's colour, nothing outside the disc touched.
TEST(MoonPixels, PhaseShadingStaysInsideTheDisc) {
  App();
  // Probes on the horizontal through the centre (disc radius 20): offset
  // from the centre and whether that pixel is lit.
  struct Probe {
    int dx;
    bool lit;
  };
  struct Case {
    double angle;
    bool flip;
    std::vector<Probe> probes;
  } cases[] = {
      {45, false, {{-12, false}, {18, true}}},   // evening crescent: lit towards the west (right)
      {45, true, {{12, false}, {-18, true}}},
      {135, false, {{-18, false}, {-10, true}, {12, true}}},  // gibbous: a dark sliver on the left
      {180, false, {{-18, true}, {18, true}}},   // full
      {315, false, {{12, false}, {-18, true}}},  // old crescent: lit on the left
      {0, false, {{-12, false}, {12, false}}},   // new
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    s.flipHorizontal = c.flip;
    s.colours[kColMoon] = ColourRef{200, 200, 200, 0};
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    QtCanvas canvas(image);
    const ChartView view = MakeChartView({0, 0, 100, 100}, s);
    const ViewBox box = ComputeViewBox(view);
    const MagnitudeLimits limits;
    const ChartColours colours = MakeChartColours(s);
    auto table = std::make_unique<DrawnObjectTable>();
    const LayerContext ctx{canvas, s, view, box, limits, colours, *table, 16};
    DrawMoonDisc(ctx, 50, 50, 20, 20, 40, c.angle);
    auto lit = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) != 0; };
    for (const Probe& p : c.probes)
      EXPECT_EQ(lit(50 + p.dx, 50), p.lit) << c.angle << " flip " << c.flip << " dx " << p.dx;
    EXPECT_FALSE(lit(50 - 24, 50) || lit(50 + 24, 50) || lit(50, 50 - 24) || lit(5, 5));
  }
}

// Random settings records, decoded from random bytes like a damaged settings
// file, must always draw quickly and safely.
TEST(RenderChart, RandomSettingsDrawSafely) {
  App();
  fixture::LoadedSky sky;
  ASSERT_TRUE(sky.Load(FixtureDir().string()));
  const BodyEngine engine = sky.Engine();
  const ChartCatalogues cats = sky.Catalogues();
  std::mt19937 rng(20240115);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 60; ++round) {
    SettingsImage image{};
    for (auto& b : image) b = static_cast<std::uint8_t>(byte(rng));
    Settings s = DecodeSettings(image);
    // Every few rounds keep a sane time so that the bodies are computed too.
    if (round % 3 == 0) {
      s.timeYear = 2024;
      s.timeMonth = 3;
      s.timeDay = 1;
      s.timeHour = 12;
      s.timeMinute = 0;
      s.showSolarSystem = 1;
    }
    s.manualTime = 1;
    QImage picture(220, 170, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QtCanvas canvas(picture);
    auto state = std::make_unique<ChartState>();
    state->trails.stepPending = true;
    UpdateTimeContext(s, *state, DateTime{}, &engine);
    canvas.SetClipRect(0, 0, 220, 170);
    const RenderResult r = RenderChart(canvas, PixelRect{0, 0, 220, 170},
                                       static_cast<DrawingMode>(round % 4), s, *state, cats,
                                       &engine);
    EXPECT_GE(r.settled.fieldSize, 2.0);
    EXPECT_LE(r.settled.fieldSize, 180.0);
    EXPECT_LE(state->table.count, kDrawnObjectCapacity);
  }
}

}  // namespace
}  // namespace cv
