#include "session/session_description.h"

#include <filesystem>

#include "settings/settings_file.h"

namespace cv {

void ApplyPlace(const PlaceOverride& place, Settings& s) {
  // A place given here is one entered by hand: its own zone and daylight
  // saving, not a listed city's.
  if (place.latitude || place.longitudeWest || place.timeZone || place.daylightSaving) {
    s.locationByCity = 0;
    s.daylightSaving = 0;
  }
  if (place.latitude) s.latitude = *place.latitude;
  if (place.longitudeWest) s.longitude = *place.longitudeWest;
  if (place.timeZone) s.timeZone = *place.timeZone;
  if (place.daylightSaving) s.daylightSaving = 1;
}

bool ReadSessionSettings(const std::string& path, Settings& out, std::string& error) {
  const SettingsReadResult r = ReadSettingsFile(path, out);
  if (r == SettingsReadResult::kOk) return true;
  error = path + ": not a usable settings file: it " + DescribeSettingsReadResult(r);
  return false;
}

bool CheckDataFolder(const std::string& dir, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir.empty() ? "." : dir, ec)) return true;
  error = "data folder " + dir + " not found";
  return false;
}

}  // namespace cv
