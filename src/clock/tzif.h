// Compiled time zone files (the TZif format of the system's zoneinfo
// folder): the list of transitions, the local time types they switch to, and
// the closing rule for instants after the last transition.
//
// Only the 64-bit data of version 2 and later files is used (version 1 files
// are read from their 32-bit data); leap-second records are skipped, as the
// system clock does not count them. A file is refused unless every count,
// index and offset is within its bounds, so any bytes are safe to read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clock/tz_rule.h"

namespace cv {

// Larger files are not zone files (the largest in use is a few KB).
inline constexpr std::size_t kMaxZoneFileBytes = 256 * 1024;

struct ZoneRules {
  std::vector<std::int64_t> transitions;  // UTC seconds since 1970, ascending
  std::vector<std::uint8_t> typeIndex;    // type in force from each transition on
  std::vector<LocalTimeType> types;       // at least one; types[0] before the first transition
  std::optional<TzRule> rule;             // after the last transition, when given
};

// Reads the bytes of a zone file; nullopt and the reason in `error` when they
// are not one.
std::optional<ZoneRules> ParseZoneFile(std::string_view bytes, std::string& error);

// The local time type in force at `utcSeconds` (seconds since 1970-01-01 UTC).
LocalTimeType ZoneTypeAt(const ZoneRules& zone, std::int64_t utcSeconds);

// The UTC instant of a local civil time given as seconds since 1970-01-01 on
// the local clock. A local time that occurs twice (the clocks went back)
// gives the first of the two; one that does not occur (the clocks went
// forward) is read on the clock in force before the change, so 02:30 on the
// morning clocks jump from 02:00 to 03:00 is 03:30 daylight time.
std::int64_t ZoneLocalToUtc(const ZoneRules& zone, std::int64_t localSeconds);

}  // namespace cv
