/*
 * Tests for the Stellarium star-file reader and its text-table readers. ReadStellariumCatalogue
 * decodes a binary file made of a header, one 32-bit little-endian star count per zone, and then
 * fixed-size records; it hands each star to a visitor that can stop the walk.
 * EncodeStellariumCatalogue writes the same format so the tests can make inputs. Hand-built
 * one-record files check the decoding of fixed records, round trips check every level, and damaged
 * files must fail without yielding any stars. The text readers are checked on
 * cross-identifications, star names and proper motions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "star_catalogues.h"
#include "star_test_files.h"
#include "stellarium_stars.h"

namespace cvbuild {
namespace {

using startest::ReadBytes;
using startest::TempFolder;
using startest::WriteBytes;
using startest::WriteText;

// Appends v least significant byte first.
void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A catalogue file whose zone `zone` holds the one record `record`.
std::vector<std::uint8_t> OneRecordFile(const std::vector<std::uint8_t>& header, int level, int zone,
                                        const std::vector<std::uint8_t>& record) {
  std::vector<std::uint8_t> b = header;
  // The zone count is 20 × 4^level: 20 at level 0, 80, 320, and 1280 at level 3. Only the chosen
  // zone gets a count of 1, so the record that follows belongs to it.
  const int zones = 20 << (2 * level);
  for (int z = 0; z < zones; ++z) PutU32(b, z == zone ? 1 : 0);
  b.insert(b.end(), record.begin(), record.end());
  return b;
}

// Collects every star the reader reports, in the order reported; ok receives the reader's result.
std::vector<StellariumStar> ReadAll(const std::string& path, const StellariumSideTables& tables,
                                    bool& ok, std::string& error) {
  std::vector<StellariumStar> stars;
  ok = ReadStellariumCatalogue(
      path, tables, [&](const StellariumStar& s) { stars.push_back(s); return true; }, error);
  return stars;
}

// This level-0 header is shared by several tests; RejectsDamagedFilesWithoutReadingPastThem alters
// bytes 0, 4, 16, 28 and 29 of copies of it.
const std::vector<std::uint8_t> kLevel0Header = {0x0a, 0x04, 0x5f, 0x83, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0,
                                                 0,    0,    0,    0,    0x30, 0xf8, 0xff, 0xff,  // -2000
                                                 0x00, 0x32, 0, 0, 0x00, 0x01, 0, 0};            // 12800, 256

TEST(StellariumStars, DecodesThePublishedSiriusRecord) {
  TempFolder dir;
  const std::vector<std::uint8_t> sirius = {0x5d, 0x7e, 0x00, 0x00, 0x77, 0x2e, 0x9b, 0xe3, 0x4e, 0x6a,
                                            0xf6, 0xcc, 0x10, 0x0b, 0x42, 0x01, 0x27, 0xe6, 0xff, 0xff,
                                            0x8b, 0xc7, 0xff, 0xff, 0x21, 0x94, 0x00, 0x00};
  WriteBytes(dir.File("s.cat"), OneRecordFile(kLevel0Header, 0, 14, sirius));
  StellariumSideTables tables;
  // Only entry 322 holds a string, so the expected "A1V+DA" can only come from the record's
  // spectral-type index being read as 322.
  tables.spectralTypes.assign(323, "");
  tables.spectralTypes[322] = "A1V+DA";
  tables.components = {"", "A", "B"};
  bool ok = false;
  std::string error;
  const auto stars = ReadAll(dir.File("s.cat"), tables, ok, error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(stars.size(), 1u);
  const StellariumStar& s = stars[0];
  EXPECT_EQ(s.hip, 32349);
  EXPECT_EQ(s.component, "");
  EXPECT_NEAR(s.raDeg, 101.287155, 2e-6);
  EXPECT_NEAR(s.decDeg, -16.716116, 2e-6);
  EXPECT_EQ(s.vMilli, -1425) << "centre of the bin -1.45..-1.40";
  EXPECT_NEAR(s.bv, 0.004, 0.001);
  EXPECT_EQ(s.spectralType, "A1V+DA");
  EXPECT_NEAR(s.pmRaMasYr, -546.02, 0.01);
  EXPECT_NEAR(s.pmDecMasYr, -1223.10, 0.01);
  EXPECT_NEAR(s.parallaxMas, 379.21, 1e-9);
  EXPECT_EQ(s.level, 0);
}

TEST(StellariumStars, DecodesThePublishedTychoRecord) {
  TempFolder dir;
  const std::vector<std::uint8_t> header = {0x0a, 0x04, 0x5f, 0x83, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x04, 0, 0, 0,
                                            0x03, 0, 0, 0, 0x28, 0x23, 0, 0, 0xdc, 0x05, 0, 0, 0x1e, 0, 0, 0};
  const std::vector<std::uint8_t> record = {0xe8, 0xe8, 0x2a, 0x92, 0x30, 0x86, 0xbf, 0xf1, 0x4f, 0x03};
  // A level-3 record in zone 0; empty side tables are enough, because the expected result has no
  // spectral type.
  WriteBytes(dir.File("t.cat"), OneRecordFile(header, 3, 0, record));
  bool ok = false;
  std::string error;
  const auto stars = ReadAll(dir.File("t.cat"), StellariumSideTables{}, ok, error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(stars.size(), 1u);
  const StellariumStar& s = stars[0];
  EXPECT_EQ(s.hip, 0);
  EXPECT_NEAR(s.raDeg, 24.775935, 2e-6);
  EXPECT_NEAR(s.decDeg, -0.439558, 2e-6);
  EXPECT_EQ(s.vMilli, 9025);
  EXPECT_NEAR(s.bv, 1.138, 0.001);
  EXPECT_NEAR(s.pmRaMasYr, -12.14, 0.01);
  EXPECT_NEAR(s.pmDecMasYr, -5.80, 0.01);
  EXPECT_EQ(s.spectralType, "");
}

TEST(StellariumStars, EncodedStarsReadBackAtEveryLevel) {
  StellariumSideTables tables;
  tables.spectralTypes = {"", "K0III", "A1V+DA"};
  tables.components = {"", "A", "B"};
  // Poles, both sides of 0 h, zone corners and edges of the icosahedron, fast movers.
  const std::vector<StellariumStar> in = {
      {1, "", 0.0, 0.0, 1025, 1.025, 0.5, "K0III", 10.0, -20.0, 5.0, 0},
      {2, "A", 359.9999, 89.9999, 6475, 6.475, 1.2, "", -3000.0, 4000.0, 0.0, 0},
      {3, "B", 180.0, -90.0, 8025, 8.025, -0.3, "A1V+DA", 0.0, 0.0, 0.0, 0},
      {4, "", 31.717474, 0.0, 9975, 9.975, 0.0, "", 800.0, 800.0, 0.0, 0},
      {0, "", 123.456, -58.2825, 3025, 3.025, 2.0, "", -1.5, 2.5, 0.0, 0},
      {5, "", 270.0, 66.5, 5025, 5.025, 0.1, "", 0.0, 0.0, 0.0, 0},
  };
  // Every level is encoded and read back with the same tables, so each level's record layout and
  // magnitude scale are checked.
  for (int level = 0; level <= 3; ++level) {
    TempFolder dir;
    WriteBytes(dir.File("e.cat"), EncodeStellariumCatalogue(level, in, tables));
    bool ok = false;
    std::string error;
    const auto out = ReadAll(dir.File("e.cat"), tables, ok, error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(out.size(), in.size());
    for (const StellariumStar& want : in) {
      // Stars are looked up by HIP and component, so the check does not assume the output keeps
      // the input order.
      const StellariumStar* got = nullptr;
      for (const StellariumStar& s : out)
        if (s.hip == want.hip && s.component == want.component) got = &s;
      ASSERT_NE(got, nullptr) << "level " << level << " HIP " << want.hip;
      const std::string what = "level " + std::to_string(level) + " HIP " + std::to_string(want.hip);
      EXPECT_LT(SeparationArcsec(got->raDeg, got->decDeg, want.raDeg, want.decDeg), 0.001) << what;
      EXPECT_EQ(got->spectralType, want.spectralType) << what;
      EXPECT_NEAR(got->bv, want.bv, 0.016) << what;
      // Rates are stored in units of 0.1 mas/yr.
      EXPECT_NEAR(got->pmRaMasYr, want.pmRaMasYr, 0.1) << what;
      EXPECT_NEAR(got->pmDecMasYr, want.pmDecMasYr, 0.1) << what;
      // Magnitudes keep their bin when they lie inside the level's scale.
      const int magMin[4] = {-2000, 6000, 7500, 9000};
      if (want.vMilli >= magMin[level] && want.vMilli < magMin[level] + 12800) {
        EXPECT_EQ(got->vMilli, want.vMilli) << what;
      }
      EXPECT_EQ(got->level, level);
    }
  }
}

TEST(StellariumStars, RejectsDamagedFilesWithoutReadingPastThem) {
  TempFolder dir;
  // The base file has a single all-zero 28-byte record in zone 3; each case changes one thing
  // about it.
  const std::vector<std::uint8_t> good = OneRecordFile(kLevel0Header, 0, 3, std::vector<std::uint8_t>(28, 0));
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"header only", kLevel0Header});
  auto badMagic = good;
  badMagic[0] = 0x0b;
  cases.push_back({"bad magic", badMagic});
  auto badType = good;
  badType[4] = 7;
  cases.push_back({"unknown record type", badType});
  auto hugeLevel = good;
  hugeLevel[16] = 40;
  cases.push_back({"absurd level", hugeLevel});
  auto zeroSteps = good;
  zeroSteps[28] = zeroSteps[29] = 0;
  cases.push_back({"zero magnitude steps", zeroSteps});
  cases.push_back({"truncated record", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
  auto extra = good;
  extra.push_back(0);
  cases.push_back({"trailing byte", extra});
  auto bigCount = good;
  // After the 32-byte header come three 4-byte counts, so zone 3's count starts at byte 44; byte
  // 47 is its most significant byte.
  bigCount[32 + 4 * 3 + 3] = 0xFF;  // zone 3 claims 4 billion stars
  cases.push_back({"zone count beyond the file", bigCount});
  for (const Case& c : cases) {
    WriteBytes(dir.File("bad.cat"), c.bytes);
    // ok starts out true, so the expectation shows the reader itself reported the failure.
    bool ok = true;
    std::string error;
    const auto stars = ReadAll(dir.File("bad.cat"), StellariumSideTables{}, ok, error);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_TRUE(stars.empty()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  bool ok = true;
  std::string error;
  ReadAll(dir.File("missing.cat"), StellariumSideTables{}, ok, error);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("missing.cat"), std::string::npos) << error;
}

TEST(StellariumStars, VisitorCanStopEarly) {
  TempFolder dir;
  StellariumStar star;
  star.hip = 7;
  star.raDeg = star.decDeg = 10.0;
  star.vMilli = 1000;
  const std::vector<StellariumStar> in(5, star);
  WriteBytes(dir.File("e.cat"), EncodeStellariumCatalogue(0, in, StellariumSideTables{}));
  int seen = 0;
  std::string error;
  EXPECT_TRUE(ReadStellariumCatalogue(
      dir.File("e.cat"), StellariumSideTables{}, [&](const StellariumStar&) { return ++seen < 2; }, error));
  EXPECT_EQ(seen, 2);
}

TEST(StellariumTextTables, CrossIdsNamesAndMotions) {
  TempFolder dir;
  // The blank line and the "//" remark are skipped, the trailing carriage return is dropped, and
  // empty SAO, HD or HR fields read as 0.
  WriteText(dir.File("cross-id.dat"),
            "# HIP\t\tSAO\tHD\tHR\n"
            "1\t\t128522\t224700\t\n"
            "32349\t\t151881\t48915\t2491\n"
            "69673\tA\t\t\t5340\r\n"
            "\n"
            "// a remark\n");
  std::vector<StellariumCrossId> ids;
  std::string error;
  ASSERT_TRUE(ReadStellariumCrossIds(dir.File("cross-id.dat"), ids, error)) << error;
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0].hip, 1);
  EXPECT_EQ(ids[0].sao, 128522);
  EXPECT_EQ(ids[0].hr, 0);
  EXPECT_EQ(ids[1].hr, 2491);
  EXPECT_EQ(ids[1].hd, 48915);
  EXPECT_EQ(ids[2].component, "A");
  EXPECT_EQ(ids[2].sao, 0);
  EXPECT_EQ(ids[2].hr, 5340);

  // The four rows have too few fields, a non-numeric HIP, a negative SAO and an extra field, in
  // that order.
  for (const char* bad : {"12\t\t34\t56\n", "x\t\t1\t2\t3\n", "5\t\t-1\t2\t3\n", "5\t\t1\t2\t3\t4\n"}) {
    WriteText(dir.File("bad.dat"), bad);
    EXPECT_FALSE(ReadStellariumCrossIds(dir.File("bad.dat"), ids, error)) << bad;
  }

  // Each line is HIP|name; the underscore becomes a space, the _("...") wrapper is removed, and
  // the fields after it are dropped.
  WriteText(dir.File("name.fab"), "   677|α_And\n 32349|_(\"Sirius\") 1,2,6\n");
  std::vector<StellariumStarName> names;
  ASSERT_TRUE(ReadStellariumStarNames(dir.File("name.fab"), names, error)) << error;
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].hip, 677);
  EXPECT_EQ(names[0].name, "α And");
  EXPECT_EQ(names[1].hip, 32349);
  EXPECT_EQ(names[1].name, "Sirius");
  // A name whose quote is never closed is refused.
  WriteText(dir.File("bad.fab"), "32349|_(\"Sirius\n");
  EXPECT_FALSE(ReadStellariumStarNames(dir.File("bad.fab"), names, error));

  // Both "#" header lines are skipped, and the rates are read as given in mas/yr.
  WriteText(dir.File("pm.dat"), "# Proper motion data\n# HIP\tpmRA\tpmDE\n1\t-4.58\t-1.61\n32349\t-546.01\t-1223.07\n");
  std::vector<StellariumProperMotion> pm;
  ASSERT_TRUE(ReadStellariumProperMotions(dir.File("pm.dat"), pm, error)) << error;
  ASSERT_EQ(pm.size(), 2u);
  EXPECT_DOUBLE_EQ(pm[1].pmDecMasYr, -1223.07);
  // A rate that is not a number fails the whole file.
  WriteText(dir.File("badpm.dat"), "1\t-4.58\tnan\n");
  EXPECT_FALSE(ReadStellariumProperMotions(dir.File("badpm.dat"), pm, error));
}

}  // namespace
}  // namespace cvbuild
