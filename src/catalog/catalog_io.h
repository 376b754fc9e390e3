// File access shared by the catalogue readers: data-file paths, reading a
// fixed number of fixed-size records in one go, an open file read record by
// record, and replacing a file's contents without leaving half a file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cv {

// The data folder the program runs in when none is given.
inline constexpr const char* kDefaultDataFolder = ".";

// `folder`/`name`. The data files are named in capitals; when that name is
// absent but its lower-case form exists (files copied from a case-folding
// disk), the lower-case path is returned instead.
std::string DataFilePath(const std::string& folder, std::string_view name);

// Reads exactly `count` records of `recordSize` bytes from the start of the
// file into `out` (count x recordSize bytes). Fails when the file cannot be
// opened or holds fewer bytes; extra bytes are ignored. `out` is untouched on
// failure.
bool ReadRecordBlock(const std::string& path, std::size_t recordSize, std::size_t count,
                     std::vector<std::uint8_t>& out);

// Creates or replaces the file with `bytes` through the atomic writer, so a
// failed write never leaves a short file under the real name.
bool ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes);

// A catalogue file held open for reading single records by number.
class RecordFile {
 public:
  RecordFile() = default;
  // Opens `path` for reading; records are `recordSize` bytes from offset 0.
  bool Open(const std::string& path, std::size_t recordSize);
  void Close() { file_.reset(); }
  bool IsOpen() const { return file_ != nullptr; }
  std::size_t RecordSize() const { return recordSize_; }
  // Reads `out.size()` bytes starting at record `first`. False when the file
  // is closed, `first` is negative, or the file ends before the last byte.
  bool ReadRecords(std::int64_t first, std::span<std::uint8_t> out);

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::size_t recordSize_ = 1;
};

}  // namespace cv
