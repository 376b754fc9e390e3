// Loading and saving the settings file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <vector>

#include "settings/settings_file.h"
#include "test_support.h"

namespace cv {
namespace {

using testing::ImageBytes;
using testing::ReadBytes;
using testing::WriteBytes;

// ScratchDir gives each test its own folder, dir_, and Path names files inside it.
class SettingsFile : public testing::ScratchDir {
 protected:
  // A record that differs from the defaults, to see whether a load touched it.
  static Settings Marker() {
    Settings s = DefaultSettings();
    s.latitude = -12.5;
    s.cityName.Set("marker");
    return s;
  }
};

TEST_F(SettingsFile, LoadAcceptsOnlyCompleteFilesWithTheIdentifier) {
  // A fixed seed makes the random image the same on every run.
  std::mt19937 rng(12345);
  const SettingsImage image = testing::RandomImage(rng);
  const std::vector<std::uint8_t> good = ImageBytes(image);

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    SettingsReadResult expected;
  };
  std::vector<std::uint8_t> shortFile(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> longFile = good;
  longFile.push_back(0xEE);
  std::vector<std::uint8_t> bigEndian = good;
  // The first two bytes are changed, so the identifier no longer matches.
  bigEndian[0] = 0x30;
  bigEndian[1] = 0x39;
  // A file must hold at least one full image; any bytes past it are ignored.
  const Case cases[] = {
      {"6045 bytes", good, SettingsReadResult::kOk},
      {"6046 bytes, last ignored", longFile, SettingsReadResult::kOk},
      {"6044 bytes", shortFile, SettingsReadResult::kTooShort},
      {"empty", {}, SettingsReadResult::kTooShort},
      {"big-endian identifier 39 30", bigEndian, SettingsReadResult::kWrongMagic},
  };
  for (const Case& c : cases) {
    WriteBytes(Path("f.cfg"), c.bytes);
    Settings s = Marker();
    EXPECT_EQ(ReadSettingsFile(Path("f.cfg"), s), c.expected) << c.what;
    // LoadSettings reports the same outcome as a bool, true only for kOk.
    EXPECT_EQ(LoadSettings(Path("f.cfg"), s), c.expected == SettingsReadResult::kOk) << c.what;
    if (c.expected == SettingsReadResult::kOk) {
      EXPECT_EQ(EncodeSettings(s), image) << c.what;
    } else {
      EXPECT_EQ(s, Marker()) << c.what << ": a failed load must leave the record untouched";
    }
  }
}

TEST_F(SettingsFile, LoadOfMissingFileOrFolderFails) {
  Settings s = Marker();
  EXPECT_EQ(ReadSettingsFile(Path("missing.cfg"), s), SettingsReadResult::kCannotRead);
  // A folder given as the file name cannot be read.
  EXPECT_EQ(ReadSettingsFile(dir_.string(), s), SettingsReadResult::kCannotRead);
  // A FIFO nobody writes to and an endless device are refused at once.
  ASSERT_EQ(::mkfifo(Path("fifo.cfg").c_str(), 0600), 0);
  EXPECT_EQ(ReadSettingsFile(Path("fifo.cfg"), s), SettingsReadResult::kNotRegular);
  // The FIFO would block and /dev/zero never ends, so both are refused by file type before any
  // read.
  EXPECT_EQ(ReadSettingsFile("/dev/zero", s), SettingsReadResult::kNotRegular);
  EXPECT_EQ(s, Marker());
}

TEST_F(SettingsFile, SaveWritesTheImageAndLoadGivesItBack) {
  const Settings s = Marker();
  ASSERT_TRUE(SaveSettings(Path("a.cfg"), s));
  EXPECT_EQ(ReadBytes(Path("a.cfg")), ImageBytes(EncodeSettings(s)));
  Settings back;
  ASSERT_TRUE(LoadSettings(Path("a.cfg"), back));
  EXPECT_EQ(back, s);
}

// A random image must come back byte for byte, spare bytes and all.
TEST_F(SettingsFile, LoadThenSaveKeepsEveryByte) {
  std::mt19937 rng(99);
  const SettingsImage image = testing::RandomImage(rng);
  WriteBytes(Path("in.cfg"), ImageBytes(image));
  Settings s;
  ASSERT_TRUE(LoadSettings(Path("in.cfg"), s));
  ASSERT_TRUE(SaveSettings(Path("out.cfg"), s));
  EXPECT_EQ(ReadBytes(Path("out.cfg")), ImageBytes(image));
}

TEST_F(SettingsFile, SaveReplacesLongerFileKeepsModeAndLeavesNoTemporary) {
  WriteBytes(Path("a.cfg"), std::vector<std::uint8_t>(10000, 0x77));
  ASSERT_EQ(::chmod(Path("a.cfg").c_str(), 0640), 0);
  ASSERT_TRUE(SaveSettings(Path("a.cfg"), DefaultSettings()));
  // The old 10000 bytes are gone entirely, with no tail left over from the longer file.
  EXPECT_EQ(ReadBytes(Path("a.cfg")).size(), kSettingsSize);
  struct stat st {};
  ASSERT_EQ(::stat(Path("a.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  int files = 0;
  // Only a.cfg may remain in the folder.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 1) << "the temporary file must be gone";
}

TEST_F(SettingsFile, SaveThroughSymbolicLinkReplacesTheTarget) {
  WriteBytes(Path("real.cfg"), {1, 2, 3});
  std::filesystem::create_symlink(Path("real.cfg"), Path("link.cfg"));
  ASSERT_TRUE(SaveSettings(Path("link.cfg"), DefaultSettings()));
  // The link itself stays a link; the data goes to its target.
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.cfg")));
  EXPECT_EQ(ReadBytes(Path("real.cfg")), ImageBytes(EncodeSettings(DefaultSettings())));
}

TEST_F(SettingsFile, FailedSaveReportsFalseAndKeepsWhatWasThere) {
  // Missing folder, a folder in the way, and an empty name.
  EXPECT_FALSE(SaveSettings(Path("no/such/dir/a.cfg"), DefaultSettings()));
  std::filesystem::create_directory(Path("folder.cfg"));
  EXPECT_FALSE(SaveSettings(Path("folder.cfg"), DefaultSettings()));
  // The folder standing in the way is left as it was.
  EXPECT_TRUE(std::filesystem::is_directory(Path("folder.cfg")));
  EXPECT_FALSE(SaveSettings("", DefaultSettings()));
}

// A write that runs out of room (here: the file-size limit, as a full disk
// would) fails the save and leaves the old file whole.
TEST_F(SettingsFile, WriteFailureKeepsTheOldFile) {
  const std::vector<std::uint8_t> old = ImageBytes(EncodeSettings(Marker()));
  WriteBytes(Path("a.cfg"), old);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // 1000 bytes is less than one image, so the write runs out of room partway.
  small.rlim_cur = 1000;
  // Ignoring SIGXFSZ makes the oversize write fail with an error instead of ending the test
  // process.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = SaveSettings(Path("a.cfg"), DefaultSettings());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadBytes(Path("a.cfg")), old);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 1) << "the temporary file must be removed";
}

}  // namespace
}  // namespace cv
