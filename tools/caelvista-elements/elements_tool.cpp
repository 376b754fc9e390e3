#include "elements_tool.h"

#include <fstream>
#include <iterator>

#include "places/element_import.h"
#include "places/orbit_file.h"

namespace cv {

void DefineElementsOptions(tool::Cli& cli, ElementsRequest& r) {
  cli.AddPositionalRest("FILE", "element files: the minor-planet service's asteroid (MPCORB) or comet "
                                "(CometEls) format, or the small-body database JSON of kstars-data",
                        r.inputs);
  cli.AddText("--out", "FILE.orb", "orbit file to write (any number of entries)", r.outPath, true);
  cli.AddFlag("--append", "keep the entries already in the --out file", r.append);
  cli.AddCheck([&r] { return r.inputs.empty() ? std::string("give at least one element FILE") : std::string(); });
  cli.AddNote(
      "Each record is checked: a line with bad columns, a wrong length, binary bytes or impossible\n"
      "elements (an asteroid with e >= 1, a perihelion distance that is not positive) is refused\n"
      "with its line number and reason, and the rest are imported. The file is written once, at the\n"
      "end; when it cannot be, an existing file stays as it was. Load it with caelvista-plan\n"
      "--orbits, or put it beside the settings file as orbits.orb.");
  cli.AddExample("caelvista-elements /usr/share/kstars/asteroids.dat /usr/share/kstars/comets.dat --out orbits.orb");
}

ElementsOutput RunElements(const ElementsRequest& r) {
  ElementsOutput out;
  std::vector<OrbitEntry> entries;
  std::string error;
  if (r.append) {
    std::ifstream probe(r.outPath, std::ios::binary);
    if (probe) {
      std::vector<OrbitRecordProblem> problems;
      if (!LoadOrbitCatalogue(r.outPath, entries, problems, error) || !problems.empty()) {
        out.status = 1;
        out.error = error.empty() ? r.outPath + ": line " + std::to_string(problems.front().line) + ": " +
                                        problems.front().reason
                                  : error;
        return out;
      }
    }
  }
  for (const std::string& path : r.inputs) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      out.status = 1;
      out.error = path + ": cannot be opened";
      return out;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const ElementImport imported = ImportElements(text);
    out.report += path + ": " + ElementFormatName(imported.format) + ", " + std::to_string(imported.entries.size()) +
                  " imported, " + std::to_string(imported.problems.size()) + " refused\n";
    for (const ElementProblem& p : imported.problems)
      out.report += path + ":" + std::to_string(p.line) + ": " + p.reason + "\n";
    entries.insert(entries.end(), imported.entries.begin(), imported.entries.end());
  }
  if (!SaveOrbitCatalogue(r.outPath, entries, error)) {
    out.status = 1;
    out.error = error;
    return out;
  }
  out.report += r.outPath + ": " + std::to_string(entries.size()) + " entries written\n";
  return out;
}

}  // namespace cv
