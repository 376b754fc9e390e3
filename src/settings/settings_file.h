// Defaults, the byte image, the settings file, and the process-wide settings
// state with undo and the changed flag.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "settings/settings.h"

namespace cv {

using SettingsImage = std::array<std::uint8_t, kSettingsSize>;

// Every field at the program's default.
Settings DefaultSettings();

// The 6045-byte image, field by field, little-endian. Spare text bytes and the
// reserved orbit byte are written as held in memory (zero for defaults).
SettingsImage EncodeSettings(const Settings& s);
// Any 6045 bytes decode; nothing is validated.
Settings DecodeSettings(std::span<const std::uint8_t, kSettingsSize> image);

// Reads exactly 6045 bytes (more are ignored) and accepts them only when the
// first word is 12345. On any failure `out` is untouched.
bool LoadSettings(const std::string& path, Settings& out);
// Creates or replaces the file with the 6045 bytes. The bytes are written to a
// temporary file in the same folder, flushed to disk, and renamed over the old
// file, so a failed save (disk full, write or close error) leaves any old file
// as it was and returns false. An existing file keeps its permissions; a
// symbolic link is followed and its target replaced.
bool SaveSettings(const std::string& path, const Settings& s);

// LoadSettings with the reason for a refusal, for tools that report it.
// A FIFO, a device or another file that is not a regular file is refused
// before anything is read from it (kNotRegular).
enum class SettingsReadResult { kOk, kCannotRead, kNotRegular, kTooShort, kWrongMagic };
SettingsReadResult ReadSettingsFile(const std::string& path, Settings& out);
// One-line English explanation of a result ("shorter than 6045 bytes", ...).
const char* DescribeSettingsReadResult(SettingsReadResult r);

}  // namespace cv
