// caelvista-render --out FILE.png [--size WxH] [--settings FILE.cfg] [--data DIR]
//                  [--utc "YYYY-MM-DD HH:MM" | --local "YYYY-MM-DD HH:MM"]
//                  [--objects FILE.tsv] [--steps N] [--step-minutes M]
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  cv::RenderOptions options;
  std::string error;
  if (!cv::ParseRenderArgs(args, options, error)) {
    std::fprintf(stderr, "caelvista-render: %s\n%s", error.c_str(), cv::RenderUsage().c_str());
    return 2;
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int code = cv::RunRender(options, error);
  if (code != 0) std::fprintf(stderr, "caelvista-render: %s\n", error.c_str());
  return code;
}
