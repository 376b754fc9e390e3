#include "ephem_json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "astro/apparent_place.h"
#include "astro/coordinates.h"
#include "astro/epoch_cache.h"
#include "astro/orbits.h"
#include "astro/precise_series.h"
#include "astro/riseset.h"
#include "astro/time_scales.h"
#include "chart/body_positions.h"
#include "clock/site_clock.h"
#include "common/calendar.h"
#include "common/instant_place.h"
#include "session/time_steps.h"
#include "places/orbit_file.h"
#include "settings/engine_options.h"
#include "settings/settings_file.h"
#include "text/latin1.h"

namespace cv {
namespace {


using Json = nlohmann::ordered_json;

// Numbers keep the twelve significant digits the report has always had; not
// finite becomes null.
Json Number(double v) {
  if (!std::isfinite(v)) return nullptr;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.12g", v);
  return std::strtod(buf, nullptr);
}

Json Optional(const std::optional<double>& v) { return v ? Number(*v) : Json(nullptr); }

std::string IsoMinute(const DateTime& dt) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d", dt.year, dt.month, dt.day, dt.hour, dt.minute);
  return buf;
}

std::string IsoDate(const DateTime& dt) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", dt.year, dt.month, dt.day);
  return buf;
}

void Horizontal(Json& j, const Settings& s, const DateTime& ut, double raHours, double decDeg) {
  const HorizontalCoords h =
      EquatorialToHorizontal(raHours, decDeg, ut, s.latitude, s.longitude, HorizonOptionsFrom(s));
  j["az_deg"] = Number(h.azimuth);
  j["alt_deg"] = Number(h.altitude);
}

void RiseSet(Json& j, const RiseSetResult& r) {
  j["status"] = r.status;
  j["rise_h"] = Optional(r.rise);
  j["set_h"] = Optional(r.set);
}

Json RiseSetObject(const RiseSetResult& r) {
  Json j = Json::object();
  RiseSet(j, r);
  return j;
}

}  // namespace

void DefineEphemOptions(tool::Cli& cli, EphemRequest& r) {
  cli.AddInstant(r.instant);
  cli.AddPlace(r.place);
  cli.AddSettings(r.settingsPath);
  cli.AddData(r.dataDir, "folder of PINDEX.CVA and PTERMS.CVA (default: current folder, else the installed data)");
  cli.AddText("--orbits", "FILE.orb", "orbit file whose enabled entries are reported", r.orbitsPath);
  cli.AddValue("--star", "RA DEC", "a star's rise and set: right ascension 0..24 h, declination -90..90 deg", 2,
               [&r](const std::vector<std::string>& w, std::string& error) {
                 EphemStar star;
                 if (!ParseBoundedNumber(w[0], 0, 24, "right ascension", star.raHours, error) ||
                     !ParseBoundedNumber(w[1], -90, 90, "declination", star.decDeg, error))
                   return false;
                 r.star = star;
                 return true;
               });
  cli.AddFlag("--high", "high accuracy: the planetary series", r.high);
  cli.AddFlag("--low",
              "low accuracy: mean elements of 1990, no perturbations: planets 4'-43' off (median), up to "
              "3.4 deg (Mars) over 1950-2050",
              r.low);
  cli.AddFlag("--no-nutation", "leave out nutation", r.noNutation);
  cli.AddFlag("--no-aberration", "leave out aberration", r.noAberration);
  cli.AddFlag("--no-light-time", "leave out light time", r.noLightTime);
  cli.AddFlag("--no-parallax", "leave out parallax", r.noParallax);
  cli.AddFlag("--no-precess", "positions for J2000.0 instead of the equinox of date", r.noPrecess);
  cli.AddFlag("--no-refraction", "altitudes without refraction", r.noRefraction);
  cli.AddCheck([&r] {
    if (r.high && r.low) return std::string("give --high or --low, not both");
    if (!r.instant.time && r.settingsPath.empty())
      return std::string("give the instant with --utc or --local, or a --settings file");
    if (r.settingsPath.empty() && !r.place.HasPosition())
      return std::string("give the place with --lat and --lon-west, or a --settings file");
    return std::string();
  });
  cli.AddNote(
      "Prints one JSON object: the Sun, Moon, planets and enabled orbit entries, and the day's\n"
      "rise, set and twilight times in local clock hours. Options not given come from the\n"
      "settings file (default: the program's defaults); without --utc and --local, the\n"
      "settings file's own time: its stored time, or the clock now when it follows the\n"
      "system clock. A place chosen from the city list keeps its time zone and daylight\n"
      "saving; --lat, --lon-west, --tz or --dst make it a place entered by hand.");
  cli.AddExample("caelvista-ephem --utc 2024-03-01T18:00 --lat 45 --lon-west -7 --tz -1 --data data");
}

bool ParseEphemArgs(const std::vector<std::string>& args, EphemRequest& request, std::string& error) {
  tool::Cli cli("caelvista-ephem", "positions and rise/set times for one instant and place, as JSON");
  DefineEphemOptions(cli, request);
  const tool::ParseOutcome outcome = cli.Parse(args);
  if (!outcome.proceed) error = outcome.text;
  return outcome.proceed;
}

bool EphemSettings(const EphemRequest& r, Settings& s, std::string& error) {
  s = DefaultSettings();
  if (!r.settingsPath.empty() && !ReadSessionSettings(r.settingsPath, s, error)) return false;
  ApplyPlace(r.place, s);
  if (r.high) s.highAccuracy = 1;
  if (r.low) s.highAccuracy = 0;
  if (r.noNutation) s.nutation = 0;
  if (r.noAberration) s.aberration = 0;
  if (r.noLightTime) s.lightTime = 0;
  if (r.noParallax) s.parallax = 0;
  if (r.noPrecess) s.precessToDisplay = 0;
  if (r.noRefraction) s.refraction = 0;
  if (std::string why; !r.orbitsPath.empty() && !LoadOrbitFile(r.orbitsPath, s.orbits, &why)) {
    error = r.orbitsPath + ": orbit file could not be read: " + why;
    return false;
  }
  return true;
}

std::string EphemJson(const Settings& s, const PlanetaryTerms& terms, const DateTime& ut,
                      const std::optional<EphemStar>& star) {
  const Observer observer = SiteObserver(s);
  const SolarSystemOptions options = SolarSystemOptionsFrom(s);
  const RiseSetOptions riseSet = RiseSetOptionsFrom(s);
  const Instant instant = InstantFromUt(ut);
  const DateTime local = SiteUniversalToLocal(s, ut);
  EpochCaches caches;
  InvalidateEpochCaches(caches);

  Json j = Json::object();
  j["utc"] = IsoMinute(ut);
  j["local"] = IsoMinute(local);
  j["jd_ut"] = Number(instant.jdUt);
  j["jd_tt"] = Number(instant.jdTt);
  j["delta_t_s"] = Number(instant.deltaT);

  const SunPlace sun = SunPosition(options, terms, caches, instant, observer);
  Json& jsun = j["sun"];
  jsun["ra_h"] = Number(sun.ra);
  jsun["dec_deg"] = Number(sun.dec);
  jsun["distance_au"] = Number(sun.distance);
  jsun["diameter_deg"] = Number(sun.diameter);
  jsun["theory"] = PlaceTheory(options, terms, -2);
  Horizontal(jsun, s, ut, sun.ra, sun.dec);

  const MoonPlace moon = MoonPosition(options, terms, caches, instant, observer);
  Json& jmoon = j["moon"];
  jmoon["ra_h"] = Number(moon.ra);
  jmoon["dec_deg"] = Number(moon.dec);
  jmoon["distance_km"] = Number(moon.distance);
  jmoon["diameter_deg"] = Number(moon.diameter);
  jmoon["parallax_deg"] = Number(moon.parallax);
  jmoon["phase_angle_deg"] = Number(moon.phaseAngle);
  jmoon["theory"] = PlaceTheory(options, terms, -1);
  Horizontal(jmoon, s, ut, moon.ra, moon.dec);

  Json& planets = j["planets"] = Json::array();
  for (int k = 0; k < 8; ++k) {
    const PlanetPlace p = PlanetPosition(options, terms, caches, instant, k, observer);
    Json jp = Json::object();
    jp["name"] = kPlanetNames[k];
    jp["ra_h"] = Number(p.ra);
    jp["dec_deg"] = Number(p.dec);
    jp["distance_au"] = Number(p.distance);
    jp["diameter_arcsec"] = Number(p.diameter);
    jp["illuminated_fraction"] = Number(p.illuminatedFraction);
    jp["magnitude"] = Number(p.magnitude);
    jp["outside_series_range"] = p.outsideSeriesRange;
    jp["theory"] = PlaceTheory(options, terms, k);
    Horizontal(jp, s, ut, p.ra, p.dec);
    planets.push_back(std::move(jp));
  }

  Json& orbits = j["orbits"] = Json::array();
  for (int k = 1; k <= static_cast<int>(kOrbitCount); ++k) {
    const OrbitEntry& entry = s.orbits[static_cast<std::size_t>(k - 1)];
    if (entry.enabled == 0) continue;
    const OrbitPlace p = OrbitPosition(options, terms, instant, entry);
    const bool ok = p.status == OrbitStatus::kOk;
    const double nan = std::nan("");
    Json jo = Json::object();
    jo["entry"] = k;
    jo["name"] = Latin1ToUtf8(entry.name.Text());
    jo["ra_h"] = Number(ok ? p.ra : nan);
    jo["dec_deg"] = Number(ok ? p.dec : nan);
    jo["earth_distance_au"] = Number(ok ? p.earthDistance : nan);
    jo["sun_distance_au"] = Number(ok ? p.sunDistance : nan);
    jo["magnitude"] = Number(ok ? p.magnitude : nan);
    orbits.push_back(std::move(jo));
  }

  Json& rs = j["riseset"];
  rs["date"] = IsoDate(local);
  rs["sun"] = RiseSetObject(BodyRiseSet(riseSet, terms, caches, s.orbits, local, observer, kRiseSetSun, 0.5));
  rs["moon"] = RiseSetObject(MoonRiseSet(local, observer));
  Json& rsPlanets = rs["planets"] = Json::array();
  for (int k = 0; k < 8; ++k) {
    Json jp = Json::object();
    jp["name"] = kPlanetNames[k];
    RiseSet(jp, BodyRiseSet(riseSet, terms, caches, s.orbits, local, observer, k, 0.0));
    rsPlanets.push_back(std::move(jp));
  }
  if (star)
    rs["star"] = RiseSetObject(FixedObjectRiseSet(riseSet, star->raHours, star->decDeg, local, observer, 0.0));
  Json& twilight = rs["twilight"];
  twilight["civil"] = RiseSetObject(TwilightRiseSet(riseSet, terms, caches, local, observer, Twilight::kCivil));
  twilight["nautical"] =
      RiseSetObject(TwilightRiseSet(riseSet, terms, caches, local, observer, Twilight::kNautical));
  twilight["astronomical"] =
      RiseSetObject(TwilightRiseSet(riseSet, terms, caches, local, observer, Twilight::kAstronomical));
  // Text that is not UTF-8 (it cannot be after Latin1ToUtf8) would be replaced, never thrown on.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool RunEphem(const EphemRequest& r, std::string& json, std::string& error) {
  Settings s;
  if (!EphemSettings(r, s, error)) return false;
  if (!r.dataDir.empty() && !CheckDataFolder(r.dataDir, error)) return false;
  auto terms = MakePlanetaryTerms();
  LoadPlanetaryTerms(*terms, r.dataDir);  // without the series: low accuracy, as in the program
  std::string refused;
  if (!LoadPreciseSeries(*terms, r.dataDir, refused) && !refused.empty())
    std::fprintf(stderr, "caelvista-ephem: %s; the shorter series are used\n", refused.c_str());
  DateTime ut;
  if (r.instant.time)
    ut = r.instant.isLocal ? SiteLocalToUniversal(s, *r.instant.time) : *r.instant.time;
  else if (s.manualTime != 0)
    ut = SiteLocalToUniversal(s, DateTime{s.timeYear, s.timeMonth, s.timeDay, s.timeHour, s.timeMinute});
  else
    ut = SystemUniversalTime();
  if (!YearInRange(ut.year)) {
    error = ClockOutOfRangeText(ut);
    return false;
  }
  // The observer's daylight saving is the zone's at that instant.
  SetStoredTime(s, SiteUniversalToLocal(s, ut));
  SyncDaylightSaving(s);
  json = EphemJson(s, *terms, ut, r.star);
  return true;
}

}  // namespace cv
