/*
 * Builds the texts of the Julian date/sidereal time and Sun and Moon dialogs as maps from control
 * number to string, plus the fixed about and credits texts. JulianDateTexts works from the instant
 * alone. SunMoonTexts asks ObjectRiseSet once per target with the same settings, planetary series
 * and local date. It formats each answer with the rise/set or twilight line formatter, so every
 * time shown follows the one clock setting.
 */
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
  // A non-finite Julian Day or longitude is replaced by 0, so the dialog shows a number rather
  // than a NaN or infinity text.
  t[3] = RealToText(std::isfinite(jd) ? jd : 0.0, 0, 4);
  const double lst = LocalSiderealHours(GreenwichSiderealHours(ut), std::isfinite(s.longitude) ? s.longitude : 0.0);
  t[4] = FormatTime24(std::isfinite(lst) ? lst : 0.0);
  return t;
}

std::map<int, std::string> SunMoonTexts(const Settings& s, const PlanetaryTerms* terms, EpochCaches* caches,
                                        const DateTime& localDate) {
  std::map<int, std::string> t;
  // Each answer fills two consecutive texts: `first` gets the rise line and `first + 1` the set
  // line.
  auto put = [&t](int first, const RiseSetLines& l) {
    t[first] = l.rise;
    t[first + 1] = l.set;
  };
  RiseSetQuestion q;
  q.target = RiseSetTarget::kSun;
  // The Sun and Moon use the "Rises at"/"Sets at" wording, while the twilights below use "Begins
  // at"/"Ends at".
  put(3, RiseSetLinesOf(s, ObjectRiseSet(s, terms, caches, localDate, q)));
  q.target = RiseSetTarget::kMoon;
  put(5, RiseSetLinesOf(s, ObjectRiseSet(s, terms, caches, localDate, q)));
  const RiseSetTarget twilights[3] = {RiseSetTarget::kCivilTwilight, RiseSetTarget::kNauticalTwilight,
                                      RiseSetTarget::kAstronomicalTwilight};
  // Twilight k fills texts 7+2k and 8+2k: civil 7-8, nautical 9-10, astronomical 11-12. This
  // completes the range 3..12 without gaps.
  for (int k = 0; k < 3; ++k) {
    q.target = twilights[k];
    put(7 + 2 * k, TwilightLinesOf(s, ObjectRiseSet(s, terms, caches, localDate, q)));
  }
  return t;
}

// A new string is built on each call. Lines are broken with '\n', and an empty line separates
// paragraphs.
std::string AboutText() {
  return "Caelvista\nA desktop planetarium for amateur astronomers.\n\n"
         "Star charts for any date, time and place, with identification of what is drawn,\n"
         "rise and set times, animation, printed charts and telescope control.\n\n"
         "Free software under the GNU General Public License, version 2 or later:\n"
         "see the file LICENSE. The data files keep the licences named in Credits.";
}

// The texts are Latin-1, as every text the windows show.
std::string CreditsText() {
  return "Stars: the Bright Star Catalogue, 5th Revised Ed. (Hoffleit & Warren 1991, via CDS),\n"
         "  as shipped in Debian's xplanet package (GPL-2+).\n"
         "Stars to V 10.5, colours, spectral types and proper motions: Hipparcos (ESA 1997) and\n"
         "  Tycho-2 (H\xf8g et al. 2000), as shipped in Stellarium's data (GPL-2+); star names from\n"
         "  its western sky culture (GPL-2+).\n"
         "Deep-sky objects: OpenNGC by Mattia Verga (CC BY-SA 4.0), as shipped in KStars' data;\n"
         "  the deep-sky files built from it are shared under the same licence.\n"
         "Constellation figures (GPL-2), boundaries, label points, the Magellanic Clouds and\n"
         "  the city list: KStars' data (GPL-2+).\n"
         "Planets: VSOP87 (Bretagnon & Francou 1988) from the astronomia package (MIT).\n"
         "Sun, Moon, time scales, rise and set: the methods of J. Meeus, Astronomical Algorithms.\n"
         "Pictures of objects: the deep-sky images shipped with Stellarium's data, each\n"
         "  credited in images/CREDITS.txt of the data folder.";
}

// Plain text in the same '\n'-separated form as the credits, shown by its own command.
std::string OtherCreditsText() {
  return "Built with Qt 6 (LGPL-3), FreeType (FTL), zlib, fontconfig, CLI11 and nlohmann-json;\n"
         "tested with GoogleTest and Google Benchmark, and against the Swiss Ephemeris\n"
         "(swetest), INDI's telescope simulators and KStars.\n"
         "See the README for the data sources, their licences and how each file is built.";
}

}  // namespace cv
