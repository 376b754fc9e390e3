// Start-up: each check and each data file in its place in the order, with its
// message and nothing else.
#include "app/startup.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "catalog/sine_table.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

using apptest::RecordedMessage;
using apptest::RecordingHost;

struct StartupRun {
  bool ok = false;
  std::vector<RecordedMessage> messages;
  std::unique_ptr<SettingsState> settings = std::make_unique<SettingsState>();
  std::unique_ptr<ProgramData> data = std::make_unique<ProgramData>();
};

StartupRun StartUp(const std::filesystem::path& dir, const StartupProbes& probes,
               std::vector<std::string> argv = {"caelvista"}) {
  StartupRun r;
  RecordingHost host;
  r.ok = RunStartup(apptest::Texts(), probes, dir, argv, *r.settings, *r.data, host);
  r.messages = host.messages;
  return r;
}

const std::string kCannot = "CVA cannot be used.";

TEST(Startup, FullFixtureStartsWithoutMessages) {
  apptest::ScratchFolder folder;
  fixture::WriteFixtureSky(folder.Path());
  const StartupRun r = StartUp(folder.Path(), StartupProbes{});
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_TRUE(r.data->extendedStars);
  EXPECT_FALSE(r.data->smallScreen);
  EXPECT_FALSE(r.data->planetaryTermsPresent);  // the fixture has no planetary series
  // No settings file and no argument: the defaults were saved as CVA.CFG.
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / "CVA.CFG"), 6045u);
  ASSERT_EQ(r.data->dataFilePaths.size(), 11u);
  EXPECT_EQ(r.data->dataFilePaths[0], (folder.Path() / "LOCATION.CVA").string());
  EXPECT_EQ(r.data->dataFilePaths[10], (folder.Path() / "LABELS.CVA").string());
}

// Instance, screen and memory checks with their thresholds.
TEST(Startup, ChecksBeforeTheDataFiles) {
  struct Case {
    const char* what;
    StartupProbes probes;
    bool ok;
    std::string fatal;  // empty: runs
    bool small;
  };
  auto probes = [](bool first, int height, std::int64_t kb) {
    StartupProbes p;
    p.firstInstance = first;
    p.screenHeight = height;
    p.freeMemoryKb = kb;
    return p;
  };
  const Case cases[] = {
      {"second copy", probes(false, 1080, 100000), false,
       "CVA is already running!\r\nOnly one instance of CVA is allowed.", false},
      {"screen 349", probes(true, 349, 100000), false, "The screen is too small!\r\n" + kCannot, false},
      {"screen 350", probes(true, 350, 100000), true, "", true},
      {"screen 479", probes(true, 479, 100000), true, "", true},
      {"screen 480", probes(true, 480, 100000), true, "", false},
      {"memory 449", probes(true, 1080, 449), false,
       "Insufficient free memory to run CVA!\r\n" + kCannot, false},
      {"second copy and small screen", probes(false, 100, 1), false,
       "CVA is already running!\r\nOnly one instance of CVA is allowed.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    apptest::ScratchFolder folder;
    fixture::WriteFixtureSky(folder.Path(), false);
    const StartupRun r = StartUp(folder.Path(), c.probes);
    EXPECT_EQ(r.ok, c.ok);
    if (c.fatal.empty()) {
      EXPECT_TRUE(r.messages.empty());
      EXPECT_EQ(r.data->smallScreen, c.small);
    } else {
      ASSERT_EQ(r.messages.size(), 1u);
      EXPECT_TRUE(r.messages[0].fatal);
      EXPECT_EQ(r.messages[0].text, c.fatal);
      // Nothing was read or written after the failing check.
      EXPECT_FALSE(std::filesystem::exists(folder.Path() / "CVA.CFG"));
    }
  }
}

TEST(Startup, ExactlyTheMemoryThresholdRuns) {
  apptest::ScratchFolder folder;
  fixture::WriteFixtureSky(folder.Path(), false);
  StartupProbes p;
  p.freeMemoryKb = 450;
  const StartupRun r = StartUp(folder.Path(), p);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.messages.empty());  // without SAO1 there is no SAO message either
}

// The extended stars need 625 KB; short of it one non-fatal message.
TEST(Startup, ExtendedStarsNeedMoreMemory) {
  for (const std::int64_t kb : {624, 625}) {
    SCOPED_TRACE(kb);
    apptest::ScratchFolder folder;
    fixture::WriteFixtureSky(folder.Path(), true);
    StartupProbes p;
    p.freeMemoryKb = kb;
    const StartupRun r = StartUp(folder.Path(), p);
    EXPECT_TRUE(r.ok);
    if (kb < 625) {
      ASSERT_EQ(r.messages.size(), 1u);
      EXPECT_FALSE(r.messages[0].fatal);
      EXPECT_EQ(r.messages[0].text,
                "Insufficient free memory to enable\r\nthe extended SAO star database!");
      EXPECT_FALSE(r.data->extendedStars);
      EXPECT_FALSE(r.data->sao->saoAvailable);
    } else {
      EXPECT_TRUE(r.messages.empty());
      EXPECT_TRUE(r.data->extendedStars);
    }
  }
}

// Each missing or truncated required file gives its own three-line message;
// with several missing, the first in the loading order is the one reported.
TEST(Startup, MissingDataFilesInOrder) {
  const std::string found = "be found or is incompatible!\r\n" + kCannot;
  const std::string couldNot = "could not be found or is incompatible!\r\n" + kCannot;
  struct Case {
    std::vector<const char*> remove;
    std::vector<const char*> truncate;
    std::string message;
  };
  const Case cases[] = {
      {{"YBSC1.CVA"}, {}, "Stellar Database file 'YBSC1.CVA' could not\r\n" + found},
      {{}, {"YBSC1.CVA"}, "Stellar Database file 'YBSC1.CVA' could not\r\n" + found},
      {{"SAC1.CVA"}, {}, "Deep Sky Database file 'SAC1.CVA' could not\r\n" + found},
      {{}, {"MATH.CVA"},
       "Disk Error has occurred while reading or\r\ncreating the math table file 'MATH.CVA'!\r\n" +
           kCannot},
      {{"CONS.CVA"}, {}, "Constellation Database file 'CONS.CVA'\r\n" + couldNot},
      {{}, {"BOUNDS.CVA"}, "Constellation Boundary Database file 'BOUNDS.CVA'\r\n" + couldNot},
      {{"LABELS.CVA"}, {}, "Text Label Database file 'LABELS.CVA'\r\n" + couldNot},
      {{"LABELS.CVA", "CONS.CVA", "SAC1.CVA"}, {},
       "Deep Sky Database file 'SAC1.CVA' could not\r\n" + found},
      {{"BOUNDS.CVA", "YBSC1.CVA"}, {}, "Stellar Database file 'YBSC1.CVA' could not\r\n" + found},
  };
  for (const Case& c : cases) {
    apptest::ScratchFolder folder;
    fixture::WriteFixtureSky(folder.Path(), false);
    for (const char* name : c.remove) std::filesystem::remove(folder.Path() / name);
    for (const char* name : c.truncate)
      std::filesystem::resize_file(folder.Path() / name,
                                   std::filesystem::file_size(folder.Path() / name) - 1);
    SCOPED_TRACE(c.message);
    const StartupRun r = StartUp(folder.Path(), StartupProbes{});
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_TRUE(r.messages[0].fatal);
    EXPECT_EQ(r.messages[0].text, c.message);
  }
}

TEST(Startup, MissingSineTableIsCreated) {
  apptest::ScratchFolder folder;
  fixture::WriteFixtureSky(folder.Path(), false);
  std::filesystem::remove(folder.Path() / "MATH.CVA");
  const StartupRun r = StartUp(folder.Path(), StartupProbes{});
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / "MATH.CVA"), kSineTableBytes);
}

// The settings file comes before the data files: a settings argument that
// does not load ends start-up even with the catalogues missing, and leaves
// the named file as it was.
TEST(Startup, BadSettingsArgumentEndsBeforeTheData) {
  apptest::ScratchFolder folder;
  const auto foreign = folder.Path() / "foreign.cfg";
  std::string bytes(6045, '\0');
  bytes[0] = 0x30;
  bytes[1] = 0x39;  // 12345 stored the wrong way round
  { std::ofstream(foreign, std::ios::binary) << bytes; }
  for (const std::string& arg : {foreign.string(), (folder.Path() / "missing.cfg").string()}) {
    const StartupRun r = StartUp(folder.Path(), StartupProbes{}, {"caelvista", arg});
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_TRUE(r.messages[0].fatal);
    EXPECT_EQ(r.messages[0].text,
              "Configuration file could not\r\nbe found or is incompatible!\r\n" + kCannot);
  }
  EXPECT_EQ(apptest::ReadText(foreign), bytes);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "CVA.CFG"));
}

TEST(Startup, SettingsArgumentIsUsed) {
  apptest::ScratchFolder folder;
  fixture::WriteFixtureSky(folder.Path(), false);
  Settings s = DefaultSettings();
  s.fieldSize = 12.5;
  ASSERT_TRUE(SaveSettings((folder.Path() / "Night.cfg").string(), s));
  const StartupRun r =
      StartUp(folder.Path(), StartupProbes{}, {"caelvista", (folder.Path() / "Night.cfg").string()});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.settings->settings.fieldSize, 12.5);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "CVA.CFG"));
}

TEST(FreeMemory, MemAvailableLine) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> kb;
  };
  const Case cases[] = {
      {"MemTotal:       16318540 kB\nMemFree:  1 kB\nMemAvailable:   12044212 kB\n", 12044212},
      {"MemAvailable: 449 kB", 449},
      {"MemFree: 449 kB\n", std::nullopt},
      {"MemAvailable: kB\n", std::nullopt},
      {"MemAvailable: 12 MB\n", std::nullopt},
      {"MemAvailable: 99999999999999999999999 kB\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMemAvailableKb(c.text), c.kb) << c.text;
  // On this machine the file is there and far above every threshold.
  const auto kb = ReadFreeMemoryKb();
  ASSERT_TRUE(kb.has_value());
  EXPECT_GT(*kb, kSaoFreeMemoryKb);
}

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstEnds) {
  apptest::ScratchFolder folder;
  {
    InstanceLock first(folder.Path().string());
    EXPECT_TRUE(first.First());
    InstanceLock second(folder.Path().string());
    EXPECT_FALSE(second.First());
  }
  InstanceLock again(folder.Path().string());
  EXPECT_TRUE(again.First());
}

}  // namespace
}  // namespace cv
