// The catalogue builder: each part writes its files into the output folder
// from the published sources, checks what it wrote, and adds statistics lines
// to the report. A part returns false with a one-line reason in `error` on a
// missing or malformed source or a failed self-check.
#pragma once

#include <string>
#include <vector>

namespace cvbuild {

// Where the unpacked sources are (see scripts/fetch-sources.sh).
struct Sources {
  std::string root;  // e.g. ".cache/sources"
  std::string Deb(const std::string& package, const std::string& path) const {
    return root + "/deb/" + package + "/" + path;
  }
  std::string Npm(const std::string& path) const { return root + "/npm/node_modules/" + path; }
};

struct BuildReport {
  std::vector<std::string> lines;  // printed at the end, one statistic a line
};

// YBSC1.CVA, YBSC2.CVA, SAO1.CVA, SAO2.CVA.
bool BuildStarCatalogues(const Sources& src, const std::string& outDir, BuildReport& report,
                         std::string& error);
// SAC1.CVA, SAC2.CVA, CONS.CVA, BOUNDS.CVA, LABELS.CVA, LOCATION.CVA.
bool BuildSkyCatalogues(const Sources& src, const std::string& outDir, BuildReport& report,
                        std::string& error);
// PINDEX.CVA, PTERMS.CVA.
bool BuildPlanetaryTerms(const Sources& src, const std::string& outDir, BuildReport& report,
                         std::string& error);
// PRECISE.CVA.
bool BuildPreciseSeries(const Sources& src, const std::string& outDir, BuildReport& report,
                        std::string& error);

// images/NAME.png and images/CREDITS.txt: pictures of deep-sky objects for
// the Image button; none (and true) when the source package is missing.
bool BuildObjectImages(const Sources& src, const std::string& outDir, BuildReport& report, std::string& error);

}  // namespace cvbuild
