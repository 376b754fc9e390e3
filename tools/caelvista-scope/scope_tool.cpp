#include "scope_tool.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "astro/time_scales.h"
#include "telescope/encoder.h"
#include "telescope/lx200.h"
#include "telescope/serial_link.h"

namespace cv {

namespace {

bool ParseNumber(const std::string& s, double lo, double hi, double& value) {
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v < lo || v > hi) return false;
  value = v;
  return true;
}

// "18h36m56s" style with the decimal value, for people and scripts alike.
std::string Describe(double raHours, double decDeg) {
  long s = std::lround(raHours * 3600.0) % 86400;
  long d = std::lround(std::fabs(decDeg) * 3600.0);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%10.6f %+10.6f  (RA %02ld:%02ld:%02ld Dec %c%02ld:%02ld:%02ld)", raHours, decDeg,
                s / 3600, (s / 60) % 60, s % 60, decDeg < 0 ? '-' : '+', d / 3600, (d / 60) % 60, d % 60);
  return buf;
}

}  // namespace

std::string ScopeUsage() {
  return "usage: caelvista-scope --port DEVICE [--epoch YEAR] COMMAND [ARGS]\n"
         "  detect | where | goto RA_HOURS DEC_DEG | sync RA_HOURS DEC_DEG | set-time\n"
         "  set-site LAT LON_WEST TZ_HOURS_WEST [--dst] | encoder-read [--resolution R1 R2]\n";
}

bool ParseScopeArgs(const std::vector<std::string>& args, ScopeOptions& o, std::string& error) {
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v, v2;
    if (a == "--port") {
      if (!value(o.port)) return false;
    } else if (a == "--epoch") {
      if (!value(v)) return false;
      if (!ParseNumber(v, -4000, 10000, o.epoch)) {
        error = "--epoch: not a year: " + v;
        return false;
      }
    } else if (a == "--dst") {
      o.daylightSaving = true;
    } else if (a == "--resolution") {
      if (!value(v) || !value(v2)) return false;
      double r1 = 0, r2 = 0;
      if (!ParseNumber(v, kEncoderMinResolution, kEncoderMaxResolution, r1) ||
          !ParseNumber(v2, kEncoderMinResolution, kEncoderMaxResolution, r2) || r1 != std::floor(r1) ||
          r2 != std::floor(r2)) {
        error = "--resolution: two whole numbers from 1024 to 32768";
        return false;
      }
      o.resolution1 = static_cast<int>(r1);
      o.resolution2 = static_cast<int>(r2);
    } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9') && a[1] != '.') {
      error = "unknown option " + a;
      return false;
    } else {
      positional.push_back(a);
    }
  }
  if (o.port.empty()) {
    error = "--port DEVICE is required";
    return false;
  }
  if (positional.empty()) {
    error = "no command given";
    return false;
  }
  o.command = positional[0];
  const std::size_t n = positional.size() - 1;
  auto count = [&](std::size_t want) {
    if (n == want) return true;
    error = o.command + " takes " + std::to_string(want) + " argument(s)";
    return false;
  };
  if (o.command == "detect" || o.command == "where" || o.command == "set-time" || o.command == "encoder-read") {
    return count(0);
  }
  if (o.command == "goto" || o.command == "sync") {
    if (!count(2)) return false;
    if (!ParseNumber(positional[1], 0, 24, o.ra) || o.ra >= 24) {
      error = "right ascension must be hours from 0 to 24: " + positional[1];
      return false;
    }
    if (!ParseNumber(positional[2], -90, 90, o.dec)) {
      error = "declination must be degrees from -90 to 90: " + positional[2];
      return false;
    }
    return true;
  }
  if (o.command == "set-site") {
    if (!count(3)) return false;
    if (!ParseNumber(positional[1], -90, 90, o.latitude)) {
      error = "latitude must be degrees from -90 to 90: " + positional[1];
      return false;
    }
    if (!ParseNumber(positional[2], -360, 360, o.longitudeWest)) {
      error = "longitude must be degrees west from -360 to 360: " + positional[2];
      return false;
    }
    if (!ParseNumber(positional[3], -24, 24, o.zoneWest)) {
      error = "time zone must be hours west from -24 to 24: " + positional[3];
      return false;
    }
    return true;
  }
  error = "unknown command " + o.command;
  return false;
}

int RunScope(const ScopeOptions& o, std::ostream& out, std::ostream& err) {
  TtySerialLink link;
  std::string why;
  if (!link.Open(o.port, &why)) {
    err << "caelvista-scope: cannot open the port: " << why << "\n";
    return 1;
  }
  const double epoch = o.epoch != 0 ? o.epoch : DecimalYear(SystemDateTime());
  auto noAnswer = [&](const char* what) {
    err << "caelvista-scope: " << what << (link.Vanished() ? " (the device has gone)" : "") << "\n";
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
    switch (Lx200GoTo(link, o.ra, o.dec, epoch)) {
      case Lx200GoToResult::kSlewing:
        out << "slewing to " << Describe(o.ra, o.dec) << "\n";
        return 0;
      case Lx200GoToResult::kBelowHorizon:
        err << "caelvista-scope: the telescope refused: the object is below the horizon or a limit\n";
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
    const EncoderAxes axes{o.resolution1, o.resolution2, false, false};
    int c1 = 0, c2 = 0;
    if (!EncoderReadCounts(link, axes, c1, c2)) return noAnswer("the encoder interface did not answer");
    double phi = 0, theta = 0;
    CountsToAngles(axes, 0, c1, c2, phi, theta);
    char buf[128];
    std::snprintf(buf, sizeof buf, "counts %d %d  angles %.2f %.2f (second axis from count 0)\n", c1, c2, phi,
                  theta);
    out << buf;
    return 0;
  }
  err << "caelvista-scope: unknown command " << o.command << "\n";
  return 2;
}

}  // namespace cv
