// What a sky session is loaded from: the data folder, the settings file, and
// the place and instant given over the settings' own; and the checks of the
// first two, with their one-line reasons.
#pragma once

#include <optional>
#include <string>

#include "common/datetime.h"
#include "settings/settings.h"

namespace cv {

// A place over the settings' own: each part only when given.
struct PlaceOverride {
  std::optional<double> latitude;       // degrees north
  std::optional<double> longitudeWest;  // degrees west
  std::optional<double> timeZone;       // hours west
  bool daylightSaving = false;
  bool HasPosition() const { return latitude.has_value() && longitudeWest.has_value(); }
};

// Writes the parts given into the settings (daylight saving only switched on);
// any part given makes the place one entered by hand (locationByCity and
// daylightSaving cleared first), so a listed city's zone no longer applies.
void ApplyPlace(const PlaceOverride& place, Settings& settings);

// What a session is loaded from.
struct SessionDescription {
  std::string dataFolder = ".";
  std::string settingsFile;  // empty: the program's defaults
  PlaceOverride place;
  // The chart's instant, as universal or as local clock time (at most one is
  // used; local wins). Neither: the settings' own.
  std::optional<DateTime> utc;
  std::optional<DateTime> local;
};

// Reads a settings file for a session; false with "PATH: not a usable
// settings file: it ..." (the reasons `caelvista-settings dump` gives).
bool ReadSessionSettings(const std::string& path, Settings& out, std::string& error);

// False with "data folder DIR not found" when `dir` is not a folder.
bool CheckDataFolder(const std::string& dir, std::string& error);

}  // namespace cv
