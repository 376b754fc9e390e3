// Civil date and time without seconds. Whether it is local time or UT is fixed
// by the operation that receives it.
#pragma once

#include <cstdint>

namespace cv {

struct DateTime {
  std::int16_t year = 2000;   // astronomical numbering
  std::int16_t month = 1;     // 1..12
  std::int16_t day = 1;       // 1..31
  std::int16_t hour = 0;      // 0..23
  std::int16_t minute = 0;    // 0..59
  bool operator==(const DateTime&) const = default;
};

}  // namespace cv
