// caelvista-compare DATA_DIR: the engine's places and rise/set times measured
// against the Swiss Ephemeris program swetest, run as a peer.
// `caelvista-compare --help` lists the arguments.
#include <cstdio>
#include <string>

#include "peer_compare.h"
#include "tool_cli.h"

int main(int argc, char** argv) {
  cv::tool::Cli cli("caelvista-compare",
                    "measures places (1900-2030) and rise/set times (1900-2050) against swetest");
  std::string dataDir;
  cli.AddPositional("DATA_DIR", "folder of PINDEX.CVA and PTERMS.CVA", dataDir, true);
  cli.AddExample("caelvista-compare data");
  if (const auto code = cli.ParseMain(argc, argv)) return *code;
  std::string why;
  if (!cv::CheckDataFolder(dataDir, why)) return cv::tool::Fail(cli.Name(), why);
  auto terms = cv::MakePlanetaryTerms();
  if (!cv::LoadPlanetaryTerms(*terms, dataDir))
    return cv::tool::Fail(cli.Name(), "no planetary series (PINDEX.CVA, PTERMS.CVA) in " + dataDir);
  const auto peer = cv::FindSwetest();
  if (!peer) return cv::tool::Fail(cli.Name(), "swetest is not installed (Debian package swetest)");
  const std::string report = cv::CompareReport(*peer, *terms, 1900, 2030, 2050, why);
  if (report.empty()) return cv::tool::Fail(cli.Name(), why);
  if (std::fputs(report.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
    return cv::tool::Fail(cli.Name(), "cannot write the report");
  return 0;
}
