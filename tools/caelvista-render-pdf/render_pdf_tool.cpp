/*
 * Turns the parsed command line into either a one-page chart PDF or a finder-chart booklet of an
 * observing list. DefineRenderPdfOptions registers every option on a tool::Cli whose callbacks
 * write straight into a RenderPdfOptions. RenderPdfUsage and ParseRenderPdfArgs each build a fresh
 * Cli around those same definitions, so the help text and the parser always agree. RunRenderPdf
 * loads a SkySession and then takes one of two paths. With a list it hands over to RunBooklet.
 * Otherwise it draws the screen chart into a QImage, so the session holds the positions the
 * printed page reuses, and then writes the PDF, plus the PNG and object table when asked.
 */
#include "render_pdf_tool.h"

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

#include "common/atomic_file.h"
#include "platform/image_file.h"
#include "objinfo/search_index.h"
#include "places/orbit_file.h"
#include "planning/observing_list.h"
#include "planning/ui/booklet_pdf.h"
#include "platform/qt_canvas.h"
#include "session/sky_session.h"

namespace cv {
namespace {

// Accepts only plain decimal digits, at most five of them, so v can never overflow an int. Signs,
// points and spaces are refused. For example, "300" and "00300" both give 300 and true, while
// "000300" is six characters and is refused before any digit is read.
bool ParseDpi(const std::string& s, int& out) {
  if (s.empty() || s.size() > 5) return false;
  int v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  out = v;
  return v >= 50 && v <= 2400;
}

}  // namespace

void DefineRenderPdfOptions(tool::Cli& cli, RenderPdfOptions& o) {
  cli.AddText("--pdf", "FILE.pdf", "the printed chart as a one-page PDF file (required)", o.render.pdf);
  cli.AddText("--out", "FILE.png", "also the screen chart the page is printed from, as a PNG image", o.render.out);
  DefineChartOptions(cli, o.render);
  cli.AddText("--objects", "FILE.tsv", "also write what the screen chart drew: x, y, kind, index, SAO zone",
              o.render.objectsFile);
  DefineStepOptions(cli, o.render);
  // The callback gets exactly one word, because the arity is 1. The name is checked against
  // KnownPaper before it is stored, so page.paper only ever holds a known paper name.
  cli.AddValue("--paper", "NAME", "paper: " + PaperNames() + " (default A4)", 1,
               [&o](const std::vector<std::string>& w, std::string& error) {
                 if (!KnownPaper(w[0])) {
                   error = "wants one of " + PaperNames();
                   return false;
                 }
                 o.page.paper = w[0];
                 return true;
               });
  cli.AddFlag("--landscape", "landscape page (default portrait)", o.page.landscape);
  cli.AddValue("--dpi", "N", "page resolution in units per inch, 50..2400 (default 300)", 1,
               [&o](const std::vector<std::string>& w, std::string& error) {
                 // ParseDpi stores the number before its range test, but the false result here
                 // makes the whole parse fail, so the stored value is never used.
                 if (!ParseDpi(w[0], o.page.dpi)) {
                   error = "wants a whole number 50..2400";
                   return false;
                 }
                 return true;
               });
  cli.AddText("--list", "LIST", "a finder-chart booklet of this observing list instead of the chart's page",
              o.listPath);
  cli.AddValue("--orientation", "HOW", std::string("the booklet's charts: ") + kChartOrientationNames +
                                           " (default north)", 1,
               [&o](const std::vector<std::string>& w, std::string& error) {
                 if (!ParseChartOrientation(w[0], o.orientation)) {
                   error = std::string("wants one of ") + kChartOrientationNames;
                   return false;
                 }
                 return true;
               });
  cli.AddValue("--min-alt", "DEG", "the booklet's \"observable\": above this while dark, -90..90 (default 30)", 1,
               [&o](const std::vector<std::string>& w, std::string& error) {
                 // strtod must use up the whole word, so "30deg" leaves end at 'd' and is refused.
                 // The negated range test also refuses NaN, because every comparison with NaN is
                 // false.
                 char* end = nullptr;
                 const double v = std::strtod(w[0].c_str(), &end);
                 if (w[0].empty() || *end != '\0' || !(v >= -90 && v <= 90)) {
                   error = "wants degrees -90..90";
                   return false;
                 }
                 o.minAltitudeDeg = v;
                 return true;
               });
  cli.AddText("--orbits", "FILE.orb", "the booklet's comets and asteroids besides the settings' entries",
              o.orbitsPath);
  // Runs after the words are parsed. This is the only place page.path gets the --pdf file, so both
  // the chart page and the booklet write to that file.
  cli.AddCheck([&o] {
    if (o.render.pdf.empty()) return std::string("give --pdf FILE.pdf");
    o.page.path = o.render.pdf;
    return std::string();
  });
  cli.AddNote(
      "Prints the chart as File > Print Chart does, with its title box and legend, on one page:\n"
      "the chart of --size is drawn first, as the main window would, and the page prints its\n"
      "view. Without --settings the default settings are used; the time and place options given\n"
      "replace the settings' own. caelvista-render --pdf runs this program.\n"
      "With --list, a finder-chart booklet of the list: a cover with the night (sunset, the end\n"
      "and start of astronomical twilight, the Moon) and the list's table, then a page per object\n"
      "found with a 30 degree chart (finder and reflex-sight rings), a 3 degree chart (stars to the\n"
      "SAO limit, the eyepiece field of the settings), its data and its altitude over the night.\n"
      "Lines that name nothing are listed on the cover as not found.");
  cli.AddExample("caelvista-render-pdf --pdf chart.pdf --paper Letter --landscape --utc \"2024-03-01 21:00\" --data data");
  cli.AddExample("caelvista-render-pdf --list tonight.txt --pdf booklet.pdf --orientation mirrored --local \"2024-03-01 21:00\" --data data");
}

// The throwaway options object only serves the shared definitions. Only the help text built from
// them is kept.
std::string RenderPdfUsage() {
  tool::Cli cli("caelvista-render-pdf", "writes the printed chart as a PDF page");
  RenderPdfOptions unused;
  DefineRenderPdfOptions(cli, unused);
  return cli.Help();
}

// On false, `error` holds the Cli's outcome text. For --help, that text is the help rather than a
// fault.
bool ParseRenderPdfArgs(const std::vector<std::string>& args, RenderPdfOptions& o, std::string& error) {
  tool::Cli cli("caelvista-render-pdf", "writes the printed chart as a PDF page");
  DefineRenderPdfOptions(cli, o);
  const tool::ParseOutcome outcome = cli.Parse(args);
  if (!outcome.proceed) error = outcome.text;
  return outcome.proceed;
}

namespace {

// Reads the list first and stops with 1 if it cannot be read. Orbits are the settings' entries
// followed by those from --orbits. A whole-file read failure of the orbit file returns 1.
int RunBooklet(const RenderPdfOptions& o, SkySession& session, std::string& error) {
  std::vector<ListLine> lines;
  if (!LoadObservingList(o.listPath, lines, error)) return 1;
  std::vector<OrbitEntry> orbits(session.S().orbits.begin(), session.S().orbits.end());
  if (!o.orbitsPath.empty()) {
    std::vector<OrbitEntry> more;
    std::vector<OrbitRecordProblem> problems;
    if (!LoadOrbitCatalogue(o.orbitsPath, more, problems, error)) return 1;
    orbits.insert(orbits.end(), more.begin(), more.end());
  }
  SkyData& d = session.Data();
  std::unique_ptr<SearchIndex> index;
  // The name index is built lazily, only the first time PlanBooklet calls `names`. Later calls
  // return the same index. The lambda captures `index` by reference, so it is only valid during
  // this call.
  const auto names = [&]() -> const SearchIndex* {
    if (!index)
      index = MakeNameIndex(d.catalogues.labels, d.catalogues.brightStars, d.catalogues.deepSkyObjects, &d.details,
                            o.render.dataDir);
    return index.get();
  };
  const Booklet booklet = PlanBooklet(session, lines, orbits, o.minAltitudeDeg, names);
  BookletOptions options;
  options.orientation = o.orientation;
  options.minAltitudeDeg = o.minAltitudeDeg;
  // Only the file name is kept for the cover, so "lists/tonight.txt" becomes "tonight.txt".
  options.listName = std::filesystem::path(o.listPath).filename().string();
  // Any status other than kWritten becomes exit status 1.
  return WriteBookletPdf(o.page, session, booklet, options, {}, error) == BookletStatus::kWritten ? 0 : 1;
}

}  // namespace

// The booklet branch returns before ApplyLook, so the chart-look options never touch the booklet's
// session.
int RunRenderPdf(const RenderPdfOptions& o, std::string& error) {
  const RenderOptions& r = o.render;
  SkySession session;
  if (!session.Load(SessionOf(r), error)) return 1;
  if (!o.listPath.empty()) return RunBooklet(o, session, error);
  ApplyLook(r, session);

  // The screen chart first: the page prints the view, positions, horizon and
  // trails the screen computed.
  QImage image(r.width, r.height, QImage::Format_RGB32);
  if (image.isNull()) {
    error = "cannot allocate the image";
    return 1;
  }
  // The image is cleared to black before painting, because the QImage buffer starts uninitialised.
  image.fill(Qt::black);
  QtCanvas canvas(image);
  ChartPicture drawing(session, canvas, image.width(), image.height());
  // The first Redraw paints the starting time. The second Redraw runs only when steps actually
  // moved the time, so the image and view show the final state.
  drawing.Redraw();
  if (!drawing.Steps(r.steps, r.stepMinutes, error)) return 1;
  if (r.steps > 0) drawing.Redraw();
  canvas.Flush();

  // The job is built only after drawing, because PageFrom takes the view the screen chart just
  // computed.
  const PrintJob job{session.S(), session.PageFrom()};
  // The PDF is written before the PNG and the object table, so a later failure still leaves the
  // PDF on disk.
  if (!WriteChartPdf(o.page, job, error)) return 1;
  std::string reason;
  if (!r.out.empty() && !WriteImagePng(r.out, image, &reason)) {
    error = "cannot write " + r.out + ": " + reason;
    return 1;
  }
  if (!r.objectsFile.empty() && !WriteDrawnObjects(r.objectsFile, session.Chart(), &reason)) {
    error = "cannot write " + r.objectsFile + ": " + reason;
    return 1;
  }
  return 0;
}

}  // namespace cv
