// Deep-sky catalogue builder: reading an OpenNGC-like database, type mapping,
// choice and order of the objects, padding, texts and the written files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <string>
#include <vector>

#include "catalog/catalog_load.h"
#include "catalog/catalog_records.h"
#include "catalog/deep_sky_shapes.h"
#include "catalog/detail_records.h"
#include "catalog_builder/sqlite_fixture.h"
#include "catalog_builder/star_test_files.h"
#include "sky_deepsky.h"

namespace cvbuild {
namespace {

using startest::ReadBytes;
using startest::TempFolder;
using sqlitetest::MakeDatabase;

// The columns the reader needs. The two-column table in the failure test below lacks them and must
// be refused. The fixture rows fill only type, position, magnitude, the three name columns and the
// axes; position_angle is set afterwards by UPDATE.
const char* const kSchema =
    "CREATE TABLE cat(hash, oid, type INT, ra REAL, dec REAL, magnitude REAL, name TEXT, "
    "long_name TEXT, catalog_identifier TEXT, major_axis REAL, minor_axis REAL, "
    "position_angle REAL, flux REAL, trixel INT, res_1, res_2, res_3, res_4, catalog INT);";

// mag, major and minor are pasted in as raw SQL, so passing "NULL" stores a real NULL and not
// text. The three names are wrapped in single quotes. ra and dec go through std::to_string, which
// keeps six decimals, so 10.6847917 is stored as 10.684792.
std::string Row(int type, double ra, double dec, const char* mag, const char* name,
                const char* longName, const char* id, const char* major, const char* minor) {
  return std::string("INSERT INTO cat(type,ra,dec,magnitude,name,long_name,catalog_identifier,"
                     "major_axis,minor_axis) VALUES(") +
         std::to_string(type) + "," + std::to_string(ra) + "," + std::to_string(dec) + "," + mag +
         ",'" + name + "','" + longName + "','" + id + "'," + major + "," + minor + ");";
}

// A small sky: Messier objects out of order (one only under its NGC number,
// one of unknown type), objects with and without magnitudes, a non-existent
// entry, a duplicate and a cluster inside a (square) Large Magellanic Cloud.
std::string FixtureSql() {
  // Each Row appends one INSERT, so the database holds these twelve rows in this order, Messier
  // objects among them out of number order; the selection has to produce its own order.
  return std::string(kSchema) +
         Row(8, 10.6847917, 41.2690556, "4.36", "M 31",
             "Andromeda Galaxy, PGC 2557, UGC 454, NGC 224", "NGC0224", "177.83", "69.66") +
         Row(7, 83.6332083, 22.0144722, "8.4", "M 1", "NGC 1952", "NGC1952", "8.0", "4.0") +
         Row(255, 314.75, -12.63, "8.9", "M 73", "NGC 6994", "NGC6994", "NULL", "NULL") +
         Row(8, 226.6, 55.76, "10.74", "NGC 5866", "Spindle Galaxy, PGC 54006", "NGC5866", "6.3",
             "2.7") +
         Row(3, 30.0, 10.0, "5.0", "NGC 10", "", "NGC0010", "12.0", "NULL") +
         Row(3, 31.0, 11.0, "5.0", "IC 10", "", "IC0010", "0.34", "0.25") +
         Row(6, 40.0, 20.0, "12.0", "NGC 20", "", "NGC0020", "NULL", "NULL") +
         Row(8, 50.0, 30.0, "NULL", "NGC 30", "", "NGC0030", "1.5", "NULL") +
         Row(8, 51.0, 31.0, "NULL", "NGC 31", "", "NGC0031", "3.0", "1.0") +
         Row(255, 60.0, 40.0, "3.0", "NGC 40", "", "NGC0040", "NULL", "NULL") +
         Row(3, 30.0, 10.0, "6.0", "NGC 11", "", "NGC0011", "NULL", "NULL") +
         Row(3, 80.0, -69.0, "9.0", "NGC 2000", "", "NGC2000", "2.0", "2.0") +
         // Position angles as OpenNGC gives them.
         "UPDATE cat SET position_angle = 35 WHERE name = 'M 31';"
         "UPDATE cat SET position_angle = 126 WHERE name = 'NGC 5866';";
}

// Corners are RA in hours and Dec in degrees. NGC 2000 at RA 80 degrees is 80 / 15 = 5.33 h at -69
// degrees, so it falls inside this box of 5 to 6 h by -71 to -67 degrees.
CloudOutlines SquareLmc() {
  CloudOutlines c;
  c.lmc = {{5.0, -71.0}, {6.0, -71.0}, {6.0, -67.0}, {5.0, -67.0}};
  return c;
}

// Each test using this fixture starts from a freshly built database in its own temporary folder.
// The ASSERT in SetUp stops the test if reading fails.
class DeepSkyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDatabase(dir.File("OpenNGC.kscat"), FixtureSql());
    std::string error;
    ASSERT_TRUE(ReadOpenNgc(dir.File("OpenNGC.kscat"), objects, error)) << error;
  }
  TempFolder dir;
  std::vector<NgcObject> objects;
};

// Messier objects come first by number, with M 102 being NGC 5866. Then come the rest by
// magnitude: NGC 10 and IC 10 are both 5.0, and the 12' NGC 10 goes ahead of the 0.34' IC 10.
// Objects without a magnitude come last by size, so NGC 31 (3.0') precedes NGC 30 (1.5'). Dropping
// NGC 40 and NGC 11 leaves 10 entries, and 4 padding records bring the total to 14.
TEST_F(DeepSkyFixture, MessierFirstThenByMagnitudeThenBySizePadded) {
  ASSERT_EQ(objects.size(), 12u);
  DeepSkySelection sel;
  SelectDeepSky(objects, SquareLmc(), 14, sel);
  ASSERT_EQ(sel.entries.size(), 14u);
  const char* const expected[] = {"M 1",    "M 31",   "M 73",   "M 102",  "NGC 10",
                                  "IC 10",  "NGC 2000", "NGC 20", "NGC 31", "NGC 30"};
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(sel.entries[i].name, expected[i]) << "record " << i;
  // Padding follows all real objects. It carries category 0 and magnitude code 200, the same code
  // DeepSkyMagCode gives for a missing magnitude.
  for (std::size_t i = std::size(expected); i < 14; ++i) {
    EXPECT_TRUE(sel.entries[i].padding) << "record " << i;
    EXPECT_EQ(sel.entries[i].category, 0) << "padding must never be drawn";
    EXPECT_EQ(sel.entries[i].magCode, 200);
  }
  EXPECT_EQ(sel.messierFound, 4);
  EXPECT_EQ(sel.droppedUnknownType, 1);   // NGC 40
  EXPECT_EQ(sel.droppedDuplicates, 1);    // NGC 11 on NGC 10
  EXPECT_EQ(sel.padded, 4);
  EXPECT_EQ(sel.perCategory[1], 4);       // M31, M102, NGC 30, NGC 31
  // This counts NGC 10, IC 10 and NGC 2000: the cluster inside the cloud gets its own type code
  // but stays in category 3.
  EXPECT_EQ(sel.perCategory[3], 3);
  // Four Messier objects are found, so 110 - 4 = 106 are reported missing. M 73 keeps its place
  // despite type 255, the type that drops the non-Messier NGC 40.
  EXPECT_EQ(sel.messierMissing.size(), 106u);
}

// With room for 6, the list is cut after ordering. The four Messier objects and the two
// magnitude-5 clusters stay, while NGC 2000, NGC 20, NGC 31 and NGC 30 are counted as leftOver and
// nothing is padded.
TEST_F(DeepSkyFixture, TooManyObjectsLeavesTheFaintestOut) {
  DeepSkySelection sel;
  SelectDeepSky(objects, SquareLmc(), 6, sel);
  ASSERT_EQ(sel.entries.size(), 6u);
  EXPECT_EQ(sel.entries[5].name, "IC 10");
  EXPECT_EQ(sel.padded, 0);
  EXPECT_EQ(sel.leftOver, 4);
}

TEST_F(DeepSkyFixture, DetailTexts) {
  DeepSkySelection sel;
  SelectDeepSky(objects, SquareLmc(), 10, sel);
  // Index 1 is M 31 because the order starts M 1, M 31, M 73, M 102. The common name goes to
  // description, and the designations are listed NGC first. Adding ", PGC 2557" would overrun, as
  // JoinToFit shows with a width of 17. 177.83x69.66 is rounded to tenths, and 4.36 becomes code
  // 44.
  const DeepSkyEntry& m31 = sel.entries[1];
  EXPECT_EQ(m31.otherNames, "NGC 224, UGC 454");
  EXPECT_EQ(m31.description, "Andromeda Galaxy");
  EXPECT_EQ(m31.typeCode, "GALXY");
  EXPECT_EQ(m31.size, "177.8x69.7'");
  EXPECT_EQ(m31.magCode, 44);
  EXPECT_EQ(m31.category, 1);
  const DeepSkyEntry& m73 = sel.entries[2];  // unknown type in the source
  EXPECT_EQ(m73.typeCode, "ASTER");
  EXPECT_EQ(m73.category, 6);
  // 8.9 gives 89, since magnitudes are coded in tenths.
  EXPECT_EQ(m73.magCode, 89);
  const DeepSkyEntry& m102 = sel.entries[3];  // found by identification
  EXPECT_EQ(m102.otherNames, "NGC 5866");  // "NGC 5866, PGC 54006" would not fit
  EXPECT_EQ(m102.description, "Spindle Galaxy");
  // Entry 5 is IC 10. Its 0.34x0.25' is under one arcminute, so the size is shown in arcseconds:
  // 20.4 and 15.0, rounded.
  EXPECT_EQ(sel.entries[5].size, "20x15\"");
  EXPECT_EQ(sel.entries[6].typeCode, "LMCOC");  // open cluster inside the cloud
  // NGC 10 is an open cluster outside the cloud outline, so it keeps the plain cluster code.
  EXPECT_EQ(sel.entries[4].typeCode, "OPNCL");
}

// cv::kDeepSkyCount is the full file size, so the write covers real objects and padding alike, and
// the program's loader must accept the result.
TEST_F(DeepSkyFixture, WrittenFilesLoadWithTheProgramsReaders) {
  DeepSkySelection sel;
  SelectDeepSky(objects, SquareLmc(), cv::kDeepSkyCount, sel);
  std::string error;
  ASSERT_TRUE(WriteDeepSkyFiles(dir.Path(), sel, error)) << error;
  std::vector<cv::DeepSkyRecord> records;
  ASSERT_TRUE(cv::LoadDeepSkyObjects(dir.Path(), records));
  // SAC1 holds 6 bytes and SAC2 holds 110 bytes per record, in the same order, so the detail for
  // record i starts at byte i x 110.
  EXPECT_EQ(ReadBytes(dir.File("SAC1.CVA")).size(), cv::kDeepSkyCount * 6);
  const std::vector<std::uint8_t> detail = ReadBytes(dir.File("SAC2.CVA"));
  ASSERT_EQ(detail.size(), cv::kDeepSkyCount * 110);
  const cv::DeepSkyRecord& m31 = records[1];
  EXPECT_EQ(m31.ra, 1945);       // 0.71232 h x 2730 = 1944.6
  EXPECT_EQ(m31.dec, 15022);     // 41.2691 deg x 364 = 15021.9
  EXPECT_EQ(m31.magCode, 44);
  EXPECT_EQ(m31.category, 1);
  const cv::DeepSkyDetail d =
      cv::DecodeDeepSkyDetail(std::span<const std::uint8_t>(detail).subspan(110, 110));
  EXPECT_EQ(d.name.Text(), "M 31");
  EXPECT_EQ(d.typeCode.Text(), "GALXY");
  // The last record is padding: zero position and category, with magnitude code 200.
  EXPECT_EQ(records.back(), (cv::DeepSkyRecord{0, 0, 200, 0}));
  // The shapes, record for record: axes to a tenth of an arcminute, the
  // angle where the source has one, nothing known for the padding.
  std::vector<cv::DeepSkyShapeRecord> shapes;
  ASSERT_TRUE(cv::DecodeDeepSkyShapes(ReadBytes(dir.File("SHAPES.CVA")), shapes));
  ASSERT_EQ(shapes.size(), cv::kDeepSkyCount);
  // The axes 177.83 and 69.66 are stored to a tenth, the same rounding as the size text.
  EXPECT_DOUBLE_EQ(shapes[1].majorArcmin, 177.8);  // M 31
  EXPECT_DOUBLE_EQ(shapes[1].minorArcmin, 69.7);
  EXPECT_DOUBLE_EQ(shapes[1].positionAngle, 35.0);
  EXPECT_DOUBLE_EQ(shapes[3].positionAngle, 126.0);  // M 102 = NGC 5866
  EXPECT_DOUBLE_EQ(shapes[3].majorArcmin, 6.3);
  EXPECT_DOUBLE_EQ(shapes[4].majorArcmin, 12.0);     // NGC 10: one axis, no angle
  EXPECT_DOUBLE_EQ(shapes[4].minorArcmin, 0.0);
  EXPECT_TRUE(std::isnan(shapes[4].positionAngle));
  EXPECT_DOUBLE_EQ(shapes.back().majorArcmin, 0.0);
  EXPECT_TRUE(std::isnan(shapes.back().positionAngle));
}

// Each case must fail in turn: a file that is absent, a table without the needed columns, a row
// with Dec 95 (whose error must name the object), and a table with no rows.
TEST(DeepSkySource, MissingOrMalformedDatabaseFails) {
  TempFolder dir;
  std::vector<NgcObject> objects;
  std::string error;
  EXPECT_FALSE(ReadOpenNgc(dir.File("none.kscat"), objects, error));
  MakeDatabase(dir.File("nocolumn.kscat"), "CREATE TABLE cat(name TEXT, type INT);");
  EXPECT_FALSE(ReadOpenNgc(dir.File("nocolumn.kscat"), objects, error));
  MakeDatabase(dir.File("badpos.kscat"),
               std::string(kSchema) + Row(8, 10.0, 95.0, "5", "NGC 1", "", "NGC0001", "1", "1"));
  EXPECT_FALSE(ReadOpenNgc(dir.File("badpos.kscat"), objects, error));
  EXPECT_NE(error.find("NGC 1"), std::string::npos) << error;
  MakeDatabase(dir.File("empty.kscat"), kSchema);
  EXPECT_FALSE(ReadOpenNgc(dir.File("empty.kscat"), objects, error));
}

// Types 1, 2 and 9 to 12 are not checked here. Types 5 and 7 share BRTNB, and several types fall
// into category 6. Type 255 has no mapping, which is why NGC 40 counts as an unknown type.
TEST(DeepSkyTypes, SourceTypesMapToCodesAndCategories) {
  struct Case {
    int type;
    const char* code;
    int category;
  } cases[] = {{0, "1STAR", 6}, {3, "OPNCL", 3}, {4, "GLOCL", 2}, {5, "BRTNB", 4},
               {6, "PLNNB", 5}, {7, "BRTNB", 4}, {8, "GALXY", 1}, {13, "ASTER", 6},
               {14, "GALCL", 1}, {15, "DRKNB", 6}, {16, "QUASR", 6}, {17, "2STAR", 6}};
  for (const Case& c : cases) {
    const DeepSkyTypeMapping* m = FindDeepSkyType(c.type);
    ASSERT_NE(m, nullptr) << c.type;
    EXPECT_STREQ(m->typeCode, c.code) << c.type;
    EXPECT_EQ(m->category, c.category) << c.type;
  }
  EXPECT_EQ(FindDeepSkyType(255), nullptr);
  EXPECT_EQ(FindDeepSkyType(18), nullptr);
}

// Below one arcminute, the axes become whole arcseconds, so 0.09' is 5.4" and is shown as 5". The
// 210x160 and 299.92x179.89 cases show no tenths, while 177.8x69.7 keeps them. A NaN minor axis
// gives a single value. A NaN, zero or negative major axis gives an empty text, and huge values
// are capped at 99999.
TEST(DeepSkyTexts, SizeText) {
  struct Case {
    double major, minor;
    const char* text;
  } cases[] = {
      {177.83, 69.66, "177.8x69.7'"}, {8.0, 4.0, "8.0x4.0'"},    {16.2, NAN, "16.2'"},
      {0.34, 0.25, "20x15\""},        {0.09, NAN, "5\""},        {210.0, 160.0, "210x160'"},
      {299.92, 179.89, "300x180'"},   {1.0, 0.5, "1.0x0.5'"},    {NAN, 3.0, ""},
      {0.0, 0.0, ""},                 {-1.0, 2.0, ""},           {1e30, 1e30, "99999x99999'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DeepSkySizeText(c.major, c.minor), c.text) << c.major << " x " << c.minor;
}

// The same output vectors are passed to each call, and each check sees only the latest names, so
// SplitOtherNames replaces their contents. Empty parts such as ", ," are skipped.
TEST(DeepSkyTexts, OtherNamesSplitIntoDesignationsAndCommonNames) {
  std::vector<std::string> d, c;
  SplitOtherNames("Andromeda Galaxy, PGC 2557, UGC A 366, NGC 224", d, c);
  EXPECT_EQ(d, (std::vector<std::string>{"PGC 2557", "UGC A 366", "NGC 224"}));
  EXPECT_EQ(c, (std::vector<std::string>{"Andromeda Galaxy"}));
  SplitOtherNames("Winnecke 4, 47 Tuc Cluster, Rosette A, UGC 11221 NED01, , Gem A", d, c);
  EXPECT_EQ(d, (std::vector<std::string>{"Winnecke 4", "UGC 11221 NED01"}));
  EXPECT_EQ(c, (std::vector<std::string>{"47 Tuc Cluster", "Rosette A", "Gem A"}));
  SplitOtherNames("", d, c);
  EXPECT_TRUE(d.empty() && c.empty());
}

// Parts are added whole, in order, while the text joined with ", " stays within the width. The
// 45-wide case is exactly 16+2+14+2+11 = 45. A part that does not fit is skipped and later ones
// may still fit, as NGC 1, UGC 1 shows. A lone part longer than the width is cut to it.
TEST(DeepSkyTexts, JoinToFitTakesWholeParts) {
  EXPECT_EQ(JoinToFit({"NGC 224", "UGC 454", "PGC 2557"}, 17), "NGC 224, UGC 454");
  EXPECT_EQ(JoinToFit({"Checkmark Nebula", "Lobster Nebula", "Swan Nebula", "omega Nebula"}, 45),
            "Checkmark Nebula, Lobster Nebula, Swan Nebula");
  EXPECT_EQ(JoinToFit({"A very long name that does not fit"}, 10), "A very lon");
  EXPECT_EQ(JoinToFit({"NGC 1", "PGC 1234567890123", "UGC 1"}, 17), "NGC 1, UGC 1");
}

// Tenths of a magnitude, rounded: 4.36 gives 44, and the tie 4.25 (42.5) gives 42. Values below 0
// give 0, values above 19.9 give 199, and NaN or infinity give 200.
TEST(DeepSkyTexts, MagnitudeCode) {
  struct Case {
    double mag;
    int code;
  } cases[] = {{4.36, 44}, {0.0, 0}, {-1.2, 0}, {19.9, 199}, {21.0, 199},
               {4.25, 42}, {NAN, 200}, {INFINITY, 200}};
  for (const Case& c : cases) EXPECT_EQ(DeepSkyMagCode(c.mag), c.code) << c.mag;
}

}  // namespace
}  // namespace cvbuild
