// The atomic file writer: complete new contents or the old file untouched.
#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace cv {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cv-atomic-" + std::to_string(std::random_device{}()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Names in the folder, so a left-over temporary shows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(AtomicFile, CreatesAndReplacesWithExactBytes) {
  const std::string binary("a\0b\r\n\xff", 6);
  std::string error = "untouched";
  ASSERT_TRUE(WriteFileAtomically(Path("f.bin"), binary, &error));
  EXPECT_EQ(Read(Path("f.bin")), binary);
  EXPECT_EQ(error, "untouched");
  ASSERT_TRUE(WriteFileAtomically(Path("f.bin"), std::string_view("shorter"), nullptr));
  EXPECT_EQ(Read(Path("f.bin")), "shorter") << "the old contents must not survive a shorter write";
  ASSERT_TRUE(WriteFileAtomically(Path("f.bin"), std::string_view(), nullptr));
  EXPECT_EQ(Read(Path("f.bin")), "");
  EXPECT_EQ(Names(), std::vector<std::string>{"f.bin"});
}

TEST_F(AtomicFile, StreamingFormWritesWhatTheProducerStreams) {
  // Larger than the writer's internal buffer, so the stream drains more than once.
  std::string expected;
  for (int i = 0; i < 30000; ++i) expected += std::to_string(i) + "\r\n";
  ASSERT_TRUE(WriteFileAtomically(
      Path("s.txt"),
      [](std::ostream& out) {
        for (int i = 0; i < 30000; ++i) out << i << "\r\n";
        return true;
      },
      nullptr));
  EXPECT_EQ(Read(Path("s.txt")), expected);
}

TEST_F(AtomicFile, KeepsThePermissionsOfTheOldFile) {
  Write(Path("p.cfg"), "old");
  ASSERT_EQ(::chmod(Path("p.cfg").c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(Path("p.cfg"), std::string_view("new"), nullptr));
  struct stat st {};
  ASSERT_EQ(::stat(Path("p.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(AtomicFile, ReplacesTheTargetOfASymbolicLink) {
  Write(Path("real.cfg"), "old");
  fs::create_symlink("real.cfg", dir_ / "link.cfg");
  ASSERT_TRUE(WriteFileAtomically(Path("link.cfg"), std::string_view("new"), nullptr));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.cfg"));
  EXPECT_EQ(Read(Path("real.cfg")), "new");
}

// Every failure keeps the old file byte for byte, removes the temporary and
// says why.
TEST_F(AtomicFile, FailuresLeaveTheOldFileAndNoTemporary) {
  struct Case {
    const char* what;
    std::function<bool(std::ostream&)> produce;
  };
  const Case cases[] = {
      {"producer reports failure",
       [](std::ostream& out) {
         out << "partial";
         return false;
       }},
      {"producer throws",
       [](std::ostream& out) -> bool {
         out << "partial";
         throw std::runtime_error("boom");
       }},
      {"stream left failed",
       [](std::ostream& out) {
         out << "partial";
         out.setstate(std::ios::failbit);
         return true;
       }},
      {"no producer", nullptr},
  };
  for (const Case& c : cases) {
    Write(Path("keep.orb"), "old contents");
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(Path("keep.orb"), c.produce, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(Read(Path("keep.orb")), "old contents") << c.what;
    EXPECT_EQ(Names(), std::vector<std::string>{"keep.orb"}) << c.what;
  }
}

TEST_F(AtomicFile, DiskFullKeepsTheOldFile) {
  Write(Path("big.cva"), "old");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 1000;
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error1, error2;
  const bool plain = WriteFileAtomically(Path("big.cva"), std::string(5000, 'x'), &error1);
  const bool streamed = WriteFileAtomically(
      Path("big.cva"),
      [](std::ostream& out) {
        out << std::string(200000, 'y');
        return true;
      },
      &error2);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(plain);
  EXPECT_FALSE(streamed);
  EXPECT_NE(error1.find("write failed"), std::string::npos) << error1;
  EXPECT_NE(error2.find("write failed"), std::string::npos) << error2;
  EXPECT_EQ(Read(Path("big.cva")), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"big.cva"});
}

TEST_F(AtomicFile, RefusesWhatIsNotARegularFileOrHasNoFolder) {
  fs::create_directories(dir_ / "folder");
  const std::string cases[] = {Path("folder"), "", Path("missing/f.cfg"), "/dev/null"};
  for (const std::string& path : cases) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(path, std::string_view("x"), &error)) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  EXPECT_EQ(Names(), std::vector<std::string>{"folder"});
}

}  // namespace
}  // namespace cv

namespace cv {
namespace {

// A process id that names no process: a child that has already ended and
// been reaped.
long DeadPid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

// A writer killed between creating its temporary and the rename leaves the
// temporary behind; the next successful save in the folder removes it, but
// never one a live process (this one, or another) may still be writing, nor
// a file of another naming.
TEST_F(AtomicFile, StaleTemporariesOfDeadWritersGoAtTheNextSave) {
  const long dead = DeadPid();
  const std::vector<std::string> stale = {".x.cfg.tmp-" + std::to_string(dead) + "-0",
                                          ".other.orb.tmp-" + std::to_string(dead) + "-17"};
  const std::vector<std::string> kept = {
      ".x.cfg.tmp-" + std::to_string(::getpid()) + "-99",  // this process: a writer may be at work
      ".x.cfg.tmp-1-3",                                    // a live process
      "x.cfg.tmp-" + std::to_string(dead) + "-0",          // not hidden: not our naming
      ".x.cfg.tmp-" + std::to_string(dead),                // no counter
      ".x.cfg.tmp-" + std::to_string(dead) + "-0a",        // not a number
      ".x.cfg.tmp-" + std::to_string(dead) + "-1.bak",
  };
  for (const auto& name : stale) Write(Path(name), "partial");
  for (const auto& name : kept) Write(Path(name), "partial");
  fs::create_directory(Path(".dir.tmp-" + std::to_string(dead) + "-1"));  // a folder is never removed

  std::string error;
  ASSERT_TRUE(WriteFileAtomically(Path("x.cfg"), "new", &error)) << error;
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(Path(name))) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(Path(name))) << name;
  EXPECT_TRUE(fs::is_directory(Path(".dir.tmp-" + std::to_string(dead) + "-1")));

  // A failed save leaves the folder as it was.
  Write(Path(stale[0]), "partial");
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(WriteFileAtomically(Path("fifo"), "new", &error));
  EXPECT_TRUE(fs::exists(Path(stale[0])));
}

// PendingFile: the writer fills the temporary by name, the check judges it,
// and only a file that passes replaces the old one.
TEST_F(AtomicFile, PendingFileReplacesOnlyWhatPassesItsCheck) {
  Write(Path("chart.pdf"), "old");
  ::chmod(Path("chart.pdf").c_str(), 0640);
  auto endsWell = [](const std::string& temp, std::string& why) {
    const std::string text = Read(temp);
    if (text.size() >= 3 && text.substr(text.size() - 3) == "END") return true;
    why = "cut short";
    return false;
  };
  std::string error;
  {
    PendingFile pending;
    ASSERT_TRUE(pending.Begin(Path("chart.pdf"), &error)) << error;
    Write(pending.TemporaryPath(), "half");
    EXPECT_FALSE(pending.Commit(endsWell, &error));
    EXPECT_EQ(error, "cut short");
  }
  EXPECT_EQ(Read(Path("chart.pdf")), "old");
  {
    PendingFile abandoned;
    ASSERT_TRUE(abandoned.Begin(Path("chart.pdf"), &error)) << error;
  }
  {
    PendingFile pending;
    ASSERT_TRUE(pending.Begin(Path("chart.pdf"), &error)) << error;
    Write(pending.TemporaryPath(), "whole END");
    EXPECT_TRUE(pending.Commit(endsWell, &error)) << error;
  }
  EXPECT_EQ(Read(Path("chart.pdf")), "whole END");
  struct stat st {};
  ASSERT_EQ(::stat(Path("chart.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the old file's permissions";
  EXPECT_EQ(Names(), std::vector<std::string>{"chart.pdf"}) << "no temporary left";

  ASSERT_EQ(::mkfifo(Path("fifo.pdf").c_str(), 0600), 0);
  PendingFile refused;
  EXPECT_FALSE(refused.Begin(Path("fifo.pdf"), &error));
  EXPECT_EQ(error, "not a regular file");
}

}  // namespace
}  // namespace cv
