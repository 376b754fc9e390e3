// Printing the chart with Qt: the printer object of the program, Print Chart
// (command 237) and Printer Setup (command 236), the page on any QPrinter,
// and the page as a PDF file.
#pragma once

#include <QFont>
#include <functional>
#include <string>

#include "chart/print_page.h"
#include "common/atomic_file.h"

class QPageSize;
class QPrinter;
class QWidget;

namespace cv {

// What a page reads from the program: the live settings and the chart state
// the screen last computed.
struct PrintJob {
  const Settings& settings;
  PageSources sources;
};

// The font of the page's texts: 10 points at the printer's resolution.
QFont PageFont(int logPixelsY);

// The page metrics the printer reports: resolution, paper and printable
// rectangles of its page layout, and the font's line height and average
// character width.
PageDevice PageDeviceOf(QPrinter& printer, const QFont& font);

enum class PrintStatus : std::uint8_t {
  kPrinted,
  kCancelled,  // by the user, in a dialog or while printing
  kFailed,     // the printer could not start or failed; see the message
};

// Prints the page on the printer as one document named "CVA Star Chart".
// `cancelled` is asked between the page's layers; when it answers true the
// job is aborted. `message` receives the reason of a failure or cancel.
PrintStatus PrintPageOn(QPrinter& printer, const PrintJob& job,
                        const std::function<bool()>& cancelled, std::string& message);

// The PDF file of a page.
struct PdfPageOptions {
  std::string path;
  std::string paper = "A4";  // a name of PaperNames()
  bool landscape = false;
  int dpi = 300;
};

// The paper names PdfPageOptions accepts, for messages: "A3, A4, ...".
std::string PaperNames();
bool KnownPaper(const std::string& name);

// Writes the page to options.path through a temporary file in the same
// folder and a rename, so a failure leaves no half-written file (and an
// existing file untouched). False with one line in `error` on failure: a
// missing or read-only folder, an unknown paper, a page without room.
bool WriteChartPdf(const PdfPageOptions& options, const PrintJob& job, std::string& error);

// The steps of such a file for any number of pages: checks the paper and the
// folder, opens the temporary file beside options.path and sets the printer
// to write a PDF there on the paper; then, once the printer has closed the
// file, checks it whole and puts it in place. False with one line in `error`.
bool BeginPdfFile(const PdfPageOptions& options, QPrinter& printer, PendingFile& pending, std::string& error);
bool FinishPdfFile(const PdfPageOptions& options, PendingFile& pending, std::string& error);

// The paper name of a page size (A4 when it has none of PaperNames()).
std::string PaperNameOf(const QPageSize& size);

// Print Chart: the print dialog on the window's printer (printer, copies;
// no page range), then the page with a cancellable progress window. Failures
// are shown in a "CVA Error" message box. True when the page was printed.
bool RunPrintChart(QWidget* parent, QPrinter& printer, const PrintJob& job);

// Printer Setup: the printer dialog of the window's printer, where the
// printer, its paper and orientation are chosen for later printing (the
// window keeps the printer for Print Chart). True when accepted.
bool RunPrinterSetup(QWidget* parent, QPrinter& printer);

}  // namespace cv
