// caelvista-render --out FILE.png [--size WxH] [--settings FILE.cfg] [--data DIR]
//                  [--utc "YYYY-MM-DD HH:MM" | --local "YYYY-MM-DD HH:MM"]
//                  [--objects FILE.tsv] [--steps N] [--step-minutes M] [--frames DIR]
// With --pdf, the printed page: caelvista-render-pdf takes over.
#include <cstdio>
#include <string>
#include <vector>

#include "render_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  if (cv::WantsPdf(args)) {
    cv::ExecPdfRenderer(argv, error);
    std::fprintf(stderr, "caelvista-render: %s\n", error.c_str());
    return 1;
  }
  cv::RenderOptions options;
  if (!cv::ParseRenderArgs(args, options, error)) {
    std::fprintf(stderr, "caelvista-render: %s\n%s", error.c_str(), cv::RenderUsage().c_str());
    return 2;
  }
  const int code = cv::RunRender(options, error);
  if (code != 0) std::fprintf(stderr, "caelvista-render: %s\n", error.c_str());
  return code;
}
