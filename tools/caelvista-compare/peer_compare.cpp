#include "peer_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "astro/apparent_place.h"
#include "astro/astro_math.h"
#include "astro/epoch_cache.h"
#include "astro/time_scales.h"
#include "peer_process.h"

namespace cv {
namespace {

constexpr double kMatchWindowDays = 2.0 / 24.0;

// The UT Julian Day of local midnight of a date.
double LocalMidnightJd(const DateTime& date, const Observer& observer) {
  const double zone = observer.timeZone - (observer.daylightSaving ? 1.0 : 0.0);
  return JulianDay(date.year, date.month, date.day) + zone / 24.0;
}

DateTime DateOfJulianDay(double jd) {
  DateTime d = JulianDayToDateTime(jd);
  d.hour = 0;
  d.minute = 0;
  return d;
}

bool RunPeer(const SwetestPeer& peer, const std::vector<std::string>& arguments, std::string& out,
             std::string& error) {
  return RunProgram(peer.program, arguments, out, error);
}

std::string Line(const char* name, const Figures& f, int decimals, const std::string& extra = {}) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%-22s %6d %9.*f %9.*f %9.*f%s\n", name, f.count, decimals,
                f.median, decimals, f.p95, decimals, f.max, extra.c_str());
  return buffer;
}

}  // namespace

Figures FiguresOf(std::vector<double> values) {
  Figures f;
  for (double& v : values) v = std::fabs(v);
  values.erase(
      std::remove_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); }),
      values.end());
  if (values.empty()) return f;
  std::sort(values.begin(), values.end());
  f.count = static_cast<int>(values.size());
  const auto at = [&](double q) {
    const std::size_t i = static_cast<std::size_t>(std::ceil(q * values.size())) - 1;
    return values[std::min(i, values.size() - 1)];
  };
  f.median = values.size() % 2 == 1
                 ? values[values.size() / 2]
                 : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2.0;
  f.p95 = at(0.95);
  f.max = values.back();
  return f;
}

double SeparationArcsec(double ra1Hours, double dec1Deg, double ra2Hours, double dec2Deg) {
  const double a1 = ra1Hours * kPi / 12.0, a2 = ra2Hours * kPi / 12.0;
  const double d1 = DegToRad(dec1Deg), d2 = DegToRad(dec2Deg);
  const double sd = std::sin((d2 - d1) / 2.0), sa = std::sin((a2 - a1) / 2.0);
  const double h = sd * sd + std::cos(d1) * std::cos(d2) * sa * sa;
  return RadToDeg(2.0 * std::asin(std::sqrt(std::min(1.0, h)))) * 3600.0;
}

bool ComparePlaces(const SwetestPeer& peer, const PlanetaryTerms& terms, double latitude,
                   double longitudeWest, double firstJdTt, int count, double stepDays,
                   std::array<std::vector<double>, 11>& arcsec, std::string& error,
                   std::string* details) {
  std::string out;
  if (!RunPeer(peer, PeerPlacesArguments(peer, firstJdTt, count, stepDays, latitude, longitudeWest),
               out, error))
    return false;
  const std::vector<PeerPlace> places = ParsePeerPlaces(out);
  if (places.empty()) {
    error = peer.program + " gave no places";
    return false;
  }
  // The peer's Delta T at the same instants: after the last observed year
  // both sides predict it, differently, and the Moon's topocentric place
  // moves 0.25" per second of it.
  if (!RunPeer(peer, PeerDeltaTArguments(peer, firstJdTt, count, stepDays), out, error)) return false;
  const std::vector<std::pair<double, double>> deltaT = ParsePeerDeltaT(out);
  const auto peerDeltaT = [&](double jdTt) {
    for (const auto& [jd, value] : deltaT)
      if (std::fabs(jd - jdTt) < 1e-5) return value;
    return std::nan("");
  };
  SolarSystemOptions options;
  options.highAccuracy = options.nutation = options.aberration = options.lightTime =
      options.parallax = true;
  Observer observer;
  observer.latitude = latitude;
  observer.longitudeWest = longitudeWest;
  EpochCaches caches;
  double cachedJd = std::nan("");
  Instant instant, ownInstant;
  for (const PeerPlace& p : places) {
    if (p.jdTt != cachedJd) {
      ownInstant = InstantFromJulianDayTt(p.jdTt);
      instant = ownInstant;
      if (const double dt = peerDeltaT(p.jdTt); std::isfinite(dt)) {
        instant.deltaT = dt;
        instant.jdUt = p.jdTt - dt / 86400.0;
        instant.tUt = (instant.jdUt - kJulianDayJ2000) / 36525.0;
      }
      InvalidateEpochCaches(caches);
      cachedJd = p.jdTt;
    }
    double ra = 0, dec = 0;
    if (p.body == 0) {
      const SunPlace s = SunPosition(options, terms, caches, instant, observer);
      ra = s.ra;
      dec = s.dec;
    } else if (p.body == 1) {
      const MoonPlace m = MoonPosition(options, terms, caches, instant, observer);
      ra = m.ra;
      dec = m.dec;
      // And with our own Delta T.
      EpochCaches own;
      const MoonPlace o = MoonPosition(options, terms, own, ownInstant, observer);
      arcsec[10].push_back(SeparationArcsec(o.ra, o.dec, p.raHours, p.decDeg));
    } else {
      const PlanetPlace q = PlanetPosition(options, terms, caches, instant, p.body - 2, observer);
      ra = q.ra;
      dec = q.dec;
    }
    const double separation = SeparationArcsec(ra, dec, p.raHours, p.decDeg);
    arcsec[static_cast<std::size_t>(p.body)].push_back(separation);
    if (details != nullptr) {
      const double dra = std::remainder(ra - p.raHours, 24.0) * 54000.0 * std::cos(DegToRad(dec));
      char line[160];
      std::snprintf(line, sizeof line, "%.5f %d %.2f %.2f %.3f %.3f %.3f\n", p.jdTt, p.body, latitude,
                    longitudeWest, separation, dra, (dec - p.decDeg) * 3600.0);
      *details += line;
    }
  }
  return true;
}

bool CompareRiseSet(const SwetestPeer& peer, const std::string& body, const Observer& observer,
                    const DateTime& firstDay, int days, const DayRiseSet& ours, RiseSetMatch& match,
                    std::string& error) {
  const double firstMidnight = LocalMidnightJd(firstDay, observer);
  std::string out;
  if (!RunPeer(peer,
               PeerRiseSetArguments(peer, firstMidnight - 1.0, days + 2, body, observer.latitude,
                                    observer.longitudeWest),
               out, error))
    return false;
  const std::vector<PeerEvent> theirs = ParsePeerRiseSet(out);
  std::vector<PeerEvent> mine;
  std::vector<RiseSetResult> results;
  for (int k = 0; k < days; ++k) {
    const DateTime date =
        DateOfJulianDay(JulianDay(firstDay.year, firstDay.month, firstDay.day) + k);
    const double midnight = LocalMidnightJd(date, observer);
    const RiseSetResult r = ours(date);
    results.push_back(r);
    if (r.rise) mine.push_back({true, midnight + *r.rise / 24.0});
    if (r.set) mine.push_back({false, midnight + *r.set / 24.0});
  }
  const auto nearest = [](const std::vector<PeerEvent>& list, const PeerEvent& e) {
    double best = kMatchWindowDays;
    bool found = false;
    for (const PeerEvent& o : list)
      if (o.rise == e.rise && std::fabs(o.jdUt - e.jdUt) <= best) {
        best = std::fabs(o.jdUt - e.jdUt);
        found = true;
      }
    return found ? best : -1.0;
  };
  for (const PeerEvent& e : mine) {
    const double d = nearest(theirs, e);
    if (d < 0) {
      ++match.unmatched;
    } else {
      match.minutes.push_back(d * 1440.0);
    }
  }
  // One search gives one event of a kind a day; on a day with two (a star
  // rising just after midnight and again just before the next) the second
  // is not counted as missed.
  for (const PeerEvent& e : theirs) {
    if (e.jdUt < firstMidnight || e.jdUt >= firstMidnight + days || nearest(mine, e) >= 0) continue;
    const auto day = static_cast<std::size_t>(std::floor(e.jdUt - firstMidnight));
    if (day < results.size() && !(e.rise ? results[day].rise : results[day].set)) ++match.missed;
  }
  return true;
}

std::string CompareReport(const SwetestPeer& peer, const PlanetaryTerms& terms, int firstYear,
                          int lastPlaceYear, int lastRiseSetYear, std::string& error,
                          std::string* details) {
  struct Site {
    double latitude, longitudeWest, zone;
  };
  const Site sites[] = {{0.0, -30.0, -2.0},  {30.0, 97.7, 6.0},      {51.5, 0.1, 0.0},
                        {60.0, -24.9, -2.0}, {-45.0, -170.5, -11.0}, {-33.9, -18.4, -1.0}};
  std::string report;
  char buffer[512];

  // Places: one peer run a site, an instant every 29.7 days.
  std::array<std::vector<double>, 11> arcsec;
  const double firstJd = JulianDay(firstYear, 1, 1.0);
  const double endJd = JulianDay(lastPlaceYear + 1, 1, 1.0);
  constexpr double kPlaceStepDays = 29.7;
  const int count = std::max(1, static_cast<int>((endJd - firstJd) / kPlaceStepDays));
  for (std::size_t s = 0; s < std::size(sites); ++s) {
    // Each site starts on a different day of the month, so the Moon's phases vary.
    if (!ComparePlaces(peer, terms, sites[s].latitude, sites[s].longitudeWest,
                       firstJd + 3.3 * static_cast<double>(s), count, kPlaceStepDays, arcsec,
                       error, details))
      return {};
  }
  static const char* const kPeerBodies[] = {
      "Sun",    "Moon",    "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune",
      "Pluto",  "Moon (our Delta T)"};
  std::snprintf(buffer, sizeof buffer,
                "Topocentric apparent places of date, %d-%d, %zu sites, arcseconds\n"
                "(Delta T as the peer's, so that its prediction after the observed years is\n"
                "no difference; the last line: the Moon with our own Delta T)\n"
                "%-22s %6s %9s %9s %9s\n",
                firstYear, lastPlaceYear, std::size(sites), "body", "n", "median", "95%", "max");
  report += buffer;
  for (std::size_t b = 0; b < 11; ++b) report += Line(kPeerBodies[b], FiguresOf(arcsec[b]), 2);

  // Rise and set: six days in January, April, July and October of every
  // tenth year at each site.
  RiseSetOptions rsOptions;
  rsOptions.bodies.highAccuracy = rsOptions.bodies.nutation = rsOptions.bodies.aberration =
      rsOptions.bodies.lightTime = rsOptions.bodies.parallax = true;
  rsOptions.refraction = true;
  EpochCaches caches;
  const OrbitTable noOrbits{};
  struct Body {
    const char* name;
    std::string peerBody;
    int code;  // BodyRiseSet code; -1 the Moon's own search, -2 the star
  };
  const Body bodies[] = {
      {"Sun", "0", kRiseSetSun}, {"Moon", "1", -1},       {"Moon (BodyRiseSet)", "1", kRiseSetMoon},
      {"Mercury", "2", 0},       {"Venus", "3", 1},       {"Mars", "4", 2},
      {"Jupiter", "5", 3},       {"Saturn", "6", 4},      {"Uranus", "7", 5},
      {"Neptune", "8", 6},       {"Sirius", "Sirius", -2}};
  if (lastRiseSetYear < firstYear) return report;  // places only
  std::vector<RiseSetMatch> matches(std::size(bodies));
  int sitesDays = 0;
  for (int year = firstYear; year <= lastRiseSetYear; year += 10) {
    for (int month : {1, 4, 7, 10}) {
      const DateTime first{static_cast<std::int16_t>(year), static_cast<std::int8_t>(month), 1, 0,
                           0};
      for (const Site& site : sites) {
        Observer observer;
        observer.latitude = site.latitude;
        observer.longitudeWest = site.longitudeWest;
        observer.timeZone = site.zone;
        constexpr int kDays = 6;
        sitesDays += kDays;
        for (std::size_t b = 0; b < std::size(bodies); ++b) {
          const Body& body = bodies[b];
          DayRiseSet ours;
          StarPlace star;
          if (body.code == -1) {
            ours = [&](const DateTime& d) { return MoonRiseSet(d, observer); };
          } else if (body.code == -2) {
            std::string out;
            const double jd = LocalMidnightJd(first, observer);
            if (!RunPeer(peer, PeerStarPlaceArguments(peer, jd, body.peerBody), out, error))
              return {};
            const auto place = ParsePeerStarPlace(out);
            if (!place) {
              error = peer.program + " does not know the star " + body.peerBody;
              return {};
            }
            star = *place;
            ours = [&](const DateTime& d) {
              return FixedObjectRiseSet(rsOptions, star.raHours, star.decDeg, d, observer, 0.0);
            };
          } else {
            const double diameter = body.code == kRiseSetSun ? 0.5 : 0.0;
            ours = [&, code = body.code, diameter](const DateTime& d) {
              return BodyRiseSet(rsOptions, terms, caches, noOrbits, d, observer, code, diameter);
            };
          }
          if (!CompareRiseSet(peer, body.peerBody, observer, first, kDays, ours, matches[b], error))
            return {};
        }
      }
    }
  }
  std::snprintf(buffer, sizeof buffer,
                "\nRise and set, %d-%d, latitudes -45..60, %d site-days, minutes\n"
                "%-22s %6s %9s %9s %9s  unmatched/missed\n",
                firstYear, lastRiseSetYear, sitesDays, "body", "n", "median", "95%", "max");
  report += buffer;
  for (std::size_t b = 0; b < std::size(bodies); ++b)
    report +=
        Line(bodies[b].name, FiguresOf(matches[b].minutes), 3,
             "  " + std::to_string(matches[b].unmatched) + "/" + std::to_string(matches[b].missed));
  return report;
}

}  // namespace cv
