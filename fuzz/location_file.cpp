// City lists come from anywhere: any bytes either load (at most 500 places,
// names of at most 25 bytes, finite numbers) or are refused with the list
// left as it was.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "places/city_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<cv::LocationEntry> places{{1, 2, 3, "marker"}};
  if (!cv::ReadLocationText(in, places)) {
    if (places.size() != 1 || places[0].name != "marker") std::abort();
    return 0;
  }
  if (places.size() > static_cast<std::size_t>(cv::kMaxLocations)) std::abort();
  for (const cv::LocationEntry& p : places) {
    if (p.name.size() > cv::kLocationNameLength) std::abort();
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude) || !std::isfinite(p.timeZone))
      std::abort();
  }
  return 0;
}
