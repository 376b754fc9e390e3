// The README's section on each tool shows the tool's --help word for word, so
// the two cannot drift apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_runner.h"

namespace tooltest {
namespace {

// The first ``` block after the heading "### <tool>", or "" without one.
std::string ReadmeHelpBlock(const std::string& readme, const std::string& tool) {
  const std::size_t heading = readme.find("\n### " + tool + " ");
  if (heading == std::string::npos) return "";
  const std::size_t nextHeading = readme.find("\n#", heading + 1);
  const std::size_t open = readme.find("\n```\n", heading);
  if (open == std::string::npos || open > nextHeading) return "";
  const std::size_t start = open + 5;
  const std::size_t close = readme.find("\n```\n", start - 1);
  if (close == std::string::npos) return "";
  return readme.substr(start, close + 1 - start);
}

TEST(Readme, EachToolSectionShowsItsHelp) {
  const std::string readme = Slurp(fs::path(CAELVISTA_SOURCE_DIR) / "README.md");
  ASSERT_FALSE(readme.empty());
  TempDir dir("caelvista-readme");
  // A tool of several commands has a section for each: "### caelvista-info search ...".
  const std::vector<std::vector<std::string>> sections = {
      {"caelvista-settings"}, {"caelvista-ephem"},    {"caelvista-render"},         {"caelvista-catalogs"},
      {"caelvista-accuracy"}, {"caelvista-render-pdf"}, {"caelvista-scope"},        {"caelvista-info"},
      {"caelvista-info", "search"}, {"caelvista-info", "suggest"}, {"caelvista-info", "identify"},
      {"caelvista-plan"},           {"caelvista-elements"}};
  for (const std::vector<std::string>& words : sections) {
    const std::string& tool = words[0];
    if (!ToolBuilt(tool)) continue;
    std::vector<std::string> args(words.begin() + 1, words.end());
    args.push_back("--help");
    std::string heading = tool;
    for (std::size_t i = 1; i < words.size(); ++i) heading += " " + words[i];
    const ToolRun help = RunTool(tool, args, dir.Path(), dir.Path());
    ASSERT_EQ(help.exitCode, 0) << heading;
    EXPECT_EQ(ReadmeHelpBlock(readme, heading), help.out)
        << "README.md's section \"### " << heading << " ...\" must hold the output of `build/tools/" << heading
        << " --help` in its first ``` block";
  }
}

}  // namespace
}  // namespace tooltest
