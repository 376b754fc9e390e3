// Any settings record, however damaged, draws: every layer runs on the small
// fixture sky with settings decoded from random bytes and must neither crash
// nor read out of bounds (this test matters most under the sanitizers).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>
#include <memory>
#include <random>
#include <unistd.h>

#include "canvas/recording_canvas.h"
#include "chart/chart_fixture.h"
#include "chart/render_chart.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

TEST(RenderChart, RandomSettingsRecordsDrawSafely) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("caelvista_chart_random_" + std::to_string(::getpid()));
  fixture::WriteFixtureSky(dir);
  fixture::LoadedSky sky;
  ASSERT_TRUE(sky.Load(dir.string()));
  const BodyEngine engine = sky.Engine();
  const ChartCatalogues cats = sky.Catalogues();
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 120; ++round) {
    SettingsImage image{};
    for (auto& b : image) b = static_cast<std::uint8_t>(byte(rng));
    Settings s = DecodeSettings(image);
    if (round % 2 == 0) {  // a plausible time, so the bodies are computed too
      s.timeYear = static_cast<std::int16_t>(1900 + round);
      s.timeMonth = 6;
      s.timeDay = 15;
      s.timeHour = 3;
      s.timeMinute = 0;
    }
    if (round % 5 == 0) s.fieldSize = std::nan("");
    s.manualTime = 1;
    RecordingCanvas canvas;
    auto state = std::make_unique<ChartState>();
    state->trails.stepPending = true;
    UpdateTimeContext(s, *state, DateTime{}, &engine);
    const int w = 150 + round * 7, h = 150 + round * 3;
    RenderChart(canvas, PixelRect{0, 0, w, h}, static_cast<DrawingMode>(round % 4), s, *state,
                cats, &engine);
    EXPECT_GE(s.fieldSize, 2.0);
    EXPECT_LE(s.fieldSize, 180.0);
    EXPECT_LE(state->table.count, kDrawnObjectCapacity);
  }
  std::filesystem::remove_all(dir);
}

void WriteGarbage(const std::filesystem::path& file, std::size_t size, std::mt19937& rng) {
  std::vector<char> bytes(size);
  for (auto& b : bytes) b = static_cast<char>(rng());
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Catalogue files of the right sizes holding random bytes (stars far outside
// their zones, wild figure codes, label lengths above their room) draw safely
// in every projection, also where SAO zones are read.
TEST(RenderChart, GarbageCataloguesDrawSafely) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("caelvista_chart_garbage_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::mt19937 rng(77);
  WriteGarbage(dir / kBrightStarFile, kBrightStarRecordSize * kBrightStarCount, rng);
  WriteGarbage(dir / kSaoStarFile, kSaoStarRecordSize * kSaoStarCount, rng);
  WriteGarbage(dir / kDeepSkyFile, kDeepSkyRecordSize * kDeepSkyCount, rng);
  WriteGarbage(dir / kFigureFile, kFigureVertexSize * kFigureVertexCount, rng);
  WriteGarbage(dir / kBoundaryFile, kBoundarySegmentSize * kBoundarySegmentCount, rng);
  WriteGarbage(dir / kLabelFile, kLabelRecordSize * kLabelCount, rng);
  fixture::LoadedSky sky;
  ASSERT_TRUE(sky.Load(dir.string()));
  const ChartCatalogues cats = sky.Catalogues();
  for (double field : {2.0, 35.0, 70.0, 180.0}) {
    for (std::int16_t dec : {std::int16_t{0}, std::int16_t{30000}, std::int16_t{-32760}}) {
      Settings s = DefaultSettings();
      s.fieldSize = field;
      s.centreDec = dec;
      s.showGrid = 1;
      s.lineBoundaries = 1;
      s.labelsWhenZoomedOut = 1;
      s.starMagLimit = 20;
      s.autoStellarLimit = 0;
      RecordingCanvas canvas;
      auto state = std::make_unique<ChartState>();
      UpdateTimeContext(s, *state, DateTime{}, nullptr);
      RenderChart(canvas, PixelRect{0, 0, 640, 480}, DrawingMode::kRedraw, s, *state, cats, nullptr);
      EXPECT_LE(state->table.count, kDrawnObjectCapacity) << field << " " << dec;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cv
