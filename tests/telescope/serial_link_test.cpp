// The serial link: reply reading with its per-byte time-out and length limit,
// the opening rules of the tty implementation, the port paths.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "telescope/fake_link.h"
#include "telescope/serial_link.h"
#include "telescope_sim/device_sim.h"

namespace cv {
namespace {

TEST(ReadUntil, LengthLimitAndPerByteTimeout) {
  {  // 49 characters and the terminator: accepted, terminator kept
    test::FakeLink link;
    link.Queue(std::string(49, 'a') + "#");
    std::string text;
    EXPECT_TRUE(ReadUntil(link, '#', 1000, text));
    EXPECT_EQ(text.size(), 50u);
    EXPECT_EQ(text.back(), '#');
  }
  {  // a 51st character fails even when it is the terminator
    test::FakeLink link;
    link.Queue(std::string(50, 'a') + "#");
    std::string text;
    EXPECT_FALSE(ReadUntil(link, '#', 1000, text));
  }
  {  // one byte every 900 ms never times out, however long the reply
    test::FakeLink link;
    link.Queue(std::string(40, 'a') + "#", 900);
    std::string text;
    EXPECT_TRUE(ReadUntil(link, '#', 1000, text));
    EXPECT_EQ(link.elapsedMs, 41 * 900);
  }
  {  // a byte 1100 ms late fails after the time-out of that byte
    test::FakeLink link;
    link.Queue("ab", 0);
    link.Queue("c#", 1100);
    std::string text;
    EXPECT_FALSE(ReadUntil(link, '#', 1000, text));
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(link.elapsedMs, 1000);
  }
}

TEST(TtySerialLink, RefusesWhatIsNotAFreeSerialPort) {
  const auto dir = std::filesystem::temp_directory_path() / ("cv_serial_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string regular = (dir / "COM1").string();
  std::ofstream(regular) << "not a port";

  TtySerialLink link;
  std::string error;
  EXPECT_FALSE(link.Open((dir / "missing").string(), &error));
  EXPECT_FALSE(link.Open(regular, &error));
  EXPECT_NE(error.find("not a character device"), std::string::npos) << error;
  EXPECT_FALSE(link.Open(dir.string(), &error));
  EXPECT_FALSE(link.Open("/dev/null", &error));  // a character device, but no terminal
  EXPECT_FALSE(link.Open("", &error));
  EXPECT_FALSE(link.IsOpen());
  std::uint8_t b = 0;
  EXPECT_FALSE(link.ReadByteWithTimeout(10, b));  // a closed link reads nothing, at once
  link.SendText("x");                             // and writes nowhere
  std::filesystem::remove_all(dir);

  // A port held by another link is busy.
  sim::Lx200Simulator mount;
  ASSERT_TRUE(mount.StartOnPty(&error)) << error;
  TtySerialLink first, second;
  ASSERT_TRUE(first.Open(mount.SlavePath(), &error)) << error;
  EXPECT_FALSE(second.Open(mount.SlavePath(), &error));
  first.Close();
  EXPECT_TRUE(second.Open(mount.SlavePath(), &error)) << error;
}

TEST(TtySerialLink, OpensRawSoCarriageReturnsAndHighBytesPassUnchanged) {
  sim::EncoderSimulator box;
  std::string error;
  ASSERT_TRUE(box.StartOnPty(&error)) << error;
  TtySerialLink link;
  ASSERT_TRUE(link.Open(box.SlavePath(), &error)) << error;
  box.SetValues(-123, 4567);
  box.SetSeparator('\xDF');
  link.SendText("Q");
  std::string reply;
  ASSERT_TRUE(ReadUntil(link, '\r', 1000, reply));
  EXPECT_EQ(reply, "-00123\xDF+04567\r");
}

TEST(TtySerialLink, VanishedDeviceEndsTheReadAtOnce) {
  sim::Lx200Simulator mount;
  std::string error;
  ASSERT_TRUE(mount.StartOnPty(&error)) << error;
  TtySerialLink link;
  ASSERT_TRUE(link.Open(mount.SlavePath(), &error)) << error;
  mount.Stop();  // the adapter is pulled
  const auto start = std::chrono::steady_clock::now();
  link.SendText("#:GR#");
  std::uint8_t b = 0;
  EXPECT_FALSE(link.ReadByteWithTimeout(5000, b));
  EXPECT_TRUE(link.Vanished());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
}

TEST(PortPaths, DefaultsEnvironmentAndConfigFile) {
  std::map<std::string, std::string> env;
  auto getEnv = [&](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  EXPECT_EQ(ResolvePortPath(1, getEnv, ""), "/dev/ttyS0");
  EXPECT_EQ(ResolvePortPath(2, getEnv, ""), "/dev/ttyS1");
  EXPECT_EQ(ResolvePortPath(0, getEnv, ""), "/dev/ttyS1");  // any value but 1 is COM2
  EXPECT_EQ(ResolvePortPath(-7, getEnv, ""), "/dev/ttyS1");

  const std::string file = "# ports\n com1 = /dev/ttyUSB0 \nCOM2=/dev/ttyACM0\r\ngarbage line\nCOM3=/dev/x\n";
  EXPECT_EQ(ResolvePortPath(1, getEnv, file), "/dev/ttyUSB0");
  EXPECT_EQ(ResolvePortPath(2, getEnv, file), "/dev/ttyACM0");
  env["CAELVISTA_COM1"] = "/tmp/mount";
  EXPECT_EQ(ResolvePortPath(1, getEnv, file), "/tmp/mount");
  EXPECT_EQ(ResolvePortPath(2, getEnv, file), "/dev/ttyACM0");
  env["CAELVISTA_COM2"] = "  ";
  EXPECT_EQ(ResolvePortPath(2, getEnv, ""), "/dev/ttyS1");  // blank means unset
}

}  // namespace
}  // namespace cv
