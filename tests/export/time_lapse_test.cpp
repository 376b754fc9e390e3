// The time-lapse export: frames through the window's animation steps, each a
// whole PNG, and one clear failure for every bad folder, step count or a disk
// that fills on the way.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart/chart_fixture.h"
#include "export/png_decode.h"
#include "common/atomic_file.h"
#include "render_tool.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

namespace fs = std::filesystem;
using pngtest::DecodedPng;
using pngtest::ReadPng;

// A fresh folder per test under the temporary folder, removed afterwards.
class TimeLapse : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("caelvista_time_lapse_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fixture::WriteFixtureSky(dir_ / "data");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }
  // Settings with the Moon in a 90-degree view around Orion on 2024-01-22.
  std::string SettingsFile(const char* name, bool solarSystem, bool lines) {
    Settings s = DefaultSettings();
    s.showSolarSystem = solarSystem;
    s.showLines = lines;
    s.fieldSize = 90;
    s.trailsOn = 1;
    s.maxTrails = 50;
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(SaveSettings(path, s));
    return path;
  }
  int Run(std::vector<std::string> args, std::string* error = nullptr) {
    std::vector<std::string> all = {"--data", (dir_ / "data").string(), "--size", "400x300",
                                    "--utc", "2024-01-22 03:00"};
    all.insert(all.end(), args.begin(), args.end());
    RenderOptions options;
    std::string message;
    int code = 2;
    if (ParseRenderArgs(all, options, message)) code = RunRender(options, message);
    if (error) *error = message;
    return code;
  }
  std::string Frames(const char* name) {
    fs::create_directories(dir_ / name);
    return (dir_ / name).string();
  }
  fs::path dir_;
};

std::vector<std::string> FolderNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(TimeLapse, FramesChangeOnlyWhereBodiesTrailsAndTheHorizonAreDrawn) {
  // The same steps drawn three ways: everything; without the solar system
  // and the lines (horizon, zenith); the still sky must not move at all.
  const int steps = 4;
  const std::string full = Frames("full"), still = Frames("still");
  for (auto [folder, solar, lines] : {std::tuple{full, true, true}, {still, false, false}}) {
    const std::string cfg = SettingsFile(solar ? "full.cfg" : "still.cfg", solar, lines);
    ASSERT_EQ(Run({"--settings", cfg, "--steps", std::to_string(steps), "--step-minutes", "180",
                   "--frames", folder}),
              0);
  }
  std::vector<std::string> expected;
  for (int i = 1; i <= steps; ++i) expected.push_back(FrameFileName(i));
  EXPECT_EQ(FolderNames(full), expected) << "one frame per step and nothing else";
  std::vector<DecodedPng> f, s;
  for (int i = 1; i <= steps; ++i) {
    f.push_back(ReadPng(full + "/" + FrameFileName(i)));
    s.push_back(ReadPng(still + "/" + FrameFileName(i)));
    ASSERT_EQ(f.back().error, "") << i;
    ASSERT_EQ(s.back().error, "") << i;
    ASSERT_EQ(f.back().width, 400);
    ASSERT_EQ(f.back().height, 300);
  }
  for (int i = 0; i + 1 < steps; ++i) {
    EXPECT_EQ(s[i].rgb, s[i + 1].rgb) << "the still sky moved between frames " << i + 1 << " and "
                                      << i + 2;
    int moved = 0, stray = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) {
        if (f[i].At(x, y) == f[i + 1].At(x, y)) continue;
        ++moved;
        // A changed pixel belongs to the moving layers in one of the frames.
        const bool moving = f[i].At(x, y) != s[i].At(x, y) || f[i + 1].At(x, y) != s[i + 1].At(x, y);
        stray += !moving;
      }
    EXPECT_GT(moved, 0) << "the Moon and the horizon move in three hours";
    EXPECT_EQ(stray, 0) << "frames " << i + 1 << " and " << i + 2
                        << " differ where no moving layer is drawn";
  }
  // The Moon's trail grows: each frame keeps the pixels of the earlier trail
  // points, so the later frames differ more from the still sky.
  auto layerPixels = [&](int i) {
    int n = 0;
    for (std::size_t k = 0; k < f[i].rgb.size(); ++k) n += f[i].rgb[k] != s[i].rgb[k];
    return n;
  };
  EXPECT_LT(layerPixels(0), layerPixels(steps - 1));
}

TEST_F(TimeLapse, BadFoldersAndStepCountsFailWithOneLine) {
  std::ofstream(dir_ / "plain-file") << "x";
  const std::string missing = (dir_ / "no-such-folder").string();
  const std::string file = (dir_ / "plain-file").string();
  const std::string ok = Frames("ok");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* mentions;
  } cases[] = {
      {{"--steps", "3", "--frames", missing}, 1, "no-such-folder"},
      {{"--steps", "3", "--frames", file}, 1, "not a folder"},
      {{"--steps", "0", "--frames", ok}, 2, "--steps"},
      {{"--frames", ok}, 2, "--steps"},
      {{"--steps", "-5", "--frames", ok}, 2, "--steps"},
      {{"--steps", "99999999", "--frames", ok}, 2, "--steps"},
      {{"--steps", "3", "--frames", ""}, 2, "--frames"},
      {{"--steps", "3", "--frames"}, 2, "--frames"},
      {{"--steps", "3", "--step-minutes", "0", "--frames", ok}, 2, "--step-minutes"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Run(c.args, &error), c.code) << c.args.back();
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  EXPECT_TRUE(FolderNames(ok).empty());
  // A read-only folder (the super-user writes anyway, so only as a user).
  if (::geteuid() != 0) {
    const std::string locked = Frames("locked");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_EQ(Run({"--steps", "2", "--frames", locked}, &error), 1);
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    EXPECT_TRUE(FolderNames(locked).empty());
  }
}

TEST_F(TimeLapse, DiskFillingMidwayKeepsTheEarlierFramesWhole) {
  const std::string frames = Frames("frames");
  // In a child process, the disk "fills" before the third frame: from then
  // on no file may grow beyond 100 bytes, and the real writer meets it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    // Frames are written on several threads: frames 1 and 2 complete first,
    // then the limit is set, then the others write.
    std::atomic<int> done{0};
    std::atomic<bool> full{false};
    const WholeFileWriter filling = [&](const std::string& path, std::string_view bytes,
                                        std::string& error) {
      const bool early = path.ends_with(FrameFileName(1)) || path.ends_with(FrameFileName(2));
      if (!early) {
        if (path.ends_with(FrameFileName(3))) {
          while (done < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          const rlimit r{100, 100};
          ::setrlimit(RLIMIT_FSIZE, &r);
          full = true;
        }
        while (!full) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      const bool ok = WriteFileAtomically(path, bytes, &error);
      if (early) ++done;
      return ok;
    };
    std::vector<std::string> args = {"--data", (dir_ / "data").string(), "--size", "400x300",
                                     "--steps", "6", "--frames", frames};
    RenderOptions options;
    std::string error;
    const bool parsed = ParseRenderArgs(args, options, error);
    const int code = parsed ? RunRender(options, error, filling) : 2;
    const bool oneLine = error.find('\n') == std::string::npos &&
                         error.find(FrameFileName(3)) != std::string::npos;
    ::_exit(code == 1 && oneLine ? 0 : 10 + code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "exit 1, one line naming the third frame";
  // Frames 1 and 2 are whole images; no half frame and no temporary file.
  EXPECT_EQ(FolderNames(frames), (std::vector<std::string>{FrameFileName(1), FrameFileName(2)}));
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(ReadPng(frames + "/" + FrameFileName(i)).error, "") << i;
}

TEST(FrameNames, AreNumberedFromOneWithFourDigits) {
  EXPECT_EQ(FrameFileName(1), "frame-0001.png");
  EXPECT_EQ(FrameFileName(365), "frame-0365.png");
  EXPECT_EQ(FrameFileName(10000), "frame-10000.png");  // still sorts after 9999 by length
}

}  // namespace
}  // namespace cv
