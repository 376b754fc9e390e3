// Small helpers shared by the settings tests: a scratch folder, raw file
// access and a host that records what the main window was asked to do.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_file.h"
#include "settings/settings_state.h"

namespace cv::testing {

// A fresh empty folder per test, removed afterwards.
class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("cv-settings-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
            std::to_string(std::random_device{}()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(std::string_view name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ImageBytes(const SettingsImage& image) { return {image.begin(), image.end()}; }

// Random bytes with the right identifier in front.
inline SettingsImage RandomImage(std::mt19937& rng) {
  SettingsImage image;
  for (auto& b : image) b = static_cast<std::uint8_t>(rng());
  image[0] = 0x39;
  image[1] = 0x30;
  return image;
}

class FakeHost : public SettingsHost {
 public:
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  void ShowFatalError(std::string_view text) override { fatal.emplace_back(text); }
  void EnableUndo(bool enabled) override { undoEnabled = enabled; }
  void SettingsRestored() override { ++restoredCount; }

  std::vector<std::string> errors;
  std::vector<std::string> fatal;
  bool undoEnabled = false;
  int restoredCount = 0;
};

}  // namespace cv::testing
