// caelvista-render-pdf: the printed page of the chart as a PDF file, headless.
// It takes the options of caelvista-render (settings, data, time, animation
// steps; --out and --objects also write the screen chart and its drawn
// objects) plus the page's own: --pdf FILE.pdf, --paper NAME, --landscape,
// --dpi N. With --list LIST it writes a finder-chart booklet of the observing
// list instead (--orientation, --min-alt, --orbits). caelvista-render hands its command line over to this program when
// it is given --pdf.
#pragma once

#include <string>
#include <vector>

#include "chart/ui/print_chart.h"
#include "planning/finder_booklet.h"
#include "chart_options.h"
#include "tool_cli.h"

namespace cv {

struct RenderPdfOptions {
  RenderOptions render;  // the shared options; render.out may be empty
  PdfPageOptions page;
  // A finder-chart booklet of an observing list instead of the chart's page.
  std::string listPath;  // --list
  ChartOrientation orientation = ChartOrientation::kNorthUp;  // --orientation
  double minAltitudeDeg = 30.0;  // --min-alt
  std::string orbitsPath;        // --orbits
};

// The page's options and caelvista-render's, read into `options` when `cli`
// parses.
void DefineRenderPdfOptions(tool::Cli& cli, RenderPdfOptions& options);

// Parses the command line (without the program name) as the tool does. False
// with a one-line message in `error` on a bad command line (or --help).
bool ParseRenderPdfArgs(const std::vector<std::string>& args, RenderPdfOptions& options,
                        std::string& error);

// The --help text.
std::string RenderPdfUsage();

// Loads the settings and data, draws the screen chart (for the positions the
// page uses), writes the PDF (and the PNG and object table when asked).
// Returns the exit status: 0 done, 1 failed (one line in `error`). Needs a
// QGuiApplication.
int RunRenderPdf(const RenderPdfOptions& options, std::string& error);

}  // namespace cv
