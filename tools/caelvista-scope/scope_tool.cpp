/*
 * Turns the command line into ScopeOptions and runs one telescope command over a serial port,
 * using the LX200 command set or the encoder box; with --indi it hands off to RunScopeIndi.
 * DefineScopeOptions registers the options, together with a check that runs after parsing. That
 * check validates combinations and fills ra, dec and the site fields from the command's words.
 * ParseScopeArgs and ScopeUsage each build a fresh Cli around the same definitions. RunScope
 * relies on the check having passed, and dispatches on the command string, returning 0, 1, or 2
 * for an unknown command.
 */
#include "scope_tool.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "astro/time_scales.h"
#include "common/instant_place.h"
#include "telescope/encoder.h"
#include "telescope/lx200.h"
#include "telescope/serial_link.h"

namespace cv {

namespace {

// "18h36m56s" style with the decimal value, for people and scripts alike.
std::string Describe(double raHours, double decDeg) {
  // Uses the same layout as the INDI tool's text. For example, 18.6156 h and 38.7837° print as RA
  // 18:36:56 and Dec +38:47:01.
  long s = std::lround(raHours * 3600.0) % 86400;
  long d = std::lround(std::fabs(decDeg) * 3600.0);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%10.6f %+10.6f  (RA %02ld:%02ld:%02ld Dec %c%02ld:%02ld:%02ld)", raHours, decDeg,
                s / 3600, (s / 60) % 60, s % 60, decDeg < 0 ? '-' : '+', d / 3600, (d / 60) % 60, d % 60);
  return buf;
}

}  // namespace

void DefineScopeOptions(tool::Cli& cli, ScopeOptions& o) {
  cli.AddText("--port", "DEVICE", "serial port of the telescope or encoder box, e.g. /dev/ttyUSB0", o.port);
  cli.AddValue("--indi", "HOST[:PORT][/DEVICE]",
               "a mount on an INDI server (port 7624 unless given; DEVICE may be left out when the server has "
               "one telescope)",
               1, [&o](const std::vector<std::string>& w, std::string& error) {
                 // useIndi is set only when the address parses, so a bad address leaves the serial
                 // path selected.
                 if (!ParseIndiAddress(w[0], o.indi, error)) return false;
                 o.useIndi = true;
                 return true;
               });
  // The default 0 means the computer's clock, as resolved in RunScope.
  cli.AddNumber("--epoch", "YEAR", "--port: equinox of date as a decimal year, -4000..10000 (default: the computer's clock, which --indi "
                "always takes)",
                -4000, 10000, o.epoch);
  cli.AddFlag("--dst", "set-site: daylight saving time is in force", o.daylightSaving);
  cli.AddNumber("--elevation", "M", "set-site with --indi: the site's height above sea level, -500..10000 m (default 0)",
                -500, 10000, o.elevation);
  cli.AddFlag("--json", "results as one JSON object", o.json);
  cli.AddNumber("--wait", "SECONDS",
                "goto, park, unpark: wait up to SECONDS, 0..3600, for the mount to finish (INDI; default 0)", 0,
                3600, o.waitSeconds);
  cli.AddValue("--resolution", "R1 R2",
               "encoder-read: counts per turn of each axis, whole numbers 1024..32768 (default 32768 32768)", 2,
               [&o](const std::vector<std::string>& w, std::string& error) {
                 // Both words are checked before either field is written, so a bad second value
                 // leaves both at their defaults. A fractional count such as 2048.5 is refused.
                 int r[2] = {0, 0};
                 for (int i = 0; i < 2; ++i) {
                   double v = 0;
                   if (!ParseBoundedNumber(w[i], kEncoderMinResolution, kEncoderMaxResolution, "resolution", v,
                                           error))
                     return false;
                   if (v != std::floor(v)) {
                     error = "resolution must be a whole number";
                     return false;
                   }
                   r[i] = static_cast<int>(v);
                 }
                 o.resolution1 = r[0];
                 o.resolution2 = r[1];
                 return true;
               });
  cli.AddPositional("COMMAND",
                    "detect, where, goto, sync, abort, park, unpark, set-time, set-site or encoder-read (see below)",
                    o.command, true);
  cli.AddPositionalRest("ARGS", "the command's arguments", o.arguments);
  // Runs after parsing. It returns "" when the options hold, otherwise the one-line usage reason.
  cli.AddCheck([&o] {
    const std::vector<std::string>& a = o.arguments;
    const auto count = [&](std::size_t want) {
      if (a.size() == want) return std::string();
      return o.command + " takes " + std::to_string(want) + (want == 1 ? " argument" : " arguments") + ", not " +
             std::to_string(a.size());
    };
    std::string why;
    // "<command> <WORD> <value>: <rule>"
    const auto refuse = [&](const char* word, const std::string& value) {
      return o.command + " " + word + " " + value + ": " + why;
    };
    // The two flags agree exactly when both --port and --indi were given, or neither was.
    if (o.port.empty() == !o.useIndi) return std::string("give either --port DEVICE or --indi HOST[:PORT][/DEVICE]");
    const bool serialOnly = o.command == "encoder-read";
    const bool indiOnly = o.command == "park" || o.command == "unpark";
    if (o.json && !o.useIndi) return std::string("--json goes with --indi");
    if (o.useIndi && serialOnly) return o.command + " needs --port: it is a serial-port command";
    if (!o.useIndi && indiOnly) return o.command + " needs --indi: the LX200 command set has no park";
    // These commands take no words after the command; park and unpark are included through
    // indiOnly.
    if (o.command == "detect" || o.command == "where" || o.command == "set-time" || o.command == "encoder-read" ||
        o.command == "abort" || indiOnly)
      return count(0);
    if (o.command == "goto" || o.command == "sync") {
      if (std::string c = count(2); !c.empty()) return c;
      if (!ParseBoundedNumber(a[0], 0, 24, "right ascension", o.ra, why)) return refuse("RA_H", a[0]);
      // 24 h is the same place as 0 h, so it is refused here on top of the 0..24 range check.
      if (o.ra >= 24) {
        why = "right ascension must be within 0..24 hours, 24 excluded";
        return refuse("RA_H", a[0]);
      }
      if (!ParseBoundedNumber(a[1], -90, 90, "declination", o.dec, why)) return refuse("DEC_DEG", a[1]);
      return std::string();
    }
    if (o.command == "set-site") {
      if (std::string c = count(3); !c.empty()) return c;
      // Each refusal names the word and the value, for example "set-site LAT 95: …", with the
      // parser's reason after the colon.
      if (!ParseLatitude(a[0], o.latitude, why)) return refuse("LAT", a[0]);
      if (!ParseLongitudeWest(a[1], o.longitudeWest, why)) return refuse("LON_WEST", a[1]);
      if (!ParseTimeZone(a[2], o.zoneWest, why)) return refuse("TZ", a[2]);
      return std::string();
    }
    return "unknown command " + o.command + " (caelvista-scope --help lists the commands)";
  });
  cli.AddNote(
      "commands:\n"
      "  detect                  is an LX200 telescope there? With --indi: the server's telescopes\n"
      "  where                   the telescope's RA/Dec, for 2000.0 and of date\n"
      "  goto RA_H DEC_DEG       slew to a position for 2000.0: RA hours 0..24, Dec degrees -90..90\n"
      "  sync RA_H DEC_DEG       synchronise on a position for 2000.0, same ranges\n"
      "  abort                   stop every motion\n"
      "  park, unpark            park the mount, or wake it (--indi)\n"
      "  set-time                set the telescope clock from the computer's (with --indi: its UT\n"
      "                          and the computer's offset from UT)\n"
      "  set-site LAT LON_WEST TZ [--dst] [--elevation M]\n"
      "                          the telescope's site: latitude -90..90 degrees north, longitude\n"
      "                          -180..180 degrees WEST, time zone -14..14 hours WEST (with --indi\n"
      "                          the site, then the clock with the zone's offset from UT)\n"
      "  encoder-read [--resolution R1 R2]\n"
      "                          the encoder box's counts and angles");
  cli.AddNote(
      "Exit status 1: the port cannot be opened or the server reached, or the device refused or did not\n"
      "answer.");
  cli.AddExample("caelvista-scope --port /dev/ttyUSB0 goto 18.6156 38.7837");
  cli.AddExample("caelvista-scope --indi localhost:7624/\"Telescope Simulator\" --wait 60 goto 18.6156 38.7837");
}

// Defines the options on a throwaway ScopeOptions, only to render the help text.
std::string ScopeUsage() {
  tool::Cli cli("caelvista-scope", kScopeSummary);
  ScopeOptions unused;
  DefineScopeOptions(cli, unused);
  return cli.Help();
}

bool ParseScopeArgs(const std::vector<std::string>& args, ScopeOptions& o, std::string& error) {
  tool::Cli cli("caelvista-scope", kScopeSummary);
  DefineScopeOptions(cli, o);
  const tool::ParseOutcome outcome = cli.Parse(args);
  // The outcome text is either the usage reason or the help text, and is copied only when parsing
  // stops.
  if (!outcome.proceed) error = outcome.text;
  return outcome.proceed;
}

int RunScope(const ScopeOptions& o, std::ostream& out, std::ostream& err) {
  constexpr const char* kScopeTool = "caelvista-scope";
  if (o.useIndi) return RunScopeIndi(o, out, err);
  TtySerialLink link;
  std::string why;
  if (!link.Open(o.port, &why)) {
    err << tool::ErrorLine(kScopeTool, "cannot open the port: " + why);
    return 1;
  }
  // Resolves the decimal-year equinox once, and every command below uses it for its J2000/of-date
  // conversion.
  const double epoch = o.epoch != 0 ? o.epoch : DecimalYear(SystemDateTime());
  // Adds a note when the link reports that the device has vanished, for example an unplugged USB
  // adapter. It always returns exit status 1.
  auto noAnswer = [&](const char* what) {
    err << tool::ErrorLine(kScopeTool, std::string(what) + (link.Vanished() ? " (the device has gone)" : ""));
    return 1;
  };
  if (o.command == "detect") {
    if (!Lx200Present(link)) return noAnswer("no LX200 telescope answered");
    out << "LX200 telescope answered on " << o.port << "\n";
    return 0;
  }
  if (o.command == "where") {
    Lx200Position p;
    if (!Lx200ReadPosition(link, epoch, p)) return noAnswer("the telescope did not report its position");
    out << "J2000 " << Describe(p.ra2000, p.dec2000) << "\n";
    char e[32];
    std::snprintf(e, sizeof e, "%.2f", epoch);
    out << "date  " << Describe(p.raDate, p.decDate) << "  epoch " << e << "\n";
    return 0;
  }
  if (o.command == "goto") {
    // A refusal because of the horizon gets its own message. A failed exchange falls through to
    // the generic no-answer line.
    switch (Lx200GoTo(link, o.ra, o.dec, epoch)) {
      case Lx200GoToResult::kSlewing:
        out << "slewing to " << Describe(o.ra, o.dec) << "\n";
        return 0;
      case Lx200GoToResult::kBelowHorizon:
        err << tool::ErrorLine(kScopeTool, "the telescope refused: the object is below the horizon or a limit");
        return 1;
      case Lx200GoToResult::kFailed:
        break;
    }
    return noAnswer("the telescope did not accept the target");
  }
  if (o.command == "sync") {
    if (!Lx200Sync(link, o.ra, o.dec, epoch)) return noAnswer("the telescope did not accept the sync");
    out << "synchronised on " << Describe(o.ra, o.dec) << "\n";
    return 0;
  }
  if (o.command == "abort") {
    // Nothing is read back after the stop, so only the sending is reported.
    Lx200StopAll(link);
    out << "stop sent\n";
    return 0;
  }
  if (o.command == "set-time") {
    const ClockTime t = SystemClockTime();
    if (!Lx200SetTime(link, t)) return noAnswer("the telescope did not accept the time");
    out << "telescope clock set to " << FormatLx200Date(t) << " " << FormatLx200Time(t) << "\n";
    return 0;
  }
  if (o.command == "set-site") {
    if (!Lx200SetSite(link, o.latitude, o.longitudeWest, o.zoneWest, o.daylightSaving)) {
      return noAnswer("the telescope did not accept the site");
    }
    out << "telescope site set\n";
    return 0;
  }
  if (o.command == "encoder-read") {
    // Uses the resolutions from --resolution or the defaults of 32768, with the two flags false.
    const EncoderAxes axes{o.resolution1, o.resolution2, false, false};
    int c1 = 0, c2 = 0;
    if (!EncoderReadCounts(link, axes, c1, c2)) return noAnswer("the encoder interface did not answer");
    double phi = 0, theta = 0;
    // The angles are derived from the counts, with the second axis measured from count 0, as the
    // printed note says.
    CountsToAngles(axes, 0, c1, c2, phi, theta);
    char buf[128];
    std::snprintf(buf, sizeof buf, "counts %d %d  angles %.2f %.2f (second axis from count 0)\n", c1, c2, phi,
                  theta);
    out << buf;
    return 0;
  }
  // Reached only if the check let an unknown command through; it returns 2, the usage status.
  err << tool::ErrorLine(kScopeTool, "unknown command " + tool::ShownValue(o.command));
  return 2;
}

}  // namespace cv
