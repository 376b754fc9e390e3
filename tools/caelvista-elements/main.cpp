// caelvista-elements: imports comet and asteroid element files into an orbit
// file. `caelvista-elements --help` lists the options.
#include <cstdio>

#include "elements_tool.h"
#include "tool_cli.h"

int main(int argc, char** argv) {
  cv::tool::Cli cli("caelvista-elements", "comet and asteroid element files imported into an orbit file");
  cv::ElementsRequest request;
  cv::DefineElementsOptions(cli, request);
  if (const auto code = cli.ParseMain(argc, argv)) return *code;
  const cv::ElementsOutput out = cv::RunElements(request);
  std::fwrite(out.report.data(), 1, out.report.size(), stdout);
  if (out.status != 0) return cv::tool::Fail(cli.Name(), out.error);
  if (std::fflush(stdout) != 0) return cv::tool::Fail(cli.Name(), "cannot write the report");
  return 0;
}
