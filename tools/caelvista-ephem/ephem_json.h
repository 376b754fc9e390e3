// caelvista-ephem: the command line and the JSON report of positions and
// rise/set times for one instant and place.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "astro/planet_terms.h"
#include "common/datetime.h"
#include "settings/settings.h"

namespace cv {

struct EphemStar {
  double raHours = 0;
  double decDeg = 0;
};

// The parsed command line. Options left unset come from the settings file.
struct EphemRequest {
  bool instantIsLocal = false;
  DateTime instant;                 // UT (--utc) or local clock time (--local)
  double latitude = 0;              // degrees north
  double longitudeWest = 0;         // degrees west
  std::optional<double> timeZone;   // --tz, hours west
  bool daylightSaving = false;      // --dst
  std::string settingsPath;         // --settings
  // --high / --low. Help text for --low: "mean elements of 1990, no
  // perturbations: planets 4'-43' off (median), up to 3.4 deg (Mars) over
  // 1950-2050"; the figures are measured by caelvista-accuracy (README).
  std::optional<bool> highAccuracy;
  bool noNutation = false, noAberration = false, noLightTime = false, noParallax = false,
       noPrecess = false, noRefraction = false;
  std::string orbitsPath;           // --orbits
  std::optional<EphemStar> star;    // --star
  std::string dataDir;              // --data ("" = current directory)
};

// Parses the arguments (without the program name). On failure returns false
// with a one-line message.
bool ParseEphemArgs(const std::vector<std::string>& args, EphemRequest& request, std::string& error);

// "YYYY-MM-DDTHH:MM" (year -4713..9999, optional leading minus) -> DateTime;
// false when malformed or not a calendar date.
bool ParseIsoMinute(const std::string& text, DateTime& out);

// The settings the request runs with: the file's (or the defaults), the
// command-line options applied, the orbit file loaded. False with a message
// when a file cannot be read.
bool EphemSettings(const EphemRequest& request, Settings& settings, std::string& error);

// The JSON report for the UT instant, the observer and options in `settings`
// (latitude, longitude, timeZone, daylightSaving and the solar-system and
// refraction options), with the planetary series `terms` (possibly not
// loaded: low accuracy, no orbit places).
std::string EphemJson(const Settings& settings, const PlanetaryTerms& terms, const DateTime& ut,
                      const std::optional<EphemStar>& star);

// The whole run: settings, data folder, series, report. False with a message.
bool RunEphem(const EphemRequest& request, std::string& json, std::string& error);

}  // namespace cv
