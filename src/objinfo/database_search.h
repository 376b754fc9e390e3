// The centre-on lists (constellations, bright stars, Messier objects) and
// the database search of the "Center" menu: plain functions from the label
// table and the catalogues to the position the chart is centred on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_records.h"
#include "catalog/detail_catalogs.h"

namespace cv {

// Where a centre-on command puts the chart: catalogue codes (J2000.0), and
// whether the new centre is marked with the target marker.
struct SearchTarget {
  RaCode ra = 0;
  DecCode dec = 0;
  bool mark = false;
};

// List items (at most 25 characters each) in table order; the list dialog
// sorts them for showing.
std::vector<std::string> ConstellationItems(std::span<const LabelRecord> labels);
std::vector<std::string> BrightStarItems(std::span<const LabelRecord> labels);
// "M" and the label's number in three digits: M001 .. M110.
std::vector<std::string> MessierItems(std::span<const LabelRecord> labels);

// The Messier item of a label text: the text read as a whole number (leading
// spaces skipped, reading stops at the first non-digit, 0 when none).
std::string MessierItemText(std::string_view labelText);

// The target of a confirmed choice; empty for an empty choice or a choice no
// label carries. Constellations: the last label with that exact text, no
// mark. Bright stars: likewise, with mark. Messier: the label whose item
// equals the choice, with mark.
std::optional<SearchTarget> ConstellationChoice(std::span<const LabelRecord> labels,
                                                std::string_view choice);
std::optional<SearchTarget> BrightStarChoice(std::span<const LabelRecord> labels,
                                             std::string_view choice);
std::optional<SearchTarget> MessierChoice(std::span<const LabelRecord> labels, std::string_view choice);

// The steps of the database search, in the order they are tried.
enum class SearchStep {
  kNone,
  kMessierLabel,        // label text equals " " + query (also "M" + number)
  kBrightStarLabel,     // squeezed label text equals the query
  kConstellationLabel,
  kSaoNumber,           // YBSC2.CVA scan: saoNumber
  kHdNumber,            // YBSC2.CVA scan: hdNumber
  kHrNumber,            // HR 1..9110, no detail read
  kDeepSkyName,         // SAC2.CVA scan: name or other names
};

struct SearchCatalogues {
  std::span<const LabelRecord> labels;
  std::span<const BrightStarRecord> brightStars;
  std::span<const DeepSkyRecord> deepSky;
  DetailCatalogues* details = nullptr;  // null: no detail files
};

struct SearchResult {
  bool found = false;
  SearchStep step = SearchStep::kNone;
  // Label index (label steps), bright-star record (SAO, HD, HR) or deep-sky
  // record (names).
  int index = -1;
  SearchTarget target;
};

// Text of "Database search was unsuccessful." and its caption.
inline constexpr std::string_view kSearchFailedText = "Database search was unsuccessful.";
inline constexpr std::string_view kSearchCaption = "Database Search";
inline constexpr std::string_view kSearchDialogCaption = "Center on Database Search";
inline constexpr std::string_view kSearchPrompt = "Enter the object to search for?";
inline constexpr std::size_t kSearchInputRoom = 255;

// The search on the user's text (spaces and letter case ignored). A record
// that cannot be read is skipped; a missing detail file removes its steps.
// Besides the stored Messier label form, "M" followed by the number ("M31",
// "m 31") finds the Messier label, and a deep-sky record whose other names
// list the query among comma-separated names ("NGC 224, UGC 454") is found
// when no record's name or other names equal it.
SearchResult DatabaseSearch(std::string_view input, const SearchCatalogues& catalogues);

// A short word for a step ("messier", "star-label", "constellation", "sao",
// "hd", "hr", "deepsky", "none").
const char* SearchStepWord(SearchStep step);

}  // namespace cv
