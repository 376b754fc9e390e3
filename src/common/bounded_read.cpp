/*
 * Opens a path without blocking and uses fstat on the opened descriptor to reject anything but a
 * regular file. It then either reads the file whole under a byte limit and a time limit, or hands
 * the descriptor to a stdio stream. OpenRegular is the shared gate. ReadFileBounded and
 * OpenRegularFile differ only in what they do with the descriptor it returns, which the caller
 * then owns and must close.
 */
#include "common/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace cv {
namespace {

using Clock = std::chrono::steady_clock;

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// O_NONBLOCK keeps the open of a FIFO without a writer (or of a device that
// waits for a carrier) from blocking; a regular file ignores it, and it is
// cleared again before reading.
int OpenRegular(const std::string& path, ReadFileResult& result, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result = ReadFileResult::kCannotOpen;
    SetError(error, std::strerror(errno));
    return -1;
  }
  struct stat st {};
  // The type is checked on the opened descriptor, not on the path, so it describes the very file
  // that will be read.
  if (::fstat(fd, &st) != 0) {
    result = ReadFileResult::kReadError;
    SetError(error, std::strerror(errno));
    ::close(fd);
    return -1;
  }
  // A folder is reported as kCannotOpen, like a missing file, while FIFOs, devices and sockets get
  // kNotRegular.
  if (S_ISDIR(st.st_mode)) {
    result = ReadFileResult::kCannotOpen;
    SetError(error, "is a folder");
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    result = ReadFileResult::kNotRegular;
    SetError(error, "not a regular file");
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  result = ReadFileResult::kOk;
  return fd;
}

// Picks the largest unit that divides exactly: 1048576 gives "1 MiB" and 4096 gives "4 KiB", while
// 1536 and 6045 stay in bytes.
std::string SizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

ReadFileResult ReadFileBounded(const std::string& path, const ReadLimits& limits, std::string& out,
                               std::string* error) {
  // The deadline is tested only before each read, so one read that stalls runs on until it
  // returns.
  const auto deadline = Clock::now() + limits.timeLimit;
  ReadFileResult result = ReadFileResult::kOk;
  const int fd = OpenRegular(path, result, error);
  if (fd < 0) return result;
  std::string text;
  std::array<char, 64 * 1024> block{};
  for (;;) {
    if (Clock::now() > deadline) {
      result = ReadFileResult::kTooSlow;
      SetError(error, "reading took longer than " +
                          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limits.timeLimit).count()) +
                          " s");
      break;
    }
    // One byte beyond the limit tells a file of exactly maxBytes from a longer one.
    const std::size_t room = limits.maxBytes + 1 - text.size();
    // Room stays at least 1 because the loop ends once text passes maxBytes. With maxBytes 4096
    // and 4096 bytes held, room is 1, and that one byte tells end of file from an over-long file.
    const ssize_t n = ::read(fd, block.data(), std::min(block.size(), room));
    if (n < 0) {
      if (errno == EINTR) continue;
      result = ReadFileResult::kReadError;
      SetError(error, std::string("read failed: ") + std::strerror(errno));
      break;
    }
    if (n == 0) break;
    text.append(block.data(), static_cast<std::size_t>(n));
    if (text.size() > limits.maxBytes) {
      if (limits.overLimit == OverLimit::kReadPrefix) {
        // With kReadPrefix the extra byte is dropped and the result stays kOk.
        text.resize(limits.maxBytes);
        break;
      }
      result = ReadFileResult::kTooLarge;
      SetError(error, "larger than " + SizeText(limits.maxBytes));
      break;
    }
  }
  ::close(fd);
  if (result == ReadFileResult::kOk) out = std::move(text);
  return result;
}

FilePtr OpenRegularFile(const std::string& path, std::string* error) {
  ReadFileResult result = ReadFileResult::kOk;
  const int fd = OpenRegular(path, result, error);
  if (fd < 0) return nullptr;
  // On success fdopen takes over the descriptor, so FilePtr's fclose closes it; on failure it is
  // closed here.
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    SetError(error, std::strerror(errno));
    ::close(fd);
    return nullptr;
  }
  return FilePtr(f);
}

}  // namespace cv
