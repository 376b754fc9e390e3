/*
 * Builds an in-memory index of searchable sky objects and answers typed names with ranked
 * suggestions. The constructor adds, in order, the Sun, Moon and planets, constellations, Messier
 * labels, bright stars, star-name labels and deep-sky objects. Each is a SearchObject with a fame
 * rank and one or more folded keys. Fold reduces any UTF-8 text to lower-case ASCII letters and
 * digits and records where words start, and queries are folded the same way. Keys added by the
 * constructor are fixed and also indexed in exact_; SetOrbitNames replaces only the orbit entries
 * after them.
 */
#include "objinfo/search_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <set>
#include <tuple>

#include "chart/body_positions.h"
#include "catalog/constellation_names.h"
#include "text/latin1.h"

namespace cv {
namespace {

// Only the first 100 bytes of a query are folded. A character cut at that boundary decodes as
// U+FFFD and acts as a separator.
constexpr std::size_t kTypedRoom = 100;

// Greek letters: the Bayer abbreviation of the star catalogue, the letter's
// name and its lower-case character.
struct GreekLetter {
  std::string_view abbreviation, name, symbol;
};
// Stored statically, so PartsOf can keep a pointer to an entry. The abbreviations are compared
// with the lower-cased catalogue column.
constexpr std::array<GreekLetter, 24> kGreek{{
    {"alp", "alpha", "α"},   {"bet", "beta", "β"},     {"gam", "gamma", "γ"}, {"del", "delta", "δ"},
    {"eps", "epsilon", "ε"}, {"zet", "zeta", "ζ"},     {"eta", "eta", "η"},   {"the", "theta", "θ"},
    {"iot", "iota", "ι"},    {"kap", "kappa", "κ"},    {"lam", "lambda", "λ"}, {"mu", "mu", "μ"},
    {"nu", "nu", "ν"},       {"xi", "xi", "ξ"},        {"omi", "omicron", "ο"}, {"pi", "pi", "π"},
    {"rho", "rho", "ρ"},     {"sig", "sigma", "σ"},    {"tau", "tau", "τ"},   {"ups", "upsilon", "υ"},
    {"phi", "phi", "φ"},     {"chi", "chi", "χ"},      {"psi", "psi", "ψ"},   {"ome", "omega", "ω"},
}};

// The name of a Greek letter code point (upper or lower case), or empty.
std::string_view GreekName(char32_t c) {
  // Lower case U+03B1..U+03C9 with the final sigma U+03C2; upper case
  // U+0391..U+03A9 without U+03A2.
  static constexpr std::string_view kOrder[25] = {"alpha", "beta", "gamma",   "delta", "epsilon",
                                                  "zeta",  "eta",  "theta",   "iota",  "kappa",
                                                  "lambda", "mu",  "nu",      "xi",    "omicron",
                                                  "pi",    "rho",  "sigma",   "sigma", "tau",
                                                  "upsilon", "phi", "chi",    "psi",   "omega"};
  // Final sigma U+03C2 sits at index 17 and U+03C3 at 18, so both give "sigma". For example,
  // U+03B3 - U+03B1 = 2 gives "gamma".
  if (c >= 0x3B1 && c <= 0x3C9) return kOrder[c - 0x3B1];
  // Upper case shares the table. U+03A2 is excluded, so U+03A3 (index 18) is "sigma" and U+03A9
  // (index 24) is "omega".
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return kOrder[c - 0x391];
  return {};
}

// The base letters of U+00C0..U+00FF (Latin-1 letters with accents); '\0'
// for the two signs in that range.
constexpr std::string_view kLatinBase{
    "aaaaaaaceeeeiiiidnooooo\0ouuuuyts"   // U+00C0..U+00DF (Æ -> a, Þ -> t, ß -> s)
    "aaaaaaaceeeeiiiidnooooo\0ouuuuyty",  // U+00E0..U+00FF
    64};

// Reads one UTF-8 character at s[i]; advances i. Bytes that do not start a
// well-formed character give U+FFFD and advance by one.
char32_t NextChar(std::string_view s, std::size_t& i) {
  // Requires i < s.size(), which the caller's loop ensures.
  const auto b = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) {
    return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
  };
  auto bits = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
  char32_t c = 0xFFFD;
  if (b < 0x80) {
    c = b;
    i += 1;
  } else if (b >= 0xC2 && b < 0xE0 && cont(1)) {
    // For example, "α" as bytes CE B1 gives (0x0E << 6) | 0x31 = 0x3B1. Lead bytes C0 and C1 fall
    // outside this range and go to the one-byte fallback.
    c = (static_cast<char32_t>(b & 0x1F) << 6) | bits(1);
    i += 2;
  } else if (b >= 0xE0 && b < 0xF0 && cont(1) && cont(2)) {
    // For example, superscript four as E2 81 B4 gives (0x2 << 12) | (0x01 << 6) | 0x34 = 0x2074.
    c = (static_cast<char32_t>(b & 0x0F) << 12) | (bits(1) << 6) | bits(2);
    i += 3;
  } else if (b >= 0xF0 && b < 0xF5 && cont(1) && cont(2) && cont(3)) {
    c = (static_cast<char32_t>(b & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
    i += 4;
  } else {
    // A stray continuation byte or a truncated sequence advances only one byte, so the following
    // bytes are decoded on their own.
    i += 1;
  }
  return c;
}

// U+2071..U+2073 are not digit superscripts, which is why 1, 2 and 3 come from the Latin-1 code
// points; U+2075 gives 5.
int SuperscriptDigit(char32_t c) {
  if (c == 0xB9) return 1;
  if (c == 0xB2) return 2;
  if (c == 0xB3) return 3;
  if (c == 0x2070) return 0;
  if (c >= 0x2074 && c <= 0x2079) return static_cast<int>(c - 0x2070);
  return -1;
}

// Removes spaces only; tabs and other white space stay.
std::string Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// "M 31" -> 31; 0 when the text is not "M" and a number.
int MessierNumberOf(std::string_view name) {
  // "m31" and "M  31" give 31, while "M", "M   " and "M 31a" give 0.
  if (name.size() < 2 || (name[0] != 'M' && name[0] != 'm')) return 0;
  std::size_t i = 1;
  while (i < name.size() && name[i] == ' ') ++i;
  if (i == name.size()) return 0;
  int n = 0;
  for (; i < name.size(); ++i) {
    // The value is checked before each multiply, so n never passes 10009 and a long digit run
    // returns 0 instead of overflowing.
    if (name[i] < '0' || name[i] > '9' || n > 1000) return 0;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

std::vector<std::string> SplitList(std::string_view list) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The <= bound yields a final piece after the last comma. "a, ,b," gives "a" and "b", with empty
  // pieces dropped.
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    const std::string part = Trim(list.substr(start, end - start));
    if (!part.empty()) parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// A bright star's Bayer and Flamsteed parts from its detail name field
// (columns 1-3 Flamsteed number, 4-6 Bayer abbreviation, 7 component,
// 8-10 constellation).
struct StarDesignationParts {
  std::string flamsteed;               // "3"
  const GreekLetter* greek = nullptr;  // alpha
  char component = 0;                  // '1', or 0
  const ConstellationName* constellation = nullptr;
};

StarDesignationParts PartsOf(std::string_view name) {
  StarDesignationParts p;
  auto column = [&](std::size_t first, std::size_t count) {
    return first < name.size() ? Trim(name.substr(first, count)) : std::string();
  };
  p.constellation = FindConstellation(column(7, 3));
  // Without a recognized constellation no designation can be built, so the other columns are not
  // read.
  if (p.constellation == nullptr) return p;
  const std::string flamsteed = column(0, 3);
  if (!flamsteed.empty() && std::all_of(flamsteed.begin(), flamsteed.end(), [](char c) { return c >= '0' && c <= '9'; }))
    p.flamsteed = flamsteed;
  std::string bayer = column(3, 3);
  // Lower-cased so that "Alp" or "ALP" matches the table's "alp".
  for (char& c : bayer)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const GreekLetter& g : kGreek)
    if (g.abbreviation == bayer) p.greek = &g;
  const std::string component = column(6, 1);
  // A component digit is kept only together with a Greek letter, since it is shown as that
  // letter's superscript.
  if (p.greek != nullptr && component.size() == 1 && component[0] >= '1' && component[0] <= '9')
    p.component = component[0];
  return p;
}

std::string SuperscriptOf(char digit) {
  // digit must be '0'..'9'; PartsOf passes only '1'..'9'.
  static constexpr std::string_view kSup[10] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  return std::string(kSup[digit - '0']);
}

}  // namespace

// Word starts are recorded as bits at output positions, only for the first 64 output characters.
// "Alpha Centauri" folds to "alphacentauri" with bits 0 and 5 set.
std::string SearchIndex::Fold(std::string_view utf8, std::uint64_t* wordStarts) {
  std::string out;
  std::uint64_t starts = 0;
  bool newWord = true;
  auto put = [&](char c) {
    if (newWord && out.size() < 64) starts |= std::uint64_t{1} << out.size();
    newWord = false;
    out += c;
  };
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t c = NextChar(utf8, i);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      put(static_cast<char>(c));
    } else if (c >= 'A' && c <= 'Z') {
      put(static_cast<char>(c - 'A' + 'a'));
    } else if (c >= 0xC0 && c <= 0xFF && kLatinBase[c - 0xC0] != '\0') {
      put(kLatinBase[c - 0xC0]);
      // Æ/æ become "ae" and ß becomes "ss": the table gives the first letter and the second is
      // appended here.
      if (c == 0xC6 || c == 0xE6) put('e');  // Æ æ
      if (c == 0xDF) put('s');              // ß
    } else if (const std::string_view g = GreekName(c); !g.empty()) {
      // A Greek letter always starts a word and is spelled out, so "α Cen" and "alpha Cen" both
      // fold to "alphacen".
      newWord = true;
      for (char ch : g) put(ch);
    } else if (const int d = SuperscriptDigit(c); d >= 0) {
      put(static_cast<char>('0' + d));
    } else if (c == '\'' || c == 0x2019) {
      // "Barnard's" folds as one word.
    } else {
      // Every other character, including spaces, hyphens, dots and U+FFFD, is dropped and only
      // marks a word boundary. "NGC 224" folds to "ngc224" with starts at 0 and 3.
      newWord = true;
    }
  }
  if (wordStarts != nullptr) *wordStarts = starts;
  return out;
}

// Names that fold to nothing get no key and cannot be found.
void SearchIndex::AddKey(std::uint32_t object, std::string_view name) {
  Key k;
  k.text = Fold(name, &k.wordStarts);
  if (k.text.empty()) return;
  k.object = object;
  keys_.push_back(std::move(k));
}

// objects_ and fame_ grow together, so an object's number indexes both. The object's own name is
// keyed first, then the extra names.
void SearchIndex::Add(const SearchObject& object, std::uint8_t fame, std::initializer_list<std::string_view> names) {
  const auto n = static_cast<std::uint32_t>(objects_.size());
  objects_.push_back(object);
  fame_.push_back(fame);
  AddKey(n, object.name);
  for (std::string_view name : names) AddKey(n, name);
}

void SearchIndex::AddBodies() {
  // Fame 0 puts the Sun, Moon and planets ahead of other objects with an equal match.
  Add({SearchObjectKind::kSun, 0, true, 0, 0, 99.0, "Sun", "the Sun"}, 0, {});
  Add({SearchObjectKind::kMoon, 0, true, 0, 0, 99.0, "Moon", "the Moon"}, 0, {});
  for (std::size_t p = 0; p < kPlanetCount; ++p)
    Add({SearchObjectKind::kPlanet, static_cast<int>(p), true, 0, 0, 99.0, kPlanetNames[p], "planet"}, 0, {});
}

SearchIndex::SearchIndex(const SearchSources& src) {
  AddBodies();
  // Constellations by name and abbreviation.
  for (std::size_t i = kConstellationLabelFirst; i < kConstellationLabelFirst + kConstellationLabelCount && i < src.labels.size(); ++i) {
    const LabelRecord& l = src.labels[i];
    const std::string name = Latin1ToUtf8(l.text.Text());
    if (Fold(name).empty()) continue;
    std::string abbreviation;
    for (const ConstellationName& c : ConstellationNames())
      if (Fold(name).starts_with(Fold(c.name))) abbreviation = std::string(c.abbreviation);
    Add({SearchObjectKind::kConstellation, static_cast<int>(i), false, l.ra, l.dec, 99.0, name,
         abbreviation.empty() ? "constellation" : "constellation, " + abbreviation},
        1, {abbreviation});
  }

  const bool starDetails = src.details != nullptr && src.details->brightStarDetailOpen;
  const bool deepDetails = src.details != nullptr && src.details->deepSkyDetailOpen;

  // Messier objects from the labels when the deep-sky details are missing.
  if (!deepDetails) {
    for (std::size_t i = kMessierLabelFirst; i < kMessierLabelFirst + kMessierLabelCount && i < src.labels.size(); ++i) {
      const LabelRecord& l = src.labels[i];
      // The label text is prefixed with "M", so "31" becomes object "M 31" with the extra key
      // "Messier 31". Non-numeric text gives 0 and is skipped.
      const int m = MessierNumberOf("M" + l.text.Text());
      if (m <= 0) continue;
      const std::string name = "M " + std::to_string(m);
      Add({SearchObjectKind::kMessier, static_cast<int>(i), false, l.ra, l.dec, 99.0, name, "Messier object"}, 2,
          {"Messier " + std::to_string(m)});
    }
  }

  // Proper names of the bright stars by record.
  std::vector<std::vector<std::string>> starNames(src.brightStars.size());
  std::vector<std::vector<std::string>> deepNames(src.deepSky.size());
  bool haveNameList = false;
  // Entries pointing past the loaded catalogues are ignored. One usable entry sets haveNameList,
  // which turns off both the star-label and description fallbacks below.
  for (const CommonName& n : src.commonNames) {
    if (n.catalogue == CommonName::Catalogue::kBrightStar && n.record < starNames.size()) {
      starNames[n.record].push_back(n.name);
      haveNameList = true;
    }
    if (n.catalogue == CommonName::Catalogue::kDeepSky && n.record < deepNames.size()) {
      deepNames[n.record].push_back(n.name);
      haveNameList = true;
    }
  }

  // Bright stars: proper names, then Bayer and Flamsteed designations.
  for (std::size_t r = 0; r < src.brightStars.size(); ++r) {
    const BrightStarRecord& star = src.brightStars[r];
    StarDesignationParts parts;
    BrightStarDetail d;
    if (starDetails && ReadBrightStarDetail(*src.details, static_cast<std::int32_t>(r), d)) parts = PartsOf(d.name.Text());
    // A star with neither a proper name nor a recognized constellation is not indexed.
    if (starNames[r].empty() && parts.constellation == nullptr) continue;
    const double mag = StarMagnitude(star.magCode);
    // The HR number is the record index plus one, so record 0 is "HR 1". It appears only in the
    // detail text, never as a key.
    const std::string hr = "HR " + std::to_string(r + 1);
    std::string bayer, flamsteed;
    if (parts.constellation != nullptr) {
      const std::string con(parts.constellation->abbreviation);
      if (parts.greek != nullptr)
        bayer = std::string(parts.greek->symbol) + (parts.component ? SuperscriptOf(parts.component) : "") + " " + con;
      if (!parts.flamsteed.empty()) flamsteed = parts.flamsteed + " " + con;
    }
    // The detail lists the star's first proper name, Bayer, Flamsteed and HR designations, leaving
    // out the one used as this entry's name.
    auto detailExcept = [&](const std::string& own) {
      std::string t;
      for (const std::string& s : {starNames[r].empty() ? std::string() : starNames[r].front(), bayer, flamsteed, hr})
        if (!s.empty() && s != own) t += (t.empty() ? "" : ", ") + s;
      return t;
    };
    const SearchObject base{SearchObjectKind::kBrightStar, static_cast<int>(r), false, star.ra, star.dec, mag, "", ""};
    for (const std::string& n : starNames[r]) {
      SearchObject o = base;
      o.name = n;
      o.detail = detailExcept(n);
      Add(o, 2, {});
    }
    if (!bayer.empty()) {
      SearchObject o = base;
      o.name = bayer;
      o.detail = detailExcept(bayer);
      const std::string digit = parts.component ? std::string(1, parts.component) : std::string();
      std::vector<std::string> forms;
      // For alpha, component '2', abbreviation "Cen" and genitive G, the keys are "alp2 Cen",
      // "alp2 G", "alp G", "alpha2 Cen", "alpha2 G", "alpha Cen" and "alpha G". "alp Cen" is
      // skipped. Without a component, both inner passes give the same forms, so each key is added
      // twice; Suggest counts an object once.
      for (std::string_view letter : {parts.greek->abbreviation, parts.greek->name})
        for (const std::string& comp : {digit, std::string()})
          for (std::string_view con : {parts.constellation->abbreviation, parts.constellation->genitive}) {
            if (comp.empty() && !digit.empty() && con == parts.constellation->abbreviation && letter == parts.greek->abbreviation)
              continue;
            forms.push_back(std::string(letter) + comp + " " + std::string(con));
          }
      // The number is taken before Add, so the extra keys attach to this star.
      const auto n = static_cast<std::uint32_t>(objects_.size());
      // Designations rank at fame 3 unless the star also has a proper name, in which case they
      // rank at 2.
      Add(o, starNames[r].empty() ? 3 : 2, {});
      for (const std::string& f : forms) AddKey(n, f);
    }
    if (!flamsteed.empty()) {
      SearchObject o = base;
      o.name = flamsteed;
      o.detail = detailExcept(flamsteed);
      Add(o, starNames[r].empty() ? 3 : 2, {parts.flamsteed + " " + std::string(parts.constellation->genitive)});
    }
  }
  // Without the name list, the star labels give the proper names.
  if (!haveNameList) {
    for (std::size_t i = kStarNameLabelFirst; i < kStarNameLabelFirst + kStarNameLabelCount && i < src.labels.size(); ++i) {
      const LabelRecord& l = src.labels[i];
      const std::string name = Latin1ToUtf8(l.text.Text());
      if (Fold(name).empty()) continue;
      Add({SearchObjectKind::kBrightStar, -1, false, l.ra, l.dec, 99.0, name, "bright star"}, 2, {});
    }
  }

  // Deep-sky objects: name, other designations, common names.
  if (deepDetails) {
    // Records beyond kDeepSkyDetailCount are skipped. So are records whose detail cannot be read
    // and category-0 padding.
    for (std::size_t r = 0; r < src.deepSky.size() && r < kDeepSkyDetailCount; ++r) {
      DeepSkyDetail d;
      if (!ReadDeepSkyDetail(*src.details, static_cast<std::int32_t>(r), d)) continue;
      const DeepSkyRecord& rec = src.deepSky[r];
      if (rec.category == 0) continue;  // padding
      // The magnitude code is in tenths, so 45 gives 4.5. Codes from kDeepSkyMagnitudeUnknown
      // upward rank as 99.
      const double mag = rec.magCode >= kDeepSkyMagnitudeUnknown ? 99.0 : rec.magCode / 10.0;
      const std::string name = Latin1ToUtf8(Trim(d.name.Text()));
      if (Fold(name).empty()) continue;
      const int messier = MessierNumberOf(name);
      std::vector<std::string> common = deepNames[r];
      // Without the name list, the comma-separated parts of the description serve as common names.
      if (!haveNameList)
        for (const std::string& c : SplitList(Latin1ToUtf8(d.description.Text()))) common.push_back(c);
      const std::vector<std::string> others = SplitList(Latin1ToUtf8(d.otherNames.Text()));
      const SearchObject base{SearchObjectKind::kDeepSky, static_cast<int>(r), false, rec.ra, rec.dec, mag, "", ""};
      auto detailExcept = [&](const std::string& own) {
        std::string t;
        std::vector<std::string> all{name};
        // The first common name goes before the catalogue name when that name is the one shown,
        // and after it otherwise. Items already contained in the text are skipped, and appending
        // stops once the text reaches 40 characters.
        if (!common.empty()) all.insert(all.begin() + (own == name ? 0 : 1), common.front());
        for (const std::string& s : others) all.push_back(s);
        for (const std::string& s : all)
          if (s != own && t.size() < 40 && t.find(s) == std::string::npos) t += (t.empty() ? "" : ", ") + s;
        return t;
      };
      SearchObject o = base;
      o.name = name;
      o.detail = detailExcept(name);
      // A Messier object gets a "Messier N" key and fame 2, as do its other designations; other
      // deep-sky objects rank 3.
      if (messier > 0)
        Add(o, 2, {"Messier " + std::to_string(messier)});
      else
        Add(o, 3, {});
      for (const std::string& other : others) {
        o.name = other;
        o.detail = detailExcept(other);
        Add(o, messier > 0 ? 2 : 3, {});
      }
      std::set<std::string> seen;
      for (const std::string& c : common) {
        // Common names that differ only in case, accents or punctuation are added once, by their
        // folded form.
        if (!seen.insert(Fold(c)).second) continue;
        o.name = c;
        o.detail = detailExcept(c);
        Add(o, 2, {});
      }
    }
  }
  // Everything up to here is fixed. SetOrbitNames truncates back to these counts, and only these
  // keys go into exact_.
  fixedKeys_ = keys_.size();
  fixedObjects_ = objects_.size();
  exact_.reserve(fixedKeys_);
  for (std::size_t k = 0; k < fixedKeys_; ++k) exact_.emplace(keys_[k].text, static_cast<std::uint32_t>(k));
  SetOrbitNames(src.orbitNames);
}

void SearchIndex::SetOrbitNames(const std::vector<std::string>& latin1Names) {
  // Truncating keys_, objects_ and fame_ to the fixed counts removes earlier orbit entries, so the
  // call can be repeated.
  keys_.resize(fixedKeys_);
  objects_.resize(fixedObjects_);
  fame_.resize(fixedObjects_);
  for (std::size_t k = 0; k < latin1Names.size(); ++k) {
    const std::string name = Latin1ToUtf8(Trim(latin1Names[k]));
    if (Fold(name).empty()) continue;
    // The entry number is the one-based list position, so the first name is "comet/asteroid entry
    // 1". The position is kept even when earlier names were skipped.
    Add({SearchObjectKind::kOrbit, static_cast<int>(k + 1), true, 0, 0, 99.0, name,
         "comet/asteroid entry " + std::to_string(k + 1)},
        1, {});
  }
}

std::vector<Suggestion> SearchIndex::Suggest(std::string_view typed, std::size_t limit) const {
  // The text is folded as the names are, so case, accents and spacing do not matter.
  const std::string q = Fold(typed.substr(0, kTypedRoom));
  if (q.empty() || limit == 0) return {};
  constexpr std::uint8_t kNone = 0xFF;
  std::vector<std::uint8_t> best(objects_.size(), kNone);
  std::vector<std::uint32_t> hits;
  for (const Key& k : keys_) {
    if (k.text.size() < q.size()) continue;
    std::uint8_t m = kNone;
    // A key matches exactly when it equals the query, as a prefix when it starts with it, or as a
    // word when the query begins at a later word start. "cen" against "alphacen" fails the prefix
    // test and matches at start 5.
    if (k.text.compare(0, q.size(), q) == 0) {
      m = static_cast<std::uint8_t>(k.text.size() == q.size() ? NameMatch::kExact : NameMatch::kPrefix);
    } else {
      // Bit 0 is cleared because position 0 was already tried as a prefix. Starts come out in
      // increasing order, so once one no longer fits, none after it can.
      std::uint64_t starts = k.wordStarts & ~std::uint64_t{1};
      while (starts != 0) {
        const auto p = static_cast<std::size_t>(std::countr_zero(starts));
        starts &= starts - 1;
        if (p + q.size() > k.text.size()) break;
        if (k.text.compare(p, q.size(), q) == 0) {
          m = static_cast<std::uint8_t>(NameMatch::kWord);
          break;
        }
      }
    }
    if (m == kNone) continue;
    if (best[k.object] == kNone) hits.push_back(k.object);
    // An object hit through several keys keeps the smallest NameMatch value, which the ranking
    // below sorts first.
    best[k.object] = std::min(best[k.object], m);
  }
  // Results are ordered by match kind, then fame, then magnitude (brighter first), then shorter
  // name. Ties fall to the name text and then the object number, so the order is fixed.
  auto rank = [&](std::uint32_t i) {
    return std::make_tuple(best[i], fame_[i], objects_[i].magnitude, objects_[i].name.size());
  };
  auto less = [&](std::uint32_t a, std::uint32_t b) {
    const auto ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    if (objects_[a].name != objects_[b].name) return objects_[a].name < objects_[b].name;
    return a < b;
  };
  const std::size_t n = std::min(limit, hits.size());
  // Only the first n places are sorted.
  std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(n), hits.end(), less);
  std::vector<Suggestion> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back({objects_[hits[i]], static_cast<NameMatch>(best[hits[i]])});
  return out;
}

std::optional<SearchObject> SearchIndex::Exact(std::string_view typed) const {
  const std::string q = Fold(typed.substr(0, kTypedRoom));
  if (q.empty()) return std::nullopt;
  // The objects whose name is the text, ranked as Suggest ranks them.
  std::vector<std::uint32_t> hits;
  // Fixed keys are found through exact_, and orbit keys by scanning after fixedKeys_, since
  // SetOrbitNames does not touch exact_.
  const auto [from, to] = exact_.equal_range(q);
  for (auto it = from; it != to; ++it) hits.push_back(keys_[it->second].object);
  for (std::size_t k = fixedKeys_; k < keys_.size(); ++k)
    if (keys_[k].text == q) hits.push_back(keys_[k].object);
  if (hits.empty()) return std::nullopt;
  // Every hit here is an exact match, so ranking starts at fame, and the object number makes the
  // order total.
  auto rank = [&](std::uint32_t i) {
    return std::make_tuple(fame_[i], objects_[i].magnitude, objects_[i].name.size(), objects_[i].name, i);
  };
  return objects_[*std::min_element(hits.begin(), hits.end(),
                                    [&](std::uint32_t a, std::uint32_t b) { return rank(a) < rank(b); })];
}

std::optional<SearchObject> SearchIndex::Resolve(std::string_view typed) const {
  // Resolve may return a prefix or word match, while Exact requires the whole folded name.
  std::vector<Suggestion> s = Suggest(typed, 1);
  if (s.empty()) return std::nullopt;
  return std::move(s.front().object);
}

std::unique_ptr<SearchIndex> MakeNameIndex(std::span<const LabelRecord> labels,
                                           std::span<const BrightStarRecord> brightStars,
                                           std::span<const DeepSkyRecord> deepSky, DetailCatalogues* details,
                                           const std::string& folder, std::vector<std::string> orbitNames) {
  std::vector<CommonName> names;
  // An empty folder means the current directory. If the list adds no entries, the constructor's
  // label and description fallbacks apply.
  LoadNameList(folder.empty() ? std::string(".") : folder, names);
  SearchSources src;
  src.labels = labels;
  src.brightStars = brightStars;
  src.deepSky = deepSky;
  src.details = details;
  src.commonNames = names;
  src.orbitNames = std::move(orbitNames);
  return std::make_unique<SearchIndex>(src);
}

}  // namespace cv
