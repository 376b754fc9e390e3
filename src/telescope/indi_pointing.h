// The program's side of pointing an INDI mount: the chart's positions are
// mean places for J2000.0, the mount's are true places of date; a GoTo is
// refused below the horizon of the mount's site (the site the driver
// reports, else the program's), as many drivers would slew there.
#pragma once

#include <string>
#include <string_view>

#include "astro/time_scales.h"
#include "telescope/indi_mount.h"

namespace cv {

inline constexpr std::string_view kIndiBelowHorizonText = "The object is below the mount's horizon.";

struct IndiPlace {
  double ra2000 = 0, dec2000 = 0;  // hours, degrees, mean place J2000.0
  double raDate = 0, decDate = 0;  // hours, degrees, true place of date
};

// The computer's clock as an Instant (UT from the system clock).
Instant ClockInstant();

// The mount's reported position in both frames.
IndiPlace MountPlace(const IndiMountStatus& status, const Instant& when);

// The site a GoTo is checked against: latitude degrees north, longitude
// degrees WEST.
struct IndiSite {
  double latitude = 0, longitudeWest = 0;
};
IndiSite SiteFor(const IndiMountStatus& status, const IndiSite& fallback);

// Altitude, degrees, of a true place of date at the site and instant.
double AltitudeOfDate(double raDate, double decDate, const IndiSite& site, const Instant& when);

enum class IndiGoToResult { kSent, kBelowHorizon, kFailed };
// GoTo (or Sync with `sync`) a J2000.0 position: converted to the date,
// checked against the horizon (GoTo only), sent. error says why on kFailed.
IndiGoToResult IndiPoint(IndiMount& mount, double ra2000, double dec2000, const Instant& when,
                         const IndiSite& fallbackSite, bool sync, std::string& error);

}  // namespace cv
