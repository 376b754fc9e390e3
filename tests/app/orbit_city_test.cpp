// Load/Save Orbits and the city list with their commands.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/list_select.h"
#include "app/orbit_commands.h"
#include "chart/trails.h"
#include "common/command_ids.h"
#include "places/city_list.h"
#include "fake_host.h"
#include "places/orbit_file.h"

namespace cv {
namespace {

namespace fs = std::filesystem;
using testing::App;

// Gives each test its own scratch folder under the system temp directory. The folder name carries
// a random number, so separate runs are unlikely to share it. The folder is removed again after
// the test.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cv-app-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps remove_all from throwing when cleanup fails, so a leftover
    // file cannot turn a passing test into an exception.
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Binary mode writes the CR LF line ends of the test texts unchanged. The temporary stream is
  // flushed and closed at the end of the statement, before any loader opens the file.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  fs::path dir_;
};

// Two-line orbit records in the file format.
const char* const kHalley =
    "Halley\r\nE C 2000 1986.0000 2 9.4590 0.58700 0.96700 111.8660 58.8600 162.2400 5.50 4.00\r\n";
// Ceres uses record letter A where Halley has C. The first test expects this record to load with
// isAsteroid 1 and to take its 60.0780 field as the mean anomaly.
const char* const kCeres =
    "Ceres\r\nE A 2000 2023.0000 9 13.0000 60.0780 2.76600 0.07900 73.4200 80.2600 10.5900 3.34 "
    "0.12\r\n";

// A three-record file replaces entries 0, 1 and 2 in file order, with Halley twice because the
// file holds it twice. Entries from index 3 on must equal the snapshot taken before the load.
TEST_F(Files, LoadingThreeRecordsChangesThreeEntriesAndLeavesTheExitPromptQuiet) {
  Write("three.orb", std::string(kHalley) + kCeres + kHalley);
  App app;
  const Settings before = app.s();
  // Setting settingsChanged and running a grid command beforehand lets the test see the load clear
  // both the changed flag and the undo copy afterwards.
  app.state.settingsChanged = true;
  app.Run(cmd::kFineGrid);  // something to undo
  app.host.fileAnswer = Path("three.orb");
  // Run asks the fake host for a file path and gets fileAnswer. The last dialog kind it records
  // must be the orbit-load kind.
  app.Run(cmd::kLoadOrbits);
  EXPECT_EQ(app.host.fileKinds.back(), FileDialogKind::kOrbitLoad);
  EXPECT_TRUE(app.host.errors.empty());
  EXPECT_EQ(app.s().orbits[0].name.Text(), "Halley");
  EXPECT_EQ(app.s().orbits[1].name.Text(), "Ceres");
  EXPECT_EQ(app.s().orbits[1].isAsteroid, 1);
  EXPECT_DOUBLE_EQ(app.s().orbits[1].meanAnomaly, 60.078);
  EXPECT_EQ(app.s().orbits[2].name.Text(), "Halley");
  for (std::size_t k = 3; k < kOrbitCount; ++k)
    EXPECT_EQ(app.s().orbits[k], before.orbits[k]) << k + 1;
  EXPECT_FALSE(app.state.settingsChanged);
  EXPECT_FALSE(app.state.undoAvailable);
  // After a load the chart must be marked for recomputing, so the replaced orbits are worked out
  // again before drawing.
  EXPECT_TRUE(app.chart.recomputeNeeded);
}

// In each case the read stops at the first refused record with one error, and earlier records stay
// loaded. With "letter X" in the second record, only entry 0 changes. A record after the refused
// one is never read.
TEST_F(Files, AFailingRecordKeepsTheRecordsBeforeIt) {
  const std::string bad =
      "Bad\r\nX C 2000 1986.0000 2 9.4590 0.58700 0.96700 111.8660 58.8600 162.2400 5.50 4.00\r\n";
  // This record matches kHalley except that 0.5 stands where kHalley has 9.4590. The "day 0.5"
  // case expects it to be refused after two good records.
  const std::string day =
      "Day\r\nE C 2000 1986.0000 2 0.5 0.58700 0.96700 111.8660 58.8600 162.2400 5.50 4.00\r\n";
  // Epoch 1986.5000 with 0 in the following field. The "month 0" case expects this record to load
  // as the second entry.
  const std::string month0 =
      "Month0\r\nE C 2000 1986.5000 0 1.0 0.58700 0.96700 111.8660 58.8600 162.2400 5.50 4.00\r\n";
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    int replaced;  // entries taken from the file
  };
  // replaced counts entries from index 0 that must differ from the snapshot. A lone name line at
  // the end is ignored without error, so one entry changes and the load succeeds. An empty file
  // succeeds and changes none.
  const Case cases[] = {
      {"letter X", std::string(kHalley) + bad + kCeres, false, 1},
      {"day 0.5", std::string(kCeres) + kHalley + day, false, 2},
      {"month 0 accepted", std::string(kCeres) + month0, true, 2},
      {"garbage", "\x01\x02\xff binary\r\nnot a record\r\n", false, 0},
      {"a name line without data", std::string(kCeres) + "Lonely name", true, 1},
      {"empty", "", true, 0},
  };
  for (const Case& c : cases) {
    Write("f.orb", c.text);
    App app;
    const Settings before = app.s();
    // LoadOrbitsFrom skips the file dialog. It returns false and reports exactly one error when
    // any record fails.
    EXPECT_EQ(LoadOrbitsFrom(Path("f.orb"), app.ctx, app.host), c.ok) << c.what;
    EXPECT_EQ(app.host.errors.size(), c.ok ? 0u : 1u) << c.what;
    if (!c.ok) {
      EXPECT_EQ(app.host.errors[0], "Orbit file could not\r\nbe found or is incompatible!");
    }
    // Entry k must differ from the snapshot exactly when k < replaced. For "day 0.5", entries 0
    // and 1 change and entry 2 onward stay. This relies on the file's records differing from the
    // defaults at those positions.
    for (std::size_t k = 0; k < kOrbitCount; ++k)
      EXPECT_EQ(app.s().orbits[k] != before.orbits[k], static_cast<int>(k) < c.replaced)
          << c.what << " entry " << k + 1;
    // A load, whole or partial, leaves settingsChanged false. The exit prompt therefore does not
    // ask about orbits read from a file.
    EXPECT_FALSE(app.state.settingsChanged) << c.what;
  }
  // Missing, endless and blocking files: the failure message at once, the
  // entries as they were.
  ASSERT_EQ(::mkfifo(Path("fifo.orb").c_str(), 0600), 0);
  // The missing path, the endless /dev/zero and the FIFO with no writer must each return false
  // with one kOrbitLoadFailedText error and all entries unchanged. A reader that blocked on open
  // or read to end of file would hang here.
  for (const std::string& file : {Path("nothing-here.orb"), std::string("/dev/zero"), Path("fifo.orb")}) {
    App app;
    const Settings before = app.s();
    EXPECT_FALSE(LoadOrbitsFrom(file, app.ctx, app.host)) << file;
    ASSERT_EQ(app.host.errors.size(), 1u) << file;
    EXPECT_EQ(app.host.errors[0], kOrbitLoadFailedText) << file;
    EXPECT_EQ(app.s().orbits, before.orbits) << file;
  }
}

// Saving the defaults and loading them into an App whose entries were all reset to OrbitEntry{}
// must reproduce every entry under operator==. The saved text must therefore keep each field
// exactly enough to read back equal.
TEST_F(Files, SavedDefaultOrbitsLoadBackIdentical) {
  App app;
  app.host.fileAnswer = Path("defaults.orb");
  app.Run(cmd::kSaveOrbits);
  EXPECT_TRUE(app.host.errors.empty());
  App other;
  // Clearing first makes the comparison mean something, since a fresh App would already hold the
  // same defaults.
  for (OrbitEntry& e : other.s().orbits) e = OrbitEntry{};
  ASSERT_TRUE(LoadOrbitsFrom(Path("defaults.orb"), other.ctx, other.host));
  for (std::size_t k = 0; k < kOrbitCount; ++k)
    EXPECT_EQ(other.s().orbits[k], app.s().orbits[k]) << k + 1;
}

// A target that is a folder and a target under missing folders must each fail with the disk-error
// message, one per call. The existing folder must still be a folder afterwards.
TEST_F(Files, AFailedOrbitSaveSaysSoAndKeepsTheOldFile) {
  fs::create_directories(dir_ / "folder.orb");
  App app;
  EXPECT_FALSE(SaveOrbitsTo(Path("folder.orb"), app.ctx, app.host));
  EXPECT_FALSE(SaveOrbitsTo(Path("no/such/folder/x.orb"), app.ctx, app.host));
  ASSERT_EQ(app.host.errors.size(), 2u);
  EXPECT_EQ(app.host.errors[0], "Orbit file could not\r\nbe saved due to a disk error!");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.orb"));
}

// With planetaryTermsPresent false, both commands stop before asking for a file. No dialog kind is
// recorded and nothing is written.
TEST_F(Files, OrbitCommandsNeedThePlanetaryTerms) {
  App app;
  app.ctx.planetaryTermsPresent = false;
  app.host.fileAnswer = Path("x.orb");
  app.Run(cmd::kSaveOrbits);
  app.Run(cmd::kLoadOrbits);
  EXPECT_TRUE(app.host.fileKinds.empty());
  EXPECT_FALSE(fs::exists(Path("x.orb")));
}

// Each record is three numbers and then a name running to the line end. Numbers may be split by
// tabs or a line break, and names are cut to 25 characters. A word in place of a number, a cut-off
// record or an overflowing number fails the whole read.
TEST(LocationFile, ReadsPlacesByTheNumberRule) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    std::vector<LocationEntry> places;
  };
  const Case cases[] = {
      {"two lines, CR LF",
       "51.5 0.12 0 UK:London\r\n-33.87 -151.21 -10 Australia:Sydney\r\n",
       true,
       {{51.5, 0.12, 0, "UK:London"}, {-33.87, -151.21, -10, "Australia:Sydney"}}},
      {"tabs, numbers over lines, no final line end",
       "40.7\t74.0\n5 USA:New York",
       true,
       {{40.7, 74.0, 5, "USA:New York"}}},
      {"long name cut to 25",
       "1 2 3 Abcdefghijklmnopqrstuvwxyz0123\n",
       true,
       {{1, 2, 3, "Abcdefghijklmnopqrstuvwxy"}}},
      {"blank lines at the end", "1 2 3 A:B\r\n\r\n  \r\n", true, {{1, 2, 3, "A:B"}}},
      {"exponent and sign", "+1e1 -2.5E-1 .5 X\n", true, {{10, -0.25, 0.5, "X"}}},
      {"empty file", "", true, {}},
      {"word for a number", "51.5 west 0 UK:London\n", false, {}},
      {"ends inside a record", "51.5 0.12", false, {}},
      {"overflowing number", "1e999 0 0 X\n", false, {}},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    // out starts with one sentinel entry. On failure it must still hold only that entry. On
    // success its size must equal the expected list, even 0 for an empty file, so a good read
    // replaces the contents rather than appending.
    std::vector<LocationEntry> out{{9, 9, 9, "untouched"}};
    EXPECT_EQ(ReadLocationText(in, out), c.ok) << c.what;
    if (!c.ok) {
      EXPECT_EQ(out.size(), 1u) << c.what << ": untouched on failure";
      continue;
    }
    ASSERT_EQ(out.size(), c.places.size()) << c.what;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_DOUBLE_EQ(out[i].latitude, c.places[i].latitude) << c.what;
      EXPECT_DOUBLE_EQ(out[i].longitude, c.places[i].longitude) << c.what;
      EXPECT_DOUBLE_EQ(out[i].timeZone, c.places[i].timeZone) << c.what;
      EXPECT_EQ(out[i].name, c.places[i].name) << c.what;
    }
  }
}

// 600 records are followed by a line that is not a record. The read must succeed with exactly 500
// entries ending at P499, so reading stops after the 500th record and never parses the garbage. i
// % 90 keeps every latitude in 0..89.
TEST(LocationFile, StopsAtFiveHundredPlaces) {
  std::string text;
  for (int i = 0; i < 600; ++i)
    text += std::to_string(i % 90) + " 0 0 P" + std::to_string(i) + "\r\n";
  text += "garbage after the limit\r\n";
  std::istringstream in(text);
  std::vector<LocationEntry> out;
  ASSERT_TRUE(ReadLocationText(in, out));
  ASSERT_EQ(out.size(), 500u);
  EXPECT_EQ(out.back().name, "P499");
}

TEST_F(Files, CityChoiceSetsTheLocationAndUndoRestoresIt) {
  Write("LOCATION.CVA",
        "48.85 -2.35 -1 France:Paris\r\n"
        "51.5 0.12 0 UK:London\r\n"
        "10 20 3 France:Paris\r\n");
  App app;
  app.ctx.locationFile = Path("LOCATION.CVA");
  // Starting from a latitude/longitude location named "Home" lets the test check the dialog's
  // initial choice and the menu check mark moving from By Lat/Long to By City.
  app.s().latitude = 1;
  app.s().longitude = 2;
  app.s().timeZone = 3;
  app.s().locationByCity = 0;
  app.s().cityName.Set("Home");
  // A nonzero count on trail 9 shows that a city choice clears that trail.
  app.chart.trails.count[9] = 3;
  const Settings before = app.s();
  // The fake list dialog answers with the next queued entry.
  app.host.listAnswers.push_back("France:Paris");
  app.Run(cmd::kByCity);
  ASSERT_EQ(app.host.lists.size(), 1u);
  EXPECT_EQ(app.host.lists[0].kind, ListDialogKind::kByCityTown);
  EXPECT_EQ(app.host.lists[0].initial, "Home");
  EXPECT_EQ(app.host.lists[0].names.size(), 3u);
  // Duplicate names: the last one in the file wins.
  EXPECT_EQ(app.s().latitude, 10);
  // The second France:Paris line (10, 20, 3) is taken, not the first (48.85, -2.35, -1).
  EXPECT_EQ(app.s().longitude, 20);
  EXPECT_EQ(app.s().timeZone, 3);
  EXPECT_EQ(app.s().cityName.Text(), "France:Paris");
  EXPECT_EQ(app.s().locationByCity, 1);
  EXPECT_TRUE(app.host.menu.Item(cmd::kByCity).checked);
  EXPECT_EQ(app.chart.trails.count[9], 0);
  EXPECT_TRUE(app.chart.bodies.sun.stale);
  EXPECT_TRUE(app.state.settingsChanged);
  // "location" must be the last host call, made after all settings changes above.
  EXPECT_EQ(app.host.calls.back(), "location");

  app.Run(cmd::kUndo);
  // Undo must restore every settings field, including cityName, locationByCity and the
  // coordinates.
  EXPECT_EQ(app.s(), before);
  EXPECT_TRUE(app.host.menu.Item(cmd::kByLatLong).checked);
}

// The test needs the system zone tables and is skipped without them.
TEST_F(Files, ACityKeepsItsZonesDaylightSavingOrSaysItHasNone) {
  if (!std::filesystem::exists("/usr/share/zoneinfo/zone.tab")) GTEST_SKIP() << "no zone tables";
  Write("LOCATION.CVA",
        "40.7517 73.9942 5.00 USA:New York NY\r\n"
        "-7.3167 -72.4000 -4.00 US Territory:Diego Garcia\r\n");
  App app;
  app.ctx.locationFile = Path("LOCATION.CVA");
  app.s().manualTime = 1;
  // A stored July date on manual time, so New York's summer-time state is judged for 2024-07-15
  // 21:00.
  SetStoredTime(app.s(), {2024, 7, 15, 21, 0});
  app.s().daylightSaving = 0;
  app.host.listAnswers.push_back("USA:New York NY");
  app.Run(cmd::kByCity);
  EXPECT_EQ(app.s().daylightSaving, 1) << "New York keeps summer time in July";
  EXPECT_TRUE(app.host.menu.Item(cmd::kDaylightSavings).checked);
  EXPECT_FALSE(app.host.menu.Item(cmd::kDaylightSavings).enabled) << "the zone decides";
  EXPECT_TRUE(app.host.errors.empty());
  // No zone kept UTC+4 there (the list's offset): the fixed offset, no
  // daylight saving, said once.
  app.host.listAnswers.push_back("US Territory:Diego Garcia");
  // Choosing the second city switches daylight saving off and reports one message naming a fixed
  // UTC+04:00 offset.
  app.Run(cmd::kByCity);
  EXPECT_EQ(app.s().daylightSaving, 0);
  ASSERT_EQ(app.host.errors.size(), 1u);
  EXPECT_NE(app.host.errors[0].find("UTC+04:00 is used all year, without daylight saving"), std::string::npos)
      << app.host.errors[0];
  // On a listed city the daylight-saving command is refused with one beep and the setting stays 0.
  app.Run(cmd::kDaylightSavings);
  EXPECT_EQ(app.s().daylightSaving, 0) << "a listed city has no switch";
  EXPECT_EQ(app.host.beeps, 1);
}

// Every case must leave settings equal to the snapshot, with no undo copy and no paint. Only the
// five file failures show the message. A cancelled dialog and an OK with no choice show none.
TEST_F(Files, CityListFailuresChangeNothing) {
  Write("bad.cva", "51.5 zero 0 UK:London\r\n");
  Write("good.cva", "51.5 0.12 0 UK:London\r\n");
  ASSERT_EQ(::mkfifo(Path("fifo.cva").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string file;
    std::optional<std::string> answer;
    bool message;
  };
  // nullopt is the cancel answer and an empty string the OK-without-choice answer. The folder case
  // passes the fixture folder itself as the location file.
  const Case cases[] = {
      {"missing file", Path("none.cva"), std::string("UK:London"), true},
      {"unreadable file", Path("bad.cva"), std::string("UK:London"), true},
      {"folder", dir_.string(), std::string("UK:London"), true},
      {"FIFO without a writer", Path("fifo.cva"), std::string("UK:London"), true},
      {"endless device", "/dev/zero", std::string("UK:London"), true},
      {"cancel", Path("good.cva"), std::nullopt, false},
      {"OK without a choice", Path("good.cva"), std::string(), false},
  };
  for (const Case& c : cases) {
    App app;
    app.ctx.locationFile = c.file;
    app.host.listAnswers.push_back(c.answer);
    const Settings before = app.s();
    app.Run(cmd::kByCity);
    EXPECT_EQ(app.s(), before) << c.what;
    EXPECT_FALSE(app.state.undoAvailable) << c.what;
    EXPECT_TRUE(app.host.paints.empty()) << c.what;
    ASSERT_EQ(app.host.errors.size(), c.message ? 1u : 0u) << c.what;
    if (c.message) {
      // The message names LOCATION.CVA whatever path was set, as the folder, FIFO and /dev/zero
      // cases show.
      EXPECT_EQ(
          app.host.errors[0],
          "Geographic location file 'LOCATION.CVA' could not\r\nbe found or is incompatible!\r\n"
          "Menu selection is not available.");
    }
  }
}

// Places no observer can stand on are left out with their line numbers, the
// rest of the list kept; the ranges are those of the command line.
TEST_F(Files, ImpossiblePlacesAreLeftOutWithTheirLineNumbers) {
  Write("LOCATION.CVA",
        "51.5 0.12 0 UK:London\r\n"
        "999 -999 99 Big:Values\r\n"
        "\r\n"
        "1e300 0 0 Huge:Latitude\r\n"
        "-33.87 -151.21 -10 Australia:Sydney\r\n"
        "0 180.5 0 Past:Dateline\r\n"
        "90 -180 -14 Edge:Of Ranges\r\n"
        "0 0 14.5 Zone:Too Far\r\n");
  std::vector<LocationEntry> places;
  std::vector<std::string> refused;
  // Refused lines go into refused, one text each, while the read still returns true with the valid
  // places.
  ASSERT_TRUE(ReadLocationFile(Path("LOCATION.CVA"), places, &refused));
  std::vector<std::string> names;
  for (const LocationEntry& e : places) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"UK:London", "Australia:Sydney", "Edge:Of Ranges"}));
  EXPECT_EQ(refused, (std::vector<std::string>{"line 2: latitude must be within -90..90",
                                               "line 4: latitude must be within -90..90",
                                               "line 6: longitude must be within -180..180",
                                               "line 8: time zone must be within -14..14"}));

  App app;
  app.ctx.locationFile = Path("LOCATION.CVA");
  app.host.listAnswers.push_back("UK:London");
  app.Run(cmd::kByCity);
  ASSERT_EQ(app.host.errors.size(), 1u);
  // The refusals are joined with CR LF under a heading and shown as one error. The list still
  // offers the three valid places, and choosing London works.
  EXPECT_EQ(app.host.errors[0],
            "Places left out of 'LOCATION.CVA':\r\nline 2: latitude must be within -90..90\r\n"
            "line 4: latitude must be within -90..90\r\nline 6: longitude must be within -180..180\r\n"
            "line 8: time zone must be within -14..14");
  ASSERT_EQ(app.host.lists.size(), 1u);
  EXPECT_EQ(app.host.lists[0].names.size(), 3u);
  EXPECT_EQ(app.s().latitude, 51.5);
  EXPECT_EQ(app.s().cityName.Text(), "UK:London");
}

// CityTownList sorts for display ignoring case, putting "uk:London" between France and USA, and
// keeps duplicates. The initial row is found only by exact match. CometAsteroidList keeps entry
// order.
TEST(ListSelect, ShownItemsInitialRowAndChoice) {
  const ListDialogSpec city =
      CityTownList({"uk:London", "France:Paris", "USA:Boston", "France:Paris"}, "USA:Boston");
  const std::vector<std::string> shown = ListBoxItems(city);
  EXPECT_EQ(shown,
            (std::vector<std::string>{"France:Paris", "France:Paris", "uk:London", "USA:Boston"}));
  EXPECT_EQ(InitialListRow(shown, city.initial), 3);
  EXPECT_EQ(InitialListRow(shown, "usa:boston"), -1) << "the initial choice is matched exactly";
  EXPECT_EQ(InitialListRow(shown, ""), -1);
  // A row inside the list gives its text. Row -1, or 4 in this four-row list, gives an empty
  // string.
  EXPECT_EQ(ListChoiceOnOk(shown, 2), "uk:London");
  EXPECT_EQ(ListChoiceOnOk(shown, -1), "");
  EXPECT_EQ(ListChoiceOnOk(shown, 4), "");
  const ListDialogSpec comets = CometAsteroidList({"b", "a"});
  EXPECT_EQ(ListBoxItems(comets), (std::vector<std::string>{"b", "a"})) << "entry order";
}

}  // namespace
}  // namespace cv
