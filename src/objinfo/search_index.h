// The name index behind the search window: every name an observer may type
// for an object the program knows, built once from the loaded catalogues,
// and the plain functions that turn typed text into suggestions (best
// first) and into the one object meant.
//
// Names held:
//   - the Sun, the Moon and the planets; the comet and asteroid entries by
//     their names;
//   - the constellations by name and IAU abbreviation ("Orion", "Ori");
//   - the Messier objects as "M 31", "M31" and "Messier 31";
//   - the bright stars by proper name (the star labels and NAMES.CVA) and by
//     Bayer and Flamsteed designation in the usual forms ("alpha Lyr",
//     "α Lyr", "alp Lyr", "alpha Lyrae", "3 Lyr", "alpha1 Cap", "α¹ Cap");
//   - the deep-sky objects by name, other designations and common names
//     ("NGC 224", "UGC 454", "Andromeda Galaxy").
//
// Matching ignores letter case, spaces and punctuation, and accents of
// Latin letters; Greek letters and superscript digits count as the letter's
// name and the digit. A name matches typed text when the text is the whole
// name (exact), its beginning (prefix), or begins at one of its later words
// ("orion n" finds "Great Orion Nebula"). Suggestions are ordered by that
// match (exact, prefix, word), then by how well-known the object is (Sun,
// Moon, planets; constellations; Messier objects and named stars; the
// rest), then brightest first, then by name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/catalog_records.h"
#include "common/sky_codes.h"
#include "catalog/detail_catalogs.h"
#include "catalog/name_list.h"

namespace cv {

// What a name stands for.
enum class SearchObjectKind : std::uint8_t {
  kSun,
  kMoon,
  kPlanet,         // number: 0 Mercury .. 7 Pluto
  kOrbit,          // number: comet/asteroid entry 1..50
  kConstellation,  // number: label record 0..88
  kMessier,        // number: label record 89..198
  kBrightStar,     // number: YBSC1.CVA record (HR - 1)
  kDeepSky,        // number: SAC1.CVA record
};

// One object found by name. Catalogue objects carry their J2000.0 position;
// the Sun, the Moon, the planets and the orbit entries move, and the caller
// computes their place for the chart's time.
struct SearchObject {
  SearchObjectKind kind = SearchObjectKind::kSun;
  int number = 0;
  bool moving = false;
  RaCode ra = 0;
  DecCode dec = 0;
  double magnitude = 99.0;  // 99 when unknown; bodies 99
  std::string name;         // the name matched, UTF-8 ("Orion Nebula", "α Lyr")
  std::string detail;       // what else it is called ("M 42", "Vega") or its kind ("planet")
  bool operator==(const SearchObject&) const = default;
};

enum class NameMatch : std::uint8_t { kExact, kPrefix, kWord };

struct Suggestion {
  SearchObject object;
  NameMatch match = NameMatch::kExact;
};

// Everything the index is built from; any part may be empty or null.
struct SearchSources {
  std::span<const LabelRecord> labels;
  std::span<const BrightStarRecord> brightStars;
  std::span<const DeepSkyRecord> deepSky;
  DetailCatalogues* details = nullptr;    // YBSC2.CVA and SAC2.CVA when open
  std::span<const CommonName> commonNames;  // NAMES.CVA
  // Names of the comet/asteroid entries 1..n (Latin-1 as stored; empty = unused).
  std::vector<std::string> orbitNames;
};

class SearchIndex {
 public:
  SearchIndex() = default;
  explicit SearchIndex(const SearchSources& sources);

  // Replaces the comet/asteroid names (after the user edits the entries).
  void SetOrbitNames(const std::vector<std::string>& latin1Names);

  // Up to `limit` suggestions for `typed` (UTF-8; any bytes), best first,
  // one per object and name. Text with no letter or digit gives none; only
  // the first 100 bytes are read.
  std::vector<Suggestion> Suggest(std::string_view typed, std::size_t limit = 20) const;

  // The best object one of whose names is exactly `typed` (after folding),
  // or nothing; ranked as the exact suggestions are, found without a scan.
  std::optional<SearchObject> Exact(std::string_view typed) const;

  // The object `typed` means: the best suggestion, or nothing.
  std::optional<SearchObject> Resolve(std::string_view typed) const;

  std::size_t KeyCount() const { return keys_.size(); }

  // The folded form matching uses (lower-case ASCII letters and digits);
  // `wordStarts` receives bit i set where a word begins at position i < 64.
  static std::string Fold(std::string_view utf8, std::uint64_t* wordStarts = nullptr);

 private:
  struct Key {
    std::string text;             // folded
    std::uint64_t wordStarts = 0;
    std::uint32_t object = 0;     // index into objects_
  };
  void Add(const SearchObject& object, std::uint8_t fame, std::initializer_list<std::string_view> names);
  void AddKey(std::uint32_t object, std::string_view name);
  void AddBodies();

  std::vector<SearchObject> objects_;
  std::vector<std::uint8_t> fame_;  // 0 best known
  std::vector<Key> keys_;
  std::size_t fixedKeys_ = 0;       // keys_ before the orbit names
  std::size_t fixedObjects_ = 0;
  std::unordered_multimap<std::string, std::uint32_t> exact_;  // folded text -> key, fixed keys only
};

// The index of loaded catalogues, with the common names of NAMES.CVA in
// `folder` when it holds the file, and the comet/asteroid names given.
std::unique_ptr<SearchIndex> MakeNameIndex(std::span<const LabelRecord> labels,
                                           std::span<const BrightStarRecord> brightStars,
                                           std::span<const DeepSkyRecord> deepSky, DetailCatalogues* details,
                                           const std::string& folder, std::vector<std::string> orbitNames = {});

}  // namespace cv
