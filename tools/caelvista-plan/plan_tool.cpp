/*
 * Plans a night of observing, either for a list of objects from a file or for what is well placed
 * tonight. RunPlan reads settings, catalogues, optional detail files, planetary terms and
 * comet/asteroid entries. It then picks the UT instant and local date and computes the night. From
 * there it builds one PlanRow per object and formats the shared PlanReport as a table, CSV or
 * JSON. All times are kept as UT Julian Days, and the observer's zone and daylight saving turn
 * them into local clock text when formatting.
 */
#include "plan_tool.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "astro/epoch_cache.h"
#include "clock/site_clock.h"
#include "session/time_steps.h"
#include "session/session_description.h"
#include "settings/engine_options.h"
#include "astro/riseset.h"
#include "astro/time_scales.h"
#include "catalog/catalog_load.h"
#include "objinfo/identify.h"
#include "places/orbit_file.h"
#include "catalog/detail_catalogs.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

using Json = nlohmann::ordered_json;

// The zone counts hours west and daylight saving moves the clock one hour east. Example: zone 5
// with saving gives 4, so local time is UT minus 4 h; zone -1 with saving gives -2.
double ClockWestHours(const Observer& o) { return o.timeZone - (o.daylightSaving ? 1.0 : 0.0); }

// "YYYY-MM-DDTHH:MM:SS" of a Julian Day, to the second.
std::string IsoSeconds(double jd) {
  // Julian Days begin at noon, so flooring jd - 0.5 and adding 0.5 gives the preceding 0h.
  // Example: 2460000.25 gives 2459999.5, then 0.75 day is 64800 s, printed as 18:00:00.
  const double whole = std::floor(jd - 0.5) + 0.5;  // the day's 0h
  long seconds = std::lround((jd - whole) * 86400.0);
  double day0 = whole;
  // Rounding can reach 86400 seconds just before midnight; this carries it into 00:00:00 of the
  // next day.
  if (seconds >= 86400) {
    seconds -= 86400;
    day0 += 1.0;
  }
  const CalendarDate d = CalendarFromJulianDay(day0);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02ld:%02ld:%02ld", d.year, d.month,
                static_cast<int>(std::floor(d.day)), seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buf;
}

double LocalJd(const PlanReport& r, double jdUt) { return jdUt - ClockWestHours(r.sky.observer) / 24.0; }

// Hours after local midnight of the night's date (the morning runs past 24).
double LocalHours(const PlanReport& r, double jdUt) { return (jdUt - (r.night.startJd - 0.5)) * 24.0; }

std::string ClockText(const PlanReport& r, const std::optional<double>& jd) {
  if (!jd) return "-";
  // Adding 30 s and keeping only HH:MM rounds to the nearest minute: 21:14:31 becomes 21:15:01,
  // shown as "21:15". No time gives "-".
  const std::string iso = IsoSeconds(LocalJd(r, *jd + 30.0 / 86400.0));  // rounded to the minute
  return iso.substr(11, 5);
}

Json Number(double v, int decimals) {
  // Non-finite values become JSON null. Example: 1.23456 with 2 decimals scales to 123.456, rounds
  // to 123 and gives 1.23.
  if (!std::isfinite(v)) return nullptr;
  const double scale = std::pow(10.0, decimals);
  return std::round(v * scale) / scale;
}

Json Time(const PlanReport& r, const std::optional<double>& jd) {
  if (!jd) return nullptr;
  Json j = Json::object();
  j["utc"] = IsoSeconds(*jd) + "Z";
  j["local"] = IsoSeconds(LocalJd(r, *jd));
  j["local_h"] = Number(LocalHours(r, *jd), 4);
  j["jd_ut"] = Number(*jd, 6);
  return j;
}

std::string DateText(const DateTime& d) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::string Fixed(double v, int decimals) {
  if (!std::isfinite(v)) return "";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string CsvField(const std::string& s) {
  // Plain text is returned unchanged. Text with a comma, quote, CR or LF is quoted with inner
  // quotes doubled: a"b,c becomes "a""b,c".
  if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The night's times, one line each for the table's heading.
std::string NightLines(const PlanReport& r) {
  const NightPlan& n = r.night;
  std::string out;
  char buf[256];
  std::snprintf(buf, sizeof buf, "Night of %s at lat %.4f, lon west %.4f, zone %g h west%s\n",
                DateText(n.localDate).c_str(), r.sky.observer.latitude, r.sky.observer.longitudeWest,
                r.sky.observer.timeZone, r.sky.observer.daylightSaving ? " (daylight saving)" : "");
  out += buf;
  std::snprintf(buf, sizeof buf, "Sunset %s  astronomical dark %s - %s  sunrise %s\n", ClockText(r, n.sunset).c_str(),
                ClockText(r, n.darkStart).c_str(), ClockText(r, n.darkEnd).c_str(), ClockText(r, n.sunrise).c_str());
  out += buf;
  // Added after the times line, which still prints each missing time as "-".
  if (!n.HasDarkness()) out += "No astronomical darkness tonight: nothing is observable in a dark sky.\n";
  std::snprintf(buf, sizeof buf, "Moonrise %s  moonset %s  Moon: %s, %.0f%% lit\n", ClockText(r, n.moonrise).c_str(),
                ClockText(r, n.moonset).c_str(), MoonPhaseName(n.moonPhaseAngleDeg).c_str(), n.moonIllumination * 100.0);
  out += buf;
  return out;
}

std::string RiseText(const PlanReport& r, const ObjectPlan& p, const std::optional<double>& jd) {
  // An object that never sets or never rises shows "up" or "down" in place of a rise or set time.
  if (p.alwaysUp) return "up";
  if (p.neverUp) return "down";
  return ClockText(r, jd);
}

}  // namespace

void DefinePlanOptions(tool::Cli& cli, PlanRequest& r) {
  cli.AddPositional("LIST", "observing list: one object per line, a note after a tab", r.listPath, false);
  cli.AddFlag("--tonight", "list the Messier, bright NGC/IC objects, double stars, planets and enabled "
                           "comets/asteroids well placed tonight",
              r.tonight);
  cli.AddNumber("--min-alt", "DEG", "altitude an object must reach while the sky is dark (default 30)", -90, 90,
                r.minAltitudeDeg);
  cli.AddNumber("--mag-limit", "M", "faintest magnitude for --tonight (default 10)", -30, 30, r.magnitudeLimit);
  cli.AddInstant(r.instant);
  cli.AddPlace(r.place);
  cli.AddSettings(r.settingsPath);
  cli.AddData(r.dataDir);
  cli.AddText("--orbits", "FILE.orb", "comets and asteroids besides the settings' entries (any number)",
              r.orbitsPath);
  cli.AddText("--save-list", "FILE", "also write the objects found as an observing list", r.saveListPath);
  cli.AddFlag("--csv", "comma-separated values instead of the table", r.csv);
  cli.AddFlag("--json", "one JSON object instead of the table", r.json);
  cli.AddCheck([&r] {
    // The test is true when both LIST and --tonight are given, or when neither is; exactly one is
    // required.
    if (r.tonight == !r.listPath.empty()) return std::string("give a LIST or --tonight, one of them");
    if (r.csv && r.json) return std::string("give --csv or --json, not both");
    return std::string();
  });
  cli.AddNote(
      "The night runs from local noon of the date of the instant (before noon: of the day before)\n"
      "to the next noon. Rise and set: the centre on the horizon lowered 34' by refraction (the\n"
      "Sun's and the Moon's upper limb); transit: the upper meridian crossing nearest midnight;\n"
      "dark: the Sun 18 deg below the horizon. Times in the table are local clock times; --json\n"
      "gives each as UTC and local ISO text, local hours after midnight of the date (past 24 in\n"
      "the morning) and the UT Julian Day. A line that names nothing is kept and shown as\n"
      "\"not found\". The instant defaults to the system clock, the place to the settings.");
  cli.AddExample("caelvista-plan list.txt --local 2024-08-10T22:00 --lat 45 --lon-west -7 --tz -1 --dst");
  cli.AddExample("caelvista-plan --tonight --min-alt 20 --mag-limit 9 --json");
}

std::string PlanTable(const PlanReport& r) {
  std::string out = NightLines(r) + "\n";
  char buf[512];
  std::snprintf(buf, sizeof buf, "%-24s %-16s %5s %5s %5s %5s %10s %11s %5s %4s %s\n", "Object", "Type", "Mag",
                "Rise", "Trans", "Set", "Best", "Now alt/az", "Moon", "Lit", "Tonight");
  out += buf;
  for (const PlanRow& row : r.rows) {
    if (!row.found) {
      std::snprintf(buf, sizeof buf, "%-24s not found\n", row.line.text.c_str());
      out += buf;
      continue;
    }
    const ObjectPlan& p = row.plan;
    // The object was identified but has no computed place, so only its text and type are printed.
    if (!p.computed) {
      std::snprintf(buf, sizeof buf, "%-24s %-16s no place (needs the planetary series)\n", row.line.text.c_str(),
                    row.target.type.c_str());
      out += buf;
      continue;
    }
    // The best altitude is shown as degrees@HH:MM only when the plan has a best time.
    const std::string best = p.bestJd ? Fixed(p.bestAltitudeDeg, 0) + "@" + ClockText(r, p.bestJd) : "-";
    const std::string now = Fixed(p.altitudeNowDeg, 0) + "/" + Fixed(p.azimuthNowDeg, 0);
    std::snprintf(buf, sizeof buf, "%-24s %-16s %5s %5s %5s %5s %10s %11s %4s° %3.0f%% %s", row.line.text.c_str(),
                  row.target.type.c_str(), Fixed(p.magnitude, 1).c_str(), RiseText(r, p, p.rise).c_str(),
                  ClockText(r, p.transit).c_str(), RiseText(r, p, p.set).c_str(), best.c_str(), now.c_str(),
                  Fixed(p.moonSeparationDeg, 0).c_str(), p.moonIllumination * 100.0, p.observable ? "yes" : "no");
    out += buf;
    if (!row.line.note.empty()) out += "  " + row.line.note;
    out += "\n";
  }
  return out;
}

std::string PlanCsv(const PlanReport& r) {
  std::string out =
      "line,object,found,type,magnitude,ra_h,dec_deg,rise_local,transit_local,set_local,rise_utc,transit_utc,"
      "set_utc,always_up,never_up,transit_alt_deg,best_alt_deg,best_local,best_utc,alt_now_deg,az_now_deg,"
      "moon_sep_deg,moon_illumination,observable,note\n";
  // The CSV form gives local ISO times without a zone mark, and UTC ones with "Z" appended below;
  // a missing time is an empty field.
  const auto local = [&](const std::optional<double>& jd) { return jd ? IsoSeconds(LocalJd(r, *jd)) : ""; };
  const auto utc = [&](const std::optional<double>& jd) { return jd ? IsoSeconds(*jd) + "Z" : ""; };
  for (const PlanRow& row : r.rows) {
    const ObjectPlan& p = row.plan;
    // Rows that are not found or not computed still keep all 25 header columns.
    const bool ok = row.found && p.computed;
    std::vector<std::string> f = {std::to_string(row.line.lineNumber), CsvField(row.line.text),
                                  row.found ? "true" : "false", CsvField(row.target.type)};
    if (ok) {
      for (const std::string& s :
           {Fixed(p.magnitude, 2), Fixed(p.raHours, 5), Fixed(p.decDeg, 4), local(p.rise), local(p.transit),
            local(p.set), utc(p.rise), utc(p.transit), utc(p.set), std::string(p.alwaysUp ? "true" : "false"),
            std::string(p.neverUp ? "true" : "false"), Fixed(p.transitAltitudeDeg, 2),
            p.bestJd ? Fixed(p.bestAltitudeDeg, 2) : std::string(), local(p.bestJd), utc(p.bestJd),
            Fixed(p.altitudeNowDeg, 2), Fixed(p.azimuthNowDeg, 2), Fixed(p.moonSeparationDeg, 2),
            Fixed(p.moonIllumination, 3), std::string(p.observable ? "true" : "false")})
        f.push_back(s);
    } else {
      // The 20 empty fields stand in for the computed columns between type and note, keeping the
      // note in the last column.
      f.resize(f.size() + 20);
    }
    f.push_back(CsvField(row.line.note));
    // Fields are joined by commas with no trailing comma. The text fields were quoted through
    // CsvField; the numbers and times need no quoting.
    for (std::size_t i = 0; i < f.size(); ++i) out += (i ? "," : "") + f[i];
    out += "\n";
  }
  return out;
}

std::string PlanJson(const PlanReport& r) {
  const NightPlan& n = r.night;
  Json j = Json::object();
  j["site"] = {{"lat_deg", r.sky.observer.latitude},
               {"lon_west_deg", r.sky.observer.longitudeWest},
               {"tz_h_west", r.sky.observer.timeZone},
               {"dst", r.sky.observer.daylightSaving}};
  j["date"] = DateText(n.localDate);
  j["now"] = Time(r, r.nowJd);
  Json& night = j["night"];
  night["start"] = Time(r, n.startJd);
  night["end"] = Time(r, n.endJd);
  night["sunset"] = Time(r, n.sunset);
  night["astronomical_dusk"] = Time(r, n.dusk);
  night["astronomical_dawn"] = Time(r, n.dawn);
  night["sunrise"] = Time(r, n.sunrise);
  night["dark_start"] = Time(r, n.darkStart);
  night["dark_end"] = Time(r, n.darkEnd);
  night["moonrise"] = Time(r, n.moonrise);
  night["moonset"] = Time(r, n.moonset);
  night["moon_illumination"] = Number(n.moonIllumination, 4);
  night["moon_phase_angle_deg"] = Number(n.moonPhaseAngleDeg, 3);
  night["moon_phase"] = MoonPhaseName(n.moonPhaseAngleDeg);
  // Each row becomes one object. A not-found row carries only line, text, note, found and message.
  // A found row without a place adds only type and computed.
  Json& objects = j["objects"] = Json::array();
  for (const PlanRow& row : r.rows) {
    Json o = Json::object();
    o["line"] = row.line.lineNumber;
    o["text"] = row.line.text;
    o["note"] = row.line.note;
    o["found"] = row.found;
    if (!row.found) {
      o["message"] = "not found";
      objects.push_back(std::move(o));
      continue;
    }
    const ObjectPlan& p = row.plan;
    o["type"] = row.target.type;
    o["computed"] = p.computed;
    if (p.computed) {
      o["magnitude"] = Number(p.magnitude, 2);
      o["ra_h"] = Number(p.raHours, 6);
      o["dec_deg"] = Number(p.decDeg, 5);
      o["rise"] = Time(r, p.rise);
      o["transit"] = Time(r, p.transit);
      o["set"] = Time(r, p.set);
      o["always_up"] = p.alwaysUp;
      o["never_up"] = p.neverUp;
      o["transit_alt_deg"] = Number(p.transitAltitudeDeg, 3);
      o["best"] = Time(r, p.bestJd);
      o["best_alt_deg"] = p.bestJd ? Number(p.bestAltitudeDeg, 3) : Json(nullptr);
      o["alt_now_deg"] = Number(p.altitudeNowDeg, 3);
      o["az_now_deg"] = Number(p.azimuthNowDeg, 3);
      o["moon_sep_deg"] = Number(p.moonSeparationDeg, 3);
      o["moon_illumination"] = Number(p.moonIllumination, 4);
      o["observable"] = p.observable;
    }
    objects.push_back(std::move(o));
  }
  // Indented by one space per level, with invalid UTF-8 replaced rather than thrown on.
  return j.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

PlanOutput RunPlan(const PlanRequest& req) {
  PlanOutput out;
  // Marks the output as failed with the reason and returns a copy, so each early return is a
  // single statement.
  const auto fail = [&out](std::string why) {
    out.status = 1;
    out.error = std::move(why);
    return out;
  };
  Settings s = DefaultSettings();
  std::string error;
  // Defaults first, then the settings file if one is given; the place options given on the command
  // line override both.
  if (!req.settingsPath.empty() && !ReadSessionSettings(req.settingsPath, s, error)) return fail(error);
  ApplyPlace(req.place, s);
  // Without --data the folder is not checked, and the loaders are given the empty path.
  if (!req.dataDir.empty() && !CheckDataFolder(req.dataDir, error)) return fail(error);

  DrawingCatalogues catalogues;
  // All three catalogues are required; failing any one of them ends the run and names the folder,
  // or "." when none was given.
  if (!LoadBrightStars(req.dataDir, catalogues.brightStars) ||
      !LoadDeepSkyObjects(req.dataDir, catalogues.deepSkyObjects) || !LoadLabels(req.dataDir, catalogues.labels))
    return fail("cannot read the catalogues (" + std::string(kBrightStarFile) + ", " + kDeepSkyFile + ", " +
                kLabelFile + ") in " + (req.dataDir.empty() ? std::string(".") : req.dataDir));
  DetailCatalogues details;
  // The detail catalogues are optional: the result is not checked, and deepSkyDetailOpen later
  // tells whether the deep-sky details can be used.
  OpenDetailCatalogues(req.dataDir, details);
  auto terms = MakePlanetaryTerms();
  LoadPlanetaryTerms(*terms, req.dataDir);  // without the series: low accuracy, no orbit places

  // The settings' entries come first and those from --orbits follow, so settings entries keep
  // their positions.
  std::vector<OrbitEntry> orbits(s.orbits.begin(), s.orbits.end());
  if (!req.orbitsPath.empty()) {
    std::vector<OrbitEntry> more;
    std::vector<OrbitRecordProblem> problems;
    if (!LoadOrbitCatalogue(req.orbitsPath, more, problems, error)) return fail(error);
    // A single problem in the orbit file fails the run, reporting only the first problem's line
    // and reason.
    if (!problems.empty())
      return fail(req.orbitsPath + ": line " + std::to_string(problems.front().line) + ": " +
                  problems.front().reason);
    orbits.insert(orbits.end(), more.begin(), more.end());
  }

  DateTime ut;
  // A local instant is read in the site's zone; a UTC instant is used as given.
  if (req.instant.time)
    ut = req.instant.isLocal ? SiteLocalToUniversal(s, *req.instant.time) : *req.instant.time;
  else
    ut = SystemUniversalTime();
  // The site's clock at that instant: a listed city's zone gives the offset
  // and daylight saving of the date planned.
  SetStoredTime(s, SiteUniversalToLocal(s, ut));
  // The stored time and daylight saving are updated before SiteObserver is built below, so the
  // observer uses the offset in force on the planned date.
  SyncDaylightSaving(s);

  PlanReport report;
  report.sky.terms = terms.get();
  report.sky.options = SolarSystemOptionsFrom(s);
  report.sky.options.highAccuracy = true;  // the series when loaded
  report.sky.observer = SiteObserver(s);
  report.sky.refraction = s.refraction != 0;
  const Observer& o = report.sky.observer;

  // nowJd is in UT; the local date of the night is derived from it below.
  report.nowJd = DateTimeToJulianDay(ut);
  // The night of the local date; before local noon, the night that is ending.
  double localJd = report.nowJd - (o.timeZone - (o.daylightSaving ? 1.0 : 0.0)) / 24.0;
  // Before local noon the date of the night is the previous day. Example: local 2024-08-11 02:00
  // has hour 2, which is below 12, so the night of 2024-08-10 is planned.
  if (JulianDayToDateTime(localJd).hour < 12) localJd -= 1.0;
  const DateTime localDate = JulianDayToDateTime(localJd);
  report.night = PlanNight(report.sky, localDate);

  NameSources sources{
      SearchCatalogues{catalogues.labels, catalogues.brightStars, catalogues.deepSkyObjects, &details}, orbits};
  DeepSkyNameIndex deepSkyIndex;
  // The deep-sky name index is built only for a list and only when the deep-sky details are open;
  // --tonight goes without it.
  if (!req.tonight && details.deepSkyDetailOpen) {
    deepSkyIndex = BuildDeepSkyNameIndex(details, catalogues.deepSkyObjects.size());
    sources.deepSkyIndex = &deepSkyIndex;
  }
  if (req.tonight) {
    TonightOptions options;
    options.minAltitudeDeg = req.minAltitudeDeg;
    options.magnitudeLimit = req.magnitudeLimit;
    report.rows = WhatsUpTonight(sources, report.sky, report.night, options, report.nowJd);
  } else {
    std::vector<ListLine> lines;
    if (!LoadObservingList(req.listPath, lines, error)) return fail(error);
    report.rows = PlanList(sources, report.sky, report.night, lines, req.minAltitudeDeg, report.nowJd);
  }
  // Only found rows are saved; the not-found lines appear in the report but not in the saved list.
  if (!req.saveListPath.empty()) {
    std::vector<PlanRow> found;
    for (const PlanRow& row : report.rows)
      if (row.found) found.push_back(row);
    if (!SaveObservingList(req.saveListPath, RowsAsList(found), error)) return fail(error);
  }
  // JSON is chosen over CSV, and the table is used when neither is asked for; the option check
  // rules out asking for both.
  out.text = req.json ? PlanJson(report) : req.csv ? PlanCsv(report) : PlanTable(report);
  return out;
}

}  // namespace cv
