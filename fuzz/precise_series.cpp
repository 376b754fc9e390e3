// Precise series files come from the data folder, which anyone can fill. The
// input is taken as a file image; its signature and checksum are put right
// first (or the reader would refuse nearly every input at once), so the
// fuzzer reaches the counts, the series records and the terms. A file the
// reader accepts must write back to the same bytes, and its places must be
// numbers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "astro/precise_series.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() >= 32 && (bytes[0] & 1) == 0) {
    std::memcpy(bytes.data(), "CVPREC01", 8);
    const std::uint32_t crc = cv::Crc32(bytes.data() + 32, bytes.size() - 32);
    for (int i = 0; i < 4; ++i) bytes[28 + static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  }
  std::string error;
  const auto series = cv::ParsePreciseSeries(bytes, error);
  if (!series) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (cv::EncodePreciseSeries(*series) != bytes) std::abort();
  for (double t : {-1.0, 0.0, 0.5}) {
    for (int body = 1; body <= 8; ++body) {
      const cv::SphericalPosition p = cv::PreciseHeliocentric(*series, body, t);
      if (!std::isfinite(p.longitude) || !std::isfinite(p.latitude) || !std::isfinite(p.distance))
        std::abort();
    }
    const cv::SphericalPosition m = cv::PreciseLunar(*series, t);
    if (!std::isfinite(m.longitude) || !std::isfinite(m.latitude) || !std::isfinite(m.distance))
      std::abort();
  }
  return 0;
}
