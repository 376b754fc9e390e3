/*
 * Builds everything the Identify window shows for an object drawn near a click. ObjectKindOf
 * classifies the drawn entry's kind word. IdentifyCandidate then sends the entry to one of five
 * text builders, which read in-memory catalogue records, detail files, the SAO zone cache or the
 * cached body places. After that it formats the position, converts it to azimuth and altitude at
 * the chart's instant, and adds rise and set lines. A failed SAO read clears the cache's
 * availability flag, which later calls then see. The smaller helpers collect candidates, place the
 * window, draw the target marker and format magnitudes and Moon phases.
 */
#include "objinfo/identify.h"

#include <cmath>
#include <cstdlib>

#include "astro/apparent_place.h"
#include "astro/coordinates.h"
#include "astro/moon.h"
#include "astro/precession.h"
#include "astro/time_scales.h"
#include "catalog/designations.h"
#include "objinfo/object_riseset.h"
#include "settings/engine_options.h"
#include "text/angle_format.h"
#include "text/text_utils.h"

namespace cv {
namespace {

constexpr const char* kOutsideSeriesRange = "Position approximate: outside the series' range 1885-2099";
constexpr const char* kUnknownNumber = "Unknown Number";

// No minimum width, just the given number of decimals.
std::string Fixed(double value, int decimals) { return RealToText(value, 0, decimals); }

std::string WholeNumber(std::int64_t value) { return IntToText(value, 0); }

// Ra and dec from catalogue codes.
double RaHoursOf(RaCode ra) { return ra / 2730.0; }
// Catalogue codes are scaled integers. An ra code of 27300 is 10 h, and a dec code of 3640 is 10°.
double DecDegOf(DecCode dec) { return dec / 364.0; }

// Defaults are set first so every outcome shows something. An index past the loaded records keeps
// a zero position and the magnitude "0.0".
void BrightStarTexts(const IdentifySources& src, const DrawnObject& e, CandidateTexts& t) {
  t.isBrightStar = true;
  t.caption = "Star in Bright Star Catalog";
  t.designation = kUnknownNumber;
  if (e.index < src.brightStars.size()) {
    const BrightStarRecord& r = src.brightStars[e.index];
    t.raHours = RaHoursOf(r.ra);
    t.decDeg = DecDegOf(r.dec);
    t.magnitude = MagnitudeText(StarMagnitude(r.magCode));
  } else {
    t.magnitude = MagnitudeText(0.0);
  }
  if (src.details == nullptr || !src.details->brightStarDetailOpen) return;
  BrightStarDetail d;
  // Set even when the detail read fails; the name then stays "Unknown Number".
  t.identifiedNameSet = true;
  if (!ReadBrightStarDetail(*src.details, e.index, d)) {
    t.identifiedName = kUnknownNumber;
    return;
  }
  // The HR number is the record position + 1, the reverse of the search's HR step.
  t.caption = "Yale Bright Star: HR" + WholeNumber(static_cast<std::int64_t>(e.index) + 1);
  t.designation = StarDesignation(d.name);
  t.identifiedName = t.designation.substr(0, 25);
  t.detail1 = "SAO# " + WholeNumber(d.saoNumber) + "   HD# " + WholeNumber(d.hdNumber);
  t.detail2 = "Spectral Type: " + d.spectralType.Text() + "\r\nB-V: " + Fixed(d.colourIndex, 2);
  t.detail3 = "Proper Motion:  RA: " + Fixed(d.properMotionRa, 3) + "\"  Dec: " +
              Fixed(d.properMotionDec, 3) + "\"";
}

void SaoStarTexts(const IdentifySources& src, const DrawnObject& e, CandidateTexts& t) {
  t.caption = "Star in SAO Star Catalog";
  t.designation = kUnknownNumber;
  SaoStarRecord r;
  if (src.sao != nullptr && ReadSaoStar(*src.sao, e.zone, e.index, r)) {
    t.raHours = RaHoursOf(r.ra);
    t.decDeg = DecDegOf(r.dec);
    t.magnitude = MagnitudeText(StarMagnitude(r.magCode));
  } else {
    // The failure is written into the shared cache, so later candidates see the SAO data as
    // unavailable. The caller is also told through saoReadFailed.
    if (src.sao != nullptr) src.sao->saoAvailable = false;
    t.saoReadFailed = true;
    t.magnitude = MagnitudeText(0.0);
  }
  if (src.details == nullptr || !src.details->saoDetailOpen) return;
  SaoStarDetail d;
  // A record without an SAO number is a star the SAO catalogue lacks.
  if (!ReadSaoStarDetail(*src.details, e.zone, e.index, d) || d.saoNumber <= 0) return;
  t.caption = "SAO Catalog Star: SAO" + WholeNumber(d.saoNumber);
  // A star with an SAO number shows it in the caption, so the designation field is emptied.
  t.designation.clear();
  t.detail2 = "Spectral Type: " + d.spectralType.Text();
}

void DeepSkyTexts(const IdentifySources& src, const DrawnObject& e, CandidateTexts& t) {
  // The low byte of the kind word selects the category caption; the detail type text replaces it
  // when a detail is read.
  t.caption = DeepSkyCategoryText(static_cast<std::uint8_t>(e.kind & 0xFF));
  t.designation = kUnknownNumber;
  if (e.index < src.deepSky.size()) {
    const DeepSkyRecord& r = src.deepSky[e.index];
    t.raHours = RaHoursOf(r.ra);
    t.decDeg = DecDegOf(r.dec);
    t.magnitude = MagnitudeText(DeepSkyMagnitude(r.magCode));
  } else {
    t.magnitude = MagnitudeText(20.0);
  }
  if (src.details == nullptr || !src.details->deepSkyDetailOpen) return;
  DeepSkyDetail d;
  if (!ReadDeepSkyDetail(*src.details, e.index, d)) return;
  t.objectName = SqueezeUpper(d.name.Text());
  t.designation = d.name.Text();
  t.detail1 = "Other Names: " + d.otherNames.Text();
  t.caption = DeepSkyTypeText(d.typeCode.Text());
  if (!d.description.Text().empty()) t.detail2 = "Description: " + d.description.Text();
  const std::string size = d.size.Text();
  const std::string cls = d.classification.Text();
  // Size and class are each shown only with at least 2 characters. Size "10'" and class "Sb" give
  // "Size: 10'    Class: Sb"; a short size with a long class leaves only "Class: ...".
  if (size.size() >= 2) t.detail3 = "Size: " + size + "    ";
  if (cls.size() >= 2) t.detail3 += "Class: " + cls;
}

// The same local time a day later; false beyond the last year.
bool AdvanceLocalDate(const DateTime& t, DateTime& out) {
  // Going through the Julian day makes month and year rollover come out right.
  out = JulianDayToDateTime(DateTimeToJulianDay(t) + 1.0);
  return out.year <= 9999;
}

void BodyPosition(const BodyPlace& p, CandidateTexts& t) {
  // A non-finite place shows as 0 instead of NaN text. bodyFormat switches the position to the
  // seconds format.
  t.raHours = std::isfinite(p.ra) ? p.ra : 0.0;
  t.decDeg = std::isfinite(p.dec) ? p.dec : 0.0;
  t.bodyFormat = true;
}

// "Theory: ..." for a body placed by the high-accuracy methods (body as
// PlaceTheory takes it); empty in low accuracy.
std::string TheoryLine(const IdentifySources& src, int body) {
  // src.settings must be non-null here; IdentifyCandidate substitutes a default. The body is -1
  // for the Moon and -2 for the Sun, as the callers pass it.
  if (src.terms == nullptr) return {};
  const SolarSystemOptions options = SolarSystemOptionsFrom(*src.settings);
  if (!UsesHighAccuracy(options, *src.terms)) return {};
  return std::string("Theory: ") + PlaceTheory(options, *src.terms, body);
}

// The equinox of the Sun's, the Moon's and a planet's place: the chart's
// J2000.0 when precessed to it, else that of the method (the series give
// places of date; the mean elements are referred to 1990.0, Pluto's 1988.0).
std::string BodyEquinox(const IdentifySources& src, bool pluto) {
  const Settings& s = *src.settings;
  // Precession to the display epoch is checked first and overrides the method's own equinox.
  if (s.precessToDisplay != 0) return "J2000.0";
  const bool series = src.terms != nullptr && UsesHighAccuracy(SolarSystemOptionsFrom(s), *src.terms);
  if (series) return "of date";
  return pluto ? "1988.0" : "1990.0";
}

void PlanetOrOrbitTexts(const IdentifySources& src, const DrawnObject& e, CandidateTexts& t) {
  t.precessAllowed = src.settings->precessToDisplay != 0;
  const int index = e.index;
  if (index < static_cast<int>(kPlanetCount)) {
    t.objectName = kPlanetNames[index];
    t.caption = t.objectName;
    const BodyPlace p = src.bodies ? src.bodies->planets[index] : BodyPlace{};
    BodyPosition(p, t);
    // The last planet index is passed as Pluto, which selects the 1988.0 equinox.
    t.equinox = BodyEquinox(src, index == static_cast<int>(kPlanetCount) - 1);
    t.magnitude = MagnitudeText(p.magnitude);
    t.detail1 = "Distance: " + Fixed(p.distance, 1) + "AU";
    t.detail2 = "Size: " + Fixed(p.diameter, 1) + "\"  Phase: " + Fixed(p.phase, 2);
    // Pluto's series holds for 1885-2099 only; beyond, its place is minutes
    // of arc off and the window says so.
    if (p.outsideSeriesRange)
      t.detail3 = kOutsideSeriesRange;
    else
      t.detail3 = TheoryLine(src, index);
    return;
  }
  // Orbit entries follow the planet indices with an offset of 9: index 10 is orbits[0]. Indices in
  // neither range fall through to the unknown texts.
  const int entry = index - 9;
  if (entry >= 1 && entry <= static_cast<int>(kOrbitCount)) {
    t.caption = src.settings->orbits[entry - 1].name.Text();
    const BodyPlace p = src.bodies ? src.bodies->orbits[entry - 1] : BodyPlace{};
    BodyPosition(p, t);
    t.magnitude = MagnitudeText(p.magnitude);
    t.detail1 = "Earth Distance: " + Fixed(p.distance, 1) + "AU";
    t.detail2 = "Solar Distance: " + Fixed(p.sunDistance, 1) + "AU";
    return;
  }
  // An index no drawing produces: nothing is known about it.
  t.designation = kUnknownNumber;
  t.magnitude = MagnitudeText(20.0);
}

void SunMoonTexts(const IdentifySources& src, const DrawnObject& e, CandidateTexts& t) {
  t.precessAllowed = src.settings->precessToDisplay != 0;
  // 21 shows as "n/a". The Moon replaces it only with a valid, finite magnitude.
  t.magnitude = MagnitudeText(21.0);
  const bool moon = e.index == 1;
  const BodyPlace p = src.bodies ? (moon ? src.bodies->moon : src.bodies->sun) : BodyPlace{};
  BodyPosition(p, t);
  t.equinox = BodyEquinox(src, false);
  if (!moon) {
    t.objectName = t.caption = "Sun";
    t.detail1 = "Distance: " + Fixed(p.distance, 2) + "AU  Size: " + Fixed(p.diameter * 60.0, 1) + "'";
    t.detail2 = TheoryLine(src, -2);
    return;
  }
  t.objectName = t.caption = "Moon";
  // Falls back to 1 AU when the Sun's place is missing, invalid or not positive.
  const double sunAu = src.bodies && src.bodies->sun.valid && src.bodies->sun.distance > 0 ? src.bodies->sun.distance : 1.0;
  const double v = MoonMagnitude(p.phase, p.distance, sunAu);
  if (p.valid && std::isfinite(v)) t.magnitude = MagnitudeText(v);
  t.detail1 =
      "Distance: " + Fixed(p.distance, 0) + " km  Size: " + Fixed(p.diameter * 60.0, 1) + "'";
  const double a = std::isfinite(p.phase) ? p.phase : 0.0;
  // The phase angle is scaled linearly to days: 180° gives 14.8 days.
  t.detail2 = "Age: " + Fixed(a * 29.53059 / 360.0, 1) + " days  (" + MoonPhaseName(a) + ")";
  t.detail3 = TheoryLine(src, -1);
}

}  // namespace

ObjectKind ObjectKindOf(std::uint16_t kind) {
  // The bits are tested in order, so a word with several bits set takes the first. 0x300 is deep
  // sky.
  if (kind & 0x100) return ObjectKind::kDeepSky;
  if (kind & 0x200) return ObjectKind::kPlanetOrOrbit;
  if (kind & 0x400) return ObjectKind::kSunOrMoon;
  if (kind & 0x800) return ObjectKind::kSaoStar;
  return ObjectKind::kBrightStar;
}

std::vector<int> CollectCandidates(const DrawnObjectTable& table, int x, int y) {
  std::vector<int> out;
  // The count is clamped to the table's room, and the loop also stops at 50 candidates.
  const std::size_t count = table.count < kDrawnObjectRoom ? table.count : kDrawnObjectRoom;
  // Both distances must be strictly below 4. A click at (100,100) takes an entry at (103,97) but
  // not one at (104,100). Entry numbers are 1-based.
  for (std::size_t i = 0; i < count && out.size() < kMaxCandidates; ++i) {
    const DrawnObject& e = table.entries[i];
    if (std::abs(x - e.x) < kIdentifyReach && std::abs(y - e.y) < kIdentifyReach)
      out.push_back(static_cast<int>(i) + 1);
  }
  return out;
}

ScreenPoint PlaceIdentifyDialog(int ox, int oy, int w, int h, int dw, int dh) {
  // A position exactly at half the height or width counts as lower or right.
  const bool upper = oy < h / 2;
  const bool left = ox < w / 2;
  const int right = w - dw - 10, bottom = h - dh - 10;
  // On an 800×600 screen with a 300×200 window, an object at (100,100) puts the window at
  // (490,390).
  if (upper && left) return {right, bottom};
  if (upper) return {10, bottom};
  if (left) return {right, 10};
  return {10, 10};
}

std::string MoonPhaseName(double a) {
  // The negated test also sends NaN to "New Moon".
  if (!(a >= 10.0 && a <= 350.0)) return "New Moon";  // also NaN
  // Boundaries alternate between inclusive and exclusive: 80 is still a crescent, 90 gives "First
  // Quarter" and 185 gives "Full Moon".
  if (a <= 80.0) return "Waxing Crescent";
  if (a < 100.0) return "First Quarter";
  if (a <= 170.0) return "Waxing Gibbous";
  if (a < 190.0) return "Full Moon";
  if (a <= 260.0) return "Waning Gibbous";
  if (a < 280.0) return "Last Quarter";
  return "Waning Crescent";
}

std::string MagnitudeText(double m) {
  if (!std::isfinite(m)) return "??.?";
  const double r = std::round(m);
  if (r == 20.0) return "??.?";
  if (r == 21.0) return "n/a";
  return Fixed(m, 1);
}

std::string RaText(double ra, bool body) { return body ? FormatHms(ra) : FormatRaHm(ra); }
std::string DecText(double dec, bool body) { return body ? FormatDms(dec) : FormatSignedDm(dec); }

// Precesses from the J2000.0 epoch to the decimal year of ut.
void PrecessToDate(double& ra, double& dec, const DateTime& ut) {
  Precess(ra, dec, 2000.0, DecimalYear(ut));
}

TelescopeButtons TelescopeButtonStates(int mode, bool twoStar) {
  // Telescope modes 1 to 3 enable "Center Scope". "Sync" is off only in mode 2 with two-star
  // alignment; any other mode disables both.
  if (mode != 1 && mode != 2 && mode != 3) return {};
  return {true, !(mode == 2 && twoStar)};
}

std::array<MarkerSegment, 4> TargetMarkerSegments(int x, int y) {
  // The arms leave a gap around (x, y): each ends 4 pixels short on the left and top, and starts 5
  // pixels out on the right and bottom.
  return {{{x - 10, y, x - 4, y}, {x + 5, y, x + 11, y}, {x, y - 10, x, y - 4}, {x, y + 5, x, y + 11}}};
}

CandidateTexts IdentifyCandidate(const IdentifySources& src, const DrawnObject& e, int remaining) {
  // With null settings, a static default stands in, so the helpers can always dereference
  // src.settings.
  static const Settings kNoSettings{};
  IdentifySources s = src;
  if (s.settings == nullptr) s.settings = &kNoSettings;
  const Settings& st = *s.settings;
  CandidateTexts t;
  t.kind = ObjectKindOf(e.kind);
  RiseSetQuestion q;
  switch (t.kind) {
    case ObjectKind::kBrightStar: BrightStarTexts(s, e, t); break;
    case ObjectKind::kSaoStar: SaoStarTexts(s, e, t); break;
    case ObjectKind::kDeepSky: DeepSkyTexts(s, e, t); break;
    case ObjectKind::kPlanetOrOrbit:
      PlanetOrOrbitTexts(s, e, t);
      q.target = RiseSetTarget::kBody;
      q.bodyCode = e.index;
      break;
    case ObjectKind::kSunOrMoon:
      SunMoonTexts(s, e, t);
      q.target = e.index == 1 ? RiseSetTarget::kMoon : RiseSetTarget::kSun;
      break;
  }
  t.ra = RaText(t.raHours, t.bodyFormat);
  t.dec = DecText(t.decDeg, t.bodyFormat);
  // Uses the shown position at the chart's universal time and the observer's latitude and
  // longitude from the settings.
  const HorizontalCoords h = EquatorialToHorizontal(t.raHours, t.decDeg, s.universalTime, st.latitude,
                                                    st.longitude, HorizonOptionsFrom(st));
  t.azimuth = FormatAzimuthDm(h.azimuth);
  t.altitude = FormatSignedDm(h.altitude);
  t.more = WholeNumber(remaining) + " more";
  q.raHours = t.raHours;
  q.decDeg = t.decDeg;
  // Only bodies set q.target and q.bodyCode; stars and deep-sky objects use the default question
  // with their catalogue position.
  const RiseSetResult today = ObjectRiseSet(st, s.terms, s.caches, s.localTime, q);
  RiseSetLines lines = RiseSetLinesOf(st, today);
  // An evening's Moon: the coming night's rise and set too.
  DateTime nextDay;
  const double nowHours = s.localTime.hour + s.localTime.minute / 60.0;
  // After local noon the Moon's lines also take the next day's rise and set, when that date is
  // still within range.
  if (q.target == RiseSetTarget::kMoon && s.localTime.hour >= 12 &&
      AdvanceLocalDate(s.localTime, nextDay))
    lines = MoonEveningLinesOf(st, today, ObjectRiseSet(st, s.terms, s.caches, nextDay, q), nowHours);
  t.riseLine = lines.rise;
  t.setLine = lines.set;
  return t;
}

}  // namespace cv
