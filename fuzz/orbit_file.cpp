// Orbit files come from anywhere. Whatever a file makes of the entries, saving
// them must give a file that loads completely and saves back to the same text.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "places/orbit_file.h"
#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const cv::OrbitList kDefaults = cv::DefaultSettings().orbits;
  cv::OrbitList entries = kDefaults;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  cv::ReadOrbitText(in, entries);

  const std::string saved = cv::WriteOrbitText(entries);
  cv::OrbitList reloaded = kDefaults;
  std::istringstream again(saved);
  if (!cv::ReadOrbitText(again, reloaded)) std::abort();
  const std::string savedAgain = cv::WriteOrbitText(reloaded);
  cv::OrbitList third = kDefaults;
  std::istringstream once_more(savedAgain);
  if (!cv::ReadOrbitText(once_more, third) || cv::WriteOrbitText(third) != savedAgain) std::abort();
  return 0;
}
