/*
 * Describes the settings dialogs as control tables and moves values between a Settings record and
 * a DialogValues map keyed by control id. SettingsDialogSpec builds the table for a menu command.
 * LoadDialogValues fills texts, check states and scroll positions from the settings, and
 * StoreDialogValues parses and range-checks them back. Store works on a copy and writes it to the
 * caller's settings only when every field passes; otherwise it returns the id of the first failing
 * control, and 0 means success. The colour dialog goes through a ColourEditor, whose bar values
 * are folded into the selected item whenever the selection changes or the dialog is stored.
 */
#include "settings/dialog_values.h"

#include <cmath>
#include <cstdlib>

#include "astro/coordinates.h"
#include "astro/time_scales.h"
#include "clock/site_clock.h"
#include "chart/body_positions.h"
#include "common/calendar.h"
#include "settings/engine_options.h"
#include "text/text_utils.h"

namespace cv {
namespace {

using K = ControlKind;
namespace C = cmd;

// NaN or infinity is replaced by 0 before formatting, so the field shows a number instead.
std::string Fixed(double v, int decimals) { return RealToText(std::isfinite(v) ? v : 0.0, 0, decimals); }
std::string Whole(long v) { return IntToText(v, 0); }

// Strips only spaces and tabs from both ends; line ends and other characters stay, and RealField
// and WholeField then reject the text.
std::string Trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

// Missing entries read as empty text, as unchecked, or as the given fallback, so a DialogValues
// without a control fails validation for that edit rather than throwing.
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
  // Stops at the first rule whose text fails. Values already parsed stay in out, but every caller
  // returns on failure and drops them. 0 can mean success because no checked edit has id 0.
  for (const RealRule& r : rules) {
    const auto value = RealField(TextOf(v, r.id), r.minimum, r.maximum);
    if (!value) return r.id;
    out[r.id] = *value;
  }
  return 0;
}

// The edit is id 3 in all three integer dialogs, which lets Load and Store handle them in one
// branch selected by IntegerRange.
DialogSpec IntegerSpec(const char* resource, const char* caption, const char* label) {
  return {resource, caption, {{0, K::kLabel, label}, {3, K::kEdit, ""}}};
}

struct IntegerDialog {
  long minimum, maximum;
};
// Gives the accepted bounds and also tells whether a command is an integer dialog, since any other
// command yields nothing. For example, field size "181" fails WholeField and Store returns 3.
std::optional<IntegerDialog> IntegerRange(int command) {
  switch (command) {
    case C::kFieldSize: return IntegerDialog{2, 180};
    case C::kMaximumTrails: return IntegerDialog{10, 100};
    case C::kAnimationSpeed: return IntegerDialog{0, 60};
    default: return std::nullopt;
  }
}


// Each of the eight planets gets four controls, and radio group 100 + i keeps each planet's
// Point/Symbol pair separate from the others. For planet 2 that is shown 5, label 16, point 26,
// symbol 27, group 102.
DialogSpec PlanetsSpec() {
  DialogSpec d{"PLANETS", "Planets", {}};
  for (int i = 0; i < 8; ++i) {
    d.controls.push_back({3 + i, K::kCheck, kPlanetNames[i]});
    d.controls.push_back({14 + i, K::kCheck, "Label"});
    d.controls.push_back({22 + 2 * i, K::kRadio, "Point", 100 + i});
    d.controls.push_back({23 + 2 * i, K::kRadio, "Symbol", 100 + i});
  }
  return d;
}

// Both time dialogs use ids 3..7, so TimeValues and CheckTime serve either one; only the resource
// and caption differ.
DialogSpec TimeSpec(bool universal) {
  return {universal ? "ENTERUNIVERSALTIME" : "ENTERTIME",
          universal ? "Enter Universal Time" : "Enter Local Time",
          {{0, K::kLabel, "Year:"},
           {3, K::kEdit, ""},
           {0, K::kLabel, "Month:"},
           {4, K::kEdit, ""},
           {0, K::kLabel, "Date:"},
           {5, K::kEdit, ""},
           {0, K::kLabel, "Hour:"},
           {6, K::kEdit, ""},
           {0, K::kLabel, "Minute:"},
           {7, K::kEdit, ""}}};
}

// The second angle's ids jump from 4 to 6, as in centre_id and lat_long_id; id 5 is not used.
DialogSpec TwoAngleSpec(const char* resource, const char* caption, const char* first, const char* second) {
  return {resource,
          caption,
          {{0, K::kLabel, first},
           {3, K::kEdit, ""},
           {0, K::kLabel, "minutes"},
           {4, K::kEdit, ""},
           {0, K::kLabel, second},
           {6, K::kEdit, ""},
           {0, K::kLabel, "minutes"},
           {7, K::kEdit, ""}}};
}

DateTime StoredLocalTime(const Settings& s) {
  return DateTime{s.timeYear, s.timeMonth, s.timeDay, s.timeHour, s.timeMinute};
}

// Writes year through minute into ids 3..7, the order in which TimeSpec lays them out.
DialogValues TimeValues(const DateTime& t) {
  DialogValues v;
  v.texts[3] = Whole(t.year);
  v.texts[4] = Whole(t.month);
  v.texts[5] = Whole(t.day);
  v.texts[6] = Whole(t.hour);
  v.texts[7] = Whole(t.minute);
  return v;
}

// ENTERTIME's check order: year, month, day (by the month's length), hour,
// minute.
int CheckTime(const DialogValues& v, DateTime& out) {
  const auto year = WholeField(TextOf(v, 3), kFirstYear, kLastYear);
  if (!year) return 3;
  const auto month = WholeField(TextOf(v, 4), 1, 12);
  if (!month) return 4;
  // The day's upper bound depends on the parsed year and month, which is why those two must pass
  // first.
  const auto day = WholeField(TextOf(v, 5), 1,
                              DaysInMonthEveryFourthYearLeap(static_cast<int>(*year), static_cast<int>(*month)));
  if (!day) return 5;
  const auto hour = WholeField(TextOf(v, 6), 0, 23);
  if (!hour) return 6;
  const auto minute = WholeField(TextOf(v, 7), 0, 59);
  if (!minute) return 7;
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
  // With signedByDash the sign comes from a dash anywhere in the degrees text, so "-0" and "30"
  // give -0.5. Otherwise the minutes are simply added, which suits fields whose degrees cannot be
  // negative.
  const double value = signedByDash ? DegreesAndMinutes(TextOf(v, degId), *d, *m) : *d + *m / 60.0;
  // The range test runs on the combined value and blames the degrees field. For example, latitude
  // 90 with 30 minutes gives 90.5, which passes both field checks but fails here.
  if (value < low || value > high || (lowOpen && value == low) || (highOpen && value == high)) return degId;
  out = value;
  return 0;
}

// Fills the two fields for display; the texts parse back to the same value to within a tenth of a
// minute of rounding.
void SetTwoAngle(DialogValues& v, int degId, int minId, double value) {
  const auto [d, m] = SplitDegreesMinutes(value);
  v.texts[degId] = d;
  v.texts[minId] = m;
}

template <typename T>
T ClampTo(double v, double lo, double hi) {
  // !(v >= lo) is also true for NaN, so NaN becomes lo. Clamping before the cast keeps the
  // conversion within the range of T.
  if (!(v >= lo)) v = lo;
  if (v > hi) v = hi;
  return static_cast<T>(v);
}

}  // namespace

// Accepts an optional sign, digits with an optional decimal part and an optional exponent, and
// nothing may be left over after trimming. At least one mantissa digit is needed, so "." and "-"
// fail while ".5" and "5." pass. Text longer than 64 characters is refused before scanning.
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
  // This is reached only with text the scan accepted, so strtod reads the whole string. An
  // exponent too large, such as "1e999", gives infinity, which the next line refuses.
  const double value = std::strtod(s.c_str(), nullptr);
  if (!std::isfinite(value) || value < minimum || value > maximum) return std::nullopt;
  return value;
}

// Accepts a sign and then only digits, at most nine of them, so value * 10 + digit cannot overflow
// even a 32-bit long. Empty text or a lone sign fails. For example " -42 " gives -42 and "1.0"
// fails.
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
  // s is not empty here, because empty text returned above.
  if (s[0] == '-') value = -value;
  if (value < minimum || value > maximum) return std::nullopt;
  return value;
}

// A dash anywhere in the degrees text makes the result negative even when degrees parsed as 0, so
// "-0" with 15 minutes gives -0.25. Degrees that are already negative also subtract the minutes:
// -12 and 30 give -12.5.
double DegreesAndMinutes(std::string_view degreesText, double degrees, double minutes) {
  const bool dash = degreesText.find('-') != std::string_view::npos;
  if (degrees >= 0 && !dash) return degrees + minutes / 60.0;
  return degrees - minutes / 60.0;
}

// Splits a signed angle into a degree text that carries the sign and a minute text with one
// decimal. For example -0.5 gives "-0" and "30.0", which DegreesAndMinutes reads back as -0.5.
// Non-finite input becomes 0, and sizes are capped at 1e6 before the cast to long.
std::pair<std::string, std::string> SplitDegreesMinutes(double value) {
  if (!std::isfinite(value)) value = 0.0;
  const bool negative = value < 0;
  double a = std::fabs(value);
  if (a > 1e6) a = 1e6;
  double d = std::floor(a);
  double m = (a - d) * 60.0;
  // For example 12.9995 gives m = 59.97, which would otherwise print with one decimal as 60.0.
  if (m > 59.9) m = 59.9;  // 60.0 is not an accepted minute value
  return {(negative ? "-" : "") + Whole(static_cast<long>(d)), Fixed(m, 1)};
}

// Works in long so that adding a page cannot overflow int, then clamps to [minimum, maximum].
// kThumb replaces the position with thumb, and the other functions use it only to clamp a value.
// For example position 250, kPageDown, page 32 on 0..255 gives 282, which clamps to 255.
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

// The names are in index order: StoreDialogValues uses the position read from control 100 directly
// as the colour index.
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

// Maps the scheme radios to the stored scheme number and back: 108 (white on black) is 3, 109
// (black on white) is 1, 110 (red) is 2, and anything else is the colour scheme 0 on radio 107.
// RadioOfScheme therefore shows an unknown stored scheme as the colour radio.
int SchemeOfRadio(int id) {
  switch (id) {
    case 108: return 3;
    case 109: return 1;
    case 110: return 2;
    default: return 0;
  }
}
int RadioOfScheme(int scheme) {
  switch (scheme) {
    case 3: return 108;
    case 1: return 109;
    case 2: return 110;
    default: return 107;
  }
}

// Starts with item 0 selected and its channels in the bars, matching the combo position 0 that
// LoadDialogValues sets.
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

// An item outside the colour list is ignored entirely. Otherwise the bar values are first written
// back into the previously selected item, clamped to 0..255 through ScrollPosition so the uint8_t
// casts cannot wrap, and only then are the new item's channels loaded. For example, red 300 is
// stored as 255.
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

// Takes the editor by value, so the caller's copy is left as it is; reselecting the current item
// is what flushes the bars into it. If selected is out of range, that call does nothing and the
// bar values are not kept.
void StoreColourEditor(ColourEditor e, Settings& s) {
  SelectColourItem(e, e.selected);  // the bars into the selected item
  s.colours = e.colours;
  s.colourScheme = e.scheme;
}

// Holds only the three labels that differ between comets and asteroids, keyed by control id.
// LoadDialogValues copies them into the texts, so the labels follow the stored orbit type.
std::map<int, std::string> OrbitTypeLabels(bool asteroid) {
  std::map<int, std::string> m;
  m[20] = asteroid ? "Asteroid Name:" : "Comet Name:";
  m[21] = asteroid ? "Date of Epoch:" : "Date of Perihelion:";
  m[25] = asteroid ? "Semimajor Axis (a,AU):" : "Perihelion Distance (q,AU):";
  return m;
}

// Labels 20, 21 and 25 take their first text from OrbitTypeLabels. SettingsDialogSpec builds this
// table for comets, and LoadDialogValues replaces those texts for an asteroid entry. Edit 39 is
// always present, but only asteroids have it checked.
DialogSpec OrbitDialogSpec(bool asteroid) {
  auto l = OrbitTypeLabels(asteroid);
  return {"DEFINEORBIT",
          "Define Orbit",
          {{36, K::kRadio, "Comet", 1},
           {37, K::kRadio, "Asteroid", 1},
           {20, K::kLabel, l[20]},
           {4, K::kEdit, ""},
           {21, K::kLabel, l[21]},
           {0, K::kLabel, "Year:"},
           {5, K::kEdit, ""},
           {0, K::kLabel, "Month:"},
           {6, K::kEdit, ""},
           {0, K::kLabel, "Date:"},
           {7, K::kEdit, ""},
           {0, K::kLabel, "Mean Anomaly (M):"},
           {39, K::kEdit, ""},
           {25, K::kLabel, l[25]},
           {8, K::kEdit, ""},
           {0, K::kLabel, "Eccentricity (e):"},
           {9, K::kEdit, ""},
           {0, K::kLabel, "Argument of Perihelion (w):"},
           {10, K::kEdit, ""},
           {0, K::kLabel, "Long. of Asc. Node (omega):"},
           {11, K::kEdit, ""},
           {0, K::kLabel, "Inclination of Orbit (i):"},
           {12, K::kEdit, ""},
           {14, K::kRadio, "B1950.0", 2},
           {13, K::kRadio, "J2000.0", 2},
           {0, K::kLabel, "H:"},
           {17, K::kEdit, ""},
           {0, K::kLabel, "G:"},
           {18, K::kEdit, ""},
           {3, K::kCheck, "Enable Orbit"}}};
}

// Builds the whole table just to see whether one exists, so the answer always agrees with
// SettingsDialogSpec.
bool HasSettingsDialog(int command) { return SettingsDialogSpec(command).has_value(); }

// Returns nothing for commands without a dialog. The ids in each table are the ones
// LoadDialogValues and StoreDialogValues read and write.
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
                        {{3, K::kCheck, "Galaxies"},
                         {4, K::kCheck, "Globular Clusters"},
                         {5, K::kCheck, "Open Clusters"},
                         {6, K::kCheck, "Bright Nebulae"},
                         {7, K::kCheck, "Planetary Nebulae"},
                         {8, K::kCheck, "Other"},
                         {9, K::kCheck, "Unknown Magnitudes"}}};
    case C::kPlanets: return PlanetsSpec();
    case C::kMagnitudeLimit:
      return DialogSpec{"OBJECTMAGNITUDELIMIT",
                        "Object Magnitude Limit",
                        {{0, K::kLabel, "Stars"},
                         {3, K::kScrollBar, "", 0, 100},
                         {5, K::kValueText, ""},
                         {0, K::kLabel, "Deep Sky"},
                         {4, K::kScrollBar, "", 50, 200},
                         {6, K::kValueText, ""},
                         {7, K::kCheck, "Auto Stellar Limit"}}};
    // The combo comes first, then three bars each followed by its value text (bar id + 10), then
    // the four scheme radios in one group.
    case C::kSetColours: {
      DialogSpec d{"SETCOLORS", "Set Sky Colours", {{100, K::kCombo, ""}}};
      d.controls.push_back({0, K::kLabel, "Red"});
      d.controls.push_back({101, K::kScrollBar, "", 0, 255});
      d.controls.push_back({111, K::kValueText, ""});
      d.controls.push_back({0, K::kLabel, "Green"});
      d.controls.push_back({102, K::kScrollBar, "", 0, 255});
      d.controls.push_back({112, K::kValueText, ""});
      d.controls.push_back({0, K::kLabel, "Blue"});
      d.controls.push_back({103, K::kScrollBar, "", 0, 255});
      d.controls.push_back({113, K::kValueText, ""});
      d.controls.push_back({107, K::kRadio, "Colour", 1});
      d.controls.push_back({108, K::kRadio, "White on Black Background", 1});
      d.controls.push_back({109, K::kRadio, "Black on White Background", 1});
      d.controls.push_back({110, K::kRadio, "Red", 1});
      return d;
    }
    case C::kChartSetup:
      return DialogSpec{"CHARTSETUP",
                        "Chart Setup",
                        {{3, K::kCheck, "Legend Box"},
                         {4, K::kCheck, "Title Box"},
                         {9, K::kRadio, "Standard Title", 1},
                         {10, K::kRadio, "Custom Title:", 1},
                         {11, K::kEdit, ""},
                         {0, K::kLabel, "Left:"},
                         {5, K::kEdit, ""},
                         {0, K::kLabel, "Right:"},
                         {6, K::kEdit, ""},
                         {0, K::kLabel, "Top:"},
                         {7, K::kEdit, ""},
                         {0, K::kLabel, "Bottom:"},
                         {8, K::kEdit, ""},
                         {0, K::kLabel, "Symbol Scale Factor:"},
                         {12, K::kEdit, ""}}};
    case C::kEnterLocalTime: return TimeSpec(false);
    case C::kEnterUniversalTime: return TimeSpec(true);
    case C::kEnterTimeStep:
      return DialogSpec{"ENTERTIMESTEP",
                        "Enter Time Step",
                        {{0, K::kLabel, "Time Step:"},
                         {105, K::kEdit, ""},
                         {100, K::kRadio, "Minutes", 1},
                         {101, K::kRadio, "Hours", 1},
                         {102, K::kRadio, "Days", 1},
                         {103, K::kRadio, "Years", 1}}};
    case C::kCentreOnRaDec:
      return TwoAngleSpec("CENTERONRADEC", "Center on RA/Dec", "Right Ascension:", "Declination:");
    case C::kCentreOnAzAlt:
      return TwoAngleSpec("CENTERONALTAZ", "Center on Az/Alt", "Azimuth:", "Altitude:");
    case C::kByLatLong:
      return DialogSpec{"BYLATLONG",
                        "Enter Location by Lat/Long",
                        {{0, K::kLabel, "Latitude (north +):"},
                         {3, K::kEdit, ""},
                         {0, K::kLabel, "minutes"},
                         {4, K::kEdit, ""},
                         {0, K::kLabel, "Longitude (west +):"},
                         {6, K::kEdit, ""},
                         {0, K::kLabel, "minutes"},
                         {7, K::kEdit, ""},
                         {0, K::kLabel, "Time Zone:"},
                         {8, K::kEdit, ""}}};
    case C::kSetFieldOfView:
      return DialogSpec{"SETFOV",
                        "Set Field of View",
                        {{11, K::kCheck, "First circle, diameter (degrees):"},
                         {10, K::kEdit, ""},
                         {13, K::kCheck, "Second circle, diameter (degrees):"},
                         {12, K::kEdit, ""},
                         {16, K::kCheck, "Rectangle, width and height (degrees):"},
                         {14, K::kEdit, ""},
                         {15, K::kEdit, ""}}};
    case C::kShowImagesSetup:
      return DialogSpec{"SHOWSETUP",
                        "Show Setup",
                        {{0, K::kLabel, "Enter the full path of the program that is used to show images:"},
                         {3, K::kEdit, ""},
                         {0, K::kLabel, "Enter the location of the image files:"},
                         {4, K::kEdit, ""}}};
    case C::kDefineOrbits: return OrbitDialogSpec(false);
    default: return std::nullopt;
  }
}

// Fills only the controls each dialog needs, and an unknown command gives empty values. Most
// values are shown without range checks, so a stored value outside a dialog's limits appears as it
// is and is refused on store.
DialogValues LoadDialogValues(int command, const Settings& s, const DialogContext& ctx) {
  DialogValues v;
  if (const auto range = IntegerRange(command)) {
    // Field size is rounded to whole degrees, with non-finite values becoming 0; the clamp to ±1e9
    // keeps the cast to long defined.
    double value = command == C::kFieldSize       ? std::round(std::isfinite(s.fieldSize) ? s.fieldSize : 0.0)
                   : command == C::kMaximumTrails ? s.maxTrails
                                                  : s.animationDelay;
    v.texts[3] = Whole(ClampTo<long>(value, -1e9, 1e9));
    return v;
  }
  switch (command) {
    case C::kObjectSelection:
      for (int i = 0; i < 7; ++i) v.checked[3 + i] = s.deepSkyClassShown[i] != 0;
      break;
    case C::kPlanets:
      for (int i = 0; i < 8; ++i) {
        v.checked[3 + i] = s.planetShown[i] != 0;
        v.checked[14 + i] = s.planetLabel[i] != 0;
        // Point is on only when planetAsPoint is 1; any other value, not only 0, selects Symbol.
        v.checked[22 + 2 * i] = s.planetAsPoint[i] == 1;
        v.checked[23 + 2 * i] = s.planetAsPoint[i] != 1;
      }
      break;
    case C::kMagnitudeLimit: {
      // The bars work in tenths of a magnitude. For example 6.45 becomes round(64.5) = 65 with the
      // text "6.5". Deep sky is held to 50..200, that is 5.0 to 20.0.
      const int stars = ClampTo<int>(std::round(s.starMagLimit * 10.0), 0, 100);
      const int deep = ClampTo<int>(std::round(s.deepSkyMagLimit * 10.0), 50, 200);
      v.positions[3] = stars;
      v.positions[4] = deep;
      v.texts[5] = Fixed(stars / 10.0, 1);
      v.texts[6] = Fixed(deep / 10.0, 1);
      v.checked[7] = s.autoStellarLimit != 0;
      break;
    }
    case C::kSetColours: {
      const ColourEditor e = OpenColourEditor(s);
      v.positions[100] = 0;
      v.positions[101] = e.red;
      v.positions[102] = e.green;
      v.positions[103] = e.blue;
      v.texts[111] = Whole(e.red);
      v.texts[112] = Whole(e.green);
      v.texts[113] = Whole(e.blue);
      // Exactly one scheme radio is set, and an unknown scheme checks the colour radio 107.
      v.checked[RadioOfScheme(e.scheme)] = true;
      break;
    }
    case C::kChartSetup:
      v.checked[3] = s.chartLegendBox != 0;
      v.checked[4] = s.chartTitleBox != 0;
      // Standard title when the stored flag is 1 and custom otherwise, so exactly one radio of the
      // pair is on.
      v.checked[9] = s.chartStandardTitle == 1;
      v.checked[10] = s.chartStandardTitle != 1;
      v.texts[11] = s.chartTitle.Text();
      for (int i = 0; i < 4; ++i) v.texts[5 + i] = Fixed(s.chartBorders[i], 3);
      v.texts[12] = Fixed(s.chartSymbolScale, 2);
      break;
    case C::kEnterLocalTime:
      // Shows the stored time once a manual time is set, and the system's local time otherwise.
      v = TimeValues(s.manualTime == 1 ? StoredLocalTime(s) : ctx.systemLocalTime);
      break;
    case C::kEnterUniversalTime: {
      const DateTime local = s.manualTime == 1 ? StoredLocalTime(s) : ctx.systemLocalTime;
      // The universal dialog shows the same moment converted with the site's settings; storing
      // converts it back to local time.
      v = TimeValues(SiteLocalToUniversal(s, local));
      break;
    }
    case C::kEnterTimeStep:
      v.texts[105] = Fixed(s.manualStepValue, 3);
      for (int id = 100; id <= 103; ++id) v.checked[id] = false;
      // Units 2..4 pick radios 101..103; unit 1 or any out-of-range value selects minutes (100),
      // so exactly one radio is on.
      v.checked[s.manualStepUnit >= 2 && s.manualStepUnit <= 4 ? 99 + s.manualStepUnit : 100] = true;
      break;
    case C::kCentreOnRaDec: {
      // Divides by the same factors StoreDialogValues multiplies by. For example a stored 34125
      // shows as 12.5, that is "12" and "30.0".
      const double ra = s.centreRa / 2730.0;
      SetTwoAngle(v, 3, 4, ra);
      SetTwoAngle(v, 6, 7, s.centreDec / 364.0);
      break;
    }
    case C::kCentreOnAzAlt:
      SetTwoAngle(v, 3, 4, s.centreAz);
      SetTwoAngle(v, 6, 7, s.centreAlt);
      break;
    case C::kByLatLong:
      SetTwoAngle(v, 3, 4, s.latitude);
      SetTwoAngle(v, 6, 7, s.longitude);
      v.texts[8] = Fixed(s.timeZone, 1);
      break;
    case C::kSetFieldOfView:
      v.texts[10] = Fixed(s.fovCircle1, 2);
      v.texts[12] = Fixed(s.fovCircle2, 2);
      v.texts[14] = Fixed(s.fovRectWidth, 2);
      v.texts[15] = Fixed(s.fovRectHeight, 2);
      v.checked[11] = s.fovCircle1On != 0;
      v.checked[13] = s.fovCircle2On != 0;
      v.checked[16] = s.fovRectOn != 0;
      break;
    case C::kShowImagesSetup:
      v.texts[3] = s.imageViewer.Text();
      v.texts[4] = s.imageDir.Text();
      break;
    case C::kDefineOrbits: {
      // An entry number outside 1..kOrbitCount falls back to entry 1. StoreDialogValues uses the
      // same rule, so both work on the same orbit.
      const int k = ctx.orbitEntry >= 1 && ctx.orbitEntry <= static_cast<int>(kOrbitCount) ? ctx.orbitEntry : 1;
      const OrbitEntry& o = s.orbits[k - 1];
      const bool asteroid = o.isAsteroid == 1;
      v.checked[36] = !asteroid;
      v.checked[37] = asteroid;
      v.texts[4] = o.name.Text();
      v.texts[5] = Fixed(o.year, 4);
      v.texts[6] = Whole(o.month);
      v.texts[7] = Fixed(o.day, 4);
      // Comets get a placeholder text here that would not parse as a number, but store checks this
      // field only for asteroids.
      v.texts[39] = asteroid ? Fixed(o.meanAnomaly, 4) : "not used for comets";
      v.texts[8] = Fixed(o.distance, 4);
      v.texts[9] = Fixed(o.eccentricity, 4);
      v.texts[10] = Fixed(o.argPerihelion, 4);
      v.texts[11] = Fixed(o.ascendingNode, 4);
      v.texts[12] = Fixed(o.inclination, 4);
      v.checked[14] = o.epochB1950 == 1;
      v.checked[13] = o.epochB1950 != 1;
      v.texts[17] = Fixed(o.magH, 4);
      v.texts[18] = Fixed(o.magG, 4);
      v.checked[3] = o.enabled != 0;
      // Relabels for the stored type, replacing the comet labels OrbitDialogSpec was built with.
      for (const auto& [id, text] : OrbitTypeLabels(asteroid)) v.texts[id] = text;
      break;
    }
    default: break;
  }
  return v;
}

// Every change goes into the copy s, and settings is assigned only on success, so a failing field
// leaves the caller's record untouched. The result is the id of the first control that failed, or
// 0; 0 is also returned for commands without a dialog.
int StoreDialogValues(int command, const DialogValues& v, Settings& settings, const DialogContext& ctx) {
  Settings s = settings;
  std::map<int, double> r;
  if (const auto range = IntegerRange(command)) {
    const auto value = WholeField(TextOf(v, 3), range->minimum, range->maximum);
    if (!value) return 3;
    if (command == C::kFieldSize) s.fieldSize = static_cast<double>(*value);
    if (command == C::kMaximumTrails) s.maxTrails = static_cast<std::int16_t>(*value);
    if (command == C::kAnimationSpeed) s.animationDelay = static_cast<std::int16_t>(*value);
    settings = s;
    return 0;
  }
  switch (command) {
    case C::kObjectSelection:
      for (int i = 0; i < 7; ++i) s.deepSkyClassShown[i] = CheckedOf(v, 3 + i) ? 1 : 0;
      break;
    case C::kPlanets:
      for (int i = 0; i < 8; ++i) {
        s.planetShown[i] = CheckedOf(v, 3 + i) ? 1 : 0;
        s.planetLabel[i] = CheckedOf(v, 14 + i) ? 1 : 0;
        // Only the Point radio is read, and an unchecked Point means Symbol, so planetAsPoint is 0
        // or 1 after storing.
        s.planetAsPoint[i] = CheckedOf(v, 22 + 2 * i) ? 1 : 0;
      }
      break;
    case C::kMagnitudeLimit:
      // The bar positions go back through ScrollPosition to clamp them to 0..100 and 50..200
      // before dividing by ten. A missing position falls back to its bar's minimum.
      s.starMagLimit = ScrollPosition(PositionOf(v, 3, 0), ScrollAction::kThumb, PositionOf(v, 3, 0), 0, 100, 10) / 10.0;
      s.deepSkyMagLimit =
          ScrollPosition(PositionOf(v, 4, 50), ScrollAction::kThumb, PositionOf(v, 4, 50), 50, 200, 10) / 10.0;
      s.autoStellarLimit = CheckedOf(v, 7) ? 1 : 0;
      break;
    case C::kSetColours: {
      // Starts from the stored colours, so only the item shown in the combo takes its values from
      // the dialog's bars. An out-of-range combo position selects item 0.
      ColourEditor e = OpenColourEditor(settings);
      const int item = PositionOf(v, 100, 0);
      e.selected = item >= 0 && item < static_cast<int>(kColourCount) ? item : 0;
      e.red = PositionOf(v, 101, 0);
      e.green = PositionOf(v, 102, 0);
      e.blue = PositionOf(v, 103, 0);
      // If several scheme radios are checked, the highest id wins; if none is, the stored scheme
      // is kept.
      for (int id = 107; id <= 110; ++id)
        if (CheckedOf(v, id)) e.scheme = static_cast<std::uint8_t>(SchemeOfRadio(id));
      StoreColourEditor(e, s);
      break;
    }
    case C::kChartSetup: {
      // All five numbers are checked before any chart field changes: borders 0..10 and symbol
      // scale 0.5..2. The first failure among ids 5, 6, 7, 8 and 12 is returned.
      if (const int failed = CheckReals(v, {{5, 0, 10}, {6, 0, 10}, {7, 0, 10}, {8, 0, 10}, {12, 0.5, 2}}, r))
        return failed;
      s.chartLegendBox = CheckedOf(v, 3) ? 1 : 0;
      s.chartTitleBox = CheckedOf(v, 4) ? 1 : 0;
      // The title is custom only when radio 10 is checked; with neither radio set it stays
      // standard.
      s.chartStandardTitle = CheckedOf(v, 10) ? 0 : 1;
      s.chartTitle.Set(TextOf(v, 11));
      for (int i = 0; i < 4; ++i) s.chartBorders[i] = r[5 + i];
      s.chartSymbolScale = r[12];
      break;
    }
    case C::kEnterLocalTime:
    case C::kEnterUniversalTime: {
      DateTime t;
      if (const int failed = CheckTime(v, t)) return failed;
      // Universal input is converted to the site's local time, because only local time is stored.
      if (command == C::kEnterUniversalTime) t = SiteUniversalToLocal(s, t);
      // Storing either time dialog switches the clock to the manual time.
      s.manualTime = 1;
      s.timeYear = t.year;
      s.timeMonth = t.month;
      s.timeDay = t.day;
      s.timeHour = t.hour;
      s.timeMinute = t.minute;
      break;
    }
    case C::kEnterTimeStep: {
      if (const int failed = CheckReals(v, {{105, 0, 1000}}, r)) return failed;
      s.manualStepValue = r[105];
      // The unit defaults to minutes; each checked radio sets unit = id - 99, giving 1..4, and the
      // last checked one wins.
      s.manualStepUnit = 1;
      for (int id = 100; id <= 103; ++id)
        if (CheckedOf(v, id)) s.manualStepUnit = static_cast<std::uint8_t>(id - 99);
      break;
    }
    case C::kCentreOnRaDec: {
      double ra = 0, dec = 0;
      // Right ascension hours 0..23 and minutes combine into [0, 24) with the top excluded, and no
      // dash sign. Declination is -90..90 with both ends allowed, its sign taken from a dash. For
      // example 23 h 59.9 m = 23.998 passes.
      if (const int failed = CheckAngle(v, 3, 4, 0, 23, 0, 24, false, true, false, ra)) return failed;
      if (const int failed = CheckAngle(v, 6, 7, -90, 90, -90, 90, false, false, true, dec)) return failed;
      // The scaled values are truncated toward zero: 12.5 h gives 34125 and a declination of -45.5
      // gives -16562. The ranges checked above keep both within their types: 24 × 2730 = 65520 is
      // excluded, and 90 × 364 = 32760.
      s.centreRa = static_cast<std::uint16_t>(static_cast<std::int32_t>(ra * 2730.0));
      s.centreDec = static_cast<std::int16_t>(static_cast<std::int32_t>(dec * 364.0));
      break;
    }
    case C::kCentreOnAzAlt: {
      double az = 0, alt = 0;
      // Azimuth is in [0, 360) with 360 excluded; altitude is -90..90 and signed by a dash.
      if (const int failed = CheckAngle(v, 3, 4, 0, 359, 0, 360, false, true, false, az)) return failed;
      if (const int failed = CheckAngle(v, 6, 7, -90, 90, -90, 90, false, false, true, alt)) return failed;
      // The centre is stored as right ascension and declination, converted from the typed horizon
      // position at the context's universal time and the site's latitude and longitude.
      const EquatorialCoords eq =
          HorizontalToEquatorial(az, alt, ctx.universalTime, s.latitude, s.longitude, HorizonOptionsFrom(s));
      const double ra = std::isfinite(eq.ra) ? eq.ra : 0.0;
      const double dec = std::isfinite(eq.dec) ? eq.dec : 0.0;
      // Non-finite results were set to 0 above, and here the values are clamped to the same
      // ceilings the RA/Dec dialog can reach before the narrowing casts.
      s.centreRa = static_cast<std::uint16_t>(ClampTo<std::int32_t>(ra * 2730.0, 0, 65519));
      s.centreDec = static_cast<std::int16_t>(ClampTo<std::int32_t>(dec * 364.0, -32760, 32760));
      // The typed azimuth and altitude are kept as well, and LoadDialogValues shows them when the
      // dialog reopens.
      s.centreAz = az;
      s.centreAlt = alt;
      break;
    }
    case C::kByLatLong: {
      double lon = 0, lat = 0;
      // Longitude is checked before latitude, so its id is reported first. Its range is (-180,
      // 180]: -180 itself is refused and 180 is accepted.
      if (const int failed = CheckAngle(v, 6, 7, -180, 180, -180, 180, true, false, true, lon)) return failed;
      if (const int failed = CheckAngle(v, 3, 4, -90, 90, -90, 90, false, false, true, lat)) return failed;
      // The time zone must lie in -12..12 hours.
      if (const int failed = CheckReals(v, {{8, -12, 12}}, r)) return failed;
      s.latitude = lat;
      s.longitude = lon;
      s.timeZone = r[8];
      // A typed location replaces any city choice: the by-city flag is cleared and the city name
      // emptied.
      s.locationByCity = 0;
      s.cityName.Set("");
      break;
    }
    case C::kSetFieldOfView: {
      // All four sizes must be within 0.05..10 even when their check box is off.
      if (const int failed = CheckReals(v, {{10, 0.05, 10}, {12, 0.05, 10}, {14, 0.05, 10}, {15, 0.05, 10}}, r))
        return failed;
      s.fovCircle1 = r[10];
      s.fovCircle2 = r[12];
      s.fovRectWidth = r[14];
      s.fovRectHeight = r[15];
      s.fovCircle1On = CheckedOf(v, 11) ? 1 : 0;
      s.fovCircle2On = CheckedOf(v, 13) ? 1 : 0;
      s.fovRectOn = CheckedOf(v, 16) ? 1 : 0;
      break;
    }
    case C::kShowImagesSetup:
      // Paths are kept as typed, only trimmed: file names are case-sensitive
      // here and may hold spaces.
      s.imageViewer.Set(Trim(TextOf(v, 3)));
      s.imageDir.Set(Trim(TextOf(v, 4)));
      break;
    case C::kDefineOrbits: {
      const bool asteroid = CheckedOf(v, 37);
      std::map<int, double> rr;
      // Month may be 0 and day may go up to 32, wider than the time dialog allows; the year uses
      // the same calendar limits.
      if (const int failed = CheckReals(v, {{5, kFirstYear, kLastYear}, {6, 0, 12}, {7, 1, 32}}, rr)) return failed;
      if (asteroid) {
        // Mean anomaly is checked and stored only for asteroids, so a comet keeps its stored
        // value.
        if (const int failed = CheckReals(v, {{39, 0, 360}}, rr)) return failed;
      }
      // Distance must be 0.001..1000, eccentricity 0..2, the two angles 0..360, inclination
      // -90..180, and H and G 0..1000.
      if (const int failed = CheckReals(v, {{8, 0.001, 1000}, {9, 0, 2}, {10, 0, 360}, {11, 0, 360},
                                            {12, -90, 180}, {17, 0, 1000}, {18, 0, 1000}},
                                        rr))
        return failed;
      const int k = ctx.orbitEntry >= 1 && ctx.orbitEntry <= static_cast<int>(kOrbitCount) ? ctx.orbitEntry : 1;
      OrbitEntry& o = s.orbits[k - 1];
      o.isAsteroid = asteroid ? 1 : 0;
      o.name.Set(TextOf(v, 4));
      // A name that is empty after SqueezeUpper gets a numbered default; for example entry 3
      // becomes "Comet/Asteroid 3".
      if (SqueezeUpper(o.name.Text()).empty()) o.name.Set("Comet/Asteroid " + Whole(k));
      o.year = rr[5];
      // The month was parsed as a real number, so the cast truncates: "6.7" is stored as 6.
      o.month = static_cast<std::int16_t>(rr[6]);
      o.day = rr[7];
      if (asteroid) o.meanAnomaly = rr[39];
      o.distance = rr[8];
      o.eccentricity = rr[9];
      o.argPerihelion = rr[10];
      o.ascendingNode = rr[11];
      o.inclination = rr[12];
      // B1950 is stored only when its radio is checked; otherwise the orbit counts as J2000.
      o.epochB1950 = CheckedOf(v, 14) ? 1 : 0;
      o.magH = rr[17];
      o.magG = rr[18];
      o.enabled = CheckedOf(v, 3) ? 1 : 0;
      break;
    }
    // Unknown commands leave the settings as they are and report success.
    default: return 0;
  }
  settings = s;
  return 0;
}

}  // namespace cv
