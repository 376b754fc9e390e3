// The sky part of the builder end to end on a small synthetic source tree:
// every file written at its exact size, the self-check passing, the same
// bytes on a second run, and a loud failure on a missing source.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "builder.h"
#include "catalog/catalog_records.h"
#include "catalog_builder/sqlite_fixture.h"
#include "catalog_builder/star_test_files.h"

namespace cvbuild {
namespace {

using startest::ReadBytes;
using startest::TempFolder;
using sqlitetest::MakeDatabase;
using startest::WriteText;

// A source tree with just enough for every file: the 110 Messier objects, 89
// constellation names, 80 named stars with Sirius and Polaris, one figure,
// one boundary box and Halifax.
void MakeSources(const Sources& src) {
  // Every kstars source below is written under this one path.
  const std::string kstars = src.Deb("kstars-data", "usr/share/kstars/");
  std::string ngc =
      "CREATE TABLE cat(hash, oid, type INT, ra REAL, dec REAL, magnitude REAL, name TEXT, "
      "long_name TEXT, catalog_identifier TEXT, major_axis REAL, minor_axis REAL, "
      "position_angle REAL, flux REAL, trixel INT, res_1, res_2, res_3, res_4, catalog INT);";
  // Each Messier row except M31 gets type 3 + m % 4, RA m * 3, Dec m % 50 - 25, magnitude 5 + m /
  // 20 and NGC 5000 + m; M 42, for example, is type 5 at RA 126, Dec 17, magnitude 7.10, NGC5042.
  // M31 alone gets its real position, a long name and both axes.
  for (int m = 1; m <= 110; ++m) {
    const bool m31 = m == 31;
    char row[400];
    std::snprintf(row, sizeof row,
                  "INSERT INTO cat(type,ra,dec,magnitude,name,long_name,catalog_identifier,"
                  "major_axis,minor_axis) VALUES(%d,%.7f,%.7f,%.2f,'M %d','%s','NGC%04d',%s,%s);",
                  m31 ? 8 : 3 + m % 4, m31 ? 10.6847917 : m * 3.0, m31 ? 41.2690556 : m % 50 - 25.0,
                  m31 ? 4.36 : 5.0 + m / 20.0, m, m31 ? "Andromeda Galaxy, NGC 224" : "",
                  m31 ? 224 : 5000 + m, m31 ? "177.83" : "5", m31 ? "69.66" : "NULL");
    ngc += row;
  }
  // An object without a Messier name, next to the 110 that have one.
  ngc += "INSERT INTO cat(type,ra,dec,magnitude,name) VALUES(8,100,10,12.5,'NGC 9999');";
  MakeDatabase(kstars + "OpenNGC.kscat", ngc);
  // Halifax's coordinates have a leading space and seconds, Berlin's only degrees and minutes; the
  // expected LOCATION.CVA text shows 44 40 12 as 44.6700 and -63 34 47 as 63.5797, with the signs
  // of longitude and time zone reversed and Nova Scotia shortened to NS.
  MakeDatabase(kstars + "citydb.sqlite",
      "CREATE TABLE city (id INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Province TEXT, "
      "Country TEXT, Latitude TEXT, Longitude TEXT, TZ REAL, TZRule TEXT, Elevation REAL);"
      "INSERT INTO city(Name,Province,Country,Latitude,Longitude,TZ) VALUES('Halifax',"
      "'Nova Scotia','Canada',' 44 40 12','-63 34 47',-4.0);"
      "INSERT INTO city(Name,Province,Country,Latitude,Longitude,TZ) VALUES('Berlin','',"
      "'Germany','52 31','13 24',1.0);");
  WriteText(kstars + "lmc.dat", "M 5.0 -71.0\nD 6.0 -71.0\nD 6.0 -67.0\nD 5.0 -67.0\n");
  WriteText(kstars + "smc.dat", "M 0.7 -74.0\nD 1.3 -74.0\nD 1.3 -71.5\nD 0.7 -71.5\n");
  // One figure line; its two numbers are the HD numbers given below to Polaris and Sirius.
  WriteText(kstars + "clines.dat", "C Western\n# Ursa Minor\nM 8890\nD 48915\n");
  // A single boundary box from 1 h to 2 h between +20 and +30 degrees.
  WriteText(kstars + "cbounds.dat", ":Box\n 1.0 20.0 1\n 2.0 20.0 1\n 2.0 30.0 1\n 1.0 30.0 1\n");
  std::string names = "C Western\n012000+410000And ANDROMEDA\n";
  // Andromeda plus 88 placeholder lines make the 89 names.
  for (int i = 1; i < 89; ++i) names += "120000+000000Xxx SOMEWHERE\n";
  WriteText(kstars + "cnames.dat", names);

  std::string bsc = "# Dec RA Mag Name HR HD SAO\n"
                    "-16.7161  6.7525 -1.46 \"  9Alp CMa\" 2491  48915 151881\n"
                    " 89.2642  2.5302  2.02 \"  1Alp UMi\"  424   8890    308\n";
  std::string cross = "# HIP\t\tSAO\tHD\tHR\n32349\t\t151881\t48915\t2491\n11767\t\t308\t8890\t424\n";
  std::string starNames = "# star names\n 32349|_(\"Sirius\") 1\n 11767|_(\"Polaris\") 1\n";
  // 78 synthetic stars added to Sirius and Polaris give the 80 named stars; each links across the
  // three files by HR 3000 + i, HD 100000 + i and HIP 90000 + i, with SAO 0.
  for (int i = 1; i <= 78; ++i) {
    char line[200];
    std::snprintf(line, sizeof line, "%8.4f %7.4f %5.2f \"          \" %4d %6d %6d\n", i - 40.0,
                  i * 0.3, 1.0 + i * 0.05, 3000 + i, 100000 + i, 0);
    bsc += line;
    cross += std::to_string(90000 + i) + "\t\t0\t" + std::to_string(100000 + i) + "\t" +
             std::to_string(3000 + i) + "\n";
    starNames += std::to_string(90000 + i) + "|_(\"Star" + std::to_string(i) + "\") 1\n";
  }
  WriteText(src.Deb("xplanet", "usr/share/xplanet/stars/BSC"), bsc);
  WriteText(src.Deb("stellarium-data", "usr/share/stellarium/stars/default/cross-id.dat"), cross);
  WriteText(src.Deb("stellarium-data", "usr/share/stellarium/skycultures/western/star_names.fab"),
            starNames);
}

TEST(SkyBuild, SmallSourceTreeGivesEveryFileAndTheSameBytesTwice) {
  TempFolder dir;
  const Sources src{dir.File("sources")};
  MakeSources(src);
  const char* const files[] = {"SAC1.CVA", "SAC2.CVA", "CONS.CVA", "BOUNDS.CVA", "LABELS.CVA",
                               "LOCATION.CVA"};
  // A size of 0 skips the size check; LOCATION.CVA is compared as text instead.
  const std::size_t sizes[] = {10367 * 6, 10367 * 110, 1065 * 4, 3507 * 8, 275 * 30, 0};
  std::vector<std::vector<std::uint8_t>> first;
  // Two runs into separate folders: the first fills first, the second must match it byte for byte.
  for (const char* out : {"out1", "out2"}) {
    std::filesystem::create_directories(dir.File(out));
    BuildReport report;
    std::string error;
    ASSERT_TRUE(BuildSkyCatalogues(src, dir.File(out), report, error)) << error;
    EXPECT_FALSE(report.lines.empty());
    for (std::size_t i = 0; i < std::size(files); ++i) {
      const std::vector<std::uint8_t> bytes = ReadBytes(dir.File(out) + "/" + files[i]);
      if (sizes[i] != 0) {
        EXPECT_EQ(bytes.size(), sizes[i]) << files[i];
      }
      if (first.size() < std::size(files))
        first.push_back(bytes);
      else
        EXPECT_EQ(bytes, first[i]) << files[i] << " differs between runs";
    }
  }
  // Index 5 is LOCATION.CVA from the first run.
  const std::string location(first[5].begin(), first[5].end());
  EXPECT_EQ(location,
            "44.6700 63.5797 4.00 Canada:Halifax NS\r\n52.5167 -13.4000 -1.00 Germany:Berlin\r\n");
}

TEST(SkyBuild, MissingSourceFailsNamingIt) {
  TempFolder dir;
  const Sources src{dir.File("sources")};
  MakeSources(src);
  // Removes only the boundary outline file, so the error must name it.
  std::filesystem::remove(src.Deb("kstars-data", "usr/share/kstars/cbounds.dat"));
  BuildReport report;
  std::string error;
  EXPECT_FALSE(BuildSkyCatalogues(src, dir.Path(), report, error));
  EXPECT_NE(error.find("cbounds.dat"), std::string::npos) << error;
}

TEST(SkyBuild, MessierObjectMissingFromTheSourceFails) {
  TempFolder dir;
  const Sources src{dir.File("sources")};
  MakeSources(src);
  // Runs a DELETE on the database built above, leaving 109 Messier objects; the error is expected
  // to spell the name as M42.
  MakeDatabase(src.Deb("kstars-data", "usr/share/kstars/OpenNGC.kscat"), "DELETE FROM cat WHERE name='M 42';");
  BuildReport report;
  std::string error;
  EXPECT_FALSE(BuildSkyCatalogues(src, dir.Path(), report, error));
  EXPECT_NE(error.find("M42"), std::string::npos) << error;
}

}  // namespace
}  // namespace cvbuild
