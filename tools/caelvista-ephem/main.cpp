// caelvista-ephem: positions of the Sun, Moon, planets and orbit entries and
// the day's rise, set and twilight times for one instant and place, as one
// JSON object on stdout. `caelvista-ephem --help` lists the options.
#include <cstdio>
#include <string>

#include "ephem_json.h"
#include "tool_cli.h"

int main(int argc, char** argv) {
  cv::tool::Cli cli("caelvista-ephem", "positions and rise/set times for one instant and place, as JSON");
  cv::EphemRequest request;
  cv::DefineEphemOptions(cli, request);
  if (const auto code = cli.ParseMain(argc, argv)) return *code;
  std::string error, json;
  if (!cv::RunEphem(request, json, error)) return cv::tool::Fail(cli.Name(), error);
  if (std::printf("%s\n", json.c_str()) < 0 || std::fflush(stdout) != 0)
    return cv::tool::Fail(cli.Name(), "cannot write the report");
  return 0;
}
