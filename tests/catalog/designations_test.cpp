/*
 * Checks the texts built from catalogue codes: a star's designation from the fixed columns of its
 * name, Greek letter names, and deep-sky type and category texts with their numeric text ids. Each
 * test is a table of inputs and expected texts run in a loop that prints the failing input.
 */
#include "catalog/designations.h"

#include <gtest/gtest.h>

namespace cv {
namespace {

TEST(Designations, StarDesignationFromNameColumns) {
  struct Case {
    // Column 7 is skipped, so a component digit such as the 1 in Bet1 never shows.
    const char* name;  // columns: 1-3 Flamsteed, 4-6 Bayer, 7 unused, 8-10 constellation
    const char* expected;
  };
  // A Flamsteed number is shown in brackets after the Bayer letter when both are present; blank or
  // empty names give No Designation.
  const Case cases[] = {
      {"  1Alp UMi", "Alpha (1) UMi"},
      {"  1    UMi", "1 UMi"},
      {"   Alp UMi", "Alpha UMi"},
      {"          ", "No Designation"},
      {"", "No Designation"},
      {" 61Bet1Cyg", "Beta (61) Cyg"},      // column 7 is not read
      {"   ALF Tau", "ALF Tau"},            // unknown abbreviation shown upper-cased
      {"   alf Tau", "ALF Tau"},
      {"   Mu  Cen", "Mu Cen"},             // two-letter abbreviations
      {"   Xi  Uma", "Xi Uma"},             // constellation as stored
      {"101Ome Her", "Omega (101) Her"},
      {"  1Alp", "Alpha (1) "},             // a short name reads as far as it goes
      {"  7", "7 "},
  };
  for (const auto& c : cases) EXPECT_EQ(StarDesignation(c.name), c.expected) << "'" << c.name << "'";

  CountedString<10> stored;
  stored.Set("  1Alp UMi");
  EXPECT_EQ(StarDesignation(stored), "Alpha (1) UMi");
  // The length is set to 200 although the room holds 10, and the reading still stops at the room.
  stored.length = 200;  // damaged length: read within the room only
  EXPECT_EQ(StarDesignation(stored), "Alpha (1) UMi");
}

TEST(Designations, GreekLetterNames) {
  // Lookup matches only the exact upper-case abbreviation; mixed-case input such as Alp comes back
  // unchanged, and a longer input is cut to five characters, so ALPHAX gives ALPHA.
  const std::pair<const char*, const char*> cases[] = {
      {"ALP", "Alpha"}, {"BET", "Beta"},   {"GAM", "Gamma"},     {"DEL", "Delta"},  {"EPS", "Epsilon"},
      {"ZET", "Zeta"},  {"ETA", "Eta"},    {"THE", "Theta"},     {"IOT", "Iota"},   {"KAP", "Kappa"},
      {"LAM", "Lambda"}, {"MU", "Mu"},     {"NU", "Nu"},         {"XI", "Xi"},      {"OMI", "Omicron"},
      {"PI", "Pi"},     {"RHO", "Rho"},    {"SIG", "Sigma"},     {"TAU", "Tau"},    {"UPS", "Upsilon"},
      {"PHI", "Phi"},   {"CHI", "Chi"},    {"PSI", "Psi"},       {"OME", "Omega"},
      {"Alp", "Alp"},   {"ALF", "ALF"},    {"ALPHAX", "ALPHA"},  {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(GreekLetterName(in), out) << in;
}

TEST(Designations, DeepSkyTypeTexts) {
  // Codes are cut to five characters and compared case-sensitively, so GALXYZ is a galaxy while
  // galxy and the four-letter GAL are unknown.
  const std::pair<const char*, const char*> cases[] = {
      {"GALXY", "Galaxy"},
      {"OPNCL", "Open Cluster"},
      {"CL+NB", "Cluster with Nebulosity"},
      {"G+C+N", "Nebulous Cluster in a Galaxy"},
      {"NONEX", "Nonexistant in the RNGC"},
      {"UVSOB", "Unverified Southern Object"},
      {"QUASR", "Quasar"},
      {"SMCOC", "Open Cluster in the SMC"},
      {"8STAR", "Multiple Star"},
      {"1STAR", "Multiple Star"},
      {"2STARS", "Multiple Star"},  // cut to 5 first
      {"STAR", "Unknown Object"},
      {"galxy", "Unknown Object"},
      {"GALXYZ", "Galaxy"},
      {"GAL", "Unknown Object"},
      {"", "Unknown Object"},
      {"8star", "Unknown Object"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(DeepSkyTypeText(code), text) << code;
  // Each type text has a numeric text id; an unknown code maps to the id kUnknownObject.
  EXPECT_EQ(DeepSkyTypeTextId("PLNNB"), 113);
  EXPECT_EQ(DeepSkyTypeTextId("ASTER"), 97);
  EXPECT_EQ(DeepSkyTypeTextId("xyz"), DesignationTextId::kUnknownObject);
}

TEST(Designations, DeepSkyCategoryTexts) {
  const char* expected[] = {"Unknown Object", "Galaxy", "Globular Cluster", "Open Cluster",
                            "Bright Nebula", "Planetary Nebula", "Other", "Unknown Object"};
  // Categories 0 and 7 give the unknown text, as does any code above 7.
  for (int c = 0; c <= 7; ++c) EXPECT_EQ(DeepSkyCategoryText(static_cast<std::uint8_t>(c)), expected[c]) << c;
  EXPECT_EQ(DeepSkyCategoryText(255), "Unknown Object");
  EXPECT_EQ(DeepSkyCategoryTextId(4), 148);
  EXPECT_EQ(DesignationText(DesignationTextId::kUnknownNumber), "Unknown Number");
  // Id 114 has no text and gives an empty string.
  EXPECT_EQ(DesignationText(114), "");
}

}  // namespace
}  // namespace cv
