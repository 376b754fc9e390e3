// caelvista-ephem: the command line and the JSON report of positions and
// rise/set times for one instant and place.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "astro/planet_terms.h"
#include "common/datetime.h"
#include "settings/settings.h"
#include "tool_cli.h"

namespace cv {

struct EphemStar {
  double raHours = 0;
  double decDeg = 0;
};

// The parsed command line. Options left unset come from the settings file.
struct EphemRequest {
  tool::InstantArg instant;         // --utc / --local
  tool::PlaceArgs place;            // --lat --lon-west --tz --dst
  std::string settingsPath;         // --settings
  bool high = false, low = false;   // --high / --low
  bool noNutation = false, noAberration = false, noLightTime = false, noParallax = false,
       noPrecess = false, noRefraction = false;
  std::string orbitsPath;           // --orbits
  std::optional<EphemStar> star;    // --star
  std::string dataDir;              // --data ("" = current directory)
};

// The tool's options, read into `request` when `cli` parses.
void DefineEphemOptions(tool::Cli& cli, EphemRequest& request);

// Parses the arguments (without the program name) as the tool does. On a
// refusal (or --help) returns false with a one-line message.
bool ParseEphemArgs(const std::vector<std::string>& args, EphemRequest& request, std::string& error);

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

// The whole run: settings, data folder, series, report. False with a
// one-line message when a file or the data folder cannot be read.
bool RunEphem(const EphemRequest& request, std::string& json, std::string& error);

}  // namespace cv
