// Finder-chart booklets: an observing list printed for the night, page by
// page, on any Canvas.
//
// The first page (or pages, for a long list) is the cover: the site and the
// night (sunset, the end and start of astronomical twilight, sunrise,
// moonrise and moonset, the Moon's phase) and the list's table, with the
// lines that name nothing marked "not found". Then one page per object found:
// a wide chart (30 degrees, with the finder's field and rings of 0.5, 2 and
// 4 degrees as a reflex sight shows them), a close chart (3 degrees, stars to
// the SAO limit, the eyepiece field of the settings), the object's data and
// its altitude over the night.
//
// Every chart is drawn through the session: its settings are pointed at the
// object (centre, field, orientation), the chart is drawn as the window would
// draw it, and the printed page's layers draw the view on the page. The
// session's settings are given back when the pages are done.
//
// Device units are the page device's (PageDevice); texts are in the
// program's Latin-1 code page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/canvas.h"
#include "chart/print_page.h"
#include "planning/plan_list.h"
#include "session/sky_session.h"

namespace cv {

// How the charts are turned: as the sky is seen with the naked eye (north up,
// east left), as a reflector shows it (turned through 180 degrees), or as a
// star diagonal shows it (mirrored left to right, north up).
enum class ChartOrientation : std::uint8_t { kNorthUp, kRotated, kMirrored };

// "north", "rotated", "mirrored" (letter case ignored); false otherwise.
bool ParseChartOrientation(std::string_view text, ChartOrientation& out);
inline constexpr const char* kChartOrientationNames = "north, rotated, mirrored";
// The orientation as the cover and the pages name it.
std::string ChartOrientationText(ChartOrientation orientation);

struct BookletOptions {
  ChartOrientation orientation = ChartOrientation::kNorthUp;
  double wideFieldDeg = 30.0;
  double closeFieldDeg = 3.0;
  double finderFieldDeg = 6.0;     // the finder's field on the wide chart
  double minAltitudeDeg = 30.0;    // "observable": above this while dark
  std::string listName;            // shown on the cover (the list's file name)
};

// An observing list planned for the night of the session's chart time.
struct Booklet {
  PlanningSky sky;
  NightPlan night;
  std::vector<PlanRow> rows;  // list order; lines that name nothing kept
  double chartJd = 0;         // the charts' instant, UT Julian Day
  // The altitude plots' window (the night, from an hour before sunset to an
  // hour after sunrise) and the Sun's and the Moon's curves over it.
  double plotFromJd = 0, plotToJd = 0;
  AltitudeCurve sun, moon;
  int Found() const;
};

// The planning inputs of a session: the engine over its series, the
// observer and options of its settings.
PlanningSky PlanningSkyOf(const SkySession& session);

// The local date of the night an instant belongs to: before local noon, the
// night that is ending.
DateTime NightDateOf(const Observer& observer, double jdUt);

// Plans the list for the night of the session's chart time. `orbits`: the
// comets and asteroids names are resolved against (the settings' entries and
// any imported ones). `names` (may be empty): the name index the lines the
// search does not find are looked up in, asked for when first needed.
Booklet PlanBooklet(SkySession& session, const std::vector<ListLine>& lines,
                    const std::vector<OrbitEntry>& orbits, double minAltitudeDeg,
                    std::function<const SearchIndex*()> names = {});

// The fonts a page asks for; the device selects them on its canvas.
enum class BookletFont : std::uint8_t { kBody, kSmall, kHeading, kTitle };
using BookletFontSelector = std::function<void(BookletFont)>;

// The pages of a booklet on a device of the given metrics. `device.lineHeight`
// is the body font's line height.
class BookletPages {
 public:
  BookletPages(SkySession& session, const Booklet& booklet, const BookletOptions& options,
               const PageDevice& device);
  ~BookletPages();
  BookletPages(const BookletPages&) = delete;
  BookletPages& operator=(const BookletPages&) = delete;

  // The cover's pages, then one per object found.
  int Count() const { return coverPages_ + static_cast<int>(objectRows_.size()); }
  int CoverPages() const { return coverPages_; }
  // False when the page's margins leave no room (see `Problem`).
  bool Fits() const { return problem_.empty(); }
  const std::string& Problem() const { return problem_; }

  // Draws page `index` (0-based). False when `cancelled` answered true
  // between its charts.
  bool Draw(int index, Canvas& canvas, const BookletFontSelector& fonts,
            const std::function<bool()>& cancelled = {});

 private:
  void DrawCover(int page, Canvas& canvas, const BookletFontSelector& fonts);
  bool DrawObject(const PlanRow& row, int number, Canvas& canvas, const BookletFontSelector& fonts,
                  const std::function<bool()>& cancelled);
  bool DrawChart(const PlanRow& row, const PixelRect& rect, bool wide, Canvas& canvas,
                 const BookletFontSelector& fonts, const std::function<bool()>& cancelled);
  void DrawAltitudePlot(const PlanRow& row, const PixelRect& rect, Canvas& canvas,
                        const BookletFontSelector& fonts);

  SkySession& session_;
  const Booklet& booklet_;
  BookletOptions options_;
  PageDevice device_;
  Settings saved_;            // the session's settings, given back at the end
  PageMetrics metrics_;
  PixelRect content_;         // inside the margins
  int line_ = 1;              // body line height
  int coverPages_ = 1;
  int firstCoverRows_ = 0, moreCoverRows_ = 0;
  std::vector<int> objectRows_;  // indexes into booklet.rows of the objects found
  std::string problem_;
};

}  // namespace cv
