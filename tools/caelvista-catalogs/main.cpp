// caelvista-catalogs OUTDIR [--sources DIR]
//
// Builds the catalogue files the program reads (stars, deep-sky objects,
// constellation lines and labels, cities, planetary series) into OUTDIR from
// the published catalogues unpacked by scripts/fetch-sources.sh. The sources
// folder is DIR, else $CAELVISTA_SOURCES, else ".cache/sources" in the current
// folder. Prints one statistic a line; on failure prints one line to stderr
// and exits with status 1 (2 for a usage error).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "builder.h"

namespace {

void Usage() {
  std::fprintf(stderr, "usage: caelvista-catalogs OUTDIR [--sources DIR]\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir;
  std::string sourcesDir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sources") {
      if (i + 1 >= argc) {
        Usage();
        return 2;
      }
      sourcesDir = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      Usage();
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "caelvista-catalogs: unknown option %s\n", arg.c_str());
      Usage();
      return 2;
    } else if (outDir.empty()) {
      outDir = arg;
    } else {
      Usage();
      return 2;
    }
  }
  if (outDir.empty()) {
    Usage();
    return 2;
  }
  if (sourcesDir.empty()) {
    const char* env = std::getenv("CAELVISTA_SOURCES");
    sourcesDir = env != nullptr && *env != '\0' ? env : ".cache/sources";
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(sourcesDir, ec)) {
    std::fprintf(stderr,
                 "caelvista-catalogs: sources folder %s not found (run scripts/fetch-sources.sh)\n",
                 sourcesDir.c_str());
    return 1;
  }
  std::filesystem::create_directories(outDir, ec);
  if (ec || !std::filesystem::is_directory(outDir)) {
    std::fprintf(stderr, "caelvista-catalogs: cannot create %s\n", outDir.c_str());
    return 1;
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
                        {"planetary terms", cvbuild::BuildPlanetaryTerms}};
  const auto start = std::chrono::steady_clock::now();
  for (const Part& p : parts) {
    const auto t0 = std::chrono::steady_clock::now();
    std::string error;
    if (!p.step(src, outDir, report, error)) {
      for (const std::string& line : report.lines) std::printf("%s\n", line.c_str());
      std::fflush(stdout);
      std::fprintf(stderr, "caelvista-catalogs: %s failed: %s\n", p.what,
                   error.empty() ? "unknown error" : error.c_str());
      return 1;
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
