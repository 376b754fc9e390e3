/*
 * Builds data-file paths with a lower-case fallback, reads whole blocks of fixed-size records,
 * writes files through the atomic writer, and reads records by number from a file that RecordFile
 * keeps open.
 */
#include "catalog/catalog_io.h"

#include "common/atomic_file.h"

#include <cctype>
#include <climits>
#include <filesystem>
#include <system_error>

namespace cv {

std::string DataFilePath(const std::string& folder, std::string_view name) {
  namespace fs = std::filesystem;
  // An empty folder means the default folder.
  const fs::path dir = folder.empty() ? fs::path(kDefaultDataFolder) : fs::path(folder);
  const fs::path exact = dir / std::string(name);
  std::error_code ec;
  // The lower-case name is tried only when the exact name is absent and differs from it; otherwise
  // the exact path is returned even if it does not exist.
  if (!fs::exists(exact, ec)) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const fs::path folded = dir / lower;
    if (lower != name && fs::exists(folded, ec)) return folded.string();
  }
  return exact.string();
}

bool ReadRecordBlock(const std::string& path, std::size_t recordSize, std::size_t count,
                     std::vector<std::uint8_t>& out) {
  // A zero record size, or a count whose byte total would overflow size_t, fails at once.
  if (recordSize == 0 || count > SIZE_MAX / recordSize) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return false;
  std::vector<std::uint8_t> block(recordSize * count);
  if (!block.empty() && std::fread(block.data(), 1, block.size(), f.get()) != block.size())
    return false;
  // A failed close also counts as failure; out is replaced only after every step has succeeded.
  if (std::fclose(f.release()) != 0) return false;
  out = std::move(block);
  return true;
}

bool ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes) {
  return WriteFileAtomically(path,
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                             nullptr);
}

bool RecordFile::Open(const std::string& path, std::size_t recordSize) {
  file_.reset(std::fopen(path.c_str(), "rb"));
  // A size of 0 becomes 1, so the division in ReadRecords never divides by zero.
  recordSize_ = recordSize == 0 ? 1 : recordSize;
  return file_ != nullptr;
}

bool RecordFile::ReadRecords(std::int64_t first, std::span<std::uint8_t> out) {
  if (!file_ || first < 0) return false;
  // Rejects any record whose byte offset would not fit in the long that fseek takes.
  if (static_cast<std::uint64_t>(first) > static_cast<std::uint64_t>(LONG_MAX) / recordSize_)
    return false;
  const long offset = static_cast<long>(first) * static_cast<long>(recordSize_);
  if (std::fseek(file_.get(), offset, SEEK_SET) != 0) return false;
  if (out.empty()) return true;
  if (std::fread(out.data(), 1, out.size(), file_.get()) != out.size()) {
    // Clearing the end-of-file and error flags lets the next read start afresh.
    std::clearerr(file_.get());
    return false;
  }
  return true;
}

}  // namespace cv
