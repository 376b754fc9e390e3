// Reading and writing the settings file: the raw 6045-byte image of Settings.
#include "settings/settings_file.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "common/atomic_file.h"
#include "common/bounded_read.h"
#include "common/byte_io.h"

namespace cv {

// Reads at most kSettingsSize bytes; a longer file is cut to that prefix rather than refused.
// Decoding goes through a local buffer, so `out` is assigned only after the length and identifier
// checks both pass.
SettingsReadResult ReadSettingsFile(const std::string& path, Settings& out) {
  // Only the record is read: bytes after it are ignored, never waited for.
  std::string bytes;
  // Read errors other than a non-regular file, such as a missing file, a permission error or the
  // read time limit, all come back as kCannotRead.
  switch (ReadFileBounded(path, {kSettingsSize, OverLimit::kReadPrefix, kDefaultReadTimeLimit}, bytes)) {
    case ReadFileResult::kOk: break;
    case ReadFileResult::kNotRegular: return SettingsReadResult::kNotRegular;
    default: return SettingsReadResult::kCannotRead;
  }
  // A file that ends early yields fewer bytes, for example 6000, and is refused before anything is
  // decoded.
  if (bytes.size() != kSettingsSize) return SettingsReadResult::kTooShort;
  SettingsImage buffer{};  // the load buffer, separate from the live record
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(buffer.data()));
  // The identifier is the first two bytes read as a little-endian word and compared with
  // kSettingsMagic.
  if (GetU16(buffer, 0) != kSettingsMagic) return SettingsReadResult::kWrongMagic;
  out = DecodeSettings(buffer);
  return SettingsReadResult::kOk;
}

const char* DescribeSettingsReadResult(SettingsReadResult r) {
  switch (r) {
    case SettingsReadResult::kOk: return "loaded";
    case SettingsReadResult::kCannotRead: return "cannot be opened or read";
    case SettingsReadResult::kNotRegular: return "is not a regular file";
    case SettingsReadResult::kTooShort: return "is shorter than 6045 bytes";
    case SettingsReadResult::kWrongMagic: return "does not start with the settings identifier 12345";
  }
  return "cannot be loaded";
}

// Drops the reason and keeps only success or failure; tools that report the cause call
// ReadSettingsFile directly.
bool LoadSettings(const std::string& path, Settings& out) {
  return ReadSettingsFile(path, out) == SettingsReadResult::kOk;
}

bool SaveSettings(const std::string& path, const Settings& s) {
  // Each byte of the image is produced by the field tables, so the file is always exactly
  // kSettingsSize bytes long.
  const SettingsImage image = EncodeSettings(s);
  return WriteFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), nullptr);
}

}  // namespace cv
