// caelvista-render-pdf --pdf FILE.pdf [--paper A4|Letter|...] [--landscape] [--dpi N]
//                      [the options of caelvista-render]
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render_pdf_tool.h"
#include "tool_cli.h"

int main(int argc, char** argv) {
  cv::tool::Cli cli("caelvista-render-pdf", "writes the printed chart as a PDF page");
  cv::RenderPdfOptions options;
  cv::DefineRenderPdfOptions(cli, options);
  if (const auto code = cli.ParseMain(argc, argv)) return *code;
  std::string error;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own notes about the session (no runtime folder, no window system)
  // would bury the one line a failure prints.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
      std::fputs(cv::tool::ErrorLine("caelvista-render-pdf", text.toStdString()).c_str(), stderr);
  });
  QGuiApplication app(argc, argv);
  if (cv::RunRenderPdf(options, error) != 0) return cv::tool::Fail(cli.Name(), error);
  return 0;
}
