// Undo, the changed flag, the file commands and the start-up search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_state.h"
#include "test_support.h"

namespace cv {
namespace {

using testing::FakeHost;
using testing::ImageBytes;
using testing::ReadBytes;
using testing::WriteBytes;

// Only one level of undo is kept: the second SaveUndo replaces the snapshot taken by the first.
TEST(SettingsUndo, TakesBackOnlyTheLastChange) {
  SettingsState state;
  FakeHost host;
  state.settings = DefaultSettings();
  EXPECT_FALSE(Undo(state, host)) << "nothing to undo at start";

  // SaveUndo copies the record before it changes; this copy is overwritten by the next SaveUndo,
  // which is why only afterFirst can come back.
  SaveUndo(state, host);
  state.settings.showGrid = 1;
  MarkSettingsChanged(state);
  const Settings afterFirst = state.settings;

  SaveUndo(state, host);
  state.settings.fieldSize = 10.0;
  MarkSettingsChanged(state);
  EXPECT_TRUE(host.undoEnabled);

  // Undo restores the snapshot, clears undoAvailable, tells the host to disable undo and calls
  // SettingsRestored once.
  ASSERT_TRUE(Undo(state, host));
  EXPECT_EQ(state.settings, afterFirst) << "state before the second change";
  EXPECT_FALSE(state.undoAvailable);
  EXPECT_FALSE(host.undoEnabled);
  EXPECT_EQ(host.restoredCount, 1);
  EXPECT_TRUE(state.settingsChanged) << "Undo leaves the changed flag alone";

  // With no snapshot left it returns false and makes no host call, so restoredCount stays at 1.
  EXPECT_FALSE(Undo(state, host)) << "a second Undo is not available";
  EXPECT_EQ(state.settings, afterFirst);
  EXPECT_EQ(host.restoredCount, 1);
}

class SettingsStartup : public testing::ScratchDir {
 protected:
  // The program name is put in front so the vector looks like a real argv with any file argument
  // at index 1; dir_ is the folder where CVA.CFG is looked for and written.
  bool Start(std::vector<std::string> argv) {
    argv.insert(argv.begin(), "caelvista");
    return FindSettingsFile(state, dir_, argv, host);
  }
  SettingsState state;
  FakeHost host;
};

// A first start follows the system clock; everything else is the defaults.
Settings FirstStartSettings() {
  Settings s = DefaultSettings();
  s.manualTime = 0;
  return s;
}

// With neither an argument nor a file, the first-start record is written to CVA.CFG and loaded,
// and the changed flag stays clear because record and file agree.
TEST_F(SettingsStartup, NoArgumentAndNoFileWritesDefaults) {
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(state.settings, FirstStartSettings());
  EXPECT_EQ(ReadBytes(Path("CVA.CFG")), ImageBytes(EncodeSettings(FirstStartSettings())));
  EXPECT_EQ(state.settingsPath, Path("CVA.CFG"));
  EXPECT_FALSE(state.settingsChanged);
  EXPECT_TRUE(host.errors.empty());
  EXPECT_TRUE(host.fatal.empty());
}

TEST_F(SettingsStartup, NoArgumentLoadsExistingFile) {
  Settings mine = DefaultSettings();
  mine.timeYear = 2001;
  WriteBytes(Path("CVA.CFG"), ImageBytes(EncodeSettings(mine)));
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(state.settings, mine);
}

TEST_F(SettingsStartup, IncompatibleDefaultFileIsReplacedByDefaults) {
  // Three bytes are far short of kSettingsSize, so the file fails to load and is overwritten with
  // a full-size first-start image.
  WriteBytes(Path("CVA.CFG"), {1, 2, 3});
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(ReadBytes(Path("CVA.CFG")).size(), kSettingsSize);
  EXPECT_EQ(state.settings, FirstStartSettings());
}

// A named file that cannot be loaded stops start-up: Start returns false, exactly one fatal
// message is shown, and neither file is created.
TEST_F(SettingsStartup, MissingArgumentFileIsFatal) {
  EXPECT_FALSE(Start({"missing.cfg"}));
  ASSERT_EQ(host.fatal.size(), 1u);
  EXPECT_EQ(host.fatal[0],
            "Configuration file could not\r\nbe found or is incompatible!\r\nCVA cannot be used.");
  EXPECT_FALSE(std::filesystem::exists(Path("CVA.CFG"))) << "nothing is written";
  EXPECT_FALSE(std::filesystem::exists(Path("missing.cfg")));
}

TEST_F(SettingsStartup, ArgumentFileIsLoadedByRelativeName) {
  std::filesystem::create_directory(Path("Sub"));
  Settings mine = DefaultSettings();
  mine.maxTrails = 77;
  WriteBytes(Path("Sub/My.cfg"), ImageBytes(EncodeSettings(mine)));
  // The "./" is collapsed in the stored path, and only the first argument is used.
  ASSERT_TRUE(Start({"Sub/./My.cfg", "ignored-second-argument"}));
  EXPECT_EQ(state.settings.maxTrails, 77);
  EXPECT_EQ(state.settingsPath, Path("Sub/My.cfg"));
  // The caption shows the stored path lowercased.
  EXPECT_EQ(SettingsPathForCaption(state), LowerCaseText(Path("Sub/My.cfg")));
}

TEST_F(SettingsStartup, DefaultsThatCannotBeSavedShowTheDiskMessageAndGoOn) {
  // A folder with the file's name makes the write fail while start-up can still go on with the
  // defaults.
  std::filesystem::create_directory(Path("CVA.CFG"));  // a folder where the file should go
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(state.settings, FirstStartSettings());
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], "Configuration file could not\r\nbe saved due to a disk error!");
}

class SettingsCommands : public testing::ScratchDir {
 protected:
  SettingsState state;
  FakeHost host;
};

TEST_F(SettingsCommands, SaveClearsChangedOnlyOnSuccess) {
  state.settings = DefaultSettings();
  // A path in a folder that does not exist makes every save to it fail.
  state.settingsPath = Path("no/such/dir/x.cfg");
  MarkSettingsChanged(state);
  EXPECT_FALSE(SaveCommand(state, host));
  EXPECT_TRUE(state.settingsChanged) << "the exit prompt must still offer to save";
  ASSERT_EQ(host.errors.size(), 1u);

  // The relative name is resolved against dir_, as the later success shows by landing at
  // Path("y.cfg").
  EXPECT_FALSE(SaveAsCommand(state, "no/such/dir/y.cfg", dir_, host));
  EXPECT_EQ(state.settingsPath, Path("no/such/dir/x.cfg")) << "Save As failure keeps the path";

  // Only a successful save clears the changed flag and takes the new path.
  ASSERT_TRUE(SaveAsCommand(state, "y.cfg", dir_, host));
  EXPECT_FALSE(state.settingsChanged);
  EXPECT_EQ(state.settingsPath, Path("y.cfg"));
  EXPECT_EQ(ReadBytes(Path("y.cfg")).size(), kSettingsSize);
}

TEST_F(SettingsCommands, OpenAndRevert) {
  Settings other = DefaultSettings();
  other.lockMode = 3;
  WriteBytes(Path("other.cfg"), ImageBytes(EncodeSettings(other)));
  state.settings = DefaultSettings();
  state.settingsPath = Path("CVA.CFG");

  // A failed Open leaves both the record and the path as they were and shows one error.
  EXPECT_FALSE(OpenCommand(state, "absent.cfg", dir_, host));
  EXPECT_EQ(state.settings, DefaultSettings());
  EXPECT_EQ(state.settingsPath, Path("CVA.CFG"));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0],
            "Configuration file could not\r\nbe found or is incompatible!\r\nCVA settings have not changed.");

  ASSERT_TRUE(OpenCommand(state, "other.cfg", dir_, host));
  EXPECT_EQ(state.settings.lockMode, 3);
  EXPECT_EQ(state.settingsPath, Path("other.cfg"));

  state.settings.lockMode = 0;
  // Revert reloads from settingsPath, which the successful Open set to other.cfg, so lockMode
  // returns to 3.
  ASSERT_TRUE(RevertCommand(state, host));
  EXPECT_EQ(state.settings.lockMode, 3);

  SaveUndo(state, host);
  MarkSettingsChanged(state);
  // ResetSettingsFlags clears the changed flag and the undo snapshot and tells the host to disable
  // undo.
  ResetSettingsFlags(state, host);
  EXPECT_FALSE(state.settingsChanged);
  EXPECT_FALSE(state.undoAvailable);
  EXPECT_FALSE(host.undoEnabled);
}

TEST(SettingsPathCase, LowerCasesAsciiAndNationalLetters) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The rows cover ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic capitals; characters with
  // no lowercase form and malformed UTF-8 bytes pass through unchanged, and letters after a bad
  // byte are still lowered.
  const Case cases[] = {
      {"C:\\CVA\\CVA.CFG", "c:\\cva\\cva.cfg"},
      {"/Home/ÅSA/Ÿ-ÆØ.CFG", "/home/åsa/ÿ-æø.cfg"},
      {"×÷ß", "×÷ß"},              // not letters, or no capital
      {"ŁÓDŹ ĞİŞ", "łódź ğiş"},    // Latin Extended-A
      {"ΑΘΗΝΑ МОСКВА Ё", "αθηνα москва ё"},
      {"\xFF\xC3", "\xFF\xC3"},    // malformed UTF-8 kept as it is
      {"A\xC3(B", "a\xC3(b"},
  };
  for (const Case& c : cases) EXPECT_EQ(LowerCaseText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace cv
