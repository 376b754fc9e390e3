/*
 * Plans and prints an observing booklet for a list of objects. PlanBooklet fixes the charts'
 * instant, computes the night's events, one planned row for each list line, and the Sun's and
 * Moon's altitude curves over the plotted span. BookletPages lays the pages out: first cover pages
 * holding a table of every row, then one page for each found object with a wide chart, a close
 * chart, a column of data and an altitude plot. Each chart is drawn by rewriting the session's
 * settings, redrawing the chart into a null canvas, and then printing its layers into a rectangle
 * of the page. The constructor saves the settings and the destructor restores them, so the
 * settings stay altered from the first chart until the BookletPages object is destroyed.
 */
#include "planning/finder_booklet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "canvas/null_canvas.h"
#include "common/sky_codes.h"
#include "astro/precession.h"
#include "astro/time_scales.h"
#include "chart/print_layers.h"
#include "clock/site_clock.h"
#include "chart/projection.h"
#include "objinfo/identify.h"
#include "session/time_steps.h"
#include "settings/engine_options.h"
#include "text/angle_format.h"
#include "text/latin1.h"

namespace cv {
namespace {

// The offscreen drawing only makes the session compute its chart state; nothing drawn at this size
// is shown.
constexpr int kPictureSize = 480;  // the positions' drawing, pixels

// Hours west of UT, less one with daylight saving; for example, timeZone 5 with daylight saving
// gives 4, so local time is UT minus 4 h.
double ClockWestHours(const Observer& o) { return o.timeZone - (o.daylightSaving ? 1.0 : 0.0); }

// Local clock time "hh:mm" of a UT Julian Day; "--:--" when there is none.
std::string Clock(const Observer& o, const std::optional<double>& jd) {
  if (!jd || !std::isfinite(*jd)) return "--:--";
  // Julian Days begin at noon, so adding 0.5 makes the fraction the time since local midnight; for
  // example, JD 2460000.25 with west 0 gives a fraction of .75, which is 18:00.
  const double local = *jd - ClockWestHours(o) / 24.0 + 0.5;
  double hours = (local - std::floor(local)) * 24.0;
  // Rounded to the nearest minute; 23:59:40 rounds to 24:00, which is written as 00:00.
  hours = std::floor(hours * 60.0 + 0.5) / 60.0;
  if (hours >= 24.0) hours -= 24.0;
  return FormatTime24(hours);
}

std::string Fixed(double v, int decimals) {
  // Non-finite values give empty text, so a missing magnitude or altitude leaves its place blank.
  if (!std::isfinite(v)) return "";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string Degrees(double v) { return Fixed(v, 0) + kDegreeSign; }

std::string Latin(std::string_view utf8) { return Utf8ToLatin1(utf8); }

// The J2000.0 place a chart is centred on: fixed places as they are, the
// bodies at the charts' instant, from their place of date.
bool ChartCentre(const Booklet& b, const PlanRow& row, double& raHours, double& decDeg) {
  // Fixed targets are stored as J2000 already; a body's place of date is precessed from the
  // chart's epoch in Julian years to 2000.0.
  if (row.target.kind == TargetKind::kFixed) {
    raHours = row.target.raHours;
    decDeg = row.target.decDeg;
    return std::isfinite(raHours) && std::isfinite(decDeg);
  }
  const TargetPlace p = PlaceOfDate(b.sky, row.target, InstantFromJulianDayUt(b.chartJd));
  if (!p.valid) return false;
  raHours = p.raHours;
  decDeg = p.decDeg;
  Precess(raHours, decDeg, 2000.0 + (b.chartJd - kJulianDayJ2000) / 365.25, 2000.0);
  return std::isfinite(raHours) && std::isfinite(decDeg);
}


// What an object's page shows as its type and brightness.
std::string TypeText(const PlanRow& row) {
  // An object with no type is shown as "object".
  std::string t = row.target.type.empty() ? std::string("object") : row.target.type;
  return t;
}

double RowMagnitude(const PlanRow& row) {
  // The plan's magnitude is preferred when it is finite; otherwise the target's own magnitude is
  // used.
  if (std::isfinite(row.plan.magnitude)) return row.plan.magnitude;
  return row.target.magnitude;
}

// The text drawn at (x, y) with the alignment, in black.
void Text(Canvas& c, unsigned align, int x, int y, const std::string& latin1) {
  c.SetTextAlign(align);
  c.TextOut(x, y, latin1);
}

// Only the outline is drawn, closed back at its first corner, with nothing filled.
void Frame(Canvas& c, const PixelRect& r, const Pen& pen) {
  c.SelectPen(pen);
  c.MoveTo(r.left, r.top);
  c.LineTo(r.right, r.top);
  c.LineTo(r.right, r.bottom);
  c.LineTo(r.left, r.bottom);
  c.LineTo(r.left, r.top);
}

}  // namespace

bool ParseChartOrientation(std::string_view text, ChartOrientation& out) {
  std::string t;
  // The match ignores case; on false, `out` is left unchanged.
  for (char ch : text) t += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (t == "north") out = ChartOrientation::kNorthUp;
  else if (t == "rotated") out = ChartOrientation::kRotated;
  else if (t == "mirrored") out = ChartOrientation::kMirrored;
  else return false;
  return true;
}

std::string ChartOrientationText(ChartOrientation o) {
  // kNorthUp breaks out of the switch to the text after it.
  switch (o) {
    case ChartOrientation::kRotated: return "rotated 180\xB0 (reflector: south up, west left)";
    case ChartOrientation::kMirrored: return "mirrored (star diagonal: north up, east right)";
    case ChartOrientation::kNorthUp: break;
  }
  return "north up, east left (as the naked eye sees it)";
}

int Booklet::Found() const {
  int n = 0;
  for (const PlanRow& r : rows) n += r.found ? 1 : 0;
  return n;
}

PlanningSky PlanningSkyOf(const SkySession& session) {
  const Settings& s = session.S();
  PlanningSky sky;
  // The terms pointer is borrowed from the session's data, so the returned sky must not outlive
  // that data.
  sky.terms = session.Data().terms.get();
  sky.options = SolarSystemOptionsFrom(s);
  sky.options.highAccuracy = true;  // the series when loaded
  sky.observer = SiteObserver(s);  // the site's clock at the stored time
  sky.refraction = s.refraction != 0;
  return sky;
}

DateTime NightDateOf(const Observer& o, double jdUt) {
  double localJd = jdUt - ClockWestHours(o) / 24.0;
  // Local times before noon belong to the night that began the day before; for example, 01:30
  // local on the 5th gives the night of the 4th.
  if (JulianDayToDateTime(localJd).hour < 12) localJd -= 1.0;
  return JulianDayToDateTime(localJd);
}

Booklet PlanBooklet(SkySession& session, const std::vector<ListLine>& lines,
                    const std::vector<OrbitEntry>& orbits, double minAltitudeDeg,
                    std::function<const SearchIndex*()> names) {
  Booklet b;
  // The chart's instant as a drawing takes it (the settings' time, or the
  // clock's when the settings follow it).
  {
    NullCanvas canvas;
    ChartPicture picture(session, canvas, kPictureSize, kPictureSize);
    picture.Redraw();
  }
  b.chartJd = DateTimeToJulianDay(session.Chart().universalTime);
  b.sky = PlanningSkyOf(session);
  b.night = PlanNight(b.sky, NightDateOf(b.sky.observer, b.chartJd));
  const SkyData& data = session.Data();
  NameSources sources{SearchCatalogues{data.catalogues.labels, data.catalogues.brightStars,
                                       data.catalogues.deepSkyObjects,
                                       &session.Data().details},
                      orbits};
  sources.nameIndex = std::move(names);
  // One row for each list line, in list order; rows that could not be resolved are kept with found
  // false.
  b.rows = PlanList(sources, b.sky, b.night, lines, minAltitudeDeg, b.chartJd);
  // The plot runs from an hour before sunset to an hour after sunrise; without those events it
  // runs from 6 h after the night's start to 6 h before its end.
  b.plotFromJd = b.night.sunset ? *b.night.sunset - 1.0 / 24.0 : b.night.startJd + 0.25;
  b.plotToJd = b.night.sunrise ? *b.night.sunrise + 1.0 / 24.0 : b.night.endJd - 0.25;
  // The negated test also catches spans that are not ordered or that involve NaN, and it requires
  // more than one hour; otherwise the fallback span is used.
  if (!(b.plotToJd > b.plotFromJd + 1.0 / 24.0)) {
    b.plotFromJd = b.night.startJd + 0.25;
    b.plotToJd = b.night.endJd - 0.25;
  }
  SkyTarget sun, moon;
  sun.kind = TargetKind::kSun;
  moon.kind = TargetKind::kMoon;
  // The Sun's and Moon's curves are computed once here and shared by every object page's plot.
  b.sun = NightAltitudes(b.sky, sun, b.plotFromJd, b.plotToJd, 10.0);
  b.moon = NightAltitudes(b.sky, moon, b.plotFromJd, b.plotToJd, 10.0);
  return b;
}

// ---- the pages -------------------------------------------------------------

namespace {

// Lines of the cover above its table, in body lines (title and headings
// count double).
constexpr int kCoverHeadLines = 12;

}  // namespace

BookletPages::BookletPages(SkySession& session, const Booklet& booklet, const BookletOptions& options,
                           const PageDevice& device)
    : session_(session), booklet_(booklet), options_(options), device_(device), saved_(session.S()) {
  // The page is measured with the title and legend boxes off, so content_ is the whole printable
  // chart area.
  Settings page = session.S();
  page.chartTitleBox = 0;
  page.chartLegendBox = 0;
  metrics_ = MakePageMetrics(device, page);
  content_ = LayoutPage(metrics_, page).chart;
  line_ = std::max(1, metrics_.printLineHeight);
  // objectRows_ maps the k-th object page to the index of the k-th found row.
  for (std::size_t k = 0; k < booklet.rows.size(); ++k)
    if (booklet.rows[k].found) objectRows_.push_back(static_cast<int>(k));
  // A table row is 1.25 body lines high.
  const int rowHeight = line_ + line_ / 4;
  const int height = content_.bottom - content_.top;
  // logPixels are device pixels per inch, so the content must be at least 3 inches each way;
  // otherwise problem_ is set and no page layout is computed.
  if (content_.right - content_.left < 3 * metrics_.logPixelsX ||
      height < 3 * metrics_.logPixelsY || rowHeight <= 0) {
    problem_ = "The page has no room for the charts: make the borders in Chart Setup smaller or the paper larger.";
    return;
  }
  firstCoverRows_ = std::max(1, (height - kCoverHeadLines * line_) / rowHeight - 1);
  moreCoverRows_ = std::max(1, (height - 3 * line_) / rowHeight - 1);
  const int rows = static_cast<int>(booklet.rows.size());
  coverPages_ = 1;
  // Ceiling division of the remaining rows; continuing the example, 100 rows with 44 rows per
  // later page give 1 + (63+43)/44 = 3 cover pages.
  if (rows > firstCoverRows_) coverPages_ += (rows - firstCoverRows_ + moreCoverRows_ - 1) / moreCoverRows_;
}

BookletPages::~BookletPages() {
  // The session's settings as they were; the chart state is drawn again by
  // its next drawing.
  session_.S() = saved_;
}

bool BookletPages::Draw(int index, Canvas& canvas, const BookletFontSelector& fonts,
                        const std::function<bool()>& cancelled) {
  // With no room or an index out of range nothing is drawn; true reports that the drawing was not
  // cancelled.
  if (!Fits() || index < 0 || index >= Count()) return true;
  canvas.SetTextColour(kBlack);
  canvas.SelectBrush(Brush{kBlack});
  if (index < coverPages_) {
    DrawCover(index, canvas, fonts);
    return true;
  }
  // Page indices after the covers map, in order, onto the found rows; `number` is 1-based.
  const int k = index - coverPages_;
  return DrawObject(booklet_.rows[static_cast<std::size_t>(objectRows_[static_cast<std::size_t>(k)])], k + 1,
                    canvas, fonts, cancelled);
}

void BookletPages::DrawCover(int page, Canvas& c, const BookletFontSelector& fonts) {
  const Booklet& b = booklet_;
  const Observer& o = b.sky.observer;
  const PixelRect& r = content_;
  int y = r.top;
  const int x = r.left;
  fonts(BookletFont::kBody);
  const int rowHeight = line_ + line_ / 4;
  if (page == 0) {
    fonts(BookletFont::kTitle);
    std::string title = "Observing list";
    if (!options_.listName.empty()) title += ": " + Latin(options_.listName);
    Text(c, kTaLeft | kTaTop, x, y, title);
    y += 2 * line_;
    fonts(BookletFont::kBody);
    const DateTime& d = b.night.localDate;
    char date[64];
    std::snprintf(date, sizeof date, "Night of %04d-%02d-%02d", d.year, d.month, d.day);
    const double west = ClockWestHours(o);
    std::string zone = "local time = UT";
    // A positive west offset means local time is behind UT, so it is shown as "UT-"; a fractional
    // zone gets one decimal, so west -5.5 gives "UT+5.5h".
    if (west != 0) zone += (west < 0 ? "+" : "-") + Fixed(std::fabs(west), std::fmod(west, 1.0) == 0 ? 0 : 1) + "h";
    std::string site = std::string(date) + "   at latitude " + FormatSignedDm(o.latitude) + ", longitude " +
                       FormatAzimuthDm(std::fabs(o.longitudeWest)) + (o.longitudeWest >= 0 ? " W" : " E") + "   (" + zone + ")";
    Text(c, kTaLeft | kTaTop, x, y, site);
    y += line_ + line_ / 2;
    fonts(BookletFont::kHeading);
    Text(c, kTaLeft | kTaTop, x, y, "The night");
    y += line_ + line_ / 2;
    fonts(BookletFont::kBody);
    const int tab = (r.right - r.left) / 2;
    Text(c, kTaLeft | kTaTop, x, y, "Sunset " + Clock(o, b.night.sunset));
    Text(c, kTaLeft | kTaTop, x + tab, y, "Sunrise " + Clock(o, b.night.sunrise));
    y += line_;
    if (b.night.HasDarkness()) {
      Text(c, kTaLeft | kTaTop, x, y, "Astronomical twilight ends " + Clock(o, b.night.dusk));
      Text(c, kTaLeft | kTaTop, x + tab, y, "Astronomical twilight starts " + Clock(o, b.night.dawn));
    } else {
      Text(c, kTaLeft | kTaTop, x, y, "No astronomical darkness tonight");
    }
    y += line_;
    Text(c, kTaLeft | kTaTop, x, y, "Moonrise " + Clock(o, b.night.moonrise));
    Text(c, kTaLeft | kTaTop, x + tab, y, "Moonset " + Clock(o, b.night.moonset));
    y += line_;
    Text(c, kTaLeft | kTaTop, x, y,
         "Moon " + MoonPhaseName(b.night.moonPhaseAngleDeg) + ", " +
             Fixed(100.0 * b.night.moonIllumination, 0) + "% illuminated at midnight");
    y += line_;
    // The charts' instant shown on the local clock, using the same west offset as Clock.
    const DateTime chartLocal = JulianDayToDateTime(b.chartJd - ClockWestHours(o) / 24.0);
    char when[96];
    std::snprintf(when, sizeof when, "Charts for %04d-%02d-%02d %02d:%02d local time; ", chartLocal.year,
                  chartLocal.month, chartLocal.day, chartLocal.hour, chartLocal.minute);
    Text(c, kTaLeft | kTaTop, x, y, std::string(when) + ChartOrientationText(options_.orientation));
    y += line_ + line_ / 2;
    fonts(BookletFont::kHeading);
    char head[96];
    std::snprintf(head, sizeof head, "The list: %d objects, %d not found", b.Found(),
                  static_cast<int>(b.rows.size()) - b.Found());
    Text(c, kTaLeft | kTaTop, x, y, head);
    y += line_ + line_ / 2;
  } else {
    fonts(BookletFont::kHeading);
    Text(c, kTaLeft | kTaTop, x, y, "The list (continued)");
    y += line_ + line_ / 2;
  }
  // The table.
  fonts(BookletFont::kSmall);
  const int w = r.right - r.left;
  struct Column {
    const char* title;
    double at;  // fraction of the width
  };
  // Column positions are fractions of the content width; the loop below draws all 12 titles.
  static constexpr Column kColumns[] = {{"Page", 0.0},     {"Object", 0.05},  {"Type", 0.27},
                                        {"Mag", 0.43},     {"RA (J2000)", 0.49}, {"Dec", 0.58},
                                        {"Rise", 0.66},    {"Transit", 0.72}, {"Set", 0.79},
                                        {"Best", 0.85},    {"Alt", 0.91},     {"Moon", 0.95}};
  auto col = [&](int k) { return x + static_cast<int>(kColumns[k].at * w); };
  for (int k = 0; k < 12; ++k) Text(c, kTaLeft | kTaTop, col(k), y, kColumns[k].title);
  y += rowHeight;
  c.SelectPen(Pen{kBlack, 1, PenStyle::kSolid});
  c.MoveTo(x, y - line_ / 8);
  c.LineTo(r.right, y - line_ / 8);
  // The same arithmetic as the constructor's page count, so each row appears on exactly one cover
  // page.
  const int first = page == 0 ? 0 : firstCoverRows_ + (page - 1) * moreCoverRows_;
  const int count = page == 0 ? firstCoverRows_ : moreCoverRows_;
  // Page numbers of the objects found.
  int objectPage = coverPages_;
  for (int k = 0; k < first && k < static_cast<int>(b.rows.size()); ++k)
    if (b.rows[static_cast<std::size_t>(k)].found) ++objectPage;
  for (int k = first; k < first + count && k < static_cast<int>(b.rows.size()); ++k) {
    const PlanRow& row = b.rows[static_cast<std::size_t>(k)];
    // The object column is cut to its width.
    std::string name = Latin(row.line.text);
    const int nameRoom = col(2) - col(1) - line_ / 2;
    while (name.size() > 1 && c.TextWidth(name) > nameRoom) name.pop_back();
    Text(c, kTaLeft | kTaTop, col(1), y, name);
    if (!row.found) {
      Text(c, kTaLeft | kTaTop, col(2), y, "not found");
    } else {
      ++objectPage;
      const ObjectPlan& p = row.plan;
      Text(c, kTaLeft | kTaTop, col(0), y, std::to_string(objectPage));
      std::string type = Latin(TypeText(row));
      while (type.size() > 1 && c.TextWidth(type) > col(3) - col(2) - line_ / 4) type.pop_back();
      Text(c, kTaLeft | kTaTop, col(2), y, type);
      Text(c, kTaLeft | kTaTop, col(3), y, Fixed(RowMagnitude(row), 1));
      double ra = 0, dec = 0;
      if (ChartCentre(b, row, ra, dec)) {
        Text(c, kTaLeft | kTaTop, col(4), y, FormatRaHm(ra));
        Text(c, kTaLeft | kTaTop, col(5), y, FormatSignedDm(dec));
      }
      // An object that is always up shows "up" for both rise and set; one that never rises shows
      // "never up" in the rise column only.
      if (p.alwaysUp) {
        Text(c, kTaLeft | kTaTop, col(6), y, "up");
        Text(c, kTaLeft | kTaTop, col(8), y, "up");
      } else if (p.neverUp) {
        Text(c, kTaLeft | kTaTop, col(6), y, "never up");
      } else {
        Text(c, kTaLeft | kTaTop, col(6), y, Clock(o, p.rise));
        Text(c, kTaLeft | kTaTop, col(8), y, Clock(o, p.set));
      }
      Text(c, kTaLeft | kTaTop, col(7), y, Clock(o, p.transit));
      // The best time and its altitude are shown only when the plan has a best moment.
      if (p.bestJd) {
        Text(c, kTaLeft | kTaTop, col(9), y, Clock(o, p.bestJd));
        Text(c, kTaLeft | kTaTop, col(10), y, Degrees(p.bestAltitudeDeg));
      }
      Text(c, kTaLeft | kTaTop, col(11), y, Degrees(p.moonSeparationDeg));
    }
    y += rowHeight;
  }
  fonts(BookletFont::kBody);
}

bool BookletPages::DrawObject(const PlanRow& row, int number, Canvas& c, const BookletFontSelector& fonts,
                              const std::function<bool()>& cancelled) {
  const Booklet& b = booklet_;
  const Observer& o = b.sky.observer;
  const PixelRect& r = content_;
  const int W = r.right - r.left, H = r.bottom - r.top;
  // The heading: the name and what it is.
  fonts(BookletFont::kTitle);
  std::string title = Latin(row.line.text);
  Text(c, kTaLeft | kTaTop, r.left, r.top, title);
  const int titleHeight = c.TextHeight();
  fonts(BookletFont::kBody);
  Text(c, kTaRight | kTaTop, r.right, r.top, "Page " + std::to_string(coverPages_ + number));
  std::string sub = Latin(TypeText(row));
  if (std::isfinite(RowMagnitude(row))) sub += ", magnitude " + Fixed(RowMagnitude(row), 1);
  double ra = 0, dec = 0;
  const bool placed = ChartCentre(b, row, ra, dec);
  if (placed) sub += ", RA " + FormatRaHmMarked(ra) + "  Dec " + FormatSignedDm(dec) + " (J2000)";
  if (Latin(row.target.name) != Latin(row.line.text) && !row.target.name.empty())
    sub += "   [" + Latin(row.target.name) + "]";
  // The subtitle starts below the title's actual height, since the title font is larger than the
  // body font.
  int y = r.top + titleHeight + line_ / 4;
  Text(c, kTaLeft | kTaTop, r.left, y, sub);
  y += line_ + line_ / 2;
  const int gap = line_;
  // The charts and the column of data and the plot.
  PixelRect wide, close, column;
  const int rest = r.bottom - y;
  // Portrait page: the wide chart spans the width over 48% of the remaining height, and the square
  // close chart (up to 55% of the width) sits below it with the data to its right. Landscape page:
  // a square wide chart on the left, the close chart to its right, and the data under the close
  // chart.
  if (W <= H) {
    const int wideHeight = rest * 48 / 100;
    wide = PixelRect{r.left, y, r.right, y + wideHeight};
    const int top = wide.bottom + gap;
    const int side = std::min(r.bottom - top, W * 55 / 100);
    close = PixelRect{r.left, top, r.left + side, top + side};
    column = PixelRect{close.right + gap, top, r.right, r.bottom};
  } else {
    const int side = std::min(rest, W * 56 / 100);
    wide = PixelRect{r.left, y, r.left + side, y + side};
    const int left = wide.right + gap;
    const int closeSide = std::min(r.right - left, rest * 55 / 100);
    close = PixelRect{left, y, left + closeSide, y + closeSide};
    column = PixelRect{left, close.bottom + gap, r.right, r.bottom};
  }
  // Without a place only the charts are left out; the data column and the plot are still drawn.
  if (!placed) {
    Text(c, kTaLeft | kTaTop, r.left, y, "No place can be computed for this object at the charts' time.");
  } else {
    // A cancelled chart ends the page at once with false.
    if (!DrawChart(row, wide, true, c, fonts, cancelled)) return false;
    if (!DrawChart(row, close, false, c, fonts, cancelled)) return false;
  }
  // The data.
  fonts(BookletFont::kBody);
  int cy = column.top;
  const ObjectPlan& p = row.plan;
  auto line = [&](const std::string& text) {
    Text(c, kTaLeft | kTaTop, column.left, cy, text);
    cy += line_;
  };
  if (p.alwaysUp) line("Always above the horizon, transit " + Clock(o, p.transit) + " at " + Degrees(p.transitAltitudeDeg));
  else if (p.neverUp) line("Never above the horizon tonight");
  else {
    line("Rise " + Clock(o, p.rise) + "   Set " + Clock(o, p.set));
    line("Transit " + Clock(o, p.transit) + " at " + Degrees(p.transitAltitudeDeg));
  }
  if (p.bestJd) line("Highest in darkness " + Degrees(p.bestAltitudeDeg) + " at " + Clock(o, p.bestJd));
  else line("No astronomical darkness tonight");
  line("Moon " + Degrees(p.moonSeparationDeg) + " away, " + Fixed(100.0 * p.moonIllumination, 0) + "% lit");
  // The threshold shown is options_.minAltitudeDeg, while `observable` comes from the plan
  // computed by PlanBooklet.
  line(p.observable ? "Observable tonight (above " + Degrees(options_.minAltitudeDeg) + " in darkness)"
                    : "Not above " + Degrees(options_.minAltitudeDeg) + " in darkness tonight");
  if (!row.line.note.empty()) {
    std::string note = "Note: " + Latin(row.line.note);
    while (note.size() > 1 && c.TextWidth(note) > column.right - column.left) note.pop_back();
    line(note);
  }
  cy += line_ / 2;
  const PixelRect plot{column.left, cy, column.right, column.bottom};
  // The plot is drawn only when its space is more than four lines tall.
  if (plot.bottom - plot.top > 4 * line_) DrawAltitudePlot(row, plot, c, fonts);
  return !(cancelled && cancelled());
}

bool BookletPages::DrawChart(const PlanRow& row, const PixelRect& rect, bool wide, Canvas& c,
                             const BookletFontSelector& fonts, const std::function<bool()>& cancelled) {
  if (cancelled && cancelled()) return false;
  double ra = 0, dec = 0;
  // DrawObject calls this only after ChartCentre has succeeded, so its result is not checked here.
  ChartCentre(booklet_, row, ra, dec);
  // The session pointed at the object.
  Settings& s = session_.S();
  // Every chart starts from the saved settings, so nothing one chart changes carries over to the
  // next.
  s = saved_;
  s.lockMode = 0;
  s.centreRa = RaCodeHalfAwayWrapped(ra);
  s.centreDec = DecCodeHalfAwayClamped(dec);
  s.fieldSize = wide ? options_.wideFieldDeg : options_.closeFieldDeg;
  // Rotated flips both axes (a 180° turn); mirrored flips only the horizontal axis.
  s.flipHorizontal = options_.orientation != ChartOrientation::kNorthUp;
  s.flipVertical = options_.orientation == ChartOrientation::kRotated;
  s.trailsOn = 0;
  s.lineHorizon = 0;
  s.pointZenith = 0;
  s.labelHorizon = 0;
  s.autoStellarLimit = 1;
  // The close chart shows stars to at least magnitude 10; a non-finite limit counts as 0, which
  // gives 10.
  if (!wide) s.starMagLimit = std::max(std::isfinite(s.starMagLimit) ? s.starMagLimit : 0.0, 10.0);
  if (wide) {
    // The wide chart hides every eyepiece field; the close chart keeps the user's fields, or shows
    // the first circle when none is on.
    s.fovCircle1On = s.fovCircle2On = s.fovRectOn = 0;
  } else if (!s.fovCircle1On && !s.fovCircle2On && !s.fovRectOn) {
    s.fovCircle1On = 1;  // the first eyepiece circle when none is switched on
  }
  if (s.manualTime == 0) {
    // When the settings follow the clock, they are pinned to the charts' instant in local time, so
    // every chart shows the same moment.
    SetManualTime(s, JulianDayToDateTime(booklet_.chartJd - ClockWestHours(booklet_.sky.observer) / 24.0));
  }
  {
    NullCanvas nothing;
    // The redraw brings the session's chart state in line with the changed settings before the
    // limits, sources and view below are read from it.
    ChartPicture picture(session_, nothing, kPictureSize, kPictureSize);
    picture.Redraw();
  }
  // The printed page's layers in the chart's rectangle.
  const PagePens pens = MakePagePens(metrics_);
  const PageLimits limits = ComputePageLimits(s);
  const PageSources sources = session_.PageFrom();
  // Symbols on the wide chart are drawn at 80% size.
  const double scale = PageSymbolScale(s) * (wide ? 0.8 : 1.0);
  PageDrawing page{c, s, metrics_, pens, scale, limits, sources};
  fonts(BookletFont::kSmall);
  c.SetTextColour(kBlack);
  c.SelectPen(pens.thin);
  c.SelectBrush(Brush{kBlack});
  // The clip reaches one pixel past the rectangle so that its right and bottom edges are included.
  c.SetClipRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
  const ChartView view = MakePageView(rect, metrics_, s, sources.catalogues.Sines());
  const ViewBox box = ComputePageViewBox(view);
  const bool finished = DrawPageLayers(page, view, box, cancelled);
  // The marks of the centre: a reticle of four ticks, the finder's and the
  // reflex sight's rings on the wide chart.
  int cx = 0, cy = 0;
  // The centre marks are skipped when the layers did not finish or when the centre does not
  // project.
  if (finished && ProjectPoint(view, view.centreRa, view.centreDec, cx, cy)) {
    const int ry = std::max(1, view.sphereRadius);
    const int rx = view.sphereRadiusX > 0 ? view.sphereRadiusX : ry;
    auto ring = [&](double diameterDeg, const Pen& pen) {
      // A ring's radius is the sphere radius times the sine of half its diameter, scaled
      // separately in x and y; for example, a 2° ring uses sin 1°, about 0.0175 of the radius.
      const double k = std::sin(diameterDeg / 2 * std::numbers::pi / 180.0);
      const int a = NearestInt(rx * k), bb = NearestInt(ry * k);
      c.SelectPen(pen);
      c.SelectBrush(kHollowBrush);
      c.Ellipse(cx - a, cy - bb, cx + a + 1, cy + bb + 1);
      return bb;
    };
    const Pen bold{kBlack, std::max(2, metrics_.logPixelsY / 150), PenStyle::kSolid};
    if (wide) {
      for (double d : {0.5, 2.0, 4.0}) ring(d, bold);
      const int fr = ring(options_.finderFieldDeg, Pen{kBlack, std::max(1, metrics_.logPixelsY / 300), PenStyle::kDot});
      // The 7/10 factor puts the label near the ring at about 45° up and to the right of the
      // centre.
      Text(c, kTaLeft | kTaBottom, cx + fr * 7 / 10, cy - fr * 7 / 10,
           "finder " + Fixed(options_.finderFieldDeg, 0) + kDegreeSign);
    } else {
      // Four ticks leave a clear gap around the centre, at least 4 pixels or 1/40 of the chart's
      // height, and each tick is twice as long as the gap.
      const int gapPx = std::max(4, (rect.bottom - rect.top) / 40), len = gapPx * 2;
      c.SelectPen(bold);
      c.MoveTo(cx - gapPx - len, cy);
      c.LineTo(cx - gapPx, cy);
      c.MoveTo(cx + gapPx, cy);
      c.LineTo(cx + gapPx + len, cy);
      c.MoveTo(cx, cy - gapPx - len);
      c.LineTo(cx, cy - gapPx);
      c.MoveTo(cx, cy + gapPx);
      c.LineTo(cx, cy + gapPx + len);
    }
    // North and east, as the chart shows them.
    const int arm = std::max(8, (rect.bottom - rect.top) / 12);
    const int ox = rect.right - arm - line_, oy = rect.bottom - arm - line_;
    int nx = 0, ny = 0, ex = 0, ey = 0;
    // Points a little north and a little east of the centre are projected, so each arrow follows
    // that direction as drawn, flips included.
    const std::int32_t north = ClampDecCode(view.centreDec + DecCodeNearest(0.5));
    const std::int32_t east = WrapRaCode(view.centreRa + RaCodeNearest(0.2));
    if (ProjectPoint(view, view.centreRa, north, nx, ny) && ProjectPoint(view, east, view.centreDec, ex, ey)) {
      auto arrow = [&](int px, int py, const char* label) {
        const double dx = px - cx, dy = py - cy, n = std::hypot(dx, dy);
        // A point that projects onto the centre gives no direction, so its arrow is skipped.
        if (!(n > 0)) return;
        const int tx = ox + NearestInt(dx / n * arm), ty = oy + NearestInt(dy / n * arm);
        c.SelectPen(pens.line);
        c.MoveTo(ox, oy);
        c.LineTo(tx, ty);
        const int lx = ox + NearestInt(dx / n * (arm + line_ * 0.6));
        const int ly = oy + NearestInt(dy / n * (arm + line_ * 0.6));
        c.SetTextAlign(kTaCenter | kTaTop);
        c.TextOut(lx, ly - line_ / 2, label);
      };
      // The corner is cleared to white so the arrows stay readable over the chart.
      c.FillRect(ox - arm - line_, oy - arm - line_, rect.right, rect.bottom, kWhite);
      arrow(nx, ny, "N");
      arrow(ex, ey, "E");
    }
  }
  // The caption.
  std::string caption;
  if (wide) {
    caption = "Wide " + Fixed(options_.wideFieldDeg, 0) + kDegreeSign + ", rings 0.5" + kDegreeSign + " 2" +
              kDegreeSign + " 4" + kDegreeSign + ", stars to mag " + Fixed(limits.magnitudes.effectiveStarLimit, 1);
  } else {
    caption = "Close " + Fixed(options_.closeFieldDeg, 0) + kDegreeSign + ", stars to mag " +
              Fixed(std::min(limits.magnitudes.effectiveStarLimit, 9.5), 1) + ", eyepiece field";
    // Field sizes are multiplied by 60 and marked with ', giving arcminutes.
    if (s.fovCircle1On) caption += " " + Fixed(s.fovCircle1 * 60.0, 0) + "'";
    if (s.fovCircle2On) caption += " " + Fixed(s.fovCircle2 * 60.0, 0) + "'";
    if (s.fovRectOn) caption += " " + Fixed(s.fovRectWidth * 60.0, 0) + "'x" + Fixed(s.fovRectHeight * 60.0, 0) + "'";
  }
  const int capW = c.TextWidth(caption) + line_ / 2, capH = c.TextHeight() + line_ / 4;
  // The caption sits on a white box inside the frame's top-left corner, drawn after the layers so
  // that it covers them.
  c.FillRect(rect.left + 1, rect.top + 1, rect.left + 1 + capW, rect.top + 1 + capH, kWhite);
  Text(c, kTaLeft | kTaTop, rect.left + line_ / 4, rect.top + line_ / 8, caption);
  // The clip is cleared before the frame is drawn, then the pen, brush and body font are restored
  // for the rest of the page.
  c.ClearClip();
  Frame(c, rect, pens.line);
  c.SelectPen(pens.thin);
  c.SelectBrush(Brush{kBlack});
  fonts(BookletFont::kBody);
  return finished;
}

void BookletPages::DrawAltitudePlot(const PlanRow& row, const PixelRect& r, Canvas& c,
                                    const BookletFontSelector& fonts) {
  const Booklet& b = booklet_;
  const Observer& o = b.sky.observer;
  fonts(BookletFont::kSmall);
  const int lh = c.TextHeight();
  // The plot's frame inside the labels.
  const PixelRect f{r.left + c.TextWidth("90\xB0") + lh / 2, r.top + lh + lh / 2, r.right - lh / 2, r.bottom - lh - lh / 2};
  if (f.right - f.left < 4 * lh || f.bottom - f.top < 3 * lh) return;
  const double from = b.plotFromJd, to = b.plotToJd;
  // Times map linearly across the plotted span; altitudes are clamped to 0..90 before scaling.
  auto X = [&](double jd) { return f.left + NearestInt((jd - from) / (to - from) * (f.right - f.left)); };
  auto Y = [&](double alt) { return f.bottom - NearestInt(std::clamp(alt, 0.0, 90.0) / 90.0 * (f.bottom - f.top)); };
  Text(c, kTaLeft | kTaTop, r.left, r.top, "Altitude tonight (local time)");
  // Daylight and twilight shaded from the Sun's curve.
  const Colour day = MakeColour(0xB8, 0xB8, 0xB8), twilight = MakeColour(0xE0, 0xE0, 0xE0);
  for (std::size_t k = 0; k + 1 < b.sun.jd.size(); ++k) {
    // Each strip between two Sun samples uses the mean of their altitudes: below -18° it stays
    // white, above -0.833° (the usual sunrise altitude) it is daylight, and between the two it is
    // twilight.
    const double alt = (b.sun.altitudeDeg[k] + b.sun.altitudeDeg[k + 1]) / 2;
    if (alt < -18.0) continue;
    c.FillRect(X(b.sun.jd[k]), f.top, X(b.sun.jd[k + 1]) + 1, f.bottom, alt > -0.833 ? day : twilight);
  }
  const Pen thin{kBlack, 1, PenStyle::kSolid};
  const Pen grid{MakeColour(0x80, 0x80, 0x80), 1, PenStyle::kDot};
  c.SelectPen(grid);
  for (int a = 30; a < 90; a += 30) {
    c.MoveTo(f.left, Y(a));
    c.LineTo(f.right, Y(a));
  }
  // Hour marks at whole local hours.
  const double west = ClockWestHours(o) / 24.0;
  // The start is shifted to a local, midnight-based day, rounded up to a whole hour, and shifted
  // back; for example, with west 0 and from at 17:40 UT, the first mark is at 18:00.
  const double firstHour = std::ceil((from - west - 0.5) * 24.0) / 24.0 + west + 0.5;
  // When the span is longer than 12 hours only every second hour is labelled.
  const int labelEvery = (to - from) * 24.0 > 12 ? 2 : 1;
  int hourIndex = 0;
  // The small tolerance keeps a mark that falls exactly on `to`.
  for (double jd = firstHour; jd <= to + 1e-9; jd += 1.0 / 24.0, ++hourIndex) {
    const int x = X(jd);
    c.SelectPen(grid);
    c.MoveTo(x, f.top);
    c.LineTo(x, f.bottom);
    // The label is the hour, the first two characters of "hh:mm".
    const std::string hh = Clock(o, jd).substr(0, 2);
    if (hourIndex % labelEvery == 0) Text(c, kTaCenter | kTaTop, x, f.bottom + lh / 4, hh);
  }
  for (int a = 0; a <= 90; a += 30) Text(c, kTaRight | kTaTop, f.left - lh / 4, Y(a) - lh / 2, std::to_string(a) + "\xB0");
  // The chosen altitude.
  c.SelectPen(Pen{kBlack, 1, PenStyle::kDot});
  c.MoveTo(f.left, Y(options_.minAltitudeDeg));
  c.LineTo(f.right, Y(options_.minAltitudeDeg));
  // The pen lifts wherever the altitude is negative or not finite, so the curve breaks while the
  // body is below the horizon.
  auto curve = [&](const AltitudeCurve& a, const Pen& pen) {
    c.SelectPen(pen);
    bool down = false;
    for (std::size_t k = 0; k < a.jd.size(); ++k) {
      const double alt = a.altitudeDeg[k];
      if (!std::isfinite(alt) || alt < 0) {
        down = false;
        continue;
      }
      if (!down) c.MoveTo(X(a.jd[k]), Y(alt));
      else c.LineTo(X(a.jd[k]), Y(alt));
      down = true;
    }
  };
  const int heavy = std::max(2, metrics_.logPixelsY / 100);
  // The Moon is drawn dotted at half weight; the object's own curve is computed here over the same
  // span and step as the Sun's and Moon's.
  curve(b.moon, Pen{kBlack, std::max(1, heavy / 2), PenStyle::kDot});
  const AltitudeCurve object = NightAltitudes(b.sky, row.target, from, to, 10.0);
  curve(object, Pen{kBlack, heavy, PenStyle::kSolid});
  Frame(c, f, thin);
  Text(c, kTaRight | kTaTop, f.right, r.top, "dotted: the Moon");
  fonts(BookletFont::kBody);
}

}  // namespace cv
