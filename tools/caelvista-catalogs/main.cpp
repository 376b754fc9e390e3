// caelvista-catalogs OUTDIR [--sources DIR]
//
// Builds the catalogue files the program reads (stars, deep-sky objects,
// constellation lines and labels, cities, planetary series) into OUTDIR from
// the published catalogues unpacked by scripts/fetch-sources.sh. The sources
// folder is DIR, else $CAELVISTA_SOURCES, else ".cache/sources" in the current
// folder. Prints one statistic a line; on failure prints one line to stderr
// and exits with status 1 (2 for a usage error). `--help` lists the options.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "builder.h"
#include "tool_cli.h"

int main(int argc, char** argv) {
  cv::tool::Cli cli("caelvista-catalogs",
                    "builds the catalogue files the program reads from the published catalogues");
  std::string outDir;
  std::string sourcesDir;
  cli.AddPositional("OUTDIR", "folder the catalogue files are written to (created when missing)", outDir, true);
  cli.AddText("--sources", "DIR",
              "the unpacked sources (default: $CAELVISTA_SOURCES, else .cache/sources; see "
              "scripts/fetch-sources.sh)",
              sourcesDir);
  cli.AddExample("caelvista-catalogs data --sources .cache/sources");
  if (const auto code = cli.ParseMain(argc, argv)) return *code;
  if (sourcesDir.empty()) {
    const char* env = std::getenv("CAELVISTA_SOURCES");
    sourcesDir = env != nullptr && *env != '\0' ? env : ".cache/sources";
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(sourcesDir, ec)) {
    return cv::tool::Fail(cli.Name(), "sources folder " + sourcesDir + " not found (run scripts/fetch-sources.sh)");
  }
  std::filesystem::create_directories(outDir, ec);
  if (ec || !std::filesystem::is_directory(outDir)) {
    return cv::tool::Fail(cli.Name(), "cannot create " + outDir);
  }

  const cvbuild::Sources src{sourcesDir};
  cvbuild::BuildReport report;
  using Step = bool (*)(const cvbuild::Sources&, const std::string&, cvbuild::BuildReport&,
                        std::string&);
  struct Part {
    const char* what;
    Step step;
  };
  const Part parts[] = {{"star catalogues", cvbuild::BuildStarCatalogues},
                        {"sky catalogues", cvbuild::BuildSkyCatalogues},
                        {"planetary terms", cvbuild::BuildPlanetaryTerms},
                        {"precise series", cvbuild::BuildPreciseSeries},
                        {"object images", cvbuild::BuildObjectImages}};
  const auto start = std::chrono::steady_clock::now();
  for (const Part& p : parts) {
    const auto t0 = std::chrono::steady_clock::now();
    std::string error;
    if (!p.step(src, outDir, report, error)) {
      for (const std::string& line : report.lines) std::printf("%s\n", line.c_str());
      std::fflush(stdout);
      return cv::tool::Fail(cli.Name(), p.what + std::string(" failed: ") +
                                            (error.empty() ? "unknown error" : error));
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    char took[64];
    std::snprintf(took, sizeof took, ": built in %.1f s", s);
    report.lines.push_back(p.what + std::string(took));
  }
  for (const std::string& line : report.lines) std::printf("%s\n", line.c_str());
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("all catalogues written to %s in %.1f s\n", outDir.c_str(), total);
  return 0;
}
