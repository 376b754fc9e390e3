// caelvista-render-pdf --pdf FILE.pdf [--paper A4|Letter|...] [--landscape] [--dpi N]
//                      [the options of caelvista-render]
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render_pdf_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  cv::RenderPdfOptions options;
  std::string error;
  if (!cv::ParseRenderPdfArgs(args, options, error)) {
    std::fprintf(stderr, "caelvista-render-pdf: %s\n%s", error.c_str(), cv::RenderPdfUsage().c_str());
    return 2;
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own notes about the session (no runtime folder, no window system)
  // would bury the one line a failure prints.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
      std::fprintf(stderr, "caelvista-render-pdf: %s\n", text.toLocal8Bit().constData());
  });
  QGuiApplication app(argc, argv);
  const int code = cv::RunRenderPdf(options, error);
  if (code != 0) std::fprintf(stderr, "caelvista-render-pdf: %s\n", error.c_str());
  return code;
}
