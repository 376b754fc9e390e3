// caelvista-info search TEXT [--data DIR] [--json]
// caelvista-info identify X Y [--json] [caelvista-render options]
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "info_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  cv::InfoOptions options;
  std::string error;
  if (!cv::ParseInfoArgs(args, options, error)) {
    std::fprintf(stderr, "caelvista-info: %s\n%s", error.c_str(), cv::InfoUsage().c_str());
    return 2;
  }
  // Only the chart drawing of identify needs the Qt layer.
  std::unique_ptr<QGuiApplication> app;
  if (options.command == cv::InfoOptions::Command::kIdentify) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  std::string out;
  const int code = cv::RunInfo(options, out, error);
  std::fputs(out.c_str(), stdout);
  if (!error.empty()) std::fprintf(stderr, "caelvista-info: %s\n", error.c_str());
  return code;
}
