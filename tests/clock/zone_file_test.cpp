// Compiled zone files: a small file written byte by byte here, read back,
// and broken in the ways a damaged file can be.
#include <gtest/gtest.h>

#include <string>

#include "clock/tzif.h"

namespace cv {
namespace {

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}
void Put64(std::string& out, std::int64_t v) {
  for (int shift = 56; shift >= 0; shift -= 8)
    out += static_cast<char>((static_cast<std::uint64_t>(v) >> shift) & 0xFF);
}

// A version 2 file: local mean time -4:56:02 until 1883-11-18 17:00 UTC
// (-2717650800), standard -5 from then, daylight -4 from 1970-04-26 07:00 UTC
// (9961200), and the rule "EST5EDT,M3.2.0,M11.1.0" after that.
std::string SmallZoneFile(std::uint8_t badIndex = 0) {
  const std::int64_t times[] = {-2717650800LL, 9961200LL};
  const std::uint8_t index[] = {1, static_cast<std::uint8_t>(badIndex ? badIndex : 2)};
  const std::string names("LMT\0EST\0EDT\0", 12);
  struct Type {
    std::int32_t offset;
    std::uint8_t dst, name;
  };
  const Type types[] = {{-17762, 0, 0}, {-18000, 0, 4}, {-14400, 1, 8}};
  auto block = [&](std::string& out, bool wide) {
    out += "TZif2";
    out += std::string(15, '\0');
    for (std::uint32_t count : {0u, 0u, 0u, 2u, 3u, 12u}) Put32(out, count);
    for (std::int64_t t : times) {
      if (wide)
        Put64(out, t);
      else
        Put32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(t < INT32_MIN ? INT32_MIN : t)));
    }
    for (std::uint8_t i : index) out += static_cast<char>(i);
    for (const Type& t : types) {
      Put32(out, static_cast<std::uint32_t>(t.offset));
      out += static_cast<char>(t.dst);
      out += static_cast<char>(t.name);
    }
    out += names;
  };
  std::string file;
  block(file, false);
  block(file, true);
  file += "\nEST5EDT,M3.2.0,M11.1.0\n";
  return file;
}

TEST(ZoneFile, ReadsTransitionsTypesAndTheClosingRule) {
  std::string error;
  const auto zone = ParseZoneFile(SmallZoneFile(), error);
  ASSERT_TRUE(zone) << error;
  // Before the first transition: the first type (local mean time).
  EXPECT_EQ(ZoneTypeAt(*zone, -3000000000LL).utcOffsetSeconds, -17762);
  EXPECT_EQ(ZoneTypeAt(*zone, -3000000000LL).abbreviation, "LMT");
  EXPECT_EQ(ZoneTypeAt(*zone, 0).abbreviation, "EST");
  // After the last listed transition the rule decides: 2030-07-01 is summer,
  // 2030-01-01 winter.
  EXPECT_EQ(ZoneTypeAt(*zone, 1909094400LL).abbreviation, "EDT");
  EXPECT_EQ(ZoneTypeAt(*zone, 1893456000LL).abbreviation, "EST");
  // Local 2030-03-10 02:30 does not exist: read on EST, it is 07:30 UTC
  // (03:30 EDT). Local 2030-11-03 01:30 occurs twice: the first is EDT, 05:30 UTC.
  EXPECT_EQ(ZoneLocalToUtc(*zone, 1899340200LL), 1899340200LL + 5 * 3600);
  EXPECT_EQ(ZoneLocalToUtc(*zone, 1919899800LL), 1919899800LL + 4 * 3600);
}

TEST(ZoneFile, RefusesDamagedFiles) {
  const std::string good = SmallZoneFile();
  std::string error;
  // Cut anywhere inside the data: refused, never read past the end.
  for (std::size_t n = 0; n + 25 < good.size(); ++n)
    EXPECT_FALSE(ParseZoneFile(good.substr(0, n), error)) << "cut at " << n;
  EXPECT_FALSE(ParseZoneFile(SmallZoneFile(7), error)) << "type index beyond the types";
  std::string badMagic = good;
  badMagic[0] = 'X';
  EXPECT_FALSE(ParseZoneFile(badMagic, error));
  std::string badRule = good.substr(0, good.size() - 24) + "\nEST5EDT,M3\n";
  EXPECT_FALSE(ParseZoneFile(badRule, error));
  EXPECT_FALSE(ParseZoneFile(std::string(kMaxZoneFileBytes + 1, 'T'), error));
}

}  // namespace
}  // namespace cv
