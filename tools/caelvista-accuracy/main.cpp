// caelvista-accuracy DATA_DIR [FIRST_YEAR LAST_YEAR]: the low-accuracy
// planets measured against the planetary series of DATA_DIR.
// `caelvista-accuracy --help` lists the arguments.
#include <cstdio>
#include <string>

#include "accuracy_report.h"
#include "common/instant_place.h"
#include "tool_cli.h"

// Reads the data folder and an optional span of years, loads the planetary series, and prints the
// comparison report; any failure goes through Fail with the tool's name.
int main(int argc, char** argv) {
  cv::tool::Cli cli("caelvista-accuracy",
                    "measures the low-accuracy planets against the planetary series, one planet a line");
  std::string dataDir, firstText, lastText;
  // These defaults stay in force unless the check below accepts both year arguments.
  int first = 1950, last = 2050;
  cli.AddPositional("DATA_DIR", "folder of PINDEX.CVA and PTERMS.CVA", dataDir, true);
  cli.AddPositional("FIRST_YEAR", "first year of the span, -4000..9000 (default 1950)", firstText, false);
  cli.AddPositional("LAST_YEAR", "last year of the span, not before FIRST_YEAR, -4000..9000 (default 2050)", lastText,
                    false);
  cli.AddCheck([&] {
    // Neither year given keeps 1950..2050; FIRST_YEAR without LAST_YEAR is refused.
    if (firstText.empty() && lastText.empty()) return std::string();
    if (lastText.empty()) return std::string("give LAST_YEAR with FIRST_YEAR");
    double a = 0, b = 0;
    std::string why;
    // ParseBoundedNumber accepts fractions, so 1950.5 passes it but fails the whole-number test;
    // in that case `why` is empty and the reason becomes "not a whole year".
    if (!cv::ParseBoundedNumber(firstText, -4000, 9000, "FIRST_YEAR", a, why) || a != static_cast<int>(a))
      return "FIRST_YEAR " + firstText + ": " + (why.empty() ? "not a whole year" : why);
    if (!cv::ParseBoundedNumber(lastText, -4000, 9000, "LAST_YEAR", b, why) || b != static_cast<int>(b))
      return "LAST_YEAR " + lastText + ": " + (why.empty() ? "not a whole year" : why);
    // Equal years are allowed and give a one-year-boundary span.
    if (b < a) return "LAST_YEAR " + lastText + ": must not come before FIRST_YEAR " + firstText;
    first = static_cast<int>(a);
    last = static_cast<int>(b);
    return std::string();
  });
  cli.AddExample("caelvista-accuracy data 1900 2100");
  if (const auto code = cli.ParseMain(argc, argv)) return *code;
  std::string why;
  if (!cv::CheckDataFolder(dataDir, why)) return cv::tool::Fail(cli.Name(), why);
  auto terms = cv::MakePlanetaryTerms();
  if (!cv::LoadPlanetaryTerms(*terms, dataDir))
    return cv::tool::Fail(cli.Name(), "no planetary series (PINDEX.CVA, PTERMS.CVA) in " + dataDir);
  const std::string report =
      cv::LowAccuracyReport(cv::MeasureLowAccuracy(*terms, first, last, 5.0), first, last);
  // The flush result is checked so that a write error still held in stdout's buffer is reported
  // instead of exiting with 0.
  if (std::fputs(report.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
    return cv::tool::Fail(cli.Name(), "cannot write the report");
  return 0;
}
