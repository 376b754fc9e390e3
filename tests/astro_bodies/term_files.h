// Writes small PINDEX.CVA / PTERMS.CVA fixtures into a fresh temporary folder.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "astro/planet_terms.h"
#include "astro_bodies/vsop_fixture.h"

namespace fixture {

// A fresh empty folder under the system's temporary folder.
inline std::filesystem::path FreshFolder(const std::string& tag) {
  static int counter = 0;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("cv_bodies_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The file images for the given bodies (body number, terms); the other index
// records are empty.
inline void EncodeTermFiles(const std::vector<std::pair<int, std::span<const FixtureTerm>>>& bodies,
                            std::string& indexBytes, std::string& termBytes) {
  std::array<cv::PlanetIndexRecord, cv::kPlanetIndexRecordCount> index{};
  termBytes.clear();
  int next = 0;
  for (int k = 0; k < cv::kPlanetIndexRecordCount; ++k)
    for (int j = 0; j < 3; ++j)
      for (int p = 0; p < 6; ++p) {
        cv::SeriesSpan& span = index[k].series[j][p];
        span.first = static_cast<std::int16_t>(next);
        for (const auto& [body, terms] : bodies) {
          if (body != k) continue;
          for (const FixtureTerm& t : terms)
            if (t.j == j && t.p == p) {
              termBytes += cv::EncodePlanetTerm({t.a, t.b, t.c});
              ++span.count;
              ++next;
            }
        }
      }
  indexBytes = cv::EncodePlanetIndex(index);
}

inline std::filesystem::path WriteTermFiles(
    const std::string& tag, const std::vector<std::pair<int, std::span<const FixtureTerm>>>& bodies) {
  const auto dir = FreshFolder(tag);
  std::string indexBytes, termBytes;
  EncodeTermFiles(bodies, indexBytes, termBytes);
  WriteFile(dir / "PINDEX.CVA", indexBytes);
  WriteFile(dir / "PTERMS.CVA", termBytes);
  return dir;
}

}  // namespace fixture
