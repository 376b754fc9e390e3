/*
 * Tests the integer sine table, where a full turn is 65520 angle units and the amplitude is 32760,
 * so a quarter turn of 16380 gives 32760. IntSin and IntCos are checked at exact quarter turns,
 * against std::sin and std::cos over several turns and at the int32 extremes, and with -32768
 * entries. LoadSineTable must create the math file when absent, take an existing file as it
 * stands, and refuse short files or folders it cannot write.
 */
#include "catalog/sine_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <numbers>

#include "catalog_fixture.h"

namespace cv {
namespace {

using testing::FileSize;
using testing::TempDataFolder;
using testing::WriteBytes;

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(SineTable, IntSinAndIntCosAtTheQuarterTurns) {
  struct Case {
    std::int32_t angle;
    std::int16_t sin;
  };
  // 5460 is a twelfth of a turn, 30 degrees, so its sine is 16380, half of 32760; 32760 - 5460
  // mirrors it to 150 degrees and 32760 + 5460 to 210 degrees.
  const Case cases[] = {
      {0, 0},           {16380, 32760},  {32760, 0},         {49140, -32760},
      {65520, 0},       {-16380, -32760}, {-65520, 0},       {65520 * 3 + 16380, 32760},
      {5460, 16380},    {-5460, -16380},  {32760 - 5460, 16380}, {32760 + 5460, -16380},
  };
  for (const auto& c : cases) EXPECT_EQ(IntSin(c.angle), c.sin) << "IntSin(" << c.angle << ")";
  EXPECT_EQ(IntCos(0), 32760);
  EXPECT_EQ(IntCos(16380), 0);
  EXPECT_EQ(IntCos(32760), -32760);
  EXPECT_EQ(IntCos(-16380), 0);
}

TEST(SineTable, FollowsTheSineEverywhereAndSurvivesExtremeAngles) {
  const SineTable t = ComputeSineTable();
  EXPECT_EQ(t.entry.front(), 0);
  EXPECT_EQ(t.entry.back(), 32760);
  // A step of 7 from -70000 to 140000 covers negative angles and more than two turns; the 0.5
  // bound means every result is the sine rounded to the nearest unit.
  for (std::int32_t a = -70000; a <= 140000; a += 7) {
    const double angle = a * std::numbers::pi / 32760.0;
    ASSERT_NEAR(IntSin(t, a), 32760.0 * std::sin(angle), 0.5 + 1e-9) << a;
    ASSERT_NEAR(IntCos(t, a), 32760.0 * std::cos(angle), 0.5 + 1e-9) << a;
  }
  for (std::int32_t a : {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 16379}) {
    // Adds 65520 after the remainder because % keeps the sign of a negative angle such as
    // INT32_MIN.
    const std::int32_t reduced = ((a % 65520) + 65520) % 65520;
    EXPECT_EQ(IntSin(t, a), IntSin(t, reduced)) << a;
    EXPECT_EQ(IntCos(t, a), IntCos(t, reduced)) << a;
  }
}

TEST(SineTable, CreatesMathFileWhenMissingAndReadsItNextTime) {
  TempDataFolder dir;
  const std::string path = dir.File(kSineTableFile);
  SineTable loaded;
  ASSERT_TRUE(LoadSineTable(dir.Path(), loaded));
  EXPECT_EQ(loaded.entry, ComputeSineTable().entry);
  const auto image = EncodeSineTable(ComputeSineTable());
  EXPECT_EQ(ReadAll(path), std::vector<std::uint8_t>(image.begin(), image.end()));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // The second start takes the file as it stands: mark one entry to see it.
  auto marked = ReadAll(path);
  // Entry 100 sits at byte 200, low byte first, so 0x34 then 0x12 reads back as 0x1234.
  marked[2 * 100] = 0x34;
  marked[2 * 100 + 1] = 0x12;
  marked.push_back(0xEE);  // a longer file is accepted
  WriteBytes(path, marked);
  ASSERT_TRUE(LoadSineTable(dir.Path(), loaded));
  EXPECT_EQ(loaded.entry[100], 0x1234);
  EXPECT_EQ(FileSize(path), marked.size());
}

TEST(SineTable, ShortFileIsAReadErrorAndIsNotRebuilt) {
  TempDataFolder dir;
  const std::string path = dir.File(kSineTableFile);
  WriteBytes(path, std::vector<std::uint8_t>(kSineTableBytes - 1, 0));
  SineTable out;
  // A sentinel entry that must survive the failed load.
  out.entry[7] = 777;
  EXPECT_FALSE(LoadSineTable(dir.Path(), out));
  EXPECT_EQ(out.entry[7], 777);
  EXPECT_EQ(FileSize(path), kSineTableBytes - 1);
}

TEST(SineTable, FailsWhenTheFileCannotBeCreated) {
  TempDataFolder dir;
  SineTable out;
  EXPECT_FALSE(LoadSineTable(dir.Path() + "/no-such-folder", out));
}

TEST(SineTable, DamagedTableValuesNeverOverflow) {
  SineTable t;
  t.entry.fill(-32768);
  for (std::int32_t a : {0, 16380, 16381, 32760, 40000, 49140, 65519})
    EXPECT_EQ(std::abs(static_cast<int>(IntSin(t, a))), 32768) << a;
}

}  // namespace
}  // namespace cv
