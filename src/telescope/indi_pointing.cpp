/*
 * Converts between the chart's mean places for J2000.0 and the mount's true places of date, and
 * points the mount. IndiPoint turns a J2000.0 position into one of date and checks its altitude at
 * the site SiteFor picks: the driver's when it reports a usable one, else the caller's fallback.
 * It then sends GoTo, or Sync, through IndiMount. Sync skips the horizon check. MountPlace goes
 * the other way for the mount's reported position. Every conversion uses the same Instant the
 * caller passes, usually ClockInstant().
 */
#include "telescope/indi_pointing.h"

#include <chrono>
#include <cmath>

#include "astro/coordinates.h"
#include "astro/true_of_date.h"

namespace cv {

namespace {
constexpr double kUnixEpochJulianDay = 2440587.5;
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

Instant ClockInstant() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const double seconds = std::chrono::duration<double>(now).count();
  // Seconds since the Unix epoch become days added to that epoch's Julian Day; 43200 s after it
  // gives 2440588.0.
  return InstantFromJulianDayUt(kUnixEpochJulianDay + seconds / kSecondsPerDay);
}

IndiPlace MountPlace(const IndiMountStatus& s, const Instant& when) {
  IndiPlace p;
  p.raDate = s.raDate;
  p.decDate = s.decDate;
  // Both frames start from the mount's reading; the J2000.0 pair is then converted in place.
  p.ra2000 = s.raDate;
  p.dec2000 = s.decDate;
  TrueOfDateToJ2000(p.ra2000, p.dec2000, when);
  return p;
}

IndiSite SiteFor(const IndiMountStatus& s, const IndiSite& fallback) {
  // A site the driver has not reported, or a latitude beyond ±90, is not used.
  if (!s.hasSite || std::fabs(s.latitude) > 90) return fallback;
  // East 350 gives west -350, which the next step turns into 10; east 10 gives west -10.
  double west = -std::fmod(s.longitudeEast, 360.0);  // INDI counts 0..360 east
  if (west > 180) west -= 360;
  if (west < -180) west += 360;
  return {s.latitude, west};
}

double AltitudeOfDate(double raDate, double decDate, const IndiSite& site, const Instant& when) {
  return EquatorialToHorizontal(raDate, decDate, JulianDayToDateTime(when.jdUt), site.latitude, site.longitudeWest,
                                HorizonOptions{})
      .altitude;
}

IndiGoToResult IndiPoint(IndiMount& mount, double ra2000, double dec2000, const Instant& when,
                         const IndiSite& fallbackSite, bool sync, std::string& error) {
  double ra = ra2000, dec = dec2000;
  J2000ToTrueOfDate(ra, dec, when);
  // The site is read from the mount's status at this moment. An altitude below 0 refuses a GoTo
  // before anything is sent.
  if (!sync && AltitudeOfDate(ra, dec, SiteFor(mount.Status(), fallbackSite), when) < 0) {
    error = std::string(kIndiBelowHorizonText);
    return IndiGoToResult::kBelowHorizon;
  }
  const bool sent = sync ? mount.Sync(ra, dec, error) : mount.GoTo(ra, dec, error);
  return sent ? IndiGoToResult::kSent : IndiGoToResult::kFailed;
}

}  // namespace cv
