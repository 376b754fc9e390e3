// The texts of the two information dialogs: "Julian Date/Sidereal Time"
// (JDLST) and "Sun and Moon Data" (SUNMOON), for the current instant and
// place; and the about and credits texts.
#pragma once

#include <map>
#include <string>

#include "astro/epoch_cache.h"
#include "astro/planet_terms.h"
#include "common/datetime.h"
#include "settings/settings.h"

namespace cv {

// JDLST: text 3 the Julian Day of `ut` with 4 decimals, text 4 the local
// sidereal time at the settings' longitude as "hh:mm" (24-hour form).
std::map<int, std::string> JulianDateTexts(const Settings& settings, const DateTime& ut);

// SUNMOON: texts 3..12 for the local date `localDate`: Sun rise and set,
// Moon rise and set, civil, nautical and astronomical twilight. Without the
// planetary series (terms or caches null) the Sun and twilight lines are
// empty.
std::map<int, std::string> SunMoonTexts(const Settings& settings, const PlanetaryTerms* terms,
                                        EpochCaches* caches, const DateTime& localDate);

// About box and credits texts.
std::string AboutText();
std::string CreditsText();       // command 197
std::string OtherCreditsText();  // command 234

}  // namespace cv
