#include "swetest_peer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "astro/time_scales.h"
#include "peer_process.h"

namespace cv {
namespace {

constexpr const char* kDebianEphemerisDir = "/usr/share/libswe/ephe";

std::string Number(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

std::vector<std::string> Common(const SwetestPeer& peer) {
  std::vector<std::string> a;
  if (!peer.ephemerisDir.empty()) a.push_back("-edir" + peer.ephemerisDir);
  return a;
}

std::string Position(double latitude, double longitudeWest) {
  return Number(-longitudeWest, 6) + "," + Number(latitude, 6) + ",0";
}

bool ParseNumber(const std::string& token, double& value) {
  char* end = nullptr;
  value = std::strtod(token.c_str(), &end);
  return end != token.c_str() && *end == '\0' && std::isfinite(value);
}

// "D.M.YYYY" and "HH:MM:SS.S" (UT) to a Julian Day.
std::optional<double> EventJulianDay(const std::string& date, const std::string& time) {
  int d = 0, m = 0, y = 0, hh = 0, mm = 0;
  double ss = 0;
  char tail = 0;
  if (std::sscanf(date.c_str(), "%d.%d.%d%c", &d, &m, &y, &tail) != 3) return std::nullopt;
  if (std::sscanf(time.c_str(), "%d:%d:%lf%c", &hh, &mm, &ss, &tail) != 3) return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > 31 || hh < 0 || hh > 24 || mm < 0 || mm > 59 || ss < 0 ||
      ss >= 61)
    return std::nullopt;
  return JulianDay(y, m, d + (hh + mm / 60.0 + ss / 3600.0) / 24.0);
}

}  // namespace

std::optional<SwetestPeer> FindSwetest() {
  SwetestPeer peer;
  peer.program = FindProgram("swetest");
  if (peer.program.empty()) return std::nullopt;
  struct stat st {};
  const std::string planets = std::string(kDebianEphemerisDir) + "/sepl_18.se1";
  if (::stat(planets.c_str(), &st) == 0) peer.ephemerisDir = kDebianEphemerisDir;
  return peer;
}

std::vector<std::string> PeerPlacesArguments(const SwetestPeer& peer, double firstJdTt, int count,
                                             double stepDays, double latitude,
                                             double longitudeWest) {
  std::vector<std::string> a = Common(peer);
  a.insert(a.end(), {"-bj" + Number(firstJdTt, 6), "-n" + std::to_string(std::max(1, count)),
                     "-s" + Number(stepDays, 6), "-p0123456789",
                     "-topo" + Position(latitude, longitudeWest), "-fJpad", "-ep", "-head"});
  return a;
}

std::vector<std::string> PeerDeltaTArguments(const SwetestPeer& peer, double firstJdTt, int count,
                                             double stepDays) {
  std::vector<std::string> a = Common(peer);
  a.insert(a.end(), {"-bj" + Number(firstJdTt, 6), "-n" + std::to_string(std::max(1, count)),
                     "-s" + Number(stepDays, 6), "-pq", "-fJl", "-head"});
  return a;
}

std::vector<std::pair<double, double>> ParsePeerDeltaT(const std::string& text) {
  std::vector<std::pair<double, double>> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string jd, value, extra;
    double j = 0, v = 0;
    if (!(fields >> jd >> value) || (fields >> extra) || !ParseNumber(jd, j) || !ParseNumber(value, v))
      continue;
    out.emplace_back(j, v);
  }
  return out;
}

std::vector<PeerPlace> ParsePeerPlaces(const std::string& text) {
  std::vector<PeerPlace> places;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string jd, body, ra, dec, extra;
    if (!(fields >> jd >> body >> ra >> dec) || (fields >> extra)) continue;
    PeerPlace p;
    double b = 0, raDeg = 0;
    if (!ParseNumber(jd, p.jdTt) || !ParseNumber(body, b) || !ParseNumber(ra, raDeg) ||
        !ParseNumber(dec, p.decDeg) || b != std::floor(b) || b < 0 || b > 9)
      continue;
    p.body = static_cast<int>(b);
    p.raHours = raDeg / 15.0;
    places.push_back(p);
  }
  return places;
}

std::vector<std::string> PeerRiseSetArguments(const SwetestPeer& peer, double firstJdUt, int days,
                                              const std::string& body, double latitude,
                                              double longitudeWest) {
  std::vector<std::string> a = Common(peer);
  a.insert(a.end(),
           {"-rise", "-bj" + Number(firstJdUt, 6), "-ut", "-n" + std::to_string(std::max(1, days)),
            "-geopos" + Position(latitude, longitudeWest), "-head"});
  const bool planet = body.size() == 1 && body[0] >= '0' && body[0] <= '9';
  if (planet) {
    a.push_back("-p" + body);
  } else {
    a.push_back("-pf");
    a.push_back("-xf" + body);
  }
  return a;
}

std::vector<PeerEvent> ParsePeerRiseSet(const std::string& text) {
  std::vector<PeerEvent> events;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string word, date, time;
    while (fields >> word) {
      if (word != "rise" && word != "set") continue;
      if (!(fields >> date)) break;
      if (date == "-") {
        fields >> time;  // the second "-"
        continue;
      }
      if (!(fields >> time)) break;
      if (const auto jd = EventJulianDay(date, time)) events.push_back({word == "rise", *jd});
    }
  }
  std::sort(events.begin(), events.end(),
            [](const PeerEvent& a, const PeerEvent& b) { return a.jdUt < b.jdUt; });
  // The daily searches find some events twice.
  std::vector<PeerEvent> unique;
  for (const PeerEvent& e : events)
    if (unique.empty() || unique.back().rise != e.rise ||
        std::fabs(unique.back().jdUt - e.jdUt) > 1.0 / 86400.0)
      unique.push_back(e);
  return unique;
}

std::vector<std::string> PeerStarPlaceArguments(const SwetestPeer& peer, double jdUt,
                                                const std::string& star) {
  std::vector<std::string> a = Common(peer);
  a.insert(a.end(), {"-bj" + Number(jdUt, 6), "-ut", "-pf", "-xf" + star, "-j2000", "-noaberr",
                     "-nodefl", "-fJad", "-ep", "-head"});
  return a;
}

std::optional<StarPlace> ParsePeerStarPlace(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("error") != std::string::npos) return std::nullopt;
    std::istringstream fields(line);
    std::string jd, ra, dec, extra;
    double jdValue = 0, raDeg = 0, decDeg = 0;
    if (!(fields >> jd >> ra >> dec) || (fields >> extra)) continue;
    if (ParseNumber(jd, jdValue) && ParseNumber(ra, raDeg) && ParseNumber(dec, decDeg) &&
        std::fabs(decDeg) <= 90.0)
      return StarPlace{raDeg / 15.0, decDeg};
  }
  return std::nullopt;
}

}  // namespace cv
