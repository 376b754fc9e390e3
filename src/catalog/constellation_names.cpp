/*
 * Holds a fixed table of the 88 constellations and looks an entry up by abbreviation with letter
 * case ignored. Each entry is an abbreviation, name and genitive held as string views over string
 * literals. The table lives for the whole program, so the span and pointers the functions return
 * stay valid. Lookup is a plain scan, and every abbreviation is distinct even with case ignored,
 * so at most one entry can match and table order does not change the result.
 */
#include "catalog/constellation_names.h"

#include <array>

namespace cv {
namespace {

// Every abbreviation here is exactly three characters, so a query of any other length, including
// an empty one, finds nothing.
constexpr std::array<ConstellationName, 88> kNames{{
    {"And", "Andromeda", "Andromedae"},         {"Ant", "Antlia", "Antliae"},
    {"Aps", "Apus", "Apodis"},                  {"Aqr", "Aquarius", "Aquarii"},
    {"Aql", "Aquila", "Aquilae"},               {"Ara", "Ara", "Arae"},
    {"Ari", "Aries", "Arietis"},                {"Aur", "Auriga", "Aurigae"},
    {"Boo", "Bootes", "Bootis"},                {"Cae", "Caelum", "Caeli"},
    {"Cam", "Camelopardalis", "Camelopardalis"}, {"Cnc", "Cancer", "Cancri"},
    {"CVn", "Canes Venatici", "Canum Venaticorum"}, {"CMa", "Canis Major", "Canis Majoris"},
    {"CMi", "Canis Minor", "Canis Minoris"},    {"Cap", "Capricornus", "Capricorni"},
    {"Car", "Carina", "Carinae"},               {"Cas", "Cassiopeia", "Cassiopeiae"},
    {"Cen", "Centaurus", "Centauri"},           {"Cep", "Cepheus", "Cephei"},
    {"Cet", "Cetus", "Ceti"},                   {"Cha", "Chamaeleon", "Chamaeleontis"},
    {"Cir", "Circinus", "Circini"},             {"Col", "Columba", "Columbae"},
    {"Com", "Coma Berenices", "Comae Berenices"}, {"CrA", "Corona Australis", "Coronae Australis"},
    {"CrB", "Corona Borealis", "Coronae Borealis"}, {"Crv", "Corvus", "Corvi"},
    {"Crt", "Crater", "Crateris"},              {"Cru", "Crux", "Crucis"},
    {"Cyg", "Cygnus", "Cygni"},                 {"Del", "Delphinus", "Delphini"},
    {"Dor", "Dorado", "Doradus"},               {"Dra", "Draco", "Draconis"},
    {"Equ", "Equuleus", "Equulei"},             {"Eri", "Eridanus", "Eridani"},
    {"For", "Fornax", "Fornacis"},              {"Gem", "Gemini", "Geminorum"},
    {"Gru", "Grus", "Gruis"},                   {"Her", "Hercules", "Herculis"},
    {"Hor", "Horologium", "Horologii"},         {"Hya", "Hydra", "Hydrae"},
    {"Hyi", "Hydrus", "Hydri"},                 {"Ind", "Indus", "Indi"},
    {"Lac", "Lacerta", "Lacertae"},             {"Leo", "Leo", "Leonis"},
    {"LMi", "Leo Minor", "Leonis Minoris"},     {"Lep", "Lepus", "Leporis"},
    {"Lib", "Libra", "Librae"},                 {"Lup", "Lupus", "Lupi"},
    {"Lyn", "Lynx", "Lyncis"},                  {"Lyr", "Lyra", "Lyrae"},
    {"Men", "Mensa", "Mensae"},                 {"Mic", "Microscopium", "Microscopii"},
    {"Mon", "Monoceros", "Monocerotis"},        {"Mus", "Musca", "Muscae"},
    {"Nor", "Norma", "Normae"},                 {"Oct", "Octans", "Octantis"},
    {"Oph", "Ophiuchus", "Ophiuchi"},           {"Ori", "Orion", "Orionis"},
    {"Pav", "Pavo", "Pavonis"},                 {"Peg", "Pegasus", "Pegasi"},
    {"Per", "Perseus", "Persei"},               {"Phe", "Phoenix", "Phoenicis"},
    {"Pic", "Pictor", "Pictoris"},              {"Psc", "Pisces", "Piscium"},
    {"PsA", "Piscis Austrinus", "Piscis Austrini"}, {"Pup", "Puppis", "Puppis"},
    {"Pyx", "Pyxis", "Pyxidis"},                {"Ret", "Reticulum", "Reticuli"},
    {"Sge", "Sagitta", "Sagittae"},             {"Sgr", "Sagittarius", "Sagittarii"},
    {"Sco", "Scorpius", "Scorpii"},             {"Scl", "Sculptor", "Sculptoris"},
    {"Sct", "Scutum", "Scuti"},                 {"Ser", "Serpens", "Serpentis"},
    {"Sex", "Sextans", "Sextantis"},            {"Tau", "Taurus", "Tauri"},
    {"Tel", "Telescopium", "Telescopii"},       {"Tri", "Triangulum", "Trianguli"},
    {"TrA", "Triangulum Australe", "Trianguli Australis"}, {"Tuc", "Tucana", "Tucanae"},
    {"UMa", "Ursa Major", "Ursae Majoris"},     {"UMi", "Ursa Minor", "Ursae Minoris"},
    {"Vel", "Vela", "Velorum"},                 {"Vir", "Virgo", "Virginis"},
    {"Vol", "Volans", "Volantis"},              {"Vul", "Vulpecula", "Vulpeculae"},
}};

// Compares two strings of equal length character by character after lowering ASCII capitals, so
// "cma", "CMA" and "CMa" are all equal. A length difference fails before any character is looked
// at.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only A to Z are folded; every other byte, non-ASCII ones included, must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// The span covers the whole static array, 88 entries in table order.
std::span<const ConstellationName> ConstellationNames() { return kNames; }

// Scans from the start and returns the address of the match. For example, "lyr" gives the Lyra
// entry, while "Lyra" has four letters and gives null.
const ConstellationName* FindConstellation(std::string_view abbreviation) {
  for (const ConstellationName& c : kNames)
    if (SameLetters(c.abbreviation, abbreviation)) return &c;
  // Null is the only failure signal, so callers must check it before use.
  return nullptr;
}

}  // namespace cv
