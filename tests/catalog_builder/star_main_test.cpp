/*
 * Runs the built caelvista-catalogs program through the shell inside a temporary folder and checks
 * its exit statuses and one-line error messages. Usage errors exit with 2; a missing sources
 * folder or a failed build step exits with 1. RunBuilder redirects stdout and stderr to out.txt
 * and err.txt in that folder and reads them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>

#include "star_test_files.h"

namespace cvbuild {
namespace {

// status stays -1 when the child did not exit normally, for example when a signal killed it.
struct RunResult {
  int status = -1;
  std::string out, err;
};

// Runs the built catalogue builder with `args`, capturing both streams.
RunResult RunBuilder(const startest::TempFolder& dir, const std::string& args, const std::string& env = "") {
  // CAELVISTA_BIN_DIR must be defined at compile time as the folder that holds the built program.
  const std::string exe = std::string(CAELVISTA_BIN_DIR) + "/caelvista-catalogs";
  RunResult r;
  // env is placed before the program path, so a "NAME=value" string sets a variable for that one
  // command only. Paths are wrapped in single quotes, so a path that itself contains one would
  // break the command.
  const std::string cmd = "cd '" + dir.Path() + "' && " + env + " '" + exe + "' " + args + " >out.txt 2>err.txt";
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  auto slurp = [](const std::string& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  r.out = slurp(dir.File("out.txt"));
  r.err = slurp(dir.File("err.txt"));
  return r;
}

TEST(CatalogueBuilderProgram, ExitsNonZeroWithOneLineReasons) {
  // The test is skipped rather than failed when the program has not been built.
  if (!std::filesystem::exists(std::string(CAELVISTA_BIN_DIR) + "/caelvista-catalogs"))
    GTEST_SKIP() << "caelvista-catalogs is not built";
  startest::TempFolder dir;
  // An existing sources folder with a deb subfolder lets the lookup succeed, so the later runs
  // reach the build and fail there on the missing BSC list.
  std::filesystem::create_directories(dir.File("sources/deb"));

  RunResult r = RunBuilder(dir, "");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "caelvista-catalogs: OUTDIR is required\n");
  EXPECT_EQ(RunBuilder(dir, "out --frobnicate").status, 2);
  EXPECT_EQ(RunBuilder(dir, "out --sources").status, 2);

  // A folder named by --sources that does not exist exits with 1, not 2, and its message points to
  // the fetch script.
  r = RunBuilder(dir, "out --sources nowhere");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "caelvista-catalogs: sources folder nowhere not found (run scripts/fetch-sources.sh)\n");

  // Sources found through the environment, then through the default folder:
  // both reach the first build step, which names the missing list.
  for (const auto& [args, env] : {std::pair<std::string, std::string>{"out", "CAELVISTA_SOURCES=sources"},
                                  std::pair<std::string, std::string>{"out", ""}}) {
    // On the second pass no variable is set, so the default .cache/sources folder is created first
    // for the program to find.
    if (env.empty()) std::filesystem::create_directories(dir.File(".cache/sources"));
    r = RunBuilder(dir, args, env);
    EXPECT_EQ(r.status, 1) << env;
    EXPECT_NE(r.err.find("star catalogues failed: cannot open "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("deb/xplanet/usr/share/xplanet/stars/BSC"), std::string::npos) << r.err;
    // Exactly one newline in stderr means the whole failure was reported on a single line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("out")));
}

}  // namespace
}  // namespace cvbuild
