// Reading and writing the settings file: the raw 6045-byte image of Settings.
#include "settings/settings_file.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "common/atomic_file.h"
#include "common/byte_io.h"

namespace cv {

SettingsReadResult ReadSettingsFile(const std::string& path, Settings& out) {
  SettingsImage buffer{};  // the load buffer, separate from the live record
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return SettingsReadResult::kCannotRead;
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    if (in.bad()) return SettingsReadResult::kCannotRead;
    if (static_cast<std::size_t>(in.gcount()) != buffer.size()) {
      // A directory opens but reads nothing; so does an empty file.
      return in.gcount() == 0 && !std::filesystem::is_regular_file(path) ? SettingsReadResult::kCannotRead
                                                                          : SettingsReadResult::kTooShort;
    }
  }
  if (GetU16(buffer, 0) != kSettingsMagic) return SettingsReadResult::kWrongMagic;
  out = DecodeSettings(buffer);
  return SettingsReadResult::kOk;
}

const char* DescribeSettingsReadResult(SettingsReadResult r) {
  switch (r) {
    case SettingsReadResult::kOk: return "loaded";
    case SettingsReadResult::kCannotRead: return "cannot be opened or read";
    case SettingsReadResult::kTooShort: return "is shorter than 6045 bytes";
    case SettingsReadResult::kWrongMagic: return "does not start with the settings identifier 12345";
  }
  return "cannot be loaded";
}

bool LoadSettings(const std::string& path, Settings& out) {
  return ReadSettingsFile(path, out) == SettingsReadResult::kOk;
}

bool SaveSettings(const std::string& path, const Settings& s) {
  const SettingsImage image = EncodeSettings(s);
  return WriteFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), nullptr);
}

}  // namespace cv
