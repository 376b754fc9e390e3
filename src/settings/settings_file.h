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
// Creates or truncates the file and writes the 6045 bytes.
bool SaveSettings(const std::string& path, const Settings& s);

}  // namespace cv
