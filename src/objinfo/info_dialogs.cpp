#include "objinfo/info_dialogs.h"

#include <cmath>

#include "astro/time_scales.h"
#include "objinfo/object_riseset.h"
#include "text/angle_format.h"
#include "text/text_utils.h"

namespace cv {

std::map<int, std::string> JulianDateTexts(const Settings& s, const DateTime& ut) {
  std::map<int, std::string> t;
  const double jd = DateTimeToJulianDay(ut);
  t[3] = RealToText(std::isfinite(jd) ? jd : 0.0, 0, 4);
  const double lst = LocalSiderealHours(GreenwichSiderealHours(ut), std::isfinite(s.longitude) ? s.longitude : 0.0);
  t[4] = FormatTime24(std::isfinite(lst) ? lst : 0.0);
  return t;
}

std::map<int, std::string> SunMoonTexts(const Settings& s, const PlanetaryTerms* terms, EpochCaches* caches,
                                        const DateTime& localDate) {
  std::map<int, std::string> t;
  auto put = [&t](int first, const RiseSetLines& l) {
    t[first] = l.rise;
    t[first + 1] = l.set;
  };
  RiseSetQuestion q;
  q.target = RiseSetTarget::kSun;
  put(3, RiseSetLinesOf(s, ObjectRiseSet(s, terms, caches, localDate, q)));
  q.target = RiseSetTarget::kMoon;
  put(5, RiseSetLinesOf(s, ObjectRiseSet(s, terms, caches, localDate, q)));
  const RiseSetTarget twilights[3] = {RiseSetTarget::kCivilTwilight, RiseSetTarget::kNauticalTwilight,
                                      RiseSetTarget::kAstronomicalTwilight};
  for (int k = 0; k < 3; ++k) {
    q.target = twilights[k];
    put(7 + 2 * k, TwilightLinesOf(s, ObjectRiseSet(s, terms, caches, localDate, q)));
  }
  return t;
}

std::string AboutText() {
  return "Caelvista\nA desktop planetarium for amateur astronomers.\n\n"
         "Star charts for any date, time and place, with identification of what is drawn,\n"
         "rise and set times, animation, printed charts and telescope control.";
}

std::string CreditsText() {
  return "Star data: the Yale Bright Star Catalogue and the SAO Star Catalog.\n"
         "Deep-sky data: the deep-sky object database of the catalogue builder's sources.\n"
         "Planetary positions: the series and methods of J. Meeus, Astronomical Algorithms.";
}

std::string OtherCreditsText() {
  return "Built with Qt, GoogleTest and Google Benchmark.\n"
         "See the README for the data sources and their licences.";
}

}  // namespace cv
