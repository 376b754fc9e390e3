// City lists come from anywhere: any bytes either load (at most 500 places,
// names of at most 25 bytes, every place within the observer's ranges, each
// place left out named by a line of the text) or are refused with the list
// left as it was.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "common/instant_place.h"
#include "places/city_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<cv::LocationEntry> places{{1, 2, 3, "marker"}};
  std::vector<std::string> refused;
  if (!cv::ReadLocationText(in, places, &refused)) {
    if (places.size() != 1 || places[0].name != "marker") std::abort();
    return 0;
  }
  if (places.size() > static_cast<std::size_t>(cv::kMaxLocations)) std::abort();
  for (const cv::LocationEntry& p : places) {
    if (p.name.size() > cv::kLocationNameLength) std::abort();
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude) || !std::isfinite(p.timeZone))
      std::abort();
    if (!cv::CheckPlace(p.latitude, p.longitude, p.timeZone).empty()) std::abort();
  }
  const auto lines = static_cast<std::size_t>(std::count(data, data + size, '\n')) + 1;
  for (const std::string& r : refused) {
    if (r.rfind("line ", 0) != 0) std::abort();
    if (std::stoul(r.substr(5)) > lines) std::abort();
  }
  return 0;
}
