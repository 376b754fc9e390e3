// Any settings record, however damaged, draws: every layer runs on the small
// fixture sky with settings decoded from random bytes and must neither crash
// nor read out of bounds (this test matters most under the sanitizers).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

#include "chart/chart_fixture.h"
#include "chart/recording_canvas.h"
#include "chart/render_chart.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

TEST(RenderChart, RandomSettingsRecordsDrawSafely) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("caelvista_chart_random_" + std::to_string(::getpid()));
  fixture::WriteFixtureSky(dir);
  const std::string folder = dir.string();
  DrawingCatalogues catalogues;
  ASSERT_EQ(LoadDrawingCatalogues(folder, catalogues), nullptr);
  auto sao = std::make_unique<SaoZoneCache>();
  ASSERT_TRUE(OpenSaoCatalogue(folder, *sao));
  AllocateSaoBuffers(*sao);
  auto terms = MakePlanetaryTerms();
  auto caches = std::make_unique<EpochCaches>();
  const BodyEngine engine{*terms, *caches};
  const ChartCatalogues cats = ChartCatalogues::From(catalogues, sao.get());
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

}  // namespace
}  // namespace cv
