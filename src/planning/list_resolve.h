// From a name as typed in an observing list to the object it names. This is
// the one place where a list meets the program's search: every list, "add to
// list" and booklet resolves its lines here.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "objinfo/database_search.h"
#include "planning/sky_target.h"
#include "settings/settings.h"

namespace cv {

struct NameSources {
  SearchCatalogues catalogues;         // labels, bright stars, deep-sky objects, details
  std::span<const OrbitEntry> orbits;  // the settings' entries and any imported ones
  // The deep-sky step's answers read once (DeepSkyNameIndex), for long
  // lists: the search then skips its scan of the detail file per name.
  // Null: every search scans.
  const struct DeepSkyNameIndex* deepSkyIndex = nullptr;
  // The name index when the catalogues carry none, asked for only when a
  // name is not found by the search (a tool builds it then). May be empty.
  std::function<const SearchIndex*()> nameIndex;
};

// What the deep-sky step of the database search answers, for every text it
// can match, from one pass over the detail file: the first record whose
// name or other names (squeezed to upper case) equal the text, else the
// first record listing it among its comma-separated other names.
struct DeepSkyNameIndex {
  std::unordered_map<std::string, int> equal;
  std::unordered_map<std::string, int> listed;
};
DeepSkyNameIndex BuildDeepSkyNameIndex(DetailCatalogues& details, std::size_t records);

// The object a typed name stands for; empty when it names nothing. Tried in
// order: the Sun, the Moon and the planets by name; a comet or asteroid
// entry by its name, its designation or the name in its parentheses
// ("C/2020 F3 (NEOWISE)" answers to "C/2020 F3" and "NEOWISE", "(1) Ceres"
// to "Ceres"); then the database search. Letter case and spaces are
// ignored. When the search finds nothing and the catalogues carry the name
// index, a name of the index the text spells out whole answers ("Orion
// Nebula", "Albireo", "alpha Lyrae"; never a name the text only begins).
// The target's name is the text as typed.
std::optional<SkyTarget> ResolveListName(const NameSources& sources, std::string_view text);

// Whether an orbit entry's name answers to `query` (both squeezed to upper
// case first), as above.
bool OrbitNameMatches(std::string_view entryName, std::string_view query);

// A deep-sky category byte as a short type word ("galaxy", "globular
// cluster", "open cluster", "nebula", "planetary nebula", "other").
const char* DeepSkyTypeWord(std::uint8_t category);

}  // namespace cv
