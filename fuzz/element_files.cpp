// Element files come from anywhere. Every entry imported from any text must
// pass the orbit file's checks: written as an orbit file it reads back with
// no refused record, as many entries as were imported.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "places/element_import.h"
#include "places/orbit_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const cv::ElementImport& imported :
       {cv::ImportElements(text), cv::ImportMpcAsteroids(text), cv::ImportMpcComets(text)}) {
    for (const cv::ElementProblem& p : imported.problems)
      if (p.line < 1 || p.reason.empty()) std::abort();
    std::istringstream in(cv::WriteOrbitCatalogue(imported.entries));
    std::vector<cv::OrbitRecordProblem> problems;
    const auto back = cv::ReadOrbitCatalogue(in, problems);
    if (!problems.empty() || back.size() != imported.entries.size()) std::abort();
  }
  return 0;
}
