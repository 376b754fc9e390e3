/*
 * Checks the detail catalogues that are read one record at a time from an open file on demand.
 * Encode and decode pairs are pinned at byte offsets for the bright-star, SAO and deep-sky detail
 * records, and length bytes too large for their text room are clamped to it. OpenDetailCatalogues
 * sets one open flag per file it finds, and each Read call needs its flag set, a record number in
 * range and a whole record in the file. SAO details are addressed by zone and index within the
 * zone, and CloseSaoDetail ends their reads.
 */
#include "catalog/detail_catalogs.h"

#include <gtest/gtest.h>

#include <cstring>

#include "catalog_fixture.h"
#include "catalog/sao_zones.h"

namespace cv {
namespace {

using testing::MakeRecords;
using testing::TempDataFolder;
using testing::WriteBytes;

// The HD number is n + 1 and the SAO number is -n, so a record read back shows which record number
// it came from.
BrightStarDetail BrightDetail(std::size_t n) {
  BrightStarDetail d;
  d.name.Set("  1Alp UMi");
  d.hdNumber = static_cast<std::int32_t>(n + 1);
  d.saoNumber = -static_cast<std::int32_t>(n);
  d.colourIndex = 0.5f;
  d.spectralType.Set("F7:Ib-IIv SB");
  d.properMotionRa = -0.25f;
  d.properMotionDec = 1.0e-3f;
  return d;
}

TEST(DetailRecords, EncodeAtStatedOffsetsAndDecodeBack) {
  const BrightStarDetail b = BrightDetail(41);
  const auto bb = EncodeBrightStarDetail(b);
  // Byte 0 is the name length and the name text starts at byte 1, so the 1 of the name is at byte
  // 3.
  EXPECT_EQ(bb[0], 10);
  EXPECT_EQ(bb[3], '1');
  EXPECT_EQ(bb[11], 42);  // hdNumber
  // The SAO number starts at byte 15; -41 is negative, so its high byte at 18 is FF.
  EXPECT_EQ(bb[15], static_cast<std::uint8_t>(-41));
  EXPECT_EQ(bb[18], 0xFF);
  // The colour index float occupies bytes 19 to 22, high byte last.
  EXPECT_EQ(bb[22], 0x3F);  // 0.5f = 3F000000, little-endian
  EXPECT_EQ(bb[23], 12);    // spectral type length
  EXPECT_EQ(bb[24], 'F');
  // Proper motion in RA ends at byte 47, whose high byte is BE for -0.25f.
  EXPECT_EQ(bb[47], 0xBE);  // -0.25f = BE800000
  EXPECT_EQ(bb[52], 0);
  EXPECT_EQ(bb[53], 0);
  EXPECT_EQ(DecodeBrightStarDetail(bb), b);

  SaoStarDetail s;
  s.saoNumber = 308;
  s.spectralType.Set("F7");
  const auto sb = EncodeSaoStarDetail(s);
  // 308 is 0x134 in four little-endian bytes, then the length 2, the text F7 and one zero byte of
  // padding.
  EXPECT_EQ(std::vector<std::uint8_t>(sb.begin(), sb.end()),
            (std::vector<std::uint8_t>{0x34, 0x01, 0, 0, 2, 'F', '7', 0}));
  EXPECT_EQ(DecodeSaoStarDetail(sb), s);

  DeepSkyDetail d;
  d.name.Set("M 31");
  d.otherNames.Set("NGC 224");
  d.typeCode.Set("GALXY");
  d.description.Set("eB,eL,vmE,N=*");
  d.size.Set("185x75'");
  d.classification.Set("Sb");
  const auto db = EncodeDeepSkyDetail(d);
  // Text rooms follow one another, each after its length byte: name 17 bytes, other names 17, type
  // code 5, description 45, size 11, then classification from byte 101.
  EXPECT_EQ(db[0], 4);
  EXPECT_EQ(db[18], 7);
  EXPECT_EQ(db[36], 5);
  EXPECT_EQ(db[37], 'G');
  EXPECT_EQ(db[42], 13);
  EXPECT_EQ(db[88], 7);
  EXPECT_EQ(db[100], 2);
  EXPECT_EQ(db[101], 'S');
  EXPECT_EQ(DecodeDeepSkyDetail(db), d);
}

TEST(DetailRecords, DamagedLengthBytesStayInsideTheirRoom) {
  std::array<std::uint8_t, kDeepSkyDetailSize> raw;
  // With every length byte at 255, each text is clamped to its room: 17, 5 and 9 characters.
  raw.fill(0xFF);  // every length byte 255
  const DeepSkyDetail d = DecodeDeepSkyDetail(raw);
  EXPECT_EQ(d.name.Text().size(), 17u);
  EXPECT_EQ(d.typeCode.Text().size(), 5u);
  EXPECT_EQ(d.classification.Text().size(), 9u);
}

TEST(DetailCatalogs, WithoutFilesEveryFlagIsClearAndEveryReadFails) {
  TempDataFolder dir;
  DetailCatalogues dc;
  // No files in the folder, so every open flag stays clear and every read returns false.
  OpenDetailCatalogues(dir.Path(), dc);
  EXPECT_FALSE(dc.brightStarDetailOpen);
  EXPECT_FALSE(dc.saoDetailOpen);
  EXPECT_FALSE(dc.deepSkyDetailOpen);
  BrightStarDetail b;
  SaoStarDetail s;
  DeepSkyDetail d;
  EXPECT_FALSE(ReadBrightStarDetail(dc, 0, b));
  EXPECT_FALSE(ReadSaoStarDetail(dc, 1, 0, s));
  EXPECT_FALSE(ReadDeepSkyDetail(dc, 0, d));
}

TEST(DetailCatalogs, ReadsRecordsByNumberAndRefusesOutOfRange) {
  TempDataFolder dir;
  WriteBytes(dir.File(kBrightStarDetailFile),
             MakeRecords<kBrightStarDetailSize>(kBrightStarDetailCount,
                                                [](std::size_t n) { return EncodeBrightStarDetail(BrightDetail(n)); }));
  WriteBytes(dir.File(kDeepSkyDetailFile),
             MakeRecords<kDeepSkyDetailSize>(kDeepSkyDetailCount, [](std::size_t n) {
               DeepSkyDetail d;
               d.name.Set("NGC " + std::to_string(n));
               return EncodeDeepSkyDetail(d);
             }));
  DetailCatalogues dc;
  OpenDetailCatalogues(dir.Path(), dc);
  ASSERT_TRUE(dc.brightStarDetailOpen);
  ASSERT_TRUE(dc.deepSkyDetailOpen);
  // Only the SAO file was not written, so only its flag stays clear.
  EXPECT_FALSE(dc.saoDetailOpen);

  struct Case {
    std::int32_t n;
    bool ok;
  };
  // Records 0 to 9109 are accepted and 9110 is refused, as are negative numbers and the int32
  // extremes.
  const Case brightCases[] = {{0, true}, {1, true}, {9109, true}, {9110, false}, {-1, false},
                              {INT32_MIN, false}, {INT32_MAX, false}};
  for (const auto& c : brightCases) {
    BrightStarDetail b;
    EXPECT_EQ(ReadBrightStarDetail(dc, c.n, b), c.ok) << c.n;
    if (c.ok) {
      EXPECT_EQ(b.hdNumber, c.n + 1) << "record n is HR n + 1";
    }
  }
  const Case deepCases[] = {{0, true}, {10366, true}, {10367, false}, {-7, false}};
  for (const auto& c : deepCases) {
    DeepSkyDetail d;
    EXPECT_EQ(ReadDeepSkyDetail(dc, c.n, d), c.ok) << c.n;
    if (c.ok) {
      EXPECT_EQ(d.name.Text(), "NGC " + std::to_string(c.n));
    }
  }
  // A failed read leaves the file open for the next identification.
  EXPECT_TRUE(dc.brightStarDetailOpen);
  BrightStarDetail b;
  EXPECT_TRUE(ReadBrightStarDetail(dc, 5, b));
}

TEST(DetailCatalogs, SaoDetailsFollowTheZoneOrder) {
  TempDataFolder dir;
  WriteBytes(dir.File(kSaoStarDetailFile),
             MakeRecords<kSaoStarDetailSize>(kSaoStarDetailCount, [](std::size_t n) {
               // Each record's SAO number is its own position in the file, so the number read back
               // is the record position reached.
               return EncodeSaoStarDetail({static_cast<std::int32_t>(n), {}});
             }));
  DetailCatalogues dc;
  OpenDetailCatalogues(dir.Path(), dc);
  ASSERT_TRUE(dc.saoDetailOpen);
  struct Case {
    int zone;
    std::int32_t i;
    std::int32_t record;  // -1: refused
  };
  // Zone 2 begins at record 3390, so zone 1 holds 3390 entries and index 3390 in zone 1 is
  // refused; zones 0 and 43 and a negative index are refused too.
  const Case cases[] = {
      {1, 0, 0},     {2, 0, 3390},  {2, 17, 3407}, {42, 1701, 245653},
      {1, 3390, -1}, {0, 0, -1},    {43, 0, -1},   {5, -1, -1},
  };
  for (const auto& c : cases) {
    SaoStarDetail s;
    const bool ok = ReadSaoStarDetail(dc, c.zone, c.i, s);
    EXPECT_EQ(ok, c.record >= 0) << c.zone << "/" << c.i;
    if (ok) {
      EXPECT_EQ(s.saoNumber, c.record) << c.zone << "/" << c.i;
    }
  }
  // Closing clears the flag and later SAO reads fail.
  CloseSaoDetail(dc);
  EXPECT_FALSE(dc.saoDetailOpen);
  SaoStarDetail s;
  EXPECT_FALSE(ReadSaoStarDetail(dc, 1, 0, s));
}

TEST(DetailCatalogs, ShortFileOpensButReadsPastItsEndFail) {
  TempDataFolder dir;
  // Three whole records and 50 bytes of the fourth; 0x41 fills both the text and the length bytes.
  std::vector<std::uint8_t> bytes(kDeepSkyDetailSize * 3 + 50, 0x41);
  WriteBytes(dir.File(kDeepSkyDetailFile), bytes);
  DetailCatalogues dc;
  OpenDetailCatalogues(dir.Path(), dc);
  ASSERT_TRUE(dc.deepSkyDetailOpen);
  DeepSkyDetail d;
  EXPECT_TRUE(ReadDeepSkyDetail(dc, 2, d));
  // The length byte 0x41 is 65, clamped to the name room of 17.
  EXPECT_EQ(d.name.Text(), std::string(17, 'A'));  // length byte 0x41 clamped
  // Record 3 is only partly in the file, so the read fails, while record 0 still reads after that
  // failure.
  EXPECT_FALSE(ReadDeepSkyDetail(dc, 3, d));
  EXPECT_TRUE(ReadDeepSkyDetail(dc, 0, d));
}

}  // namespace
}  // namespace cv
