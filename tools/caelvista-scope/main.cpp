// caelvista-scope --port DEVICE COMMAND [ARGS]: see scope_tool.h.
#include <iostream>

#include "scope_tool.h"

int main(int argc, char** argv) {
  cv::tool::Cli cli("caelvista-scope", cv::kScopeSummary);
  cv::ScopeOptions options;
  cv::DefineScopeOptions(cli, options);
  if (const auto code = cli.ParseMain(argc, argv)) return *code;
  return cv::RunScope(options, std::cout, std::cerr);
}
