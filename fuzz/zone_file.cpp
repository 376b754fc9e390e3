// Zone files and their closing rules come from the system's folder and may be
// anything: any bytes either read as a zone whose every lookup is safe, or
// are refused.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "clock/tzif.h"
#include "clock/zone_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (const auto zone = cv::ParseZoneFile(bytes, error)) {
    if (zone->types.empty()) std::abort();
    for (const std::int64_t t : {INT64_C(-400000000000), INT64_C(-1), INT64_C(0), INT64_C(1700000000),
                                 INT64_C(250000000000)}) {
      (void)cv::ZoneTypeAt(*zone, t);
      (void)cv::ZoneLocalToUtc(*zone, t);
    }
  }
  std::string ruleError;
  if (const auto rule = cv::ParseTzRule(bytes.substr(0, 300), ruleError))
    (void)cv::TzRuleTypeAt(*rule, 1700000000);
  (void)cv::ParseZoneTab(bytes);
  (void)cv::ParseIso3166(bytes);
  return 0;
}
