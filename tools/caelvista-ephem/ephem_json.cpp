#include "ephem_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "astro/apparent_place.h"
#include "astro/coordinates.h"
#include "astro/epoch_cache.h"
#include "astro/orbits.h"
#include "astro/riseset.h"
#include "astro/time_scales.h"
#include "location/orbit_file.h"
#include "settings/settings_file.h"
#include "text/latin1.h"

namespace cv {
namespace {

const char* const kPlanetNames[8] = {"Mercury", "Venus",  "Mars",    "Jupiter",
                                     "Saturn",  "Uranus", "Neptune", "Pluto"};

bool ParseNumber(const std::string& text, double& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool ParseDigits(const std::string& text, std::size_t pos, std::size_t count, int& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return kDays[month - 1];
  // Julian calendar up to 1582, Gregorian after (astronomical year numbering).
  const bool leap = year > 1582 ? (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
                                : ((year % 4 + 4) % 4 == 0);
  return leap ? 29 : 28;
}

// A small JSON writer: numbers that are not finite become null.
class Json {
 public:
  void Raw(const std::string& s) { out_ += s; }
  void Key(const char* k) {
    Comma();
    out_ += '"';
    out_ += k;
    out_ += "\": ";
    first_ = true;  // the value follows without a comma
    pendingValue_ = true;
  }
  void Number(double v) {
    Comma();
    if (!std::isfinite(v)) {
      out_ += "null";
    } else {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.12g", v);
      out_ += buf;
    }
  }
  void Int(long v) {
    Comma();
    out_ += std::to_string(v);
  }
  void Null() {
    Comma();
    out_ += "null";
  }
  void Bool(bool v) {
    Comma();
    out_ += v ? "true" : "false";
  }
  void String(const std::string& utf8) {
    Comma();
    out_ += '"';
    for (unsigned char c : utf8) {
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += static_cast<char>(c);
      } else if (c < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out_ += buf;
      } else {
        out_ += static_cast<char>(c);
      }
    }
    out_ += '"';
  }
  void Open(char bracket) {
    Comma();
    out_ += bracket;
    first_ = true;
  }
  void Close(char bracket) {
    out_ += bracket;
    first_ = false;
  }
  const std::string& Text() const { return out_; }

 private:
  void Comma() {
    if (pendingValue_) {
      pendingValue_ = false;
      first_ = false;
      return;
    }
    if (!first_) out_ += ", ";
    first_ = false;
  }
  std::string out_;
  bool first_ = true;
  bool pendingValue_ = false;
};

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
  j.Key("az_deg");
  j.Number(h.azimuth);
  j.Key("alt_deg");
  j.Number(h.altitude);
}

void RiseSet(Json& j, const RiseSetResult& r) {
  j.Key("status");
  j.Int(r.status);
  j.Key("rise_h");
  r.rise ? j.Number(*r.rise) : j.Null();
  j.Key("set_h");
  r.set ? j.Number(*r.set) : j.Null();
}

void RiseSetObject(Json& j, const char* key, const RiseSetResult& r) {
  j.Key(key);
  j.Open('{');
  RiseSet(j, r);
  j.Close('}');
}

}  // namespace

bool ParseIsoMinute(const std::string& text, DateTime& out) {
  std::size_t pos = 0;
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    pos = 1;
  }
  const std::size_t dash = text.find('-', pos);
  if (dash == std::string::npos || dash - pos < 1 || dash - pos > 4) return false;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  if (!ParseDigits(text, pos, dash - pos, year)) return false;
  if (negative) year = -year;
  pos = dash + 1;
  if (text.size() != pos + 11) return false;  // MM-DDTHH:MM
  if (!ParseDigits(text, pos, 2, month) || text[pos + 2] != '-' || !ParseDigits(text, pos + 3, 2, day) ||
      (text[pos + 5] != 'T' && text[pos + 5] != 't' && text[pos + 5] != ' ') ||
      !ParseDigits(text, pos + 6, 2, hour) || text[pos + 8] != ':' || !ParseDigits(text, pos + 9, 2, minute))
    return false;
  if (year < -4713 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour > 23 || minute > 59)
    return false;
  out = DateTime{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
                 static_cast<std::int16_t>(day), static_cast<std::int16_t>(hour),
                 static_cast<std::int16_t>(minute)};
  return true;
}

bool ParseEphemArgs(const std::vector<std::string>& args, EphemRequest& r, std::string& error) {
  bool haveInstant = false, haveLat = false, haveLon = false;
  const auto value = [&](std::size_t& i, const std::string& option, std::string& out) {
    if (i + 1 >= args.size()) {
      error = option + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  };
  const auto number = [&](std::size_t& i, const std::string& option, double lo, double hi, double& out) {
    std::string text;
    if (!value(i, option, text)) return false;
    if (!ParseNumber(text, out) || out < lo || out > hi) {
      error = "bad number for " + option + ": '" + text + "'";
      return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--utc" || a == "--local") {
      std::string text;
      if (!value(i, a, text)) return false;
      if (haveInstant) {
        error = "give one of --utc and --local, once";
        return false;
      }
      if (!ParseIsoMinute(text, r.instant)) {
        error = "bad date for " + a + ": '" + text + "' (expected YYYY-MM-DDTHH:MM)";
        return false;
      }
      r.instantIsLocal = a == "--local";
      haveInstant = true;
    } else if (a == "--lat") {
      if (!number(i, a, -90, 90, r.latitude)) return false;
      haveLat = true;
    } else if (a == "--lon-west") {
      if (!number(i, a, -360, 360, r.longitudeWest)) return false;
      haveLon = true;
    } else if (a == "--tz") {
      double tz = 0;
      if (!number(i, a, -24, 24, tz)) return false;
      r.timeZone = tz;
    } else if (a == "--dst") {
      r.daylightSaving = true;
    } else if (a == "--settings") {
      if (!value(i, a, r.settingsPath)) return false;
    } else if (a == "--high" || a == "--low") {
      r.highAccuracy = a == "--high";
    } else if (a == "--no-nutation") {
      r.noNutation = true;
    } else if (a == "--no-aberration") {
      r.noAberration = true;
    } else if (a == "--no-light-time") {
      r.noLightTime = true;
    } else if (a == "--no-parallax") {
      r.noParallax = true;
    } else if (a == "--no-precess") {
      r.noPrecess = true;
    } else if (a == "--no-refraction") {
      r.noRefraction = true;
    } else if (a == "--orbits") {
      if (!value(i, a, r.orbitsPath)) return false;
    } else if (a == "--star") {
      EphemStar star;
      if (!number(i, a, 0, 24, star.raHours) || !number(i, a, -90, 90, star.decDeg)) return false;
      r.star = star;
    } else if (a == "--data") {
      if (!value(i, a, r.dataDir)) return false;
    } else {
      error = "unknown argument '" + a + "'";
      return false;
    }
  }
  if (!haveInstant) {
    error = "give the instant with --utc or --local YYYY-MM-DDTHH:MM";
    return false;
  }
  if (!haveLat || !haveLon) {
    error = "give the place with --lat DEG --lon-west DEG";
    return false;
  }
  return true;
}

bool EphemSettings(const EphemRequest& r, Settings& s, std::string& error) {
  s = DefaultSettings();
  if (!r.settingsPath.empty() && !LoadSettings(r.settingsPath, s)) {
    error = "settings file '" + r.settingsPath + "' could not be read or is not a settings file";
    return false;
  }
  s.latitude = r.latitude;
  s.longitude = r.longitudeWest;
  if (r.timeZone) s.timeZone = *r.timeZone;
  if (r.daylightSaving) s.daylightSaving = 1;
  if (r.highAccuracy) s.highAccuracy = *r.highAccuracy ? 1 : 0;
  if (r.noNutation) s.nutation = 0;
  if (r.noAberration) s.aberration = 0;
  if (r.noLightTime) s.lightTime = 0;
  if (r.noParallax) s.parallax = 0;
  if (r.noPrecess) s.precessToDisplay = 0;
  if (r.noRefraction) s.refraction = 0;
  if (!r.orbitsPath.empty() && !LoadOrbitFile(r.orbitsPath, s.orbits)) {
    error = "orbit file '" + r.orbitsPath + "' could not be read or is malformed";
    return false;
  }
  return true;
}

std::string EphemJson(const Settings& s, const PlanetaryTerms& terms, const DateTime& ut,
                      const std::optional<EphemStar>& star) {
  const Observer observer = ObserverFrom(s);
  const SolarSystemOptions options = SolarSystemOptionsFrom(s);
  const RiseSetOptions riseSet = RiseSetOptionsFrom(s);
  const Instant instant = InstantFromUt(ut);
  const DateTime local = UniversalToLocal(ut, observer.timeZone, observer.daylightSaving);
  EpochCaches caches;
  InvalidateEpochCaches(caches);

  Json j;
  j.Open('{');
  j.Key("utc");
  j.String(IsoMinute(ut));
  j.Key("local");
  j.String(IsoMinute(local));
  j.Key("jd_ut");
  j.Number(instant.jdUt);
  j.Key("jd_tt");
  j.Number(instant.jdTt);
  j.Key("delta_t_s");
  j.Number(instant.deltaT);

  const SunPlace sun = SunPosition(options, terms, caches, instant, observer);
  j.Key("sun");
  j.Open('{');
  j.Key("ra_h"); j.Number(sun.ra);
  j.Key("dec_deg"); j.Number(sun.dec);
  j.Key("distance_au"); j.Number(sun.distance);
  j.Key("diameter_deg"); j.Number(sun.diameter);
  Horizontal(j, s, ut, sun.ra, sun.dec);
  j.Close('}');

  const MoonPlace moon = MoonPosition(options, terms, caches, instant, observer);
  j.Key("moon");
  j.Open('{');
  j.Key("ra_h"); j.Number(moon.ra);
  j.Key("dec_deg"); j.Number(moon.dec);
  j.Key("distance_km"); j.Number(moon.distance);
  j.Key("diameter_deg"); j.Number(moon.diameter);
  j.Key("parallax_deg"); j.Number(moon.parallax);
  j.Key("phase_angle_deg"); j.Number(moon.phaseAngle);
  Horizontal(j, s, ut, moon.ra, moon.dec);
  j.Close('}');

  j.Key("planets");
  j.Open('[');
  for (int k = 0; k < 8; ++k) {
    const PlanetPlace p = PlanetPosition(options, terms, caches, instant, k, observer);
    j.Open('{');
    j.Key("name"); j.String(kPlanetNames[k]);
    j.Key("ra_h"); j.Number(p.ra);
    j.Key("dec_deg"); j.Number(p.dec);
    j.Key("distance_au"); j.Number(p.distance);
    j.Key("diameter_arcsec"); j.Number(p.diameter);
    j.Key("illuminated_fraction"); j.Number(p.illuminatedFraction);
    j.Key("magnitude"); j.Number(p.magnitude);
    j.Key("outside_series_range"); j.Bool(p.outsideSeriesRange);
    Horizontal(j, s, ut, p.ra, p.dec);
    j.Close('}');
  }
  j.Close(']');

  j.Key("orbits");
  j.Open('[');
  for (int k = 1; k <= static_cast<int>(kOrbitCount); ++k) {
    const OrbitEntry& entry = s.orbits[static_cast<std::size_t>(k - 1)];
    if (entry.enabled == 0) continue;
    const OrbitPlace p = OrbitPosition(options, terms, instant, entry);
    const bool ok = p.status == OrbitStatus::kOk;
    const double nan = std::nan("");
    j.Open('{');
    j.Key("entry"); j.Int(k);
    j.Key("name"); j.String(Latin1ToUtf8(entry.name.Text()));
    j.Key("ra_h"); j.Number(ok ? p.ra : nan);
    j.Key("dec_deg"); j.Number(ok ? p.dec : nan);
    j.Key("earth_distance_au"); j.Number(ok ? p.earthDistance : nan);
    j.Key("sun_distance_au"); j.Number(ok ? p.sunDistance : nan);
    j.Key("magnitude"); j.Number(ok ? p.magnitude : nan);
    j.Close('}');
  }
  j.Close(']');

  j.Key("riseset");
  j.Open('{');
  j.Key("date");
  j.String(IsoDate(local));
  RiseSetObject(j, "sun",
                BodyRiseSet(riseSet, terms, caches, s.orbits, local, observer, kRiseSetSun, 0.5));
  RiseSetObject(j, "moon", MoonRiseSet(local, observer));
  j.Key("planets");
  j.Open('[');
  for (int k = 0; k < 8; ++k) {
    j.Open('{');
    j.Key("name");
    j.String(kPlanetNames[k]);
    RiseSet(j, BodyRiseSet(riseSet, terms, caches, s.orbits, local, observer, k, 0.0));
    j.Close('}');
  }
  j.Close(']');
  if (star)
    RiseSetObject(j, "star",
                  FixedObjectRiseSet(riseSet, star->raHours, star->decDeg, local, observer, 0.0));
  j.Key("twilight");
  j.Open('{');
  RiseSetObject(j, "civil",
                TwilightRiseSet(riseSet, terms, caches, local, observer, Twilight::kCivil));
  RiseSetObject(j, "nautical",
                TwilightRiseSet(riseSet, terms, caches, local, observer, Twilight::kNautical));
  RiseSetObject(j, "astronomical",
                TwilightRiseSet(riseSet, terms, caches, local, observer, Twilight::kAstronomical));
  j.Close('}');
  j.Close('}');
  j.Close('}');
  return j.Text();
}

bool RunEphem(const EphemRequest& r, std::string& json, std::string& error) {
  Settings s;
  if (!EphemSettings(r, s, error)) return false;
  if (!r.dataDir.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(r.dataDir, ec)) {
      error = "data folder '" + r.dataDir + "' not found";
      return false;
    }
  }
  auto terms = MakePlanetaryTerms();
  LoadPlanetaryTerms(*terms, r.dataDir);  // without the series: low accuracy, as in the program
  const DateTime ut =
      r.instantIsLocal ? LocalToUniversal(r.instant, s.timeZone, s.daylightSaving != 0) : r.instant;
  json = EphemJson(s, *terms, ut, r.star);
  return true;
}

}  // namespace cv
