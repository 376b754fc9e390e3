// Finder-chart booklets as PDF files (vector pages through the PDF printer)
// and File > Print Observing List in the window.
#pragma once

#include <QPageLayout>
#include <functional>
#include <string>
#include <vector>

#include "chart/ui/print_chart.h"
#include "planning/finder_booklet.h"

class QWidget;

namespace cv {

// The font of a booklet's texts at the page's resolution: body 10 points,
// small 8, headings 12 bold, titles 16 bold.
QFont BookletFontOf(BookletFont font, int logPixelsY);

enum class BookletStatus : std::uint8_t { kWritten, kCancelled, kFailed };

// Writes the booklet to options.path, page by page, through a temporary file
// in the same folder and a rename: a failure or a cancel leaves no new file
// (and an existing one untouched). `progress` (may be empty) is told the
// pages done and their number before each page and between charts; when it
// answers false the booklet is cancelled. `error` holds one line for
// kFailed.
BookletStatus WriteBookletPdf(const PdfPageOptions& options, SkySession& session, const Booklet& booklet,
                              const BookletOptions& bookletOptions,
                              const std::function<bool(int done, int total)>& progress, std::string& error);

// What File > Print Observing List works from: the window's data folder and
// settings (a session of its own is loaded, the chart is left as it is), the
// list, the comets and asteroids beside the settings, and the paper and
// orientation of the window's printer.
struct BookletSource {
  std::string dataFolder;
  Settings settings;
  std::vector<ListLine> lines;
  std::string listName;
  std::vector<OrbitEntry> orbits;
  std::string paper = "A4";
  bool landscape = false;
  double minAltitudeDeg = 30.0;
};

// The dialog (orientation, PDF file), then the booklet with a progress window
// and Cancel. Failures are shown in a "CVA Error" message box. `chooseFile`
// (tests answer instead; empty: the file dialog) gives the PDF's path, empty
// for cancelled. True when a booklet was written.
bool RunPrintObservingList(QWidget* parent, const BookletSource& source,
                           const std::function<bool(std::string& path, ChartOrientation& orientation)>& choose = {});

}  // namespace cv
