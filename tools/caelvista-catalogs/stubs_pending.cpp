// Temporary link stand-ins for the build steps still being written; each real
// definition replaces its weak one here. This file goes once all have landed.
#include "builder.h"

namespace cvbuild {

__attribute__((weak)) bool BuildStarCatalogues(const Sources&, const std::string&, BuildReport&,
                                               std::string& error) {
  error = "star catalogues: not built yet";
  return false;
}
__attribute__((weak)) bool BuildSkyCatalogues(const Sources&, const std::string&, BuildReport&,
                                              std::string& error) {
  error = "sky catalogues: not built yet";
  return false;
}
__attribute__((weak)) bool BuildPlanetaryTerms(const Sources&, const std::string&, BuildReport&,
                                               std::string& error) {
  error = "planetary terms: not built yet";
  return false;
}

}  // namespace cvbuild
