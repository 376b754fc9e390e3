#include "render_pdf_tool.h"

#include <QImage>
#include <memory>
#include <ostream>

#include "common/atomic_file.h"
#include "platform/image_file.h"
#include "platform/qt_canvas.h"
#include "session/sky_session.h"

namespace cv {
namespace {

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
  DefineRenderOptions(cli, o.render);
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
                 if (!ParseDpi(w[0], o.page.dpi)) {
                   error = "wants a whole number 50..2400";
                   return false;
                 }
                 return true;
               });
  cli.AddCheck([&o] {
    if (o.render.pdf.empty()) return std::string("give --pdf FILE.pdf");
    if (!o.render.framesDir.empty())
      return std::string("--frames writes PNG frames; it does not go with --pdf, which prints one page");
    o.page.path = o.render.pdf;
    return std::string();
  });
}

std::string RenderPdfUsage() {
  tool::Cli cli("caelvista-render-pdf", "writes the printed chart as a PDF page");
  RenderPdfOptions unused;
  DefineRenderPdfOptions(cli, unused);
  return cli.Help();
}

bool ParseRenderPdfArgs(const std::vector<std::string>& args, RenderPdfOptions& o, std::string& error) {
  tool::Cli cli("caelvista-render-pdf", "writes the printed chart as a PDF page");
  DefineRenderPdfOptions(cli, o);
  const tool::ParseOutcome outcome = cli.Parse(args);
  if (!outcome.proceed) error = outcome.text;
  return outcome.proceed;
}

int RunRenderPdf(const RenderPdfOptions& o, std::string& error) {
  const RenderOptions& r = o.render;
  SkySession session;
  if (!session.Load(SessionOf(r), error)) return 1;

  // The screen chart first: the page prints the view, positions, horizon and
  // trails the screen computed.
  QImage image(r.width, r.height, QImage::Format_RGB32);
  if (image.isNull()) {
    error = "cannot allocate the image";
    return 1;
  }
  image.fill(Qt::black);
  QtCanvas canvas(image);
  ChartPicture drawing(session, canvas, image.width(), image.height());
  drawing.Redraw();
  if (!drawing.Steps(r.steps, r.stepMinutes, error)) return 1;
  if (r.steps > 0) drawing.Redraw();
  canvas.Flush();

  const PrintJob job{session.S(), session.PageFrom()};
  if (!WriteChartPdf(o.page, job, error)) return 1;
  std::string reason;
  if (!r.out.empty() && !WriteImagePng(r.out, image, &reason)) {
    error = "cannot write " + r.out + ": " + reason;
    return 1;
  }
  if (!r.objectsFile.empty() && !WriteDrawnObjects(r.objectsFile, session.Chart().table, &reason)) {
    error = "cannot write " + r.objectsFile + ": " + reason;
    return 1;
  }
  return 0;
}

}  // namespace cv
