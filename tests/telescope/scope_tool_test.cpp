// caelvista-scope: usage errors, and each command against the simulated
// devices with its exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "scope_tool.h"
#include "telescope_sim/device_sim.h"

namespace cv {
namespace {

// Each argument list must be refused with a non-empty error. The lists cover a missing port or
// command, values out of range or not numeric, and --port together with --indi. They also cover
// serial-only commands given with --indi, INDI-only ones given with --port, and trailing extra
// words.
TEST(ScopeTool, RefusesBadUsage) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"detect"},                                      // no port
      {"--port", "/dev/x"},                            // no command
      {"--port"},
      {"--port", "/dev/x", "fly"},
      {"--port", "/dev/x", "goto", "25", "10"},        // RA out of range
      {"--port", "/dev/x", "goto", "5", "-91"},
      {"--port", "/dev/x", "goto", "5"},
      {"--port", "/dev/x", "goto", "nan", "0"},
      {"--port", "/dev/x", "sync", "5h", "0"},
      {"--port", "/dev/x", "where", "extra"},
      {"--port", "/dev/x", "set-site", "91", "0", "0"},
      {"--port", "/dev/x", "set-site", "45", "0"},
      {"--port", "/dev/x", "--resolution", "1023", "4000", "encoder-read"},
      {"--port", "/dev/x", "--bogus", "detect"},
      {"--port", "/dev/x", "--indi", "localhost", "where"},  // two ways to the mount
      {"--indi", "localhost:0", "where"},
      {"--indi", "localhost:70000", "where"},
      {"--indi", "bad host", "where"},
      {"--indi", "[::1", "where"},
      {"--indi", "localhost", "encoder-read"},               // a serial-port command
      {"--indi", "localhost", "set-time", "now"},
      {"--indi", "localhost", "set-site", "45", "0"},
      {"--indi", "localhost", "set-site", "45", "0", "0", "--elevation", "20000"},
      {"--port", "/dev/x", "park"},                          // INDI only
      {"--port", "/dev/x", "--json", "where"},
      {"--indi", "localhost", "--wait", "-1", "goto", "1", "1"},
      {"--indi", "localhost", "abort", "now"},
  };
  // The joined text only labels which argument list failed.
  for (const auto& args : bad) {
    ScopeOptions o;
    std::string error;
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_FALSE(ParseScopeArgs(args, o, error)) << joined;
    EXPECT_FALSE(error.empty()) << joined;
  }
  ScopeOptions o;
  std::string error;
  // Negative numbers after set-site are read as its values, not as options. A flag after the
  // command, --dst here, still sets its option.
  ASSERT_TRUE(ParseScopeArgs({"--port", "/dev/x", "set-site", "-33.9", "-151.2", "-10", "--dst"}, o, error)) << error;
  EXPECT_DOUBLE_EQ(o.longitudeWest, -151.2);
  EXPECT_TRUE(o.daylightSaving);
}

// An address is host[:port][/device]. The port defaults to 7624, and the device is everything
// after the first slash, further slashes included. An IPv6 host is written in brackets and stored
// without them.
TEST(ScopeTool, ReadsIndiAddresses) {
  struct Case {
    const char* text;
    const char* host;
    int port;
    const char* device;
  } const cases[] = {
      {"localhost", "localhost", 7624, ""},
      {"observatory.local:7625", "observatory.local", 7625, ""},
      {"192.168.1.20/Telescope Simulator", "192.168.1.20", 7624, "Telescope Simulator"},
      {"[::1]:7000/EQMod Mount", "::1", 7000, "EQMod Mount"},
      {"pi:65535/a/b", "pi", 65535, "a/b"},
  };
  for (const Case& c : cases) {
    ScopeOptions o;
    std::string error;
    ASSERT_TRUE(ParseScopeArgs({"--indi", c.text, "where"}, o, error)) << c.text << ": " << error;
    EXPECT_TRUE(o.useIndi);
    EXPECT_EQ(o.indi.host, c.host) << c.text;
    EXPECT_EQ(o.indi.port, c.port) << c.text;
    EXPECT_EQ(o.indi.device, c.device) << c.text;
  }
  // Each malformed address is refused with exactly this error text.
  const std::pair<const char*, const char*> refused[] = {
      {"", "the host is empty"},
      {":7624", "the host is empty"},
      {"host:", "port must be a whole number within 1..65535"},
      {"host:76x4", "port must be a whole number within 1..65535"},
      {"host:0", "port must be a whole number within 1..65535"},
      {"host:99999", "port must be a whole number within 1..65535"},
      {"ho st", "a host name holds letters, digits, '.', '-' and '_' only"},
      {"[::1", "an IPv6 host needs its closing ']'"},
      {"[::1]7624", "after ']' only ':PORT' may follow"},
      {"host/dev\x01ice", "the address holds a control character"},
  };
  for (const auto& [text, why] : refused) {
    IndiAddress a;
    std::string error;
    EXPECT_FALSE(ParseIndiAddress(text, a, error)) << text;
    EXPECT_EQ(error, why) << text;
  }
}

// A usage error returns 2 without running anything and leaves out and err holding the previous
// run's text. Otherwise the result is RunScope's exit code, with both of its streams captured.
int RunTool(const std::vector<std::string>& args, std::string& out, std::string& err) {
  ScopeOptions o;
  std::string error;
  if (!ParseScopeArgs(args, o, error)) return 2;
  std::ostringstream o1, o2;
  const int code = RunScope(o, o1, o2);
  out = o1.str();
  err = o2.str();
  return code;
}

// Successful commands against the simulated mount exit with 0, and refusals or faults exit with 1
// and a message on the error stream.
TEST(ScopeTool, CommandsAgainstTheSimulatedMount) {
  sim::Lx200Simulator mount;
  std::string error, out, err;
  ASSERT_TRUE(mount.StartOnPty(&error)) << error;
  const std::string port = mount.SlavePath();

  EXPECT_EQ(RunTool({"--port", port, "detect"}, out, err), 0) << err;
  EXPECT_EQ(RunTool({"--port", port, "--epoch", "2000", "goto", "6.75", "-16.7"}, out, err), 0) << err;
  // Reading back with the same epoch shows the goto target to the second: 6.75 h is 06:45:00, and
  // -16.7° is -16:42:00.
  EXPECT_EQ(RunTool({"--port", port, "--epoch", "2000", "where"}, out, err), 0) << err;
  EXPECT_NE(out.find("RA 06:45:00 Dec -16:42:00"), std::string::npos) << out;
  EXPECT_EQ(RunTool({"--port", port, "set-site", "44.6", "63.6", "4"}, out, err), 0) << err;
  EXPECT_EQ(RunTool({"--port", port, "set-time"}, out, err), 0) << err;
  EXPECT_EQ(RunTool({"--port", port, "--epoch", "2000", "sync", "1", "2"}, out, err), 0) << err;

  // An answer of '1' to the slew makes goto fail with a below-the-horizon message.
  mount.SetGotoAnswer('1');
  EXPECT_EQ(RunTool({"--port", port, "goto", "6.75", "-80"}, out, err), 1);
  EXPECT_NE(err.find("below the horizon"), std::string::npos) << err;
  mount.SetFault(sim::Fault::kSilent);
  EXPECT_EQ(RunTool({"--port", port, "where"}, out, err), 1);
  // A silent mount's failure is reported on exactly one line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // A port that cannot be opened also exits with 1.
  EXPECT_EQ(RunTool({"--port", "/nonexistent/port", "detect"}, out, err), 1);
  EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
}

// --resolution gives the counts per turn for the two axes before the command. The expected text
// fixes the printed counts and angles for the values set in the simulated box.
TEST(ScopeTool, EncoderRead) {
  sim::EncoderSimulator box;
  std::string error, out, err;
  ASSERT_TRUE(box.StartOnPty(&error)) << error;
  box.SetValues(-1000, 0);
  EXPECT_EQ(RunTool({"--port", box.SlavePath(), "--resolution", "4000", "4000", "encoder-read"}, out, err), 0) << err;
  EXPECT_NE(out.find("counts 1000 2000"), std::string::npos) << out;
  EXPECT_NE(out.find("angles 270.00 -90.00"), std::string::npos) << out;
}

}  // namespace
}  // namespace cv
