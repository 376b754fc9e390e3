// caelvista-scope --port DEVICE COMMAND [ARGS]: see scope_tool.h.
#include <iostream>
#include <string>
#include <vector>

#include "scope_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  cv::ScopeOptions options;
  std::string error;
  if (!cv::ParseScopeArgs(args, options, error)) {
    std::cerr << "caelvista-scope: " << error << "\n" << cv::ScopeUsage();
    return 2;
  }
  return cv::RunScope(options, std::cout, std::cerr);
}
