// caelvista-info search TEXT [--data DIR] [--json]
// caelvista-info suggest TEXT [--data DIR] [--json]
// caelvista-info identify X Y [--json] [the chart options of caelvista-render]
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "info_tool.h"
#include "tool_qt_messages.h"

int main(int argc, char** argv) {
  cv::tool::QuietQtSessionWarnings();
  cv::InfoOptions options;
  std::size_t chosen = 0;
  if (const auto code =
          cv::tool::ParseCommandsMain(cv::kInfoTool, cv::kInfoSummary, cv::InfoCommands(options), argc, argv, chosen))
    return *code;
  options.command = cv::InfoCommandAt(chosen);
  // Only the chart drawing of identify needs the Qt layer.
  std::unique_ptr<QGuiApplication> app;
  if (options.command == cv::InfoOptions::Command::kIdentify) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  std::string out, error;
  const int code = cv::RunInfo(options, out, error);
  std::fputs(out.c_str(), stdout);
  if (!error.empty()) cv::tool::Fail(cv::kInfoTool, error);
  return code;
}
