#include "settings/dialog_values.h"

#include <cmath>
#include <cstdlib>

#include "astro/coordinates.h"
#include "astro/time_scales.h"
#include "clock/site_clock.h"
#include "chart/body_positions.h"
#include "common/calendar.h"
#include "common/sky_codes.h"
#include "settings/engine_options.h"
#include "text/text_utils.h"

namespace cv {
namespace {

using K = ControlKind;
namespace C = cmd;
namespace cs = chart_setup_id;
namespace co = colours_id;
namespace fv = fov_id;
namespace ll = lat_long_id;
namespace mg = magnitude_id;
namespace ob = orbit_id;
namespace pl = planets_id;
namespace tm = time_id;
namespace ts = time_step_id;
namespace ce = centre_id;

std::string Fixed(double v, int decimals) { return RealToText(std::isfinite(v) ? v : 0.0, 0, decimals); }
std::string Whole(long v) { return IntToText(v, 0); }

std::string Trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

std::string TextOf(const DialogValues& v, int id) {
  const auto it = v.texts.find(id);
  return it == v.texts.end() ? std::string() : it->second;
}
bool CheckedOf(const DialogValues& v, int id) {
  const auto it = v.checked.find(id);
  return it != v.checked.end() && it->second;
}
int PositionOf(const DialogValues& v, int id, int fallback) {
  const auto it = v.positions.find(id);
  return it == v.positions.end() ? fallback : it->second;
}

// One real edit field in the check order.
struct RealRule {
  int id;
  double minimum, maximum;
};

// Checks the rules in order; fills `out` by id. Returns the failing id or 0.
int CheckReals(const DialogValues& v, std::initializer_list<RealRule> rules, std::map<int, double>& out) {
  for (const RealRule& r : rules) {
    const auto value = RealField(TextOf(v, r.id), r.minimum, r.maximum);
    if (!value) return r.id;
    out[r.id] = *value;
  }
  return 0;
}

DialogSpec IntegerSpec(const char* resource, const char* caption, const char* label) {
  return {resource, caption, {{0, K::kLabel, label}, {integer_id::kValue, K::kEdit, ""}}};
}

struct IntegerDialog {
  long minimum, maximum;
};
std::optional<IntegerDialog> IntegerRange(int command) {
  switch (command) {
    case C::kFieldSize: return IntegerDialog{2, 180};
    case C::kMaximumTrails: return IntegerDialog{10, 100};
    case C::kAnimationSpeed: return IntegerDialog{0, 60};
    default: return std::nullopt;
  }
}


DialogSpec PlanetsSpec() {
  DialogSpec d{"PLANETS", "Planets", {}};
  for (int i = 0; i < 8; ++i) {
    d.controls.push_back({pl::kFirstShown + i, K::kCheck, kPlanetNames[i]});
    d.controls.push_back({pl::kFirstLabel + i, K::kCheck, "Label"});
    d.controls.push_back({pl::kFirstPoint + 2 * i, K::kRadio, "Point", pl::kFirstGroup + i});
    d.controls.push_back({pl::kFirstSymbol + 2 * i, K::kRadio, "Symbol", pl::kFirstGroup + i});
  }
  return d;
}

DialogSpec TimeSpec(bool universal) {
  return {universal ? "ENTERUNIVERSALTIME" : "ENTERTIME",
          universal ? "Enter Universal Time" : "Enter Local Time",
          {{0, K::kLabel, "Year:"},
           {tm::kYear, K::kEdit, ""},
           {0, K::kLabel, "Month:"},
           {tm::kMonth, K::kEdit, ""},
           {0, K::kLabel, "Date:"},
           {tm::kDay, K::kEdit, ""},
           {0, K::kLabel, "Hour:"},
           {tm::kHour, K::kEdit, ""},
           {0, K::kLabel, "Minute:"},
           {tm::kMinute, K::kEdit, ""}}};
}

DialogSpec TwoAngleSpec(const char* resource, const char* caption, const char* first, const char* second) {
  return {resource,
          caption,
          {{0, K::kLabel, first},
           {ce::kFirstDegrees, K::kEdit, ""},
           {0, K::kLabel, "minutes"},
           {ce::kFirstMinutes, K::kEdit, ""},
           {0, K::kLabel, second},
           {ce::kSecondDegrees, K::kEdit, ""},
           {0, K::kLabel, "minutes"},
           {ce::kSecondMinutes, K::kEdit, ""}}};
}

DateTime StoredLocalTime(const Settings& s) {
  return DateTime{s.timeYear, s.timeMonth, s.timeDay, s.timeHour, s.timeMinute};
}

DialogValues TimeValues(const DateTime& t) {
  DialogValues v;
  v.texts[tm::kYear] = Whole(t.year);
  v.texts[tm::kMonth] = Whole(t.month);
  v.texts[tm::kDay] = Whole(t.day);
  v.texts[tm::kHour] = Whole(t.hour);
  v.texts[tm::kMinute] = Whole(t.minute);
  return v;
}

// ENTERTIME's check order: year, month, day (by the month's length), hour,
// minute.
int CheckTime(const DialogValues& v, DateTime& out) {
  const auto year = WholeField(TextOf(v, tm::kYear), kFirstYear, kLastYear);
  if (!year) return tm::kYear;
  const auto month = WholeField(TextOf(v, tm::kMonth), 1, 12);
  if (!month) return tm::kMonth;
  const auto day = WholeField(TextOf(v, tm::kDay), 1,
                              DaysInMonthEveryFourthYearLeap(static_cast<int>(*year), static_cast<int>(*month)));
  if (!day) return tm::kDay;
  const auto hour = WholeField(TextOf(v, tm::kHour), 0, 23);
  if (!hour) return tm::kHour;
  const auto minute = WholeField(TextOf(v, tm::kMinute), 0, 59);
  if (!minute) return tm::kMinute;
  out = DateTime{static_cast<std::int16_t>(*year), static_cast<std::int16_t>(*month),
                 static_cast<std::int16_t>(*day), static_cast<std::int16_t>(*hour),
                 static_cast<std::int16_t>(*minute)};
  return 0;
}

// Two fields of degrees and minutes combined; `fails` is the id reported when
// the combination leaves [low, high] (highOpen: the top is excluded, lowOpen:
// the bottom).
int CheckAngle(const DialogValues& v, int degId, int minId, double degMin, double degMax, double low,
               double high, bool lowOpen, bool highOpen, bool signedByDash, double& out) {
  const auto d = RealField(TextOf(v, degId), degMin, degMax);
  if (!d) return degId;
  const auto m = RealField(TextOf(v, minId), 0.0, 59.9);
  if (!m) return minId;
  const double value = signedByDash ? DegreesAndMinutes(TextOf(v, degId), *d, *m) : *d + *m / 60.0;
  if (value < low || value > high || (lowOpen && value == low) || (highOpen && value == high)) return degId;
  out = value;
  return 0;
}

void SetTwoAngle(DialogValues& v, int degId, int minId, double value) {
  const auto [d, m] = SplitDegreesMinutes(value);
  v.texts[degId] = d;
  v.texts[minId] = m;
}

template <typename T>
T ClampTo(double v, double lo, double hi) {
  if (!(v >= lo)) v = lo;
  if (v > hi) v = hi;
  return static_cast<T>(v);
}

}  // namespace

std::optional<double> RealField(std::string_view text, double minimum, double maximum) {
  const std::string s = Trim(text);
  if (s.empty() || s.size() > 64) return std::nullopt;
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  const double value = std::strtod(s.c_str(), nullptr);
  if (!std::isfinite(value) || value < minimum || value > maximum) return std::nullopt;
  return value;
}

std::optional<long> WholeField(std::string_view text, long minimum, long maximum) {
  const std::string s = Trim(text);
  std::size_t i = 0;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) ++i;
  if (i == s.size() || s.size() - i > 9) return std::nullopt;
  long value = 0;
  for (std::size_t k = i; k < s.size(); ++k) {
    if (s[k] < '0' || s[k] > '9') return std::nullopt;
    value = value * 10 + (s[k] - '0');
  }
  if (s[0] == '-') value = -value;
  if (value < minimum || value > maximum) return std::nullopt;
  return value;
}

double DegreesAndMinutes(std::string_view degreesText, double degrees, double minutes) {
  const bool dash = degreesText.find('-') != std::string_view::npos;
  if (degrees >= 0 && !dash) return degrees + minutes / 60.0;
  return degrees - minutes / 60.0;
}

std::pair<std::string, std::string> SplitDegreesMinutes(double value) {
  if (!std::isfinite(value)) value = 0.0;
  const bool negative = value < 0;
  double a = std::fabs(value);
  if (a > 1e6) a = 1e6;
  double d = std::floor(a);
  double m = (a - d) * 60.0;
  if (m > 59.9) m = 59.9;  // 60.0 is not an accepted minute value
  return {(negative ? "-" : "") + Whole(static_cast<long>(d)), Fixed(m, 1)};
}

int ScrollPosition(int position, ScrollAction action, int thumb, int minimum, int maximum, int page) {
  long p = position;
  switch (action) {
    case ScrollAction::kLineUp: p -= 1; break;
    case ScrollAction::kLineDown: p += 1; break;
    case ScrollAction::kPageUp: p -= page; break;
    case ScrollAction::kPageDown: p += page; break;
    case ScrollAction::kThumb: p = thumb; break;
  }
  if (p < minimum) p = minimum;
  if (p > maximum) p = maximum;
  return static_cast<int>(p);
}

const std::vector<std::string>& ColourItemNames() {
  static const std::vector<std::string> names = {
      "Constellation Labels", "Bright Star Labels",   "Solar System Labels",  "Messier Object Labels",
      "Horizon Labels",       "Ecliptic Point Labels", "Grid Labels",         "Constellation Lines",
      "Const. Boundary Lines", "Ecliptic Line",       "Horizon Line",         "Zenith Point",
      "Celestial Poles",      "Coarse Grid",          "Fine Grid",            "Planets",
      "Sun",                  "Moon",                 "Comets",               "Galaxies",
      "Globular Clusters",    "Open Clusters",        "Bright Nebulae",       "Planetary Nebulae",
      "Other Deep Sky Objects", "Animation Trails",   "Telescope Field Lines"};
  return names;
}

int SchemeOfRadio(int id) {
  switch (id) {
    case co::kSchemeWhiteOnBlack: return 3;
    case co::kSchemeBlackOnWhite: return 1;
    case co::kSchemeRed: return 2;
    default: return 0;
  }
}
int RadioOfScheme(int scheme) {
  switch (scheme) {
    case 3: return co::kSchemeWhiteOnBlack;
    case 1: return co::kSchemeBlackOnWhite;
    case 2: return co::kSchemeRed;
    default: return co::kSchemeColour;
  }
}

ColourEditor OpenColourEditor(const Settings& s) {
  ColourEditor e;
  e.scheme = s.colourScheme;
  e.colours = s.colours;
  e.selected = 0;
  e.red = e.colours[0].red;
  e.green = e.colours[0].green;
  e.blue = e.colours[0].blue;
  return e;
}

void SelectColourItem(ColourEditor& e, int item) {
  if (item < 0 || item >= static_cast<int>(kColourCount)) return;
  if (e.selected >= 0 && e.selected < static_cast<int>(kColourCount)) {
    ColourRef& old = e.colours[e.selected];
    old.red = static_cast<std::uint8_t>(ScrollPosition(e.red, ScrollAction::kThumb, e.red, 0, 255, 32));
    old.green = static_cast<std::uint8_t>(ScrollPosition(e.green, ScrollAction::kThumb, e.green, 0, 255, 32));
    old.blue = static_cast<std::uint8_t>(ScrollPosition(e.blue, ScrollAction::kThumb, e.blue, 0, 255, 32));
  }
  e.selected = item;
  e.red = e.colours[item].red;
  e.green = e.colours[item].green;
  e.blue = e.colours[item].blue;
}

void StoreColourEditor(ColourEditor e, Settings& s) {
  SelectColourItem(e, e.selected);  // the bars into the selected item
  s.colours = e.colours;
  s.colourScheme = e.scheme;
}

std::map<int, std::string> OrbitTypeLabels(bool asteroid) {
  std::map<int, std::string> m;
  m[ob::kNameLabel] = asteroid ? "Asteroid Name:" : "Comet Name:";
  m[ob::kDateLabel] = asteroid ? "Date of Epoch:" : "Date of Perihelion:";
  m[ob::kDistanceLabel] = asteroid ? "Semimajor Axis (a,AU):" : "Perihelion Distance (q,AU):";
  return m;
}

DialogSpec OrbitDialogSpec(bool asteroid) {
  auto l = OrbitTypeLabels(asteroid);
  return {"DEFINEORBIT",
          "Define Orbit",
          {{ob::kComet, K::kRadio, "Comet", 1},
           {ob::kAsteroid, K::kRadio, "Asteroid", 1},
           {ob::kNameLabel, K::kLabel, l[ob::kNameLabel]},
           {ob::kName, K::kEdit, ""},
           {ob::kDateLabel, K::kLabel, l[ob::kDateLabel]},
           {0, K::kLabel, "Year:"},
           {ob::kYear, K::kEdit, ""},
           {0, K::kLabel, "Month:"},
           {ob::kMonth, K::kEdit, ""},
           {0, K::kLabel, "Date:"},
           {ob::kDay, K::kEdit, ""},
           {0, K::kLabel, "Mean Anomaly (M):"},
           {ob::kMeanAnomaly, K::kEdit, ""},
           {ob::kDistanceLabel, K::kLabel, l[ob::kDistanceLabel]},
           {ob::kDistance, K::kEdit, ""},
           {0, K::kLabel, "Eccentricity (e):"},
           {ob::kEccentricity, K::kEdit, ""},
           {0, K::kLabel, "Argument of Perihelion (w):"},
           {ob::kArgPerihelion, K::kEdit, ""},
           {0, K::kLabel, "Long. of Asc. Node (omega):"},
           {ob::kAscendingNode, K::kEdit, ""},
           {0, K::kLabel, "Inclination of Orbit (i):"},
           {ob::kInclination, K::kEdit, ""},
           {ob::kB1950, K::kRadio, "B1950.0", 2},
           {ob::kJ2000, K::kRadio, "J2000.0", 2},
           {0, K::kLabel, "H:"},
           {ob::kMagH, K::kEdit, ""},
           {0, K::kLabel, "G:"},
           {ob::kMagG, K::kEdit, ""},
           {ob::kEnabled, K::kCheck, "Enable Orbit"}}};
}

bool HasSettingsDialog(int command) { return SettingsDialogSpec(command).has_value(); }

std::optional<DialogSpec> SettingsDialogSpec(int command) {
  switch (command) {
    case C::kFieldSize: return IntegerSpec("FIELDSIZE", "Field Size", "Field size (degrees, 2 to 180):");
    case C::kMaximumTrails:
      return IntegerSpec("MAXIMUMTRAILS", "Maximum Trails", "Maximum trail positions (10 to 100):");
    case C::kAnimationSpeed:
      return IntegerSpec("ANIMATIONSPEED", "Set Animation Speed", "Seconds between steps (0 to 60):");
    case C::kObjectSelection:
      return DialogSpec{"OBJECTSELECTION",
                        "Object Selection",
                        {{object_selection_id::kFirstClass, K::kCheck, "Galaxies"},
                         {object_selection_id::kFirstClass + 1, K::kCheck, "Globular Clusters"},
                         {object_selection_id::kFirstClass + 2, K::kCheck, "Open Clusters"},
                         {object_selection_id::kFirstClass + 3, K::kCheck, "Bright Nebulae"},
                         {object_selection_id::kFirstClass + 4, K::kCheck, "Planetary Nebulae"},
                         {object_selection_id::kFirstClass + 5, K::kCheck, "Other"},
                         {object_selection_id::kFirstClass + 6, K::kCheck, "Unknown Magnitudes"}}};
    case C::kPlanets: return PlanetsSpec();
    case C::kMagnitudeLimit:
      return DialogSpec{"OBJECTMAGNITUDELIMIT",
                        "Object Magnitude Limit",
                        {{0, K::kLabel, "Stars"},
                         {mg::kStarBar, K::kScrollBar, "", 0, 100},
                         {mg::kStarValue, K::kValueText, ""},
                         {0, K::kLabel, "Deep Sky"},
                         {mg::kDeepSkyBar, K::kScrollBar, "", 50, 200},
                         {mg::kDeepSkyValue, K::kValueText, ""},
                         {mg::kAutoStellarLimit, K::kCheck, "Auto Stellar Limit"}}};
    case C::kSetColours: {
      DialogSpec d{"SETCOLORS", "Set Sky Colours", {{co::kItem, K::kCombo, ""}}};
      d.controls.push_back({0, K::kLabel, "Red"});
      d.controls.push_back({co::kRed, K::kScrollBar, "", 0, 255});
      d.controls.push_back({co::kRedValue, K::kValueText, ""});
      d.controls.push_back({0, K::kLabel, "Green"});
      d.controls.push_back({co::kGreen, K::kScrollBar, "", 0, 255});
      d.controls.push_back({co::kGreenValue, K::kValueText, ""});
      d.controls.push_back({0, K::kLabel, "Blue"});
      d.controls.push_back({co::kBlue, K::kScrollBar, "", 0, 255});
      d.controls.push_back({co::kBlueValue, K::kValueText, ""});
      d.controls.push_back({co::kSchemeColour, K::kRadio, "Colour", 1});
      d.controls.push_back({co::kSchemeWhiteOnBlack, K::kRadio, "White on Black Background", 1});
      d.controls.push_back({co::kSchemeBlackOnWhite, K::kRadio, "Black on White Background", 1});
      d.controls.push_back({co::kSchemeRed, K::kRadio, "Red", 1});
      return d;
    }
    case C::kChartSetup:
      return DialogSpec{"CHARTSETUP",
                        "Chart Setup",
                        {{cs::kLegendBox, K::kCheck, "Legend Box"},
                         {cs::kTitleBox, K::kCheck, "Title Box"},
                         {cs::kStandardTitle, K::kRadio, "Standard Title", 1},
                         {cs::kCustomTitle, K::kRadio, "Custom Title:", 1},
                         {cs::kTitleText, K::kEdit, ""},
                         {0, K::kLabel, "Left:"},
                         {cs::kBorderLeft, K::kEdit, ""},
                         {0, K::kLabel, "Right:"},
                         {cs::kBorderRight, K::kEdit, ""},
                         {0, K::kLabel, "Top:"},
                         {cs::kBorderTop, K::kEdit, ""},
                         {0, K::kLabel, "Bottom:"},
                         {cs::kBorderBottom, K::kEdit, ""},
                         {0, K::kLabel, "Symbol Scale Factor:"},
                         {cs::kSymbolScale, K::kEdit, ""}}};
    case C::kEnterLocalTime: return TimeSpec(false);
    case C::kEnterUniversalTime: return TimeSpec(true);
    case C::kEnterTimeStep:
      return DialogSpec{"ENTERTIMESTEP",
                        "Enter Time Step",
                        {{0, K::kLabel, "Time Step:"},
                         {ts::kValue, K::kEdit, ""},
                         {ts::kMinutes, K::kRadio, "Minutes", 1},
                         {ts::kHours, K::kRadio, "Hours", 1},
                         {ts::kDays, K::kRadio, "Days", 1},
                         {ts::kYears, K::kRadio, "Years", 1}}};
    case C::kCentreOnRaDec:
      return TwoAngleSpec("CENTERONRADEC", "Center on RA/Dec", "Right Ascension:", "Declination:");
    case C::kCentreOnAzAlt:
      return TwoAngleSpec("CENTERONALTAZ", "Center on Az/Alt", "Azimuth:", "Altitude:");
    case C::kByLatLong:
      return DialogSpec{"BYLATLONG",
                        "Enter Location by Lat/Long",
                        {{0, K::kLabel, "Latitude (north +):"},
                         {ll::kLatitudeDegrees, K::kEdit, ""},
                         {0, K::kLabel, "minutes"},
                         {ll::kLatitudeMinutes, K::kEdit, ""},
                         {0, K::kLabel, "Longitude (west +):"},
                         {ll::kLongitudeDegrees, K::kEdit, ""},
                         {0, K::kLabel, "minutes"},
                         {ll::kLongitudeMinutes, K::kEdit, ""},
                         {0, K::kLabel, "Time Zone:"},
                         {ll::kTimeZone, K::kEdit, ""}}};
    case C::kSetFieldOfView:
      return DialogSpec{"SETFOV",
                        "Set Field of View",
                        {{fv::kCircle1On, K::kCheck, "First circle, diameter (degrees):"},
                         {fv::kCircle1, K::kEdit, ""},
                         {fv::kCircle2On, K::kCheck, "Second circle, diameter (degrees):"},
                         {fv::kCircle2, K::kEdit, ""},
                         {fv::kRectOn, K::kCheck, "Rectangle, width and height (degrees):"},
                         {fv::kRectWidth, K::kEdit, ""},
                         {fv::kRectHeight, K::kEdit, ""}}};
    case C::kShowImagesSetup:
      return DialogSpec{"SHOWSETUP",
                        "Show Setup",
                        {{0, K::kLabel, "Enter the full path of the program that is used to show images:"},
                         {show_setup_id::kViewer, K::kEdit, ""},
                         {0, K::kLabel, "Enter the location of the image files:"},
                         {show_setup_id::kImageDir, K::kEdit, ""}}};
    case C::kDefineOrbits: return OrbitDialogSpec(false);
    default: return std::nullopt;
  }
}

DialogValues LoadDialogValues(int command, const Settings& s, const DialogContext& ctx) {
  DialogValues v;
  if (const auto range = IntegerRange(command)) {
    double value = command == C::kFieldSize       ? std::round(std::isfinite(s.fieldSize) ? s.fieldSize : 0.0)
                   : command == C::kMaximumTrails ? s.maxTrails
                                                  : s.animationDelay;
    v.texts[integer_id::kValue] = Whole(ClampTo<long>(value, -1e9, 1e9));
    return v;
  }
  switch (command) {
    case C::kObjectSelection:
      for (int i = 0; i < 7; ++i) v.checked[object_selection_id::kFirstClass + i] = s.deepSkyClassShown[i] != 0;
      break;
    case C::kPlanets:
      for (int i = 0; i < 8; ++i) {
        v.checked[pl::kFirstShown + i] = s.planetShown[i] != 0;
        v.checked[pl::kFirstLabel + i] = s.planetLabel[i] != 0;
        v.checked[pl::kFirstPoint + 2 * i] = s.planetAsPoint[i] == 1;
        v.checked[pl::kFirstSymbol + 2 * i] = s.planetAsPoint[i] != 1;
      }
      break;
    case C::kMagnitudeLimit: {
      const int stars = ClampTo<int>(std::round(s.starMagLimit * 10.0), 0, 100);
      const int deep = ClampTo<int>(std::round(s.deepSkyMagLimit * 10.0), 50, 200);
      v.positions[mg::kStarBar] = stars;
      v.positions[mg::kDeepSkyBar] = deep;
      v.texts[mg::kStarValue] = Fixed(stars / 10.0, 1);
      v.texts[mg::kDeepSkyValue] = Fixed(deep / 10.0, 1);
      v.checked[mg::kAutoStellarLimit] = s.autoStellarLimit != 0;
      break;
    }
    case C::kSetColours: {
      const ColourEditor e = OpenColourEditor(s);
      v.positions[co::kItem] = 0;
      v.positions[co::kRed] = e.red;
      v.positions[co::kGreen] = e.green;
      v.positions[co::kBlue] = e.blue;
      v.texts[co::kRedValue] = Whole(e.red);
      v.texts[co::kGreenValue] = Whole(e.green);
      v.texts[co::kBlueValue] = Whole(e.blue);
      v.checked[RadioOfScheme(e.scheme)] = true;
      break;
    }
    case C::kChartSetup:
      v.checked[cs::kLegendBox] = s.chartLegendBox != 0;
      v.checked[cs::kTitleBox] = s.chartTitleBox != 0;
      v.checked[cs::kStandardTitle] = s.chartStandardTitle == 1;
      v.checked[cs::kCustomTitle] = s.chartStandardTitle != 1;
      v.texts[cs::kTitleText] = s.chartTitle.Text();
      for (int i = 0; i < 4; ++i) v.texts[cs::kBorderLeft + i] = Fixed(s.chartBorders[i], 3);
      v.texts[cs::kSymbolScale] = Fixed(s.chartSymbolScale, 2);
      break;
    case C::kEnterLocalTime:
      v = TimeValues(s.manualTime == 1 ? StoredLocalTime(s) : ctx.systemLocalTime);
      break;
    case C::kEnterUniversalTime: {
      const DateTime local = s.manualTime == 1 ? StoredLocalTime(s) : ctx.systemLocalTime;
      v = TimeValues(SiteLocalToUniversal(s, local));
      break;
    }
    case C::kEnterTimeStep:
      v.texts[ts::kValue] = Fixed(s.manualStepValue, 3);
      for (int id = ts::kMinutes; id <= ts::kYears; ++id) v.checked[id] = false;
      v.checked[s.manualStepUnit >= 2 && s.manualStepUnit <= 4 ? ts::kMinutes - 1 + s.manualStepUnit
                                                               : ts::kMinutes] = true;
      break;
    case C::kCentreOnRaDec: {
      const double ra = HoursFromRaCode(s.centreRa);
      SetTwoAngle(v, ce::kFirstDegrees, ce::kFirstMinutes, ra);
      SetTwoAngle(v, ce::kSecondDegrees, ce::kSecondMinutes, DegreesFromDecCode(s.centreDec));
      break;
    }
    case C::kCentreOnAzAlt:
      SetTwoAngle(v, ce::kFirstDegrees, ce::kFirstMinutes, s.centreAz);
      SetTwoAngle(v, ce::kSecondDegrees, ce::kSecondMinutes, s.centreAlt);
      break;
    case C::kByLatLong:
      SetTwoAngle(v, ll::kLatitudeDegrees, ll::kLatitudeMinutes, s.latitude);
      SetTwoAngle(v, ll::kLongitudeDegrees, ll::kLongitudeMinutes, s.longitude);
      v.texts[ll::kTimeZone] = Fixed(s.timeZone, 1);
      break;
    case C::kSetFieldOfView:
      v.texts[fv::kCircle1] = Fixed(s.fovCircle1, 2);
      v.texts[fv::kCircle2] = Fixed(s.fovCircle2, 2);
      v.texts[fv::kRectWidth] = Fixed(s.fovRectWidth, 2);
      v.texts[fv::kRectHeight] = Fixed(s.fovRectHeight, 2);
      v.checked[fv::kCircle1On] = s.fovCircle1On != 0;
      v.checked[fv::kCircle2On] = s.fovCircle2On != 0;
      v.checked[fv::kRectOn] = s.fovRectOn != 0;
      break;
    case C::kShowImagesSetup:
      v.texts[show_setup_id::kViewer] = s.imageViewer.Text();
      v.texts[show_setup_id::kImageDir] = s.imageDir.Text();
      break;
    case C::kDefineOrbits: {
      const int k = ctx.orbitEntry >= 1 && ctx.orbitEntry <= static_cast<int>(kOrbitCount) ? ctx.orbitEntry : 1;
      const OrbitEntry& o = s.orbits[k - 1];
      const bool asteroid = o.isAsteroid == 1;
      v.checked[ob::kComet] = !asteroid;
      v.checked[ob::kAsteroid] = asteroid;
      v.texts[ob::kName] = o.name.Text();
      v.texts[ob::kYear] = Fixed(o.year, 4);
      v.texts[ob::kMonth] = Whole(o.month);
      v.texts[ob::kDay] = Fixed(o.day, 4);
      v.texts[ob::kMeanAnomaly] = asteroid ? Fixed(o.meanAnomaly, 4) : "not used for comets";
      v.texts[ob::kDistance] = Fixed(o.distance, 4);
      v.texts[ob::kEccentricity] = Fixed(o.eccentricity, 4);
      v.texts[ob::kArgPerihelion] = Fixed(o.argPerihelion, 4);
      v.texts[ob::kAscendingNode] = Fixed(o.ascendingNode, 4);
      v.texts[ob::kInclination] = Fixed(o.inclination, 4);
      v.checked[ob::kB1950] = o.epochB1950 == 1;
      v.checked[ob::kJ2000] = o.epochB1950 != 1;
      v.texts[ob::kMagH] = Fixed(o.magH, 4);
      v.texts[ob::kMagG] = Fixed(o.magG, 4);
      v.checked[ob::kEnabled] = o.enabled != 0;
      for (const auto& [id, text] : OrbitTypeLabels(asteroid)) v.texts[id] = text;
      break;
    }
    default: break;
  }
  return v;
}

int StoreDialogValues(int command, const DialogValues& v, Settings& settings, const DialogContext& ctx) {
  Settings s = settings;
  std::map<int, double> r;
  if (const auto range = IntegerRange(command)) {
    const auto value = WholeField(TextOf(v, integer_id::kValue), range->minimum, range->maximum);
    if (!value) return integer_id::kValue;
    if (command == C::kFieldSize) s.fieldSize = static_cast<double>(*value);
    if (command == C::kMaximumTrails) s.maxTrails = static_cast<std::int16_t>(*value);
    if (command == C::kAnimationSpeed) s.animationDelay = static_cast<std::int16_t>(*value);
    settings = s;
    return 0;
  }
  switch (command) {
    case C::kObjectSelection:
      for (int i = 0; i < 7; ++i)
        s.deepSkyClassShown[i] = CheckedOf(v, object_selection_id::kFirstClass + i) ? 1 : 0;
      break;
    case C::kPlanets:
      for (int i = 0; i < 8; ++i) {
        s.planetShown[i] = CheckedOf(v, pl::kFirstShown + i) ? 1 : 0;
        s.planetLabel[i] = CheckedOf(v, pl::kFirstLabel + i) ? 1 : 0;
        s.planetAsPoint[i] = CheckedOf(v, pl::kFirstPoint + 2 * i) ? 1 : 0;
      }
      break;
    case C::kMagnitudeLimit:
      s.starMagLimit = ScrollPosition(PositionOf(v, mg::kStarBar, 0), ScrollAction::kThumb,
                                      PositionOf(v, mg::kStarBar, 0), 0, 100, 10) /
                       10.0;
      s.deepSkyMagLimit = ScrollPosition(PositionOf(v, mg::kDeepSkyBar, 50), ScrollAction::kThumb,
                                         PositionOf(v, mg::kDeepSkyBar, 50), 50, 200, 10) /
                          10.0;
      s.autoStellarLimit = CheckedOf(v, mg::kAutoStellarLimit) ? 1 : 0;
      break;
    case C::kSetColours: {
      ColourEditor e = OpenColourEditor(settings);
      const int item = PositionOf(v, co::kItem, 0);
      e.selected = item >= 0 && item < static_cast<int>(kColourCount) ? item : 0;
      e.red = PositionOf(v, co::kRed, 0);
      e.green = PositionOf(v, co::kGreen, 0);
      e.blue = PositionOf(v, co::kBlue, 0);
      for (int id = co::kSchemeColour; id <= co::kSchemeRed; ++id)
        if (CheckedOf(v, id)) e.scheme = static_cast<std::uint8_t>(SchemeOfRadio(id));
      StoreColourEditor(e, s);
      break;
    }
    case C::kChartSetup: {
      if (const int failed = CheckReals(v,
                                        {{cs::kBorderLeft, 0, 10},
                                         {cs::kBorderRight, 0, 10},
                                         {cs::kBorderTop, 0, 10},
                                         {cs::kBorderBottom, 0, 10},
                                         {cs::kSymbolScale, 0.5, 2}},
                                        r))
        return failed;
      s.chartLegendBox = CheckedOf(v, cs::kLegendBox) ? 1 : 0;
      s.chartTitleBox = CheckedOf(v, cs::kTitleBox) ? 1 : 0;
      s.chartStandardTitle = CheckedOf(v, cs::kCustomTitle) ? 0 : 1;
      s.chartTitle.Set(TextOf(v, cs::kTitleText));
      for (int i = 0; i < 4; ++i) s.chartBorders[i] = r[cs::kBorderLeft + i];
      s.chartSymbolScale = r[cs::kSymbolScale];
      break;
    }
    case C::kEnterLocalTime:
    case C::kEnterUniversalTime: {
      DateTime t;
      if (const int failed = CheckTime(v, t)) return failed;
      if (command == C::kEnterUniversalTime) t = SiteUniversalToLocal(s, t);
      s.manualTime = 1;
      s.timeYear = t.year;
      s.timeMonth = t.month;
      s.timeDay = t.day;
      s.timeHour = t.hour;
      s.timeMinute = t.minute;
      break;
    }
    case C::kEnterTimeStep: {
      if (const int failed = CheckReals(v, {{ts::kValue, 0, 1000}}, r)) return failed;
      s.manualStepValue = r[ts::kValue];
      s.manualStepUnit = 1;
      for (int id = ts::kMinutes; id <= ts::kYears; ++id)
        if (CheckedOf(v, id)) s.manualStepUnit = static_cast<std::uint8_t>(id - (ts::kMinutes - 1));
      break;
    }
    case C::kCentreOnRaDec: {
      double ra = 0, dec = 0;
      if (const int failed = CheckAngle(v, ce::kFirstDegrees, ce::kFirstMinutes, 0, 23, 0, 24, false, true,
                                        false, ra))
        return failed;
      if (const int failed = CheckAngle(v, ce::kSecondDegrees, ce::kSecondMinutes, -90, 90, -90, 90, false,
                                        false, true, dec))
        return failed;
      s.centreRa = static_cast<std::uint16_t>(RaCodeTruncated(ra));
      s.centreDec = static_cast<std::int16_t>(DecCodeTruncated(dec));
      break;
    }
    case C::kCentreOnAzAlt: {
      double az = 0, alt = 0;
      if (const int failed = CheckAngle(v, ce::kFirstDegrees, ce::kFirstMinutes, 0, 359, 0, 360, false,
                                        true, false, az))
        return failed;
      if (const int failed = CheckAngle(v, ce::kSecondDegrees, ce::kSecondMinutes, -90, 90, -90, 90, false,
                                        false, true, alt))
        return failed;
      const EquatorialCoords eq =
          HorizontalToEquatorial(az, alt, ctx.universalTime, s.latitude, s.longitude, HorizonOptionsFrom(s));
      const double ra = std::isfinite(eq.ra) ? eq.ra : 0.0;
      const double dec = std::isfinite(eq.dec) ? eq.dec : 0.0;
      s.centreRa = RaCodeTruncatedClamped(ra);
      s.centreDec = DecCodeTruncatedClamped(dec);
      s.centreAz = az;
      s.centreAlt = alt;
      break;
    }
    case C::kByLatLong: {
      double lon = 0, lat = 0;
      if (const int failed = CheckAngle(v, ll::kLongitudeDegrees, ll::kLongitudeMinutes, -180, 180, -180,
                                        180, true, false, true, lon))
        return failed;
      if (const int failed = CheckAngle(v, ll::kLatitudeDegrees, ll::kLatitudeMinutes, -90, 90, -90, 90,
                                        false, false, true, lat))
        return failed;
      if (const int failed = CheckReals(v, {{ll::kTimeZone, -12, 12}}, r)) return failed;
      s.latitude = lat;
      s.longitude = lon;
      s.timeZone = r[ll::kTimeZone];
      s.locationByCity = 0;
      s.cityName.Set("");
      break;
    }
    case C::kSetFieldOfView: {
      if (const int failed = CheckReals(v,
                                        {{fv::kCircle1, 0.05, 10},
                                         {fv::kCircle2, 0.05, 10},
                                         {fv::kRectWidth, 0.05, 10},
                                         {fv::kRectHeight, 0.05, 10}},
                                        r))
        return failed;
      s.fovCircle1 = r[fv::kCircle1];
      s.fovCircle2 = r[fv::kCircle2];
      s.fovRectWidth = r[fv::kRectWidth];
      s.fovRectHeight = r[fv::kRectHeight];
      s.fovCircle1On = CheckedOf(v, fv::kCircle1On) ? 1 : 0;
      s.fovCircle2On = CheckedOf(v, fv::kCircle2On) ? 1 : 0;
      s.fovRectOn = CheckedOf(v, fv::kRectOn) ? 1 : 0;
      break;
    }
    case C::kShowImagesSetup:
      // Paths are kept as typed, only trimmed: file names are case-sensitive
      // here and may hold spaces.
      s.imageViewer.Set(Trim(TextOf(v, show_setup_id::kViewer)));
      s.imageDir.Set(Trim(TextOf(v, show_setup_id::kImageDir)));
      break;
    case C::kDefineOrbits: {
      const bool asteroid = CheckedOf(v, ob::kAsteroid);
      std::map<int, double> rr;
      if (const int failed =
              CheckReals(v, {{ob::kYear, kFirstYear, kLastYear}, {ob::kMonth, 0, 12}, {ob::kDay, 1, 32}}, rr))
        return failed;
      if (asteroid) {
        if (const int failed = CheckReals(v, {{ob::kMeanAnomaly, 0, 360}}, rr)) return failed;
      }
      if (const int failed = CheckReals(v,
                                        {{ob::kDistance, 0.001, 1000},
                                         {ob::kEccentricity, 0, 2},
                                         {ob::kArgPerihelion, 0, 360},
                                         {ob::kAscendingNode, 0, 360},
                                         {ob::kInclination, -90, 180},
                                         {ob::kMagH, 0, 1000},
                                         {ob::kMagG, 0, 1000}},
                                        rr))
        return failed;
      const int k = ctx.orbitEntry >= 1 && ctx.orbitEntry <= static_cast<int>(kOrbitCount) ? ctx.orbitEntry : 1;
      OrbitEntry& o = s.orbits[k - 1];
      o.isAsteroid = asteroid ? 1 : 0;
      o.name.Set(TextOf(v, ob::kName));
      if (SqueezeUpper(o.name.Text()).empty()) o.name.Set("Comet/Asteroid " + Whole(k));
      o.year = rr[ob::kYear];
      o.month = static_cast<std::int16_t>(rr[ob::kMonth]);
      o.day = rr[ob::kDay];
      if (asteroid) o.meanAnomaly = rr[ob::kMeanAnomaly];
      o.distance = rr[ob::kDistance];
      o.eccentricity = rr[ob::kEccentricity];
      o.argPerihelion = rr[ob::kArgPerihelion];
      o.ascendingNode = rr[ob::kAscendingNode];
      o.inclination = rr[ob::kInclination];
      o.epochB1950 = CheckedOf(v, ob::kB1950) ? 1 : 0;
      o.magH = rr[ob::kMagH];
      o.magG = rr[ob::kMagG];
      o.enabled = CheckedOf(v, ob::kEnabled) ? 1 : 0;
      break;
    }
    default: return 0;
  }
  settings = s;
  return 0;
}

}  // namespace cv
