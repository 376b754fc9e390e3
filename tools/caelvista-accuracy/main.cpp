// caelvista-accuracy DATA_DIR [FIRST_YEAR LAST_YEAR]: the low-accuracy
// planets measured against the planetary series of DATA_DIR.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "accuracy_report.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: caelvista-accuracy DATA_DIR [FIRST_YEAR LAST_YEAR]\n");
    return 2;
  }
  int first = 1950, last = 2050;
  if (argc == 4) {
    first = std::atoi(argv[2]);
    last = std::atoi(argv[3]);
    if (first < -4000 || last > 9000 || last < first) {
      std::fprintf(stderr, "caelvista-accuracy: years out of range\n");
      return 2;
    }
  }
  auto terms = cv::MakePlanetaryTerms();
  if (!cv::LoadPlanetaryTerms(*terms, argv[1])) {
    std::fprintf(stderr, "caelvista-accuracy: no planetary series in '%s'\n", argv[1]);
    return 2;
  }
  std::fputs(cv::LowAccuracyReport(cv::MeasureLowAccuracy(*terms, first, last, 5.0), first, last).c_str(),
             stdout);
  return 0;
}
