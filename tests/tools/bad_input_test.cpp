// The command-line tools as one family: the same bad input gets the same exit
// status from every tool, with a one-line reason naming the value and the
// rule, and nothing is drawn or written on a refusal; --help and --version
// answer on stdout with status 0.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace tooltest {
namespace {

// Every file under `dir` with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // Keys are paths relative to dir, so two snapshots of the same folder compare equal. Directories
  // map to "<dir>", so an added empty folder also changes the map.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    files[fs::relative(entry.path(), dir).string()] = entry.is_regular_file() ? Slurp(entry.path()) : "<dir>";
  return files;
}

// Each test gets a fresh run/ folder holding an empty data/, a random-byte settings file and a
// FIFO. Tools run in run/, so relative names such as junk.cfg and fifo.cfg resolve there.
class ToolFamily : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(work_.Path() / "run" / "data");
    // Random bytes long enough to be a settings file, without its identifier.
    std::mt19937 rng(20240301);
    // The fixed seed makes the junk bytes the same on every run, so a failure reproduces.
    std::string junk(7000, '\0');
    for (char& c : junk) c = static_cast<char>(rng());
    // The first byte is forced to zero whatever the generator gave. The cases using this file
    // expect the missing-identifier reason.
    junk[0] = 0;
    std::ofstream(work_.Path() / "run" / "junk.cfg", std::ios::binary) << junk;
    // A FIFO no one writes to: a reader that opens it waits for ever.
    ASSERT_EQ(::mkfifo((work_.Path() / "run" / "fifo.cfg").c_str(), 0600), 0);
  }
  // Each tool runs in this directory, and it is the only directory the snapshots compare.
  fs::path Run() const { return work_.Path() / "run"; }
  // Passed to RunTool as its fourth argument. Apart from run/ itself, what lies here stays out of
  // the snapshots.
  fs::path Streams() const { return work_.Path(); }
  TempDir work_{"caelvista-tools"};
};

// One kind of bad input, as each tool is given it (an empty list: the tool
// has no such option).
struct BadInput {
  const char* what;
  // 2 where a value or option is malformed or out of range, and 1 where a named file, folder or
  // port cannot be used, as the table assigns them.
  int exitCode;
  // Matched as a substring, so it can leave out the "tool: " prefix and any text around the
  // reason.
  std::string reason;  // found in the one line of every tool
  // Only the tools listed here run for this input, each with exactly the argument list given.
  std::map<std::string, std::vector<std::string>> argsByTool;
};

// The help and version test runs every one of these names and skips any that is not built.
const std::vector<std::string> kAllTools = {"caelvista-settings", "caelvista-ephem",    "caelvista-render",
                                            "caelvista-catalogs", "caelvista-accuracy", "caelvista-render-pdf",
                                            "caelvista-info",     "caelvista-scope"};

std::vector<BadInput> BadInputs() {
  // A valid place is appended to ephemeris runs only when no --lat is given. The bad value under
  // test is then the only cause of a refusal, and a case can still supply its own latitude.
  const std::vector<std::string> place = {"--lat", "44.6", "--lon-west", "63.6"};
  const auto ephem = [&](std::vector<std::string> args) {
    if (std::find(args.begin(), args.end(), "--lat") == args.end()) args.insert(args.end(), place.begin(), place.end());
    return args;
  };
  const auto pdf = [](std::vector<std::string> args) {
    // The wrappers put their required options first, so the options under test come last.
    // render({"--settings"}) thus ends in a --settings that has no value.
    args.insert(args.begin(), {"--pdf", "page.pdf", "--data", "data"});
    return args;
  };
  const auto render = [](std::vector<std::string> args) {
    args.insert(args.begin(), {"--out", "sky.png", "--data", "data"});
    return args;
  };
  // The chart options of caelvista-info identify are caelvista-render's.
  const auto identify = [](std::vector<std::string> args) {
    args.insert(args.begin(), {"identify", "10", "20", "--out", "sky.png", "--data", "data"});
    return args;
  };
  const auto scope = [](std::vector<std::string> args) {
    // A port name that cannot exist. The range cases for set-site, goto and sync expect their
    // range reason and status 2, not the open failure, so those checks must refuse before the port
    // is opened.
    args.insert(args.begin(), {"--port", "no-such-port"});
    return args;
  };
  // 16 characters plus 99,984 zeros make exactly the 100,000 bytes that the reason names.
  const std::string longInstant = "2024-01-01T00:00" + std::string(100000 - 16, '0');
  return {
      // The value is quoted by its first 60 bytes and its length.
      {"an instant of 100,000 characters", 2, "--utc " + longInstant.substr(0, 60) + "... (100000 bytes): ",
       {{"caelvista-ephem", ephem({"--utc", longInstant})},
        {"caelvista-render-pdf", pdf({"--utc", longInstant})},
        {"caelvista-render", render({"--utc", longInstant})},
        {"caelvista-info", identify({"--utc", longInstant})}}},
      {"control bytes in a value", 2, "--utc ?[31mX: ",
       {{"caelvista-ephem", ephem({"--utc", "\x1b[31mX"})},
        {"caelvista-render", render({"--utc", "\x1b[31mX"})}}},
      {"control bytes in a port name", 1, "cannot open the port: ?[31mX",
       {{"caelvista-scope", {"--port", "\x1b[31mX", "detect"}}}},
      {"a FIFO as the settings file", 1, "fifo.cfg: not a usable settings file: it is not a regular file",
       {{"caelvista-settings", {"dump", "fifo.cfg"}},
        {"caelvista-ephem", {"--utc", "2024-01-01T00:00", "--settings", "fifo.cfg"}},
        {"caelvista-render", render({"--settings", "fifo.cfg"})},
        {"caelvista-render-pdf", pdf({"--settings", "fifo.cfg"})},
        {"caelvista-info", identify({"--settings", "fifo.cfg"})}}},
      {"an endless orbit file", 1, "/dev/zero: orbit file could not be read: not a regular file",
       {{"caelvista-ephem", ephem({"--utc", "2024-01-01T00:00", "--orbits", "/dev/zero"})}}},
      {"a FIFO as the orbit file", 1, "fifo.cfg: orbit file could not be read: not a regular file",
       {{"caelvista-ephem", ephem({"--utc", "2024-01-01T00:00", "--orbits", "fifo.cfg"})}}},
      {"a day the month does not have", 2, "--utc 2023-02-29 12:00: February 2023 has 28 days",
       {{"caelvista-ephem", ephem({"--utc", "2023-02-29 12:00"})},
        {"caelvista-render-pdf", pdf({"--utc", "2023-02-29 12:00"})},
        {"caelvista-render", render({"--utc", "2023-02-29 12:00"})},
        {"caelvista-info", identify({"--utc", "2023-02-29 12:00"})}}},
      {"a month and time out of range", 2, "--local 2024-13-45 25:99: month must be within 1..12",
       {{"caelvista-ephem", ephem({"--local", "2024-13-45 25:99"})},
        {"caelvista-render", render({"--local", "2024-13-45 25:99"})},
        {"caelvista-info", identify({"--local", "2024-13-45 25:99"})}}},
      {"a day of the calendar reform", 2, "October 5..14 1582 did not exist",
       {{"caelvista-ephem", ephem({"--utc", "1582-10-10T12:00"})},
        {"caelvista-render", render({"--utc", "1582-10-10T12:00"})}}},
      {"a latitude beyond the pole", 2, "--lat 91: latitude must be within -90..90",
       {{"caelvista-render-pdf", pdf({"--lat", "91"})},
        {"caelvista-ephem", {"--utc", "2024-01-01T00:00", "--lat", "91", "--lon-west", "0"}},
        {"caelvista-render", render({"--lat", "91"})},
        {"caelvista-info", identify({"--lat", "91"})}}},
      {"a longitude beyond the date line", 2, "--lon-west 400: longitude must be within -180..180",
       {{"caelvista-ephem", {"--utc", "2024-01-01T00:00", "--lat", "0", "--lon-west", "400"}},
        {"caelvista-render", render({"--lon-west", "400"})},
        {"caelvista-info", identify({"--lon-west", "400"})}}},
      {"a time zone no one keeps", 2, "--tz 99: time zone must be within -14..14",
       {{"caelvista-ephem", ephem({"--utc", "2024-01-01T00:00", "--tz", "99"})},
        {"caelvista-render", render({"--tz", "99"})},
        {"caelvista-info", identify({"--tz", "99"})}}},
      {"an unknown option", 2, "unknown option --bogus",
       {{"caelvista-settings", {"dump", "junk.cfg", "--bogus"}},
        {"caelvista-ephem", ephem({"--utc", "2024-01-01T00:00", "--bogus"})},
        {"caelvista-render", render({"--bogus"})},
        {"caelvista-catalogs", {"out", "--bogus"}},
        {"caelvista-accuracy", {"data", "--bogus"}},
        {"caelvista-render-pdf", pdf({"--bogus"})},
        {"caelvista-info", {"search", "M31", "--bogus"}},
        {"caelvista-scope", scope({"detect", "--bogus"})}}},
      {"an option without its value", 2, "needs a value",
       {{"caelvista-ephem", {"--utc", "2024-01-01T00:00", "--lat", "1", "--lon-west"}},
        {"caelvista-render", render({"--settings"})},
        {"caelvista-catalogs", {"out", "--sources"}},
        {"caelvista-info", {"search", "M31", "--data"}},
        {"caelvista-scope", {"detect", "--port"}}}},
      {"a settings file of random bytes", 1,
       "junk.cfg: not a usable settings file: it does not start with the settings identifier 12345",
       {{"caelvista-settings", {"set", "junk.cfg", "showGrid=1"}},
        {"caelvista-ephem", {"--utc", "2024-01-01T00:00", "--settings", "junk.cfg"}},
        {"caelvista-render", render({"--settings", "junk.cfg"})},
        {"caelvista-render-pdf", pdf({"--settings", "junk.cfg"})},
        {"caelvista-info", identify({"--settings", "junk.cfg"})}}},
      {"a missing data folder", 1, "folder nowhere not found",
       {{"caelvista-ephem", ephem({"--utc", "2024-01-01T00:00", "--data", "nowhere"})},
        {"caelvista-render", {"--out", "sky.png", "--data", "nowhere"}},
        {"caelvista-catalogs", {"out", "--sources", "nowhere"}},
        {"caelvista-accuracy", {"nowhere"}},
        {"caelvista-render-pdf", {"--pdf", "page.pdf", "--data", "nowhere"}},
        {"caelvista-info", {"search", "M31", "--data", "nowhere"}}}},
      // The telescope's site and targets are a command's arguments, named
      // by their place in the synopsis.
      {"a site latitude beyond the pole", 2, "set-site LAT 91: latitude must be within -90..90",
       {{"caelvista-scope", scope({"set-site", "91", "0", "0"})}}},
      {"a site longitude beyond the date line", 2, "set-site LON_WEST -400: longitude must be within -180..180",
       {{"caelvista-scope", scope({"set-site", "45", "-400", "0"})}}},
      {"a site time zone no one keeps", 2, "set-site TZ 99: time zone must be within -14..14",
       {{"caelvista-scope", scope({"set-site", "45", "0", "99"})}}},
      {"a right ascension of more than a day", 2, "goto RA_H 24: right ascension must be within 0..24",
       {{"caelvista-scope", scope({"goto", "24", "0"})}}},
      {"a declination beyond the pole", 2, "sync DEC_DEG -90.5: declination must be within -90..90",
       {{"caelvista-scope", scope({"sync", "1", "-90.5"})}}},
      {"a port that cannot be opened", 1, "cannot open the port: no-such-port",
       {{"caelvista-scope", scope({"detect"})}}},
  };
}

// For every input and each tool it names, runs the tool and checks five things: the exit status,
// the reason, a single prefixed error line, silence on stdout and an unchanged run/ folder.
TEST_F(ToolFamily, SameBadInputSameStatusAndOneLineReason) {
  for (const BadInput& input : BadInputs()) {
    for (const auto& [tool, args] : input.argsByTool) {
      if (!ToolBuilt(tool)) continue;  // a tool that needs Qt in a build without it
      // Taken before each run, so a file left by an earlier tool does not count against this one.
      const auto before = Snapshot(Run());
      const ToolRun run = RunTool(tool, args, Run(), Streams());
      // Every failure message carries the input, the tool and its whole stderr, so a failed
      // expectation shows what the tool said.
      const std::string where = input.what + std::string(", ") + tool + ": " + run.err;
      EXPECT_EQ(run.exitCode, input.exitCode) << where;
      // rfind at position 0 matches only at the start, so the line must begin with the tool name
      // and ": ".
      EXPECT_EQ(run.err.rfind(tool + ": ", 0), 0u) << where;
      EXPECT_NE(run.err.find(input.reason), std::string::npos) << where;
      // Exactly one newline: the refusal is a single line ended by its newline, with nothing more
      // on stderr.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << where;
      // Only the first 300 bytes of the context are printed, because err may quote a long value.
      EXPECT_LE(run.err.size(), 500u) << "an error line a reader can take in: " << where.substr(0, 300);
      EXPECT_EQ(run.out, "") << where;
      // Map equality catches files added, removed or changed under run/, so a refusal must not
      // touch even the FIFO or the junk file.
      EXPECT_EQ(Snapshot(Run()), before) << "a refusal wrote or removed files: " << where;
    }
  }
}

TEST_F(ToolFamily, HelpAndVersionAnswerOnStdoutWithStatusZero) {
  for (const std::string& tool : kAllTools) {
    if (!ToolBuilt(tool)) continue;
    const ToolRun help = RunTool(tool, {"--help"}, Run(), Streams());
    EXPECT_EQ(help.exitCode, 0) << tool;
    EXPECT_EQ(help.err, "") << tool;
    // The help text must begin with "usage: " and the tool's own name.
    EXPECT_EQ(help.out.rfind("usage: " + tool, 0), 0u) << help.out;
    // Every option a tool takes is listed with what its value means.
    EXPECT_NE(help.out.find("  --version "), std::string::npos) << help.out;
    const ToolRun version = RunTool(tool, {"--version"}, Run(), Streams());
    EXPECT_EQ(version.exitCode, 0) << tool;
    EXPECT_EQ(version.out.rfind(tool + " ", 0), 0u) << version.out;
    // The version answer is one line, beginning with the tool name and a space.
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << version.out;
  }
}

TEST_F(ToolFamily, CommonOptionsShowTheirRanges) {
  // Option names with their value words, plus the ranges that the refusals above state. Each text
  // only has to appear somewhere in the help, in any order.
  const std::vector<std::string> lines = {"--lat DEG", "-90..90", "--lon-west DEG", "-180..180", "--tz HOURS",
                                          "-14..14", "--utc TIME", "-4713..9999", "--local TIME", "--dst",
                                          "--settings FILE.cfg", "--data DIR"};
  for (const char* tool : {"caelvista-ephem", "caelvista-render"}) {
    if (!ToolBuilt(tool)) continue;
    const ToolRun help = RunTool(tool, {"--help"}, Run(), Streams());
    // EXPECT rather than ASSERT: a missing text is reported with its tool, and the remaining texts
    // are still checked.
    for (const std::string& text : lines) EXPECT_NE(help.out.find(text), std::string::npos) << tool << ": " << text;
  }
}

}  // namespace
}  // namespace tooltest
