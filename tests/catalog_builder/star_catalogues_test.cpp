/*
 * Tests for BuildStarCataloguesFrom. It reads the bright-star list, the Stellarium star files and
 * their side tables (spectral types, component letters, cross-identifications, proper motions).
 * From these it writes four fixed-size files: YBSC1.CVA and YBSC2.CVA hold a 5-byte record and a
 * 54-byte detail for every HR number, and SAO1.CVA and SAO2.CVA hold 5-byte and 8-byte entries for
 * every SAO slot, grouped by zone. Fixture writes a small but complete source set into a temporary
 * folder; each test builds it and reads the output back with the catalogue's decoders. The tests
 * check how list stars are matched to Hipparcos stars, zone placement and padding, repeatable
 * output, failure without leftovers, and minimum source sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/catalog_records.h"
#include "catalog/detail_records.h"
#include "catalog/sao_zones.h"
#include "star_catalogues.h"
#include "sky_common.h"
#include "star_codes.h"
#include "star_zones.h"
#include "star_test_files.h"
#include "stellarium_stars.h"

namespace cvbuild {
namespace {

using startest::ReadBytes;
using startest::TempFolder;
using startest::WriteBytes;
using startest::WriteText;

// Formats one list line in the column layout the reader expects, with HR, HD and SAO
// right-aligned; the name passed in must already be ten characters, because the reader refuses any
// other width.
std::string BscLine(double decDeg, double raHours, double v, const char* name, int hr, int hd, int sao) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%8.4f %7.4f %5.2f \"%s\" %4d %6d %6d\n", decDeg, raHours, v, name, hr, hd, sao);
  return buf;
}

// The magnitude is given in thousandths (vMilli) and the rates in mas/yr; the defaults mean no
// spectral type, no motion and B-V 0.5.
StellariumStar CatStar(int hip, const char* component, double raDeg, double decDeg, int vMilli,
                       const char* sp = "", double pmRa = 0.0, double pmDec = 0.0, double bv = 0.5) {
  StellariumStar s;
  s.hip = hip;
  s.component = component;
  s.raDeg = raDeg;
  s.decDeg = decDeg;
  s.vMilli = vMilli;
  s.spectralType = sp;
  s.pmRaMasYr = pmRa;
  s.pmDecMasYr = pmDec;
  s.bv = bv;
  return s;
}

// A small but complete set of sources: the two stars the self-check knows,
// a few more bright stars and a handful of SAO stars in every kind of file.
struct Fixture {
  TempFolder dir;
  StarSourcePaths paths;
  std::string out;

  Fixture() {
    paths.bscList = dir.File("src/BSC");
    paths.starsDir = dir.File("src/stars");
    out = dir.File("out");
    std::filesystem::create_directories(out);
    // Six list entries: Sirius (2491) and Polaris (424), whose absence fails the build (see the
    // failure cases), then Arcturus, alpha Cen, HR 100 with no cross-identification row, and HR
    // 9110 with no HD or SAO number and no Hipparcos star.
    WriteText(paths.bscList,
              "# From the Bright Star Catalogue, 5th Revised Ed.\n\n" +
                  BscLine(-16.7161, 6.7525, -1.46, "  9Alp CMa", 2491, 48915, 151881) +
                  BscLine(89.2642, 2.5302, 2.02, "  1Alp UMi", 424, 8890, 308) +
                  BscLine(19.1825, 14.2610, -0.04, " 16Alp Boo", 5340, 124897, 100944) +
                  BscLine(-60.8353, 14.6600, -0.01, "   Alp1Cen", 5459, 128620, 252838) +
                  BscLine(10.0, 3.0, 5.50, "          ", 100, 1234, 0) +
                  BscLine(-30.0, 20.0, 6.20, " 12    Sgr", 9110, 0, 0));
    // The side tables exist twice: as the text files the build reads, and in memory for
    // EncodeStellariumCatalogue. Both list the same strings in the same order, with the empty
    // string first, so the indexes the encoder writes decode to the same text.
    StellariumSideTables tables;
    tables.spectralTypes = {"", "A1V+DA", "F7Ib-IIv SB", "K1.5III", "G2V+K1V", "kA2hA5mA7V"};
    tables.components = {"", "A", "B"};
    WriteText(paths.starsDir + "/stars_hip_sp_0v0_4.cat", "\nA1V+DA\nF7Ib-IIv SB\nK1.5III\nG2V+K1V\nkA2hA5mA7V\n");
    WriteText(paths.starsDir + "/stars_hip_cids_0v0_0.cat", "\nA\nB\n");
    // The columns are tab-separated HIP, component, SAO, HD and HR. HIP 501 has one row for
    // component B and one for the whole star, and HIP 502 has no identifiers at all.
    WriteText(paths.starsDir + "/cross-id.dat",
              "# HIP\t\tSAO\tHD\tHR\n"
              "32349\t\t151881\t48915\t2491\n"
              "11767\t\t308\t8890\t424\n"
              "69673\t\t100944\t124897\t5340\n"
              "71683\t\t252838\t128620\t5459\n"
              "500\t\t128000\t\t\n"
              "501\tB\t999\t\t\n"
              "501\t\t998\t\t\n"
              "502\t\t\t\t\n");
    // Only HIP 32349 and 11767 are listed. The Sirius check below expects the listed -546.01
    // rather than the star file's -546.0, and alpha Cen, which is not listed, falls back to its
    // star-file rate.
    WriteText(paths.starsDir + "/hip_pm.dat",
              "# Proper motion data\n# HIP\tpmRA(mas/yr)\tpmDE(mas/yr)\n32349\t-546.01\t-1223.07\n11767\t44.48\t-11.85\n");
    const std::vector<StellariumStar> level0 = {
        CatStar(32349, "", 101.287155, -16.716116, -1425, "A1V+DA", -546.0, -1223.1, 0.004),
        CatStar(11767, "", 37.946619, 89.264135, 1975, "F7Ib-IIv SB", 44.45, -11.85, 0.634),
        // Arcturus in two component records sharing one HIP number: both are the bright star.
        CatStar(69673, "A", 213.915, 19.1825, -25, "K1.5III", -1093.0, -2000.0, 1.23),
        CatStar(69673, "B", 213.916, 19.1830, 5025),
        CatStar(71683, "", 219.90, -60.8353, 25, "G2V+K1V", -3600.0, 950.0, 0.7),
        // HR 100 has no cross-identification: found by position (4" off) and brightness.
        CatStar(0, "", 45.0011, 10.0, 5475, "", 0.0, 0.0, 0.2),
        // A star brighter than the SAO stars that is not in the bright-star list.
        CatStar(503, "", 20.0, 5.0, 5975, "kA2hA5mA7V"),
    };
    // HIP 500 sits at RA 15 degrees, which is 1 hour, and gets SAO 128000 from its
    // cross-identification row.
    const std::vector<StellariumStar> level1 = {
        CatStar(500, "", 15.0, 0.0, 7025, "K1.5III"),
        CatStar(501, "A", 15.5, 0.5, 7225),
        CatStar(501, "B", 15.5, 0.5005, 7425),
    };
    const std::vector<StellariumStar> level2 = {
        CatStar(502, "", 0.0, 15.0, 8025),   // on the edge between zones 1 and 13: zone 13
        CatStar(504, "", 22.5, -89.5, 8525),  // zone 42
    };
    // Both level-3 stars have HIP 0, so nothing can be cross-identified for them and they end up
    // without an SAO number.
    const std::vector<StellariumStar> level3 = {
        CatStar(0, "", 359.99, 14.99, 9525),  // just below the edge, last hour: zone 12
        CatStar(0, "", 15.0, 0.0, 9025),      // zone 1, fainter than HIP 500
    };
    WriteBytes(paths.starsDir + "/stars_0_0v0_8.cat", EncodeStellariumCatalogue(0, level0, tables));
    WriteBytes(paths.starsDir + "/stars_1_0v0_8.cat", EncodeStellariumCatalogue(1, level1, tables));
    WriteBytes(paths.starsDir + "/stars_2_0v0_8.cat", EncodeStellariumCatalogue(2, level2, tables));
    WriteBytes(paths.starsDir + "/stars_3_1v0_4.cat", EncodeStellariumCatalogue(3, level3, tables));
  }

  // StarBuildLimits{0, 0} turns off the minimum-size checks exercised in
  // RefusesSourcesBelowTheExpectedSize, so the tiny fixture can be built.
  bool Build(BuildReport& report, std::string& error) {
    return BuildStarCataloguesFrom(paths, StarBuildLimits{0, 0}, out, report, error);
  }
  std::vector<std::uint8_t> File(const char* name) const { return ReadBytes(out + "/" + name); }
};

// Record n is zero-based, so HR h sits at n = h - 1, 5 bytes per record.
cv::StarRecord StarAt(const std::vector<std::uint8_t>& file, std::size_t n) {
  return cv::DecodeBrightStarRecord(std::span(file).subspan(n * 5, 5));
}

TEST(StarCatalogueBuild, BrightStarsAreRecordsByHrNumber) {
  Fixture f;
  BuildReport report;
  std::string error;
  ASSERT_TRUE(f.Build(report, error)) << error;
  const auto ybsc1 = f.File("YBSC1.CVA");
  const auto ybsc2 = f.File("YBSC2.CVA");
  // Both files are sized for all HR numbers 1..9110, listed or not: 9110 × 5 = 45550 bytes and
  // 9110 × 54 = 491940 bytes.
  ASSERT_EQ(ybsc1.size(), 9110u * 5);
  ASSERT_EQ(ybsc2.size(), 9110u * 54);
  // Unlike StarAt, this helper takes the HR number itself and subtracts one.
  auto detail = [&](int hr) { return cv::DecodeBrightStarDetail(std::span(ybsc2).subspan((hr - 1) * 54u, 54)); };

  const cv::StarRecord sirius = StarAt(ybsc1, 2490);
  EXPECT_EQ(sirius.ra, RaHoursToCode(6.7525));
  EXPECT_EQ(sirius.dec, DecDegreesToCode(-16.7161));
  EXPECT_EQ(sirius.magCode, 11);
  const cv::BrightStarDetail sd = detail(2491);
  EXPECT_EQ(sd.name.Text(), "  9Alp CMa");
  EXPECT_EQ(sd.hdNumber, 48915);
  EXPECT_EQ(sd.saoNumber, 151881);
  EXPECT_EQ(sd.spectralType.Text(), "A1V+DA");
  EXPECT_NEAR(sd.colourIndex, 0.004, 0.02);
  // hip_pm.dat gives -546.01 mas/yr, which is stored in arcsec/yr as -0.54601.
  EXPECT_FLOAT_EQ(sd.properMotionRa, -0.54601f) << "Hipparcos proper motion list, arcsec/yr";
  EXPECT_FLOAT_EQ(sd.properMotionDec, -1.22307f);

  // The superscript digit of the Bayer letter stays in column 7.
  EXPECT_EQ(detail(5459).name.Text(), "   Alp1Cen");
  EXPECT_EQ(detail(5459).spectralType.Text(), "G2V+K1V");
  // alpha Cen has no hip_pm.dat line, so its rate comes from the star file: -3600 mas/yr becomes
  // -3.6 arcsec/yr.
  EXPECT_NEAR(detail(5459).properMotionRa, -3.6, 0.001) << "decoded from the star file when not listed";
  // Found by position; no spectral type there.
  EXPECT_EQ(detail(100).name.Text(), "          ");
  // HR 100 is matched by position, at 45.0011 degrees against 3 h = 45 degrees, roughly 4 arcsec
  // away, and by magnitude, so the Hipparcos B-V of 0.2 is carried over.
  EXPECT_NEAR(detail(100).colourIndex, 0.2, 0.02);
  // No Hipparcos star at all: list fields only, the rest blank or zero.
  const cv::BrightStarDetail last = detail(9110);
  EXPECT_EQ(last.name.Text(), " 12    Sgr");
  EXPECT_EQ(last.spectralType.length, 0);
  EXPECT_EQ(last.colourIndex, 0.0f);
  EXPECT_EQ(last.properMotionDec, 0.0f);
  EXPECT_EQ(StarAt(ybsc1, 9109).magCode, StarMagCode(6.2));

  // HR numbers without a list entry are never drawn and carry no details.
  for (int hr : {1, 92, 2490, 9109}) {
    EXPECT_EQ(StarAt(ybsc1, static_cast<std::size_t>(hr - 1)).magCode, 255) << "HR " << hr;
    const cv::BrightStarDetail d = detail(hr);
    EXPECT_EQ(d.hdNumber, 0) << "HR " << hr;
    EXPECT_EQ(d.saoNumber, 0) << "HR " << hr;
    EXPECT_EQ(d.spectralType.length, 0) << "HR " << hr;
  }
  // Bytes 52-53 are written as zero.
  EXPECT_EQ(ybsc2[2490 * 54 + 52], 0);
  EXPECT_EQ(ybsc2[2490 * 54 + 53], 0);
}

// Finds the SAO records of a zone as (record, detail) pairs.
struct SaoEntry {
  cv::SaoStarRecord record;
  cv::SaoStarDetail detail;
};
// Collects every slot of zone z, real or padding, starting at the zone's first record; slot n lies
// at byte n × 5 in SAO1.CVA and n × 8 in SAO2.CVA.
std::vector<SaoEntry> Zone(const std::vector<std::uint8_t>& sao1, const std::vector<std::uint8_t>& sao2, int z) {
  std::vector<SaoEntry> e;
  const auto first = static_cast<std::size_t>(cv::SaoZoneFirstRecord(z));
  for (std::int32_t i = 0; i < cv::SaoZoneStarCount(z); ++i) {
    const std::size_t n = first + static_cast<std::size_t>(i);
    e.push_back({cv::DecodeSaoStarRecord(std::span(sao1).subspan(n * 5, 5)),
                 cv::DecodeSaoStarDetail(std::span(sao2).subspan(n * 8, 8))});
  }
  return e;
}

TEST(StarCatalogueBuild, SaoZonesHoldTheOtherStarsBrightestFirstThenPadding) {
  Fixture f;
  BuildReport report;
  std::string error;
  ASSERT_TRUE(f.Build(report, error)) << error;
  const auto sao1 = f.File("SAO1.CVA");
  const auto sao2 = f.File("SAO2.CVA");
  // The slot count, 245654, is fixed no matter how many stars the sources hold.
  ASSERT_EQ(sao1.size(), 245654u * 5);
  ASSERT_EQ(sao2.size(), 245654u * 8);

  // Padding slots (code 255) must carry no SAO number and no spectral type, and every real star
  // must lie inside its own zone's box.
  std::size_t real = 0;
  for (int z = 1; z <= 42; ++z)
    for (const SaoEntry& e : Zone(sao1, sao2, z)) {
      if (e.record.magCode == 255) {
        EXPECT_EQ(e.detail.saoNumber, 0);
        EXPECT_EQ(e.detail.spectralType.length, 0);
        continue;
      }
      ++real;
      EXPECT_TRUE(SaoZoneHolds(z, e.record.ra, e.record.dec)) << "zone " << z;
    }
  // The fixture holds 14 Stellarium stars, and six of them become bright-star records, which
  // leaves 8.
  EXPECT_EQ(real, 8u) << "every star but the bright ones (Sirius, Polaris, both Arcturus records, "
                         "alpha Cen, HR 100)";

  const auto z1 = Zone(sao1, sao2, 1);
  ASSERT_GE(z1.size(), 6u);
  // HIP 503 (V 5.975, not in the list), HIP 500, 501 A, 501 B, then the Tycho star.
  EXPECT_EQ(z1[0].record.magCode, StarMagCode(5.975));
  EXPECT_EQ(z1[0].detail.saoNumber, 0);
  // The spectral type is cut to its class and subclass: "kA2hA5mA7V" becomes "A2", and "K1.5III"
  // becomes "K1" in the next check.
  EXPECT_EQ(z1[0].detail.spectralType.Text(), "A2");
  EXPECT_EQ(z1[1].detail.saoNumber, 128000);
  EXPECT_EQ(z1[1].detail.spectralType.Text(), "K1");
  // RA 15 degrees is 1 hour; Dec 0 is coded 0.
  EXPECT_EQ(z1[1].record.ra, RaHoursToCode(1.0));
  EXPECT_EQ(z1[1].record.dec, 0);
  EXPECT_EQ(z1[2].detail.saoNumber, 998) << "component A falls back to the whole-star entry";
  EXPECT_EQ(z1[3].detail.saoNumber, 999) << "component B has its own entry";
  // The level-3 star at V 9.025 is fainter than HIP 501 B at V 7.425, so it comes after it; having
  // no HIP number, it also has no SAO number.
  EXPECT_EQ(z1[4].record.magCode, StarMagCode(9.025));
  EXPECT_EQ(z1[4].detail.saoNumber, 0);
  EXPECT_EQ(z1[5].record.magCode, 255);

  const auto z13 = Zone(sao1, sao2, 13);
  // HIP 502 lies exactly on Dec 15, and the check expects it in zone 13 rather than zone 1. Its
  // code 5460 is 15 × 364, the same scale as the padding's 75 × 364.
  EXPECT_EQ(z13[0].record.dec, 5460) << "a star on a box edge goes to the zone above";
  EXPECT_EQ(z13[1].record.magCode, 255);
  // The star at RA 359.99, Dec 14.99 goes to zone 12, as the fixture comment says.
  EXPECT_EQ(Zone(sao1, sao2, 12)[0].record.magCode, StarMagCode(9.525));
  EXPECT_EQ(Zone(sao1, sao2, 42)[0].record.magCode, StarMagCode(8.525));
  const auto z27 = Zone(sao1, sao2, 27);
  // Polaris is a bright star, so zone 27 holds only padding, and its first slot shows where
  // padding is placed: RA 0 at the box's lower Dec of 75 degrees.
  EXPECT_EQ(z27[0].record.magCode, 255) << "Polaris belongs to the bright stars";
  EXPECT_EQ(z27[0].record.ra, 0);
  EXPECT_EQ(z27[0].record.dec, 75 * 364) << "padding sits at the box's lower corner";

  // The report names the padding per zone.
  std::string all;
  for (const std::string& line : report.lines) all += line + "\n";
  // 245654 slots minus 8 real stars gives 245646 padding slots. The zone line "13:     1/6283"
  // reports one real star out of zone 13's 6283 slots.
  EXPECT_NE(all.find(" 8 real, 245646 padding; 0 of 42 zones filled"), std::string::npos) << all;
  EXPECT_NE(all.find("13:     1/6283"), std::string::npos) << all;
}

// Building twice into the same folder must give byte-identical files and must leave no
// .stars-staging folder behind.
TEST(StarCatalogueBuild, SameSourcesGiveTheSameBytes) {
  Fixture f;
  BuildReport report;
  std::string error;
  ASSERT_TRUE(f.Build(report, error)) << error;
  std::vector<std::vector<std::uint8_t>> first;
  for (const char* name : {"YBSC1.CVA", "YBSC2.CVA", "SAO1.CVA", "SAO2.CVA"}) first.push_back(f.File(name));
  ASSERT_TRUE(f.Build(report, error)) << error;
  int i = 0;
  for (const char* name : {"YBSC1.CVA", "YBSC2.CVA", "SAO1.CVA", "SAO2.CVA"})
    EXPECT_TRUE(f.File(name) == first[static_cast<std::size_t>(i++)]) << name;
  EXPECT_FALSE(std::filesystem::exists(f.out + "/.stars-staging"));
}

// Each case damages one source of a fresh fixture. The build must then fail, its message must name
// the file or HR number at fault, and the output folder must stay empty.
TEST(StarCatalogueBuild, FailsLoudlyAndLeavesNoFilesOnBadSources) {
  struct Case {
    const char* what;
    void (*damage)(Fixture&);
    const char* errorMentions;
  };
  const Case cases[] = {
      {"missing list", [](Fixture& f) { std::filesystem::remove(f.paths.bscList); }, "BSC"},
      {"malformed list line",
       [](Fixture& f) { WriteText(f.paths.bscList, BscLine(0, 1, 2, "  9Alp CMa", 2491, 1, 2) + "garbage\n"); },
       ":2:"},
      {"missing cross-identifications",
       [](Fixture& f) { std::filesystem::remove(f.paths.starsDir + "/cross-id.dat"); }, "cross-id.dat"},
      {"missing proper motions", [](Fixture& f) { std::filesystem::remove(f.paths.starsDir + "/hip_pm.dat"); },
       "hip_pm.dat"},
      {"missing spectral table",
       [](Fixture& f) { std::filesystem::remove(f.paths.starsDir + "/stars_hip_sp_0v0_4.cat"); }, "stars_hip_sp"},
      {"truncated star file",
       [](Fixture& f) {
         // Dropping the last byte of the level-2 star file must be caught, and the error must name
         // that file.
         auto b = ReadBytes(f.paths.starsDir + "/stars_2_0v0_8.cat");
         b.pop_back();
         WriteBytes(f.paths.starsDir + "/stars_2_0v0_8.cat", b);
       },
       "stars_2_0v0_8.cat"},
      {"Sirius missing from the list",
       [](Fixture& f) { WriteText(f.paths.bscList, BscLine(89.2642, 2.5302, 2.02, "  1Alp UMi", 424, 8890, 308)); },
       "HR 2491"},
      {"Polaris without its Hipparcos star",
       [](Fixture& f) {
         // Polaris stays in the list, but its cross-identification row and its level-0 star are
         // removed, so it cannot be matched and HR 424 is named.
         WriteText(f.paths.starsDir + "/cross-id.dat", "# HIP\t\tSAO\tHD\tHR\n32349\t\t151881\t48915\t2491\n");
         auto b = ReadBytes(f.paths.starsDir + "/stars_0_0v0_8.cat");
         WriteBytes(f.paths.starsDir + "/stars_0_0v0_8.cat",
                    EncodeStellariumCatalogue(0, {CatStar(32349, "", 101.287155, -16.716116, -1425, "A1V+DA")},
                                              StellariumSideTables{{"", "A1V+DA"}, {""}}));
       },
       "HR 424"},
  };
  for (const Case& c : cases) {
    Fixture f;
    c.damage(f);
    BuildReport report;
    std::string error;
    EXPECT_FALSE(f.Build(report, error)) << c.what;
    EXPECT_NE(error.find(c.errorMentions), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(std::filesystem::is_empty(f.out)) << c.what << ": nothing is left behind";
  }
}

// The default limits refuse the fixture's 6 list stars. With {0, 100} the list check is off and
// only the Stellarium check runs, which finds 14 stars, fewer than 100.
TEST(StarCatalogueBuild, RefusesSourcesBelowTheExpectedSize) {
  Fixture f;
  BuildReport report;
  std::string error;
  EXPECT_FALSE(BuildStarCataloguesFrom(f.paths, StarBuildLimits{}, f.out, report, error));
  EXPECT_NE(error.find("only 6 stars"), std::string::npos) << error;
  EXPECT_FALSE(BuildStarCataloguesFrom(f.paths, StarBuildLimits{0, 100}, f.out, report, error));
  EXPECT_NE(error.find("only 14 stars"), std::string::npos) << error;
}

}  // namespace
}  // namespace cvbuild
