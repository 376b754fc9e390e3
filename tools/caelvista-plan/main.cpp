// caelvista-plan: plans an observing list for a night, or lists what's up
// tonight. `caelvista-plan --help` lists the options.
#include <cstdio>

#include "plan_tool.h"
#include "tool_cli.h"

int main(int argc, char** argv) {
  cv::tool::Cli cli("caelvista-plan", "an observing list planned for the night, or what's up tonight");
  cv::PlanRequest request;
  cv::DefinePlanOptions(cli, request);
  if (const auto code = cli.ParseMain(argc, argv)) return *code;
  const cv::PlanOutput out = cv::RunPlan(request);
  if (out.status != 0) return cv::tool::Fail(cli.Name(), out.error);
  if (std::fwrite(out.text.data(), 1, out.text.size(), stdout) != out.text.size() || std::fflush(stdout) != 0)
    return cv::tool::Fail(cli.Name(), "cannot write the report");
  return 0;
}
