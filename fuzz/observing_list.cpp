// Observing lists come from anywhere. Whatever a list holds, writing its
// lines and reading them again gives the same lines, and a second write the
// same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "planning/observing_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<cv::ListLine> lines = cv::ParseObservingList(text);
  const std::string written = cv::WriteObservingList(lines);
  const std::vector<cv::ListLine> again = cv::ParseObservingList(written);
  if (again.size() != lines.size()) std::abort();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (again[i].comment != lines[i].comment) std::abort();
  if (cv::WriteObservingList(again) != written) std::abort();
  return 0;
}
