// caelvista-compare DATA_DIR: the engine's places and rise/set times measured
// against the Swiss Ephemeris program swetest, run as a peer.
// `caelvista-compare --help` lists the arguments.
#include <cstdio>
#include <string>

#include "astro/precise_series.h"
#include "peer_compare.h"
#include "tool_cli.h"

int main(int argc, char** argv) {
  cv::tool::Cli cli("caelvista-compare",
                    "measures places (1900-2050) and rise/set times (1900-2050) against swetest");
  std::string dataDir;
  bool today = false, placesOnly = false;
  std::string detailsPath;
  cli.AddPositional("DATA_DIR", "folder of PINDEX.CVA and PTERMS.CVA (and PRECISE.CVA)", dataDir, true);
  cli.AddFlag("--today", "leave PRECISE.CVA aside: the shorter series", today);
  cli.AddFlag("--places-only", "measure the places only, not the rise and set times", placesOnly);
  cli.AddText("--details", "FILE",
              "also write every place's difference to FILE: JD_TT body latitude longitude-west "
              "separation dRA*cos(dec) dDec (arcseconds)",
              detailsPath);
  cli.AddExample("caelvista-compare data");
  if (const auto code = cli.ParseMain(argc, argv)) return *code;
  std::string why;
  if (!cv::CheckDataFolder(dataDir, why)) return cv::tool::Fail(cli.Name(), why);
  auto terms = cv::MakePlanetaryTerms();
  if (!cv::LoadPlanetaryTerms(*terms, dataDir))
    return cv::tool::Fail(cli.Name(), "no planetary series (PINDEX.CVA, PTERMS.CVA) in " + dataDir);
  std::string series = "the shorter series (PINDEX.CVA, PTERMS.CVA)";
  if (!today) {
    if (cv::LoadPreciseSeries(*terms, dataDir, why))
      series = "the precise series (PRECISE.CVA)";
    else if (!why.empty())
      std::fprintf(stderr, "caelvista-compare: %s; the shorter series are used\n", why.c_str());
  }
  const auto peer = cv::FindSwetest();
  if (!peer) return cv::tool::Fail(cli.Name(), "swetest is not installed (Debian package swetest)");
  why.clear();
  std::string details;
  const std::string report = cv::CompareReport(*peer, *terms, 1900, 2050, placesOnly ? 0 : 2050, why,
                                               detailsPath.empty() ? nullptr : &details);
  if (report.empty()) return cv::tool::Fail(cli.Name(), why);
  if (!detailsPath.empty()) {
    std::FILE* f = std::fopen(detailsPath.c_str(), "w");
    const bool written = f != nullptr && std::fputs(details.c_str(), f) >= 0;
    if (f != nullptr && std::fclose(f) != 0) return cv::tool::Fail(cli.Name(), "cannot write " + detailsPath);
    if (!written) return cv::tool::Fail(cli.Name(), "cannot write " + detailsPath);
  }
  if (std::printf("High accuracy with %s\n", series.c_str()) < 0 ||
      std::fputs(report.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
    return cv::tool::Fail(cli.Name(), "cannot write the report");
  return 0;
}
