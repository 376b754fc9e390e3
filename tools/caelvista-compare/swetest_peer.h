// The Swiss Ephemeris command-line program (swetest) as an independent peer:
// the argument lists that ask it for places and for rise and set times, and
// readers of its output.
//
// What it is asked and how it answers:
// - places: `-bjJD` (a Julian Day of TT/ET, as no -ut is given), `-nN -sS`
//   for N instants S days apart, `-p0123456789` (0 Sun, 1 Moon, 2 Mercury ..
//   9 Pluto), `-topoLON,LAT,0` (east and north positive, sea level),
//   `-fJpad -ep -head`: one line per body "JD body ra dec" with the right
//   ascension in DEGREES and the declination in degrees, the apparent place
//   (light time, aberration, light deflection, nutation) referred to the true
//   equator and equinox of date;
// - rise and set: `-rise -bjJD -ut` (JD of UT) `-nN`, `-geoposLON,LAT,0`:
//   lines "rise D.M.YYYY HH:MM:SS.S set D.M.YYYY HH:MM:SS.S ...", UT, "-" where
//   there is none; the upper limb of the Sun and the Moon (topocentric) on the
//   horizon lowered by its standard refraction (1013.25 hPa, 15 C), a star or
//   planet's centre likewise.
#pragma once

#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace cv {

struct SwetestPeer {
  std::string program;       // full path of swetest
  std::string ephemerisDir;  // -edir; empty: the program's own default
};

// swetest on PATH, with /usr/share/libswe/ephe when its planetary file is
// there; empty when swetest is not installed.
std::optional<SwetestPeer> FindSwetest();

// One place the peer gave: `body` in its numbering (0 Sun, 1 Moon, 2 Mercury
// .. 9 Pluto), right ascension hours [0, 24), declination degrees.
struct PeerPlace {
  double jdTt = 0;
  int body = 0;
  double raHours = 0, decDeg = 0;
};

std::vector<std::string> PeerPlacesArguments(const SwetestPeer& peer, double firstJdTt, int count,
                                             double stepDays, double latitude,
                                             double longitudeWest);
// Lines that do not read as "JD body ra dec" are skipped.
std::vector<PeerPlace> ParsePeerPlaces(const std::string& text);

// The peer's Delta T (TT - UT, seconds) at the same TT instants as
// PeerPlacesArguments: `-pq -fJl`, lines "JD deltaT".
std::vector<std::string> PeerDeltaTArguments(const SwetestPeer& peer, double firstJdTt, int count,
                                             double stepDays);
// JD (TT) -> Delta T in seconds, in the order given; other lines skipped.
std::vector<std::pair<double, double>> ParsePeerDeltaT(const std::string& text);

// A rise or set the peer gave, UT Julian Day.
struct PeerEvent {
  bool rise = true;
  double jdUt = 0;
};

// body: "0" Sun, "1" Moon, "2".."8" Mercury..Neptune; a star by its name in
// the peer's star list (e.g. "Sirius"). One search a day for `days` days from
// firstJdUt.
std::vector<std::string> PeerRiseSetArguments(const SwetestPeer& peer, double firstJdUt, int days,
                                              const std::string& body, double latitude,
                                              double longitudeWest);
// Events in time order, each once (the daily searches repeat some).
std::vector<PeerEvent> ParsePeerRiseSet(const std::string& text);

// The astrometric J2000.0 place (hours, degrees; the proper motion carried to
// the date) of a star of the peer's list at a UT Julian Day.
std::vector<std::string> PeerStarPlaceArguments(const SwetestPeer& peer, double jdUt,
                                                const std::string& star);
struct StarPlace {
  double raHours = 0, decDeg = 0;
};
// Empty when the peer did not know the star.
std::optional<StarPlace> ParsePeerStarPlace(const std::string& text);

}  // namespace cv
