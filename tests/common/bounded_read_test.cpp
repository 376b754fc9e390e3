// The bounded reader every reader of outside files goes through: no FIFO or
// device waited on, no more bytes than the format can need.
#include "common/bounded_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace cv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test gets its own temporary folder, named with a random number so that separate runs do not
// share files.
class BoundedRead : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cv-bounded-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The error_code overload of remove_all does not throw, so a folder that cannot be removed
    // does not fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(BoundedRead, ReadsWithinTheLimitAndRefusesOrCutsBeyondIt) {
  // The file holds exactly ten bytes, so limits of 10 and 9 fall on either side of its size.
  std::ofstream(Path("ten"), std::ios::binary) << "0123456789";
  struct Case {
    const char* what;
    std::size_t maxBytes;
    OverLimit overLimit;
    ReadFileResult result;
    const char* text;   // what was read, on kOk
    const char* error;  // the reason, otherwise
  };
  // A limit equal to the size is accepted. Under kRefuse one byte less is kTooLarge, with the
  // limit in the message. Under kReadPrefix a limit of 4 yields the first four bytes and kOk.
  const Case cases[] = {
      {"well within", 100, OverLimit::kRefuse, ReadFileResult::kOk, "0123456789", ""},
      {"exactly the limit", 10, OverLimit::kRefuse, ReadFileResult::kOk, "0123456789", ""},
      {"one byte over", 9, OverLimit::kRefuse, ReadFileResult::kTooLarge, "", "larger than 9 bytes"},
      {"over, prefix wanted", 4, OverLimit::kReadPrefix, ReadFileResult::kOk, "0123", ""},
  };
  for (const Case& c : cases) {
    // out starts as "untouched", so a refusal that wrote into it would show.
    std::string out = "untouched", error;
    EXPECT_EQ(ReadFileBounded(Path("ten"), {c.maxBytes, c.overLimit, 5s}, out, &error), c.result) << c.what;
    if (c.result == ReadFileResult::kOk) {
      EXPECT_EQ(out, c.text) << c.what;
    } else {
      EXPECT_EQ(out, "untouched") << c.what;
      EXPECT_EQ(error, c.error) << c.what;
    }
  }
  std::string out, error;
  // With a time budget of zero even this small read is reported as kTooSlow, and the message gives
  // the budget in whole seconds.
  EXPECT_EQ(ReadFileBounded(Path("ten"), {1u << 20, OverLimit::kRefuse, 0ms}, out, &error), ReadFileResult::kTooSlow);
  EXPECT_EQ(error, "reading took longer than 0 s");
}

// A FIFO without a writer would block the open, and /dev/zero never ends:
// both are refused before a byte is read, at once.
TEST_F(BoundedRead, RefusesWhatIsNotARegularFileWithoutWaiting) {
  // The FIFO has no writer, so an open that waited for one would never return.
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_directory(Path("folder"));
  struct Case {
    std::string path;
    ReadFileResult result;
    const char* error;
  };
  const Case cases[] = {
      {Path("fifo"), ReadFileResult::kNotRegular, "not a regular file"},
      {"/dev/zero", ReadFileResult::kNotRegular, "not a regular file"},
      {"/dev/null", ReadFileResult::kNotRegular, "not a regular file"},
      {Path("folder"), ReadFileResult::kCannotOpen, "is a folder"},
      {Path("missing"), ReadFileResult::kCannotOpen, "No such file or directory"},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    std::string out, error;
    EXPECT_EQ(ReadFileBounded(c.path, {1u << 20, OverLimit::kRefuse, 5s}, out, &error), c.result) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    // A one-second bound shows each refusal came without blocking on the FIFO or reading from a
    // device.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << c.path;
    // OpenRegularFile refuses the same paths, returning null.
    EXPECT_EQ(OpenRegularFile(c.path), nullptr) << c.path;
  }
  std::ofstream(Path("plain"), std::ios::binary) << "x";
  // FilePtr is compared with nullptr and unwrapped with get() for the C stdio call.
  FilePtr f = OpenRegularFile(Path("plain"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f.get()), 'x');
}

}  // namespace
}  // namespace cv
