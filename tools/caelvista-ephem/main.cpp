// caelvista-ephem: positions of the Sun, Moon, planets and orbit entries and
// the day's rise, set and twilight times for one instant and place, as one
// JSON object on stdout. See ephem_json.h for the options.
#include <cstdio>
#include <string>
#include <vector>

#include "ephem_json.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  cv::EphemRequest request;
  std::string error, json;
  if (!cv::ParseEphemArgs(args, request, error) || !cv::RunEphem(request, json, error)) {
    std::fprintf(stderr, "caelvista-ephem: %s\n", error.c_str());
    return 2;
  }
  std::printf("%s\n", json.c_str());
  return 0;
}
