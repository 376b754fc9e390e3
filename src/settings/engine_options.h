// What the astronomy engine reads from the settings record, as the engine's
// own plain records: the observer, the solar-system, horizon and rise/set
// options (a stored byte counts as set when it is not 0), and the horizon
// circle of the settings' place.
#pragma once

#include <array>
#include <cstdint>

#include "astro/coordinates.h"
#include "astro/epoch_cache.h"
#include "astro/observer.h"
#include "astro/riseset.h"
#include "common/datetime.h"
#include "settings/settings.h"

namespace cv {

// The observer of the settings record (latitude, longitude, timeZone,
// daylightSaving), taken as stored.
Observer ObserverFrom(const Settings& settings);

// highAccuracy, precessToDisplay, nutation, aberration, lightTime, parallax.
SolarSystemOptions SolarSystemOptionsFrom(const Settings& settings);

// precessToDisplay and refraction.
HorizonOptions HorizonOptionsFrom(const Settings& settings);

// The solar-system options and refraction.
RiseSetOptions RiseSetOptionsFrom(const Settings& settings);

// HorizonCircle with latitude, longitude and options taken from the settings.
void HorizonCircle(const DateTime& ut, const Settings& settings,
                   std::array<std::uint16_t, kHorizonCirclePoints>& raCodes,
                   std::array<std::int32_t, kHorizonCirclePoints>& decCodes);

}  // namespace cv
