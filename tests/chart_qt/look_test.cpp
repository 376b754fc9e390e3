// The two looks through caelvista-render on the fixture sky. The classic
// look is a contract: its images must stay pixel for pixel those recorded in
// classic/ (made before the modern look existed; set
// CAELVISTA_RECORD_CLASSIC=folder to record them again after a deliberate
// change). The modern look writes a 32-bit PNG and lists its labels.
#include <gtest/gtest.h>

#include "chart_qt/qt_app.h"

#include <QImage>
#include <QSet>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include "chart/chart_fixture.h"
#include "render_tool.h"
#include "settings/chart_look.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

std::filesystem::path Dir() {
  static const std::filesystem::path dir = [] {
    const auto d = std::filesystem::temp_directory_path() / ("caelvista_look_" + std::to_string(::getpid()));
    fixture::WriteFixtureSky(d);
    return d;
  }();
  return dir;
}

class Cleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(Dir(), ignored);
  }
};
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new Cleanup);

int Render(const std::vector<std::string>& extra, const std::string& error_out = {}) {
  qttest::App();
  std::vector<std::string> args = {"--data", Dir().string(), "--utc", "2024-01-15 03:00"};
  args.insert(args.end(), extra.begin(), extra.end());
  RenderOptions options;
  std::string error;
  if (!ParseRenderArgs(args, options, error)) return -1;
  return RunRender(options, error);
}

struct View {
  const char* name;
  double raHours, decDegrees, field;
  int scheme;
  bool grid, boundaries, zoomedOutLabels;
};

// Views covering the four projections and the four colour schemes.
constexpr View kViews[] = {
    {"orion", 5.5, 0, 30, 0, true, true, false},
    {"pleiades", 3.78, 24.1, 3, 1, false, false, false},
    {"plough", 11.5, 62, 40, 3, true, true, false},
    {"wide", 6, 10, 120, 2, false, false, true},
};

std::string SettingsFor(const View& v) {
  Settings s = DefaultSettings();
  s.centreRa = static_cast<std::uint16_t>(std::lround(v.raHours * 2730));
  s.centreDec = static_cast<std::int16_t>(std::lround(v.decDegrees * 364));
  s.fieldSize = v.field;
  s.colourScheme = static_cast<std::uint8_t>(v.scheme);
  s.showGrid = v.grid;
  s.lineBoundaries = v.boundaries;
  s.labelsWhenZoomedOut = v.zoomedOutLabels;
  const std::string path = (Dir() / (std::string(v.name) + ".cfg")).string();
  EXPECT_TRUE(SaveSettings(path, s));
  return path;
}

TEST(ClassicLook, ImagesStayPixelForPixelAsRecorded) {
  const char* record = std::getenv("CAELVISTA_RECORD_CLASSIC");
  const std::filesystem::path expected = std::filesystem::path(CAELVISTA_SOURCE_DIR) / "tests" / "chart_qt" / "classic";
  for (const View& v : kViews) {
    const auto png = Dir() / (std::string(v.name) + ".png");
    // The default look of a settings file without a look file is classic.
    ASSERT_EQ(Render({"--settings", SettingsFor(v), "--size", "320x200", "--out", png.string()}), 0) << v.name;
    if (record != nullptr) {
      std::filesystem::copy_file(png, std::filesystem::path(record) / png.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
      continue;
    }
    const QImage got(QString::fromStdString(png.string()));
    const QImage want(QString::fromStdString((expected / png.filename()).string()));
    ASSERT_FALSE(want.isNull()) << "no recorded image for " << v.name;
    ASSERT_EQ(got.size(), want.size()) << v.name;
    int differing = 0;
    for (int y = 0; y < got.height(); ++y)
      for (int x = 0; x < got.width(); ++x) differing += (got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << v.name << ": pixels differ from the recorded classic chart";
  }
}

struct LabelRow {
  int x, y, w, h;
  std::string object;
};

TEST(ModernLook, WritesASmoothImageAndListsEveryLabelBox) {
  const View& v = kViews[0];
  const auto png = Dir() / "orion-modern.png", tsv = Dir() / "orion-modern.tsv";
  ASSERT_EQ(Render({"--settings", SettingsFor(v), "--size", "640x400", "--look", "modern", "--out", png.string(),
                    "--objects", tsv.string()}),
            0);
  const QImage image(QString::fromStdString(png.string()));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(640, 400));
  // Smooth drawing leaves many more colours than the sixteen of the classic chart.
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 100);

  std::ifstream in(tsv);
  std::string line;
  std::vector<LabelRow> labels;
  std::set<std::string> drawn;  // kind:index of every object row
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string x, y, kind, index;
    f >> x >> y >> kind;
    if (kind != "label") {
      f >> index;
      drawn.insert(kind + ":" + index);
      continue;
    }
    LabelRow r{std::stoi(x), std::stoi(y), 0, 0, ""};
    f >> r.object >> r.w >> r.h;
    ASSERT_NE(r.object.find(':'), std::string::npos) << line;
    EXPECT_GT(r.w, 0);
    EXPECT_GT(r.h, 0);
    labels.push_back(r);
  }
  EXPECT_GT(drawn.size(), 5u);
  ASSERT_GE(labels.size(), 2u);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // A label names an object drawn on the chart (or a constellation).
    EXPECT_TRUE(labels[i].object.rfind("constellation:", 0) == 0 || drawn.count(labels[i].object)) << labels[i].object;
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      const LabelRow &a = labels[i], &b = labels[j];
      // Whole-pixel boxes may touch after rounding, never overlap by more.
      const bool overlap = a.x + a.w - 1 > b.x && b.x + b.w - 1 > a.x && a.y + a.h - 1 > b.y && b.y + b.h - 1 > a.y;
      EXPECT_FALSE(overlap) << a.object << " / " << b.object;
    }
  }
}

TEST(ModernLook, TheLookBesideTheSettingsFileIsUsedAndTheOptionWins) {
  const View& v = kViews[1];
  const std::string cfg = SettingsFor(v);
  ASSERT_TRUE(SaveChartLook(cfg, ChartLook::kModern, nullptr));
  const auto a = Dir() / "look-file.png", b = Dir() / "look-option.png";
  ASSERT_EQ(Render({"--settings", cfg, "--size", "320x200", "--out", a.string()}), 0);
  ASSERT_EQ(Render({"--settings", cfg, "--size", "320x200", "--out", b.string(), "--look", "classic"}), 0);
  std::filesystem::remove(ChartLookPath(cfg));
  // The modern image is true colour, the classic one a palette image.
  EXPECT_EQ(QImage(QString::fromStdString(a.string())).format(), QImage::Format_RGB32);
  EXPECT_NE(QImage(QString::fromStdString(b.string())).format(), QImage::Format_RGB32);
  EXPECT_EQ(Render({"--out", a.string(), "--look", "fancy"}), -1);
}

}  // namespace
}  // namespace cv
