// caelvista-compare: the engine's places and rise/set times measured against
// an independent ephemeris program run as a peer (swetest_peer.h).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "astro/observer.h"
#include "astro/planet_terms.h"
#include "astro/riseset.h"
#include "common/datetime.h"
#include "swetest_peer.h"

namespace cv {

// Median, 95th percentile and largest of a set of absolute differences.
struct Figures {
  int count = 0;
  double median = 0, p95 = 0, max = 0;
};
Figures FiguresOf(std::vector<double> values);

// Angular separation, arcseconds, of two places (hours, degrees).
double SeparationArcsec(double ra1Hours, double dec1Deg, double ra2Hours, double dec2Deg);

// Our topocentric apparent places of date (high accuracy, every correction
// on) against the peer's at `count` TT instants from firstJdTt, stepDays
// apart, for an observer at sea level, on the peer's Delta T. arcsec[b]
// collects the separations of the peer's body b (0 Sun, 1 Moon, 2 Mercury ..
// 9 Pluto); arcsec[10] the Moon's on our own Delta T.
bool ComparePlaces(const SwetestPeer& peer, const PlanetaryTerms& terms, double latitude,
                   double longitudeWest, double firstJdTt, int count, double stepDays,
                   std::array<std::vector<double>, 11>& arcsec, std::string& error,
                   std::string* details = nullptr);

// One local day's rise and set, as one of our searches gives it.
using DayRiseSet = std::function<RiseSetResult(const DateTime& localDate)>;

// Our events of `days` local days from firstDay matched with the peer's
// events of the same kind (nearest within two hours).
struct RiseSetMatch {
  std::vector<double> minutes;  // |ours - peer| of each matched event, minutes
  int unmatched = 0;            // events of ours without a peer event near them
  int missed = 0;               // peer events on days where we gave none of that kind
};
// body as PeerRiseSetArguments takes it. The observer's zone and daylight
// flag place the local days.
bool CompareRiseSet(const SwetestPeer& peer, const std::string& body, const Observer& observer,
                    const DateTime& firstDay, int days, const DayRiseSet& ours, RiseSetMatch& match,
                    std::string& error);

// The whole comparison as text, one body a line: places over
// [firstYear, lastPlaceYear] and rise/set over [firstYear, lastRiseSetYear]
// at latitudes up to 60 degrees (a last rise/set year before the first:
// places only). `terms` must hold the planetary series (and the precise
// series when they are to be measured).
// With `details`, one line per place is added to it: "JD_TT body latitude
// longitudeWest separation dRA*cos(dec) dDec" (arcseconds, ours - peer).
std::string CompareReport(const SwetestPeer& peer, const PlanetaryTerms& terms, int firstYear,
                          int lastPlaceYear, int lastRiseSetYear, std::string& error,
                          std::string* details = nullptr);

}  // namespace cv
