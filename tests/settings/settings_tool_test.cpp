// The caelvista-settings command-line tool, run as a program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "test_support.h"

namespace cv {
namespace {

using testing::ImageBytes;
using testing::ReadBytes;
using testing::WriteBytes;

// status is the tool's exit code, or -1 when popen fails or the tool does not exit normally.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

class SettingsTool : public testing::ScratchDir {
 protected:
  // Runs the tool with `args` (each passed as one shell word).
  RunResult Run(const std::vector<std::string>& args) {
    // Single quotes keep the shell from splitting or expanding the path.
    std::string command = std::string("'") + CAELVISTA_BIN_DIR + "/caelvista-settings'";
    for (const std::string& a : args) {
      std::string quoted = "'";
      // A quote inside an argument becomes '\'' : close the quoted word, add an escaped quote,
      // reopen.
      for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
      command += " " + quoted + "'";
    }
    // popen reads only stdout, so stderr goes to a file in the scratch folder and is read after
    // the tool exits.
    command += " 2>'" + Path("stderr.txt") + "'";
    RunResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int raw = ::pclose(pipe);
    // WIFEXITED rules out a tool killed by a signal; only then is the exit code taken from
    // WEXITSTATUS.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const auto err = ReadBytes(Path("stderr.txt"));
    r.err.assign(err.begin(), err.end());
    return r;
  }
};

TEST_F(SettingsTool, DefaultsWritesTheDefaultImage) {
  const RunResult r = Run({"defaults", Path("d.cfg")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(Path("d.cfg")), ImageBytes(EncodeSettings(DefaultSettings())));
}

TEST_F(SettingsTool, DumpPrintsFieldsAndRefusesBadFiles) {
  WriteBytes(Path("d.cfg"), ImageBytes(EncodeSettings(DefaultSettings())));
  const RunResult r = Run({"dump", Path("d.cfg")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nlatitude = 44.6\n"), std::string::npos);
  EXPECT_NE(r.out.find("\norbits[1].name = \"Comet/Asteroid 1\"\n"), std::string::npos);
  EXPECT_NE(r.out.find("\ncolours[3] = 0,128,0\n"), std::string::npos);

  std::vector<std::uint8_t> bad = ImageBytes(EncodeSettings(DefaultSettings()));
  // One byte short of the full image is enough to be refused.
  bad.pop_back();
  WriteBytes(Path("short.cfg"), bad);
  const RunResult s = Run({"dump", Path("short.cfg")});
  EXPECT_EQ(s.status, 1);
  EXPECT_TRUE(s.out.empty());
  EXPECT_NE(s.err.find("shorter than 6045 bytes"), std::string::npos) << s.err;
  // The refusal is a single line on stderr, with nothing on stdout and status 1.
  EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << "one line: " << s.err;

  const RunResult m = Run({"dump", Path("missing.cfg")});
  EXPECT_EQ(m.status, 1);
  EXPECT_NE(m.err.find("cannot be opened"), std::string::npos) << m.err;
}

TEST_F(SettingsTool, SetChangesFieldsAndSaves) {
  WriteBytes(Path("s.cfg"), ImageBytes(EncodeSettings(DefaultSettings())));
  // chartTitle=a=b shows the value is everything after the first '='; the quoted orbit name keeps
  // its apostrophe and loses the quotes, and orbits[3] is 1-based, landing at index 2.
  const RunResult r = Run({"set", Path("s.cfg"), "latitude=-31.95", "cityName=Australia:Perth",
                           "orbits[3].name=\"Halley's\"", "colours[0]=1,2,3", "chartTitle=a=b"});
  EXPECT_EQ(r.status, 0) << r.err;
  Settings s;
  ASSERT_TRUE(LoadSettings(Path("s.cfg"), s));
  EXPECT_NEAR(s.latitude, -31.95, 1e-10);
  EXPECT_EQ(s.cityName.Text(), "Australia:Perth");
  EXPECT_EQ(s.orbits[2].name.Text(), "Halley's");
  // Only three components were given, so the fourth byte stays 0.
  EXPECT_EQ(s.colours[0], (ColourRef{1, 2, 3, 0}));
  EXPECT_EQ(s.chartTitle.Text(), "a=b");
}

TEST_F(SettingsTool, SetIsAllOrNothing) {
  const std::vector<std::uint8_t> before = ImageBytes(EncodeSettings(DefaultSettings()));
  WriteBytes(Path("s.cfg"), before);
  // Each list begins with a valid assignment, so an unchanged file shows nothing was written once
  // a later assignment was refused.
  const std::vector<std::vector<std::string>> refused = {
      {"showGrid=1", "nosuch=1"},
      {"showGrid=1", "latitude=nan"},
      {"showGrid=1", "maxTrails=40000"},
      {"showGrid=1", "noequals"},
      {"showStars=7", "deepSkyClassShown[6]=255"},
      {"showGrid=1", "deepSkyClassShown[6]=255"},
  };
  for (const auto& assignments : refused) {
    std::vector<std::string> args = {"set", Path("s.cfg")};
    args.insert(args.end(), assignments.begin(), assignments.end());
    const RunResult r = Run(args);
    EXPECT_EQ(r.status, 1) << assignments.back();
    EXPECT_NE(r.err.find("left unchanged"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(Path("s.cfg")), before) << assignments.back();
  }
  const RunResult nan = Run({"set", Path("s.cfg"), "latitude=nan"});
  EXPECT_NE(nan.err.find("NaN or infinity"), std::string::npos) << nan.err;

  // A file that does not load is not overwritten either.
  WriteBytes(Path("junk.cfg"), {1, 2, 3});
  EXPECT_EQ(Run({"set", Path("junk.cfg"), "showGrid=1"}).status, 1);
  EXPECT_EQ(ReadBytes(Path("junk.cfg")), (std::vector<std::uint8_t>{1, 2, 3}));
}

// Usage errors give status 2, apart from the status 1 of a bad file or value.
TEST_F(SettingsTool, WrongUsage) {
  EXPECT_EQ(Run({}).status, 2);
  EXPECT_EQ(Run({"dump"}).status, 2);
  EXPECT_EQ(Run({"frobnicate", Path("x.cfg")}).status, 2);
  EXPECT_EQ(Run({"set", Path("x.cfg")}).status, 2);
}

}  // namespace
}  // namespace cv
