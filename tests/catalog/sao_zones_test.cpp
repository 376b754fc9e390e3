#include "catalog/sao_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "catalog_fixture.h"

namespace cv {
namespace {

using testing::TempDataFolder;
using testing::WriteBytes;

constexpr std::int32_t kFullRa = 65520;

// Every star tells where it belongs: dec = zone, ra = position in the zone.
std::vector<std::uint8_t> SyntheticSaoFile(int lastZone = kSaoZoneCount) {
  std::vector<std::uint8_t> bytes;
  for (int z = 1; z <= lastZone; ++z)
    for (std::int32_t i = 0; i < SaoZoneStarCount(z); ++i) {
      const auto r = EncodeSaoStarRecord({static_cast<RaCode>(i), static_cast<DecCode>(z), 100});
      bytes.insert(bytes.end(), r.begin(), r.end());
    }
  return bytes;
}

void ExpectHoldsZone(const SaoZoneCache& cache, int buffer, int zone) {
  const auto stars = SaoBufferStars(cache, buffer);
  ASSERT_EQ(stars.size(), static_cast<std::size_t>(SaoZoneStarCount(zone))) << "zone " << zone;
  for (std::size_t i = 0; i < stars.size(); i += 997) {
    EXPECT_EQ(stars[i].dec, zone);
    EXPECT_EQ(stars[i].ra, i);
  }
  EXPECT_EQ(stars.back().ra, stars.size() - 1);
}

TEST(SaoZones, TableCountsAndRecordNumbers) {
  EXPECT_EQ(SaoZoneFirstRecord(1), 0);
  EXPECT_EQ(SaoZoneFirstRecord(2), 3390);
  EXPECT_EQ(SaoZoneFirstRecord(42) + SaoZoneStarCount(42), static_cast<std::int32_t>(kSaoStarCount));
  EXPECT_EQ(SaoZoneStarCount(30), 11892);
  for (int bad : {0, 43, -1, 1000}) {
    EXPECT_EQ(SaoZoneStarCount(bad), 0) << bad;
    EXPECT_EQ(SaoZoneFirstRecord(bad), -1) << bad;
  }
}

// The zones selected for a view box, as a set.
std::set<int> Selected(std::int32_t decTop, std::int32_t decBottom, std::int32_t raEast,
                       std::int32_t raWest, bool wraps) {
  std::set<int> zones;
  for (int z = 1; z <= kSaoZoneCount; ++z)
    if (ZoneOverlapsView(z, decTop, decBottom, raEast, raWest, wraps)) zones.insert(z);
  return zones;
}

TEST(SaoZones, ZoneSelectionByViewBox) {
  const std::int32_t d = 364, h = 2730;
  // Exactly the +15..+45 band: its eight zones, not the bands that only touch it.
  EXPECT_EQ(Selected(45 * d, 15 * d, kFullRa, 0, false), (std::set<int>{13, 14, 15, 16, 17, 18, 19, 20}));
  // +45..+60 does not reach down into +15..+45.
  EXPECT_EQ(Selected(60 * d, 45 * d, kFullRa, 0, false), (std::set<int>{21, 22, 23, 24, 25, 26}));
  // A small view from 1h30 to 2h30 near the equator straddles zones 1 and 2.
  EXPECT_EQ(Selected(5 * d, -5 * d, 2 * h + h / 2, h + h / 2, false), (std::set<int>{1, 2}));
  // A view through 0 h (23 h .. 1 h) takes the zones on both sides.
  EXPECT_EQ(Selected(50 * d, -20 * d, h, 23 * h, true),
            (std::set<int>{1, 12, 13, 20, 21, 26, 28, 35}));
  // Polar views pass the whole circle: the cap zones qualify.
  EXPECT_EQ(Selected(90 * d, 80 * d, kFullRa, 0, false), (std::set<int>{27}));
  EXPECT_EQ(Selected(-80 * d, -90 * d, kFullRa, 0, false), (std::set<int>{42}));
  // A view ending exactly at a zone's RA edge does not take that zone.
  EXPECT_EQ(Selected(5 * d, -5 * d, 2 * h, h, false), (std::set<int>{1}));
  // Out-of-range zones are never selected, whatever the box.
  for (int bad : {0, -1, 43, 1 << 30})
    EXPECT_FALSE(ZoneOverlapsView(bad, 32760, -32760, kFullRa, 0, false)) << bad;
}

TEST(SaoZones, AcquiresZonesIntoFourRotatingBuffers) {
  TempDataFolder dir;
  WriteBytes(dir.File(kSaoStarFile), SyntheticSaoFile());
  SaoZoneCache cache;
  ASSERT_TRUE(OpenSaoCatalogue(dir.Path(), cache));
  EXPECT_EQ(AcquireSaoZone(cache, 1), 0) << "no buffers yet";
  AllocateSaoBuffers(cache);
  ASSERT_TRUE(cache.saoAvailable);

  // A table of acquisitions and the buffer each must land in.
  struct Step {
    int zone;
    int buffer;
  };
  const Step steps[] = {
      {1, 1}, {30, 2}, {42, 3}, {27, 4},  // fill all four
      {30, 2}, {1, 1},                    // held zones are served without reading
      {19, 1},                            // rotation: the oldest fill is replaced
      {1, 2},                             // zone 1 was evicted: read again into the next buffer
      {42, 3}, {2, 3}, {42, 4},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(AcquireSaoZone(cache, s.zone), s.buffer) << "zone " << s.zone;
    ExpectHoldsZone(cache, s.buffer, s.zone);
  }
  EXPECT_TRUE(cache.saoAvailable);

  // Bad zone numbers are refused without giving up the catalogue.
  for (int bad : {0, 43, -5}) EXPECT_EQ(AcquireSaoZone(cache, bad), 0) << bad;
  EXPECT_TRUE(cache.saoAvailable);
  EXPECT_TRUE(SaoBufferStars(cache, 0).empty());
  EXPECT_TRUE(SaoBufferStars(cache, 5).empty());
}

TEST(SaoZones, AFailedZoneReadEndsSaoStarsForGood) {
  TempDataFolder dir;
  WriteBytes(dir.File(kSaoStarFile), SyntheticSaoFile(10));  // zones 11..42 missing
  SaoZoneCache cache;
  ASSERT_TRUE(OpenSaoCatalogue(dir.Path(), cache));
  AllocateSaoBuffers(cache);
  EXPECT_EQ(AcquireSaoZone(cache, 1), 1);
  EXPECT_EQ(AcquireSaoZone(cache, 30), 0);
  EXPECT_FALSE(cache.saoAvailable);
  EXPECT_TRUE(SaoBufferStars(cache, 2).empty()) << "the failed buffer is emptied";

  // Even a zone still in a buffer, and a file that is readable again, give nothing.
  WriteBytes(dir.File(kSaoStarFile), SyntheticSaoFile());
  EXPECT_EQ(AcquireSaoZone(cache, 1), 0);
  EXPECT_EQ(AcquireSaoZone(cache, 30), 0);
}

TEST(SaoZones, MissingFileAndClosedCatalogue) {
  TempDataFolder dir;
  SaoZoneCache cache;
  EXPECT_FALSE(OpenSaoCatalogue(dir.Path(), cache));
  AllocateSaoBuffers(cache);
  EXPECT_FALSE(cache.saoAvailable);
  EXPECT_EQ(AcquireSaoZone(cache, 1), 0);
  SaoStarRecord r;
  EXPECT_FALSE(ReadSaoStar(cache, 1, 0, r));

  WriteBytes(dir.File(kSaoStarFile), SyntheticSaoFile(1));
  ASSERT_TRUE(OpenSaoCatalogue(dir.Path(), cache));
  AllocateSaoBuffers(cache);
  CloseSaoCatalogue(cache);
  EXPECT_FALSE(cache.saoAvailable);
  EXPECT_EQ(AcquireSaoZone(cache, 1), 0);
}

TEST(SaoZones, ReadsSingleStarsByZoneAndPosition) {
  TempDataFolder dir;
  WriteBytes(dir.File(kSaoStarFile), SyntheticSaoFile());
  SaoZoneCache cache;
  ASSERT_TRUE(OpenSaoCatalogue(dir.Path(), cache));
  struct Case {
    int zone;
    std::int32_t index;
    bool ok;
  };
  const Case cases[] = {
      {1, 0, true},     {2, 5, true},      {42, 1701, true}, {30, 11891, true},
      {1, 3390, false}, {2, -1, false},    {0, 0, false},    {43, 0, false},
      {42, 1702, false}, {1, INT32_MAX, false},
  };
  for (const auto& c : cases) {
    SaoStarRecord r{1, 1, 1};
    EXPECT_EQ(ReadSaoStar(cache, c.zone, c.index, r), c.ok) << c.zone << "/" << c.index;
    if (c.ok) {
      EXPECT_EQ(r, (SaoStarRecord{static_cast<RaCode>(c.index), static_cast<DecCode>(c.zone), 100}));
    }
  }
}

}  // namespace
}  // namespace cv
