// caelvista-render: the chart as a PNG image, or time-lapse frames; with --pdf
// the printed page, made by caelvista-render-pdf. `caelvista-render --help`
// lists the options.
#include <string>
#include <vector>

#include "render_tool.h"
#include "tool_cli.h"

int main(int argc, char** argv) {
  cv::tool::Cli cli("caelvista-render", "draws the chart into a PNG image");
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  if (cv::WantsPdf(args)) {
    for (const std::string& a : args) {
      if (a == "--frames") {
        cv::tool::Fail(cli.Name(), "--frames writes PNG frames; it does not go with --pdf, which prints one page");
        return 2;
      }
    }
    cv::ExecPdfRenderer(argv, error);
    return cv::tool::Fail(cli.Name(), error);
  }
  cv::RenderOptions options;
  cv::DefineRenderOptions(cli, options);
  if (const auto code = cli.ParseMain(argc, argv)) return *code;
  if (cv::RunRender(options, error) != 0) return cv::tool::Fail(cli.Name(), error);
  return 0;
}
