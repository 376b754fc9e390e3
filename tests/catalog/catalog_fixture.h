// Temporary data folders and synthetic catalogue files for the reader tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace cv::testing {

// A fresh empty folder, removed with its contents at the end of the test.
class TempDataFolder {
 public:
  TempDataFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "caelvista-catalog-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern;
  }
  ~TempDataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(f.good()) << path;
}

// `count` records made by `make(i)`, concatenated, plus `extraBytes` bytes of
// 0xEE after them.
template <std::size_t N>
std::vector<std::uint8_t> MakeRecords(std::size_t count,
                                      const std::function<std::array<std::uint8_t, N>(std::size_t)>& make,
                                      std::size_t extraBytes = 0) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(count * N + extraBytes);
  for (std::size_t i = 0; i < count; ++i) {
    const auto r = make(i);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  bytes.insert(bytes.end(), extraBytes, 0xEE);
  return bytes;
}

inline std::uintmax_t FileSize(const std::string& path) {
  std::error_code ec;
  return std::filesystem::file_size(path, ec);
}

}  // namespace cv::testing
