// The one way files from outside are read: settings, orbit files, the city
// list, the port list, element and observing lists. A file named by a user
// can be anything: a FIFO nobody writes to, /dev/zero, a terminal, a file of
// gigabytes on a stalled network mount. Every reader here
//
//   - opens without waiting (a FIFO or a device is never left blocking the
//     open) and refuses what is not a regular file, before reading a byte:
//     "not a regular file";
//   - reads at most `maxBytes`; a longer file is refused ("larger than N
//     bytes") or, where the format says the rest is ignored, read that far;
//   - gives up when reading takes longer than `timeLimit` ("reading took
//     longer than N s"), checked between blocks of 64 KiB.
//
// Limits the readers use (each set beside its format):
//   settings file        the 6045-byte record; more bytes are not read
//   orbit file           1 MiB, refused beyond (50 entries take about 5 KB)
//   city list            4 MiB read, the rest ignored (500 places, about 20 KB)
//   port list            4 KiB read, the rest ignored (a few lines)
// and kDefaultReadTimeLimit (5 s) for each.
//
// Refusals are one line of English without the path; the caller names the
// file in front.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace cv {

inline constexpr std::chrono::milliseconds kDefaultReadTimeLimit{5000};

enum class ReadFileResult {
  kOk,
  kCannotOpen,   // missing, no permission, a folder
  kNotRegular,   // FIFO, device, socket
  kTooLarge,     // more than maxBytes (only with OverLimit::kRefuse)
  kTooSlow,      // the time limit ran out
  kReadError,    // an I/O error while reading
};

// What to do with a file longer than the limit.
enum class OverLimit {
  kRefuse,    // the whole file or nothing
  kReadPrefix // the first maxBytes bytes; the rest is ignored
};

struct ReadLimits {
  std::size_t maxBytes = 0;
  OverLimit overLimit = OverLimit::kRefuse;
  std::chrono::milliseconds timeLimit = kDefaultReadTimeLimit;
};

// Reads the file into `out` (replaced only on kOk). `error`, when not null,
// gets the one-line reason of a refusal.
ReadFileResult ReadFileBounded(const std::string& path, const ReadLimits& limits, std::string& out,
                               std::string* error = nullptr);

// Opens a regular file for reading (blocking reads, close-on-exec) without
// ever waiting in the open itself; nullptr with the reason in `error` for a
// missing file or one that is not a regular file. For record files read by
// seeking (catalogues), whose size the caller checks.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
FilePtr OpenRegularFile(const std::string& path, std::string* error = nullptr);

}  // namespace cv
