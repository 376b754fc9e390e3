/*
 * Turns detail-catalogue fields into display texts by table lookup. Star name columns become a
 * Bayer or Flamsteed designation, Bayer abbreviations become Greek letter names, and deep-sky type
 * codes and category bytes become string-table ids whose built-in English text DesignationText
 * returns. Every lookup is a linear scan of a small constant table.
 */
#include "catalog/designations.h"

#include <array>

#include "text/text_utils.h"

namespace cv {
namespace {

// Pairs a string-table id with its built-in English text.
struct IdText {
  int id;
  const char* text;
};

// Built-in texts of the string-table ids used here.
constexpr std::array<IdText, 29> kTexts = {{
    {97, "Asterism"},
    {98, "Bright Nebula"},
    {99, "Cluster with Nebulosity"},
    {100, "Dark Nebula"},
    {101, "Galaxy Cluster"},
    {102, "Galaxy"},
    {103, "Globular Cluster"},
    {104, "Diffuse Nebula in a Galaxy"},
    {105, "Globular Cluster in a Galaxy"},
    {106, "Nebulous Cluster in a Galaxy"},
    {107, "Nebulous Cluster in the LMC"},
    {108, "Diffuse Nebula in the LMC"},
    {109, "Globular Cluster in the LMC"},
    {110, "Open Cluster in the LMC"},
    {111, "Nonexistant in the RNGC"},
    {112, "Open Cluster"},
    {113, "Planetary Nebula"},
    {115, "Nebulous Cluster in the SMC"},
    {116, "Diffuse Nebula in the SMC"},
    {117, "Globular Cluster in the SMC"},
    {118, "Open Cluster in the SMC"},
    {119, "Quasar"},
    {120, "Unverified Southern Object"},
    {121, "Multiple Star"},
    {123, "Unknown Number"},
    {125, "No Designation"},
    {148, "Bright Nebula"},
    {149, "Other"},
    {271, "Unknown Object"},
}};

// Maps a five-character deep-sky type code to the string-table id of its text.
struct CodeId {
  const char* code;
  int id;
};

// Deep-sky type codes and the ids of their texts.
constexpr std::array<CodeId, 23> kTypeCodes = {{
    {"ASTER", 97},  {"BRTNB", 98},  {"CL+NB", 99},  {"DRKNB", 100}, {"GALCL", 101},
    {"GALXY", 102}, {"GLOCL", 103}, {"GX+DN", 104}, {"GX+GC", 105}, {"G+C+N", 106},
    {"LMCCN", 107}, {"LMCDN", 108}, {"LMCGC", 109}, {"LMCOC", 110}, {"NONEX", 111},
    {"OPNCL", 112}, {"PLNNB", 113}, {"SMCCN", 115}, {"SMCDN", 116}, {"SMCGC", 117},
    {"SMCOC", 118}, {"QUASR", 119}, {"UVSOB", 120},
}};

struct Greek {
  const char* abbreviation;
  const char* name;
};

constexpr std::array<Greek, 24> kGreek = {{
    {"ALP", "Alpha"}, {"BET", "Beta"},    {"GAM", "Gamma"},   {"DEL", "Delta"},
    {"EPS", "Epsilon"}, {"ZET", "Zeta"},  {"ETA", "Eta"},     {"THE", "Theta"},
    {"IOT", "Iota"},  {"KAP", "Kappa"},   {"LAM", "Lambda"},  {"MU", "Mu"},
    {"NU", "Nu"},     {"XI", "Xi"},       {"OMI", "Omicron"}, {"PI", "Pi"},
    {"RHO", "Rho"},   {"SIG", "Sigma"},   {"TAU", "Tau"},     {"UPS", "Upsilon"},
    {"PHI", "Phi"},   {"CHI", "Chi"},     {"PSI", "Psi"},     {"OME", "Omega"},
}};

// Characters `first`..`first + count - 1` (1-based) as far as the text goes.
std::string_view Columns(std::string_view s, std::size_t first, std::size_t count) {
  // Returns empty when the start column lies past the end. Otherwise substr trims the count to
  // what remains, so columns 8 to 10 of a 9-character name give one character.
  if (first - 1 >= s.size()) return {};
  return s.substr(first - 1, count);
}

}  // namespace

std::string DesignationText(int id) {
  // A miss returns an empty string rather than failing, so an unknown id shows nothing.
  for (const auto& t : kTexts)
    if (t.id == id) return t.text;
  return {};
}

std::string GreekLetterName(std::string_view abbreviation) {
  // The comparison is exact, case included: "ALP" gives "Alpha", but "alp" comes back unchanged.
  const std::string_view cut = abbreviation.substr(0, 5);
  for (const auto& g : kGreek)
    if (cut == g.abbreviation) return g.name;
  return std::string(cut);
}

std::string StarDesignation(std::string_view name) {
  const std::string flamsteed = SqueezeUpper(Columns(name, 1, 3));
  const std::string bayer = SqueezeUpper(Columns(name, 4, 3));
  const std::string constellation(Columns(name, 8, 3));
  // Both parts together are tested first, then Bayer alone, then Flamsteed alone. The
  // constellation is appended as stored, even when empty.
  if (!flamsteed.empty() && !bayer.empty())
    return GreekLetterName(bayer) + " (" + flamsteed + ") " + constellation;
  if (!bayer.empty()) return GreekLetterName(bayer) + " " + constellation;
  if (!flamsteed.empty()) return flamsteed + " " + constellation;
  return DesignationText(DesignationTextId::kNoDesignation);
}

std::string StarDesignation(const CountedString<10>& name) { return StarDesignation(name.Text()); }

int DeepSkyTypeTextId(std::string_view typeCode) {
  const std::string_view cut = typeCode.substr(0, 5);
  int id = DesignationTextId::kUnknownObject;
  for (const auto& c : kTypeCodes)
    if (cut == c.code) id = c.id;
  // This check runs after the table, so it wins over any table match. For example, "XSTAR" gives
  // 121, while "STAR" has only four characters, so its columns 2 to 5 read "TAR" and the id stays
  // 271.
  if (Columns(cut, 2, 4) == "STAR") id = DesignationTextId::kMultipleStar;
  return id;
}

std::string DeepSkyTypeText(std::string_view typeCode) {
  return DesignationText(DeepSkyTypeTextId(typeCode));
}

int DeepSkyCategoryTextId(std::uint8_t category) {
  switch (category) {
    // Categories 1, 2, 3 and 5 share the ids of GALXY, GLOCL, OPNCL and PLNNB. Category 4 uses 148
    // rather than BRTNB's 98, though both read "Bright Nebula".
    case 1: return 102;
    case 2: return 103;
    case 3: return 112;
    case 4: return DesignationTextId::kBrightNebula;
    case 5: return 113;
    case 6: return DesignationTextId::kOther;
    default: return DesignationTextId::kUnknownObject;
  }
}

std::string DeepSkyCategoryText(std::uint8_t category) {
  return DesignationText(DeepSkyCategoryTextId(category));
}

}  // namespace cv
