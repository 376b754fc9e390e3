// PINDEX.CVA and PTERMS.CVA from the VSOP87D series of the npm package
// astronomia: parsing, truncation, writing and a read-back check.
#include "planet_terms_build.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "astro/coordinates.h"
#include "common/atomic_file.h"
#include "astro/heliocentric.h"

namespace cvbuild {

// Counts the kept terms over every coordinate and power; terms skipped as NaN while parsing were
// never stored, so they are not counted.
int VsopBody::TermCount() const {
  int n = 0;
  for (const auto& coordinate : series)
    for (const auto& s : coordinate) n += static_cast<int>(s.size());
  return n;
}

namespace {

// --- A small reader of JavaScript object literals ------------------------

struct JsValue {
  // Only the fields of the value's kind are filled; a default value is the number 0.
  enum class Kind { Number, String, Word, Array, Object } kind = Kind::Number;
  double number = 0;
  std::string text;                                      // String, Word
  std::vector<JsValue> items;                            // Array
  std::vector<std::string> keys;                         // Object, in source order
  std::vector<JsValue> values;                           // Object, one per key
  // Linear search in source order; Object refuses duplicate keys, so at most one entry can match.
  const JsValue* Find(const std::string& key) const {
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return &values[i];
    return nullptr;
  }
};

// Recursive-descent reader over a borrowed string: `s_` is a reference, so the text must outlive
// the reader. `pos_` is the cursor, and `error_` holds the first failure only.
class JsReader {
 public:
  explicit JsReader(const std::string& text) : s_(text) {}

  bool Fail(const std::string& why) {
    if (error_.empty()) {
      int line = 1;
      for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i)
        if (s_[i] == '\n') ++line;
      error_ = why + " at line " + std::to_string(line);
    }
    return false;
  }
  const std::string& error() const { return error_; }

  // Loops because white space and comments may alternate any number of times. An unclosed block
  // comment runs to the end of the text.
  void SkipSpace() {
    for (;;) {
      while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
      if (s_.compare(pos_, 2, "//") == 0) {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      } else if (s_.compare(pos_, 2, "/*") == 0) {
        const std::size_t end = s_.find("*/", pos_ + 2);
        pos_ = end == std::string::npos ? s_.size() : end + 2;
      } else {
        return;
      }
    }
  }
  // True when only white space and comments remain.
  bool AtEnd() {
    SkipSpace();
    return pos_ >= s_.size();
  }
  // Skips space but does not consume the character; Take below consumes it.
  bool Peek(char c) {
    SkipSpace();
    return pos_ < s_.size() && s_[pos_] == c;
  }
  bool Take(char c) {
    if (!Peek(c)) return false;
    ++pos_;
    return true;
  }
  // Reads an identifier of letters, digits, '_' and '$'. It returns false when the run is empty or
  // starts with a digit, but pos_ has already moved past the run.
  bool Word(std::string& out) {
    SkipSpace();
    const std::size_t start = pos_;
    while (pos_ < s_.size() &&
           (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_' || s_[pos_] == '$'))
      ++pos_;
    out = s_.substr(start, pos_ - start);
    return !out.empty() && !std::isdigit(static_cast<unsigned char>(out[0]));
  }

  // Dispatches on the first character. Depth above 16 is refused, which bounds recursion. Bare
  // words such as NaN or true become Kind::Word.
  bool Value(JsValue& v, int depth) {
    if (depth > 16) return Fail("nesting too deep");
    SkipSpace();
    if (pos_ >= s_.size()) return Fail("unexpected end of file");
    const char c = s_[pos_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"' || c == '\'') {
      v.kind = JsValue::Kind::String;
      return String(v.text);
    }
    if (c == '-' || c == '+' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) {
      v.kind = JsValue::Kind::Number;
      return Number(v.number);
    }
    v.kind = JsValue::Kind::Word;
    // Anything that is none of the above and not an identifier fails, naming that character.
    if (!Word(v.text)) return Fail(std::string("unexpected character '") + c + "'");
    return true;
  }

 private:
  // Takes the longest run of digits, points, e/E and signs, then requires strtod to consume all of
  // it. "-1.5e-3" parses; "1-2" fails as malformed; "1e999" fails as out of range.
  bool Number(double& out) {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.' ||
                                s_[pos_] == 'e' || s_[pos_] == 'E' || s_[pos_] == '+' || s_[pos_] == '-'))
      ++pos_;
    const std::string token = s_.substr(start, pos_ - start);
    char* end = nullptr;
    out = std::strtod(token.c_str(), &end);
    if (token.empty() || end != token.c_str() + token.size()) return Fail("malformed number '" + token + "'");
    if (!std::isfinite(out)) return Fail("number out of range '" + token + "'");
    return true;
  }
  // The opening quote may be ' or ", and the same character closes the string. A backslash makes
  // the next character literal without translating it, so \' gives ' and \n gives n.
  bool String(std::string& out) {
    const char quote = s_[pos_++];
    out.clear();
    while (pos_ < s_.size() && s_[pos_] != quote) {
      if (s_[pos_] == '\\' && pos_ + 1 < s_.size()) ++pos_;
      // A raw line break inside a string is an error, even right after a backslash.
      if (s_[pos_] == '\n') return Fail("line break in a string");
      out.push_back(s_[pos_++]);
    }
    if (pos_ >= s_.size()) return Fail("unterminated string");
    ++pos_;
    return true;
  }
  // Elements are separated by commas, and a trailing comma before ']' is accepted because the loop
  // tests for ']' again after each comma.
  bool Array(JsValue& v, int depth) {
    v.kind = JsValue::Kind::Array;
    ++pos_;
    while (!Take(']')) {
      JsValue item;
      if (!Value(item, depth + 1)) return false;
      v.items.push_back(std::move(item));
      if (!Take(',') && !Peek(']')) return Fail("expected ',' or ']'");
    }
    return true;
  }
  // Keys may be quoted strings, bare digit runs or identifiers. A trailing comma is accepted, as
  // in Array.
  bool Object(JsValue& v, int depth) {
    v.kind = JsValue::Kind::Object;
    ++pos_;
    while (!Take('}')) {
      std::string key;
      SkipSpace();
      if (pos_ < s_.size() && (s_[pos_] == '"' || s_[pos_] == '\'')) {
        if (!String(key)) return false;
      } else if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
        const std::size_t start = pos_;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        key = s_.substr(start, pos_ - start);
      } else if (!Word(key)) {
        return Fail("expected a key");
      }
      // A duplicate key is refused here, so the lookups done later with Find cannot be ambiguous.
      if (v.Find(key) != nullptr) return Fail("duplicate key '" + key + "'");
      if (!Take(':')) return Fail("expected ':' after '" + key + "'");
      JsValue member;
      if (!Value(member, depth + 1)) return false;
      v.keys.push_back(key);
      v.values.push_back(std::move(member));
      if (!Take(',') && !Peek('}')) return Fail("expected ',' or '}'");
    }
    return true;
  }

  const std::string& s_;
  std::size_t pos_ = 0;
  std::string error_;
};

// The module around the object: "const m = {...}; export default m;" (or
// "module.exports = {...};", or the bare object).
bool ReadModule(const std::string& text, JsValue& root, std::string& error) {
  // Accepts "const|let|var NAME = {...}", "module.exports = {...}", or a bare object; each may be
  // followed by a semicolon.
  JsReader r(text);
  std::string word, name;
  if (!r.Peek('{')) {
    if (!r.Word(word)) return (error = "expected a declaration"), false;
    if (word == "const" || word == "let" || word == "var") {
      if (!r.Word(name)) return (error = "expected a variable name"), false;
    } else if (word == "module") {
      if (!r.Take('.') || !r.Word(name) || name != "exports") return (error = "expected module.exports"), false;
      // Clearing the name makes any later "export default" fail for the module.exports form and
      // for a bare object.
      name.clear();
    } else {
      return (error = "unexpected '" + word + "' at the start"), false;
    }
    if (!r.Take('=')) return (error = "expected '='"), false;
  }
  if (!r.Peek('{')) return (error = "expected an object"), false;
  if (!r.Value(root, 0)) return (error = r.error()), false;
  r.Take(';');
  // Trailing text must be exactly "export default NAME" naming the declared variable, e.g. "const
  // m = {...}; export default m;", optionally followed by ';'.
  if (!r.AtEnd()) {
    std::string exportWord, defaultWord, exported;
    if (!r.Word(exportWord) || exportWord != "export" || !r.Word(defaultWord) ||
        defaultWord != "default" || !r.Word(exported) || exported != name || name.empty())
      return (error = "unexpected text after the object"), false;
    r.Take(';');
    if (!r.AtEnd()) return (error = "unexpected text after the export"), false;
  }
  return true;
}

}  // namespace

// The body is reset first, so nothing from an earlier parse into a reused body survives. On
// failure the body may hold part of this file's terms.
bool ParseVsopJs(const std::string& text, VsopBody& body, std::string& error) {
  body = VsopBody{};
  JsValue root;
  if (!ReadModule(text, root, error)) return false;
  const JsValue* type = root.Find("type");
  // Only the heliocentric spherical variant D is accepted; other variants have different
  // coordinates.
  if (type == nullptr || type->kind != JsValue::Kind::String || type->text != "D")
    return (error = "not a VSOP87D series (type must be \"D\")"), false;
  // The name is optional here; BuildPlanetaryTerms checks it against the file's body.
  if (const JsValue* name = root.Find("name"); name != nullptr && name->kind == JsValue::Kind::String)
    body.name = name->text;
  static const char* const kCoordinates[] = {"L", "B", "R"};
  // j runs over L, B and R in that order; it is the first index of body.series.
  for (int j = 0; j < cv::kSeriesCoordinates; ++j) {
    const JsValue* coordinate = root.Find(kCoordinates[j]);
    if (coordinate == nullptr || coordinate->kind != JsValue::Kind::Object)
      return (error = std::string("missing series ") + kCoordinates[j]), false;
    for (std::size_t m = 0; m < coordinate->keys.size(); ++m) {
      const std::string& key = coordinate->keys[m];
      const JsValue& series = coordinate->values[m];
      // Each key is a single digit naming the power of tau that multiplies the series. A power
      // absent from the source leaves its series empty.
      if (key.size() != 1 || key[0] < '0' || key[0] > '5')
        return (error = std::string("power '") + key + "' of " + kCoordinates[j] + " outside 0..5"), false;
      const int p = key[0] - '0';
      if (series.kind != JsValue::Kind::Array)
        return (error = std::string(kCoordinates[j]) + key + " is not an array"), false;
      auto& out = body.series[static_cast<std::size_t>(j)][static_cast<std::size_t>(p)];
      for (const JsValue& triple : series.items) {
        // The package writes a term it could not convert as [NaN, NaN, NaN]
        // (two in Neptune, one in Uranus, all of 1e-8 or less): skipped and
        // counted, since nothing can restore them.
        if (triple.kind == JsValue::Kind::Array && triple.items.size() == 3 &&
            std::all_of(triple.items.begin(), triple.items.end(), [](const JsValue& x) {
              return x.kind == JsValue::Kind::Word && x.text == "NaN";
            })) {
          ++body.unusableTerms;
          continue;
        }
        // Every other term must be three numbers A, B, C, which are summed as A cos(B + C tau).
        if (triple.kind != JsValue::Kind::Array || triple.items.size() != 3 ||
            std::any_of(triple.items.begin(), triple.items.end(),
                        [](const JsValue& x) { return x.kind != JsValue::Kind::Number; }))
          return (error = std::string("a term of ") + kCoordinates[j] + key +
                          " is not three numbers"),
                 false;
        out.push_back({triple.items[0].number, triple.items[1].number, triple.items[2].number});
      }
    }
    // Each coordinate needs a non-empty power-0 series.
    if (body.series[static_cast<std::size_t>(j)][0].empty())
      return (error = std::string("series ") + kCoordinates[j] + "0 is empty"), false;
  }
  return true;
}

// Same count as VsopBody::TermCount, over every coordinate and power.
int ElpSeries::TermCount() const {
  int n = 0;
  for (const auto& coordinate : series)
    for (const auto& s : coordinate) n += static_cast<int>(s.size());
  return n;
}

// Same module reader and layout checks as ParseVsopJs. Here W1 must be five numbers, powers run
// 0..3, every row must be six numbers, and a row of NaN is refused rather than skipped.
bool ParseElpJs(const std::string& text, ElpSeries& elp, std::string& error) {
  elp = ElpSeries{};
  JsValue root;
  if (!ReadModule(text, root, error)) return false;
  if (const JsValue* name = root.Find("name"); name != nullptr && name->kind == JsValue::Kind::String)
    elp.name = name->text;
  const auto numbers = [](const JsValue& v, std::size_t n) {
    return v.kind == JsValue::Kind::Array && v.items.size() == n &&
           std::all_of(v.items.begin(), v.items.end(),
                       [](const JsValue& x) { return x.kind == JsValue::Kind::Number; });
  };
  const JsValue* w1 = root.Find("W1");
  if (w1 == nullptr || !numbers(*w1, 5)) return (error = "W1 is not five numbers"), false;
  for (std::size_t i = 0; i < 5; ++i) elp.w1[i] = w1->items[i].number;
  static const char* const kCoordinates[] = {"L", "B", "R"};
  for (std::size_t j = 0; j < 3; ++j) {
    const JsValue* coordinate = root.Find(kCoordinates[j]);
    if (coordinate == nullptr || coordinate->kind != JsValue::Kind::Object)
      return (error = std::string("missing series ") + kCoordinates[j]), false;
    for (std::size_t m = 0; m < coordinate->keys.size(); ++m) {
      const std::string& key = coordinate->keys[m];
      const JsValue& series = coordinate->values[m];
      if (key.size() != 1 || key[0] < '0' || key[0] > '3')
        return (error = std::string("power '") + key + "' of " + kCoordinates[j] + " outside 0..3"), false;
      if (series.kind != JsValue::Kind::Array)
        return (error = std::string(kCoordinates[j]) + key + " is not an array"), false;
      auto& out = elp.series[j][static_cast<std::size_t>(key[0] - '0')];
      for (const JsValue& row : series.items) {
        if (!numbers(row, 6))
          return (error = std::string("a term of ") + kCoordinates[j] + key + " is not six numbers"), false;
        std::array<double, 6> r{};
        for (std::size_t i = 0; i < 6; ++i) r[i] = row.items[i].number;
        out.push_back(r);
      }
    }
    if (elp.series[j][0].empty()) return (error = std::string("series ") + kCoordinates[j] + "0 is empty"), false;
  }
  return true;
}

namespace {

constexpr double kDaysPerJulianYear = 365.25;
// Arcseconds in one radian, 180 × 3600 / π.
constexpr double kArcsecPerRadian = 206264.80624709636;

// Julian millennia from 2000, the VSOP87 time variable: year 2100 gives 100 × 365.25 / 365250 =
// 0.1.
double TauOfYear(double year) { return (year - 2000.0) * kDaysPerJulianYear / 365250.0; }

// Sum of one series at tau.
double SeriesSum(const std::vector<cv::PlanetaryTerm>& terms, double tau) {
  double s = 0.0;
  for (const cv::PlanetaryTerm& t : terms) s += t.a * std::cos(t.b + t.c * tau);
  return s;
}

// L, B, R of a body at tau (L not reduced).
cv::SphericalPosition BodyAt(const VsopBody& body, double tau) {
  double value[3] = {0, 0, 0};
  for (int j = 0; j < cv::kSeriesCoordinates; ++j) {
    double factor = 1.0;
    for (int p = 0; p < cv::kSeriesPowers; ++p) {
      value[j] += SeriesSum(body.series[static_cast<std::size_t>(j)][static_cast<std::size_t>(p)], tau) * factor;
      factor *= tau;
    }
  }
  return {value[0], value[1], value[2]};
}

// Spherical to rectangular coordinates on the same axes, in the distance's units (AU).
cv::RectangularVector Rect(const cv::SphericalPosition& p) {
  return {p.distance * std::cos(p.latitude) * std::cos(p.longitude),
          p.distance * std::cos(p.latitude) * std::sin(p.longitude), p.distance * std::sin(p.latitude)};
}
cv::RectangularVector Minus(const cv::RectangularVector& a, const cv::RectangularVector& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double Length(const cv::RectangularVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// Angle between two directions, radians.
double AngleBetween(const cv::RectangularVector& a, const cv::RectangularVector& b) {
  const cv::RectangularVector c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  return std::atan2(Length(c), a.x * b.x + a.y * b.y + a.z * b.z);
}

// Names one source term by coordinate j, power p and index. weight estimates its largest effect
// over the span.
struct Candidate {
  int j, p;
  std::size_t index;
  double weight;
};

}  // namespace

// Greedy selection: each step gives the heaviest unkept term to the body whose worst error, seen
// from the Earth at its nearest, is largest. It stops at `capacity` terms, then measures the kept
// series against the full ones at separate dates.
TruncationResult TruncateVsop(const std::array<VsopBody, 9>& full, int capacity, double startYear,
                              double endYear, int samples, int checkSamples) {
  TruncationResult result;
  // At least two fitting dates, so the grid below can divide by samples - 1; at least one check
  // date, so the check grid divides by checkSamples.
  if (samples < 2) samples = 2;
  if (checkSamples < 1) checkSamples = 1;
  const double tauStart = TauOfYear(startYear), tauEnd = TauOfYear(endYear);
  // Bounds |tau|^p over the span. For 1800..2200, tau runs -0.2..0.2, so tauMax is 0.2.
  const double tauMax = std::max(std::fabs(tauStart), std::fabs(tauEnd));
  std::vector<double> taus(static_cast<std::size_t>(samples));
  // Even grid including both ends of the span.
  for (int k = 0; k < samples; ++k)
    taus[static_cast<std::size_t>(k)] = tauStart + (tauEnd - tauStart) * k / (samples - 1);
  const std::size_t n = taus.size();

  // Full positions at the fitting dates, and the residual (full minus kept)
  // of each coordinate, which starts as the full value.
  std::array<std::vector<cv::SphericalPosition>, 9> position;
  // Bodies use indices 1..8, with the Earth at 3; index 0 is left unused.
  std::array<std::array<std::vector<double>, 3>, 9> residual;
  for (int b = 1; b <= 8; ++b) {
    auto& pos = position[static_cast<std::size_t>(b)];
    pos.resize(n);
    for (std::size_t k = 0; k < n; ++k) pos[k] = BodyAt(full[static_cast<std::size_t>(b)], taus[k]);
    auto& res = residual[static_cast<std::size_t>(b)];
    for (auto& r : res) r.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
      res[0][k] = pos[k].longitude;
      res[1][k] = pos[k].latitude;
      res[2][k] = pos[k].distance;
    }
  }

  // Closest approach to the Earth over the interval.
  std::array<double, 9> closest{};
  // Starts high so the first sample always replaces it.
  closest.fill(1e9);
  for (int b = 1; b <= 8; ++b) {
    // The Earth is skipped because its distance to itself is zero.
    if (b == 3) continue;
    for (std::size_t k = 0; k < n; ++k)
      closest[static_cast<std::size_t>(b)] = std::min(
          closest[static_cast<std::size_t>(b)],
          Length(Minus(Rect(position[static_cast<std::size_t>(b)][k]), Rect(position[3][k]))));
    // The Earth's entry becomes the nearest approach of any other planet, which scales the Earth's
    // error below.
    closest[3] = std::min(closest[3], closest[static_cast<std::size_t>(b)]);
  }

  // Candidates of each body by their greatest size over the interval.
  std::array<std::vector<Candidate>, 9> candidates;
  // The weight is |A| × tauMax^p, times the mean distance for L and B to turn radians into AU. For
  // example, |A| = 1e-6 in L1 with tauMax 0.2 and a mean distance of 5.2 AU gives 1.04e-6 AU.
  for (int b = 1; b <= 8; ++b) {
    const VsopBody& body = full[static_cast<std::size_t>(b)];
    double meanR = 0;
    for (const auto& p : position[static_cast<std::size_t>(b)]) meanR += p.distance;
    meanR /= static_cast<double>(n);
    auto& list = candidates[static_cast<std::size_t>(b)];
    for (int j = 0; j < 3; ++j)
      for (int p = 0; p < cv::kSeriesPowers; ++p) {
        const auto& s = body.series[static_cast<std::size_t>(j)][static_cast<std::size_t>(p)];
        for (std::size_t i = 0; i < s.size(); ++i)
          list.push_back({j, p, i, std::fabs(s[i].a) * std::pow(tauMax, p) * (j < 2 ? meanR : 1.0)});
      }
    // Heaviest first; stable, so equal weights keep source order.
    std::stable_sort(list.begin(), list.end(),
                     [](const Candidate& x, const Candidate& y) { return x.weight > y.weight; });
    result.kept[static_cast<std::size_t>(b)].name = body.name;
  }

  // Converts the residuals to AU displacements: longitude scaled by r cos(latitude), latitude by
  // r, distance as is. It takes the largest over the grid and divides by the closest approach,
  // giving roughly the worst angle, in radians, seen from the Earth.
  auto worstError = [&](int b) {
    const auto& res = residual[static_cast<std::size_t>(b)];
    const auto& pos = position[static_cast<std::size_t>(b)];
    double worst = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const double r = pos[k].distance;
      const double dl = r * std::cos(pos[k].latitude) * res[0][k], db = r * res[1][k], dr = res[2][k];
      worst = std::max(worst, std::sqrt(dl * dl + db * db + dr * dr));
    }
    return worst / closest[static_cast<std::size_t>(b)];
  };

  std::array<double, 9> error{};
  std::array<std::size_t, 9> nextCandidate{};
  // With nothing kept, each residual is the full value, so the first errors are large.
  for (int b = 1; b <= 8; ++b) error[static_cast<std::size_t>(b)] = worstError(b);
  // Chosen flags, by body, coordinate, power and term.
  std::array<std::array<std::array<std::vector<bool>, cv::kSeriesPowers>, 3>, 9> chosen;
  for (int b = 1; b <= 8; ++b)
    for (int j = 0; j < 3; ++j)
      for (int p = 0; p < cv::kSeriesPowers; ++p)
        chosen[static_cast<std::size_t>(b)][static_cast<std::size_t>(j)][static_cast<std::size_t>(p)].assign(
            full[static_cast<std::size_t>(b)].series[static_cast<std::size_t>(j)][static_cast<std::size_t>(p)].size(),
            false);

  // One term is kept per pass.
  for (int total = 0; total < capacity; ++total) {
    int worstBody = 0;
    for (int b = 1; b <= 8; ++b) {
      const auto ub = static_cast<std::size_t>(b);
      if (nextCandidate[ub] >= candidates[ub].size()) continue;
      // Strict > sends a tie to the lower-numbered body; bodies with no candidates left are passed
      // over.
      if (worstBody == 0 || error[ub] > error[static_cast<std::size_t>(worstBody)]) worstBody = b;
    }
    // worstBody stays 0 only when every body's candidates are used up.
    if (worstBody == 0) break;  // every term already kept
    const auto ub = static_cast<std::size_t>(worstBody);
    // The heaviest term of that body not yet kept.
    const Candidate c = candidates[ub][nextCandidate[ub]++];
    const cv::PlanetaryTerm& term =
        full[ub].series[static_cast<std::size_t>(c.j)][static_cast<std::size_t>(c.p)][c.index];
    chosen[ub][static_cast<std::size_t>(c.j)][static_cast<std::size_t>(c.p)][c.index] = true;
    auto& res = residual[ub][static_cast<std::size_t>(c.j)];
    for (std::size_t k = 0; k < n; ++k)
      res[k] -= term.a * std::cos(term.b + term.c * taus[k]) * std::pow(taus[k], c.p);
    error[ub] = worstError(worstBody);
    ++result.totalTerms;
  }

  // The kept series in source order.
  for (int b = 1; b <= 8; ++b) {
    const auto ub = static_cast<std::size_t>(b);
    for (int j = 0; j < 3; ++j)
      for (int p = 0; p < cv::kSeriesPowers; ++p) {
        const auto uj = static_cast<std::size_t>(j), up = static_cast<std::size_t>(p);
        const auto& source = full[ub].series[uj][up];
        for (std::size_t i = 0; i < source.size(); ++i)
          if (chosen[ub][uj][up][i]) result.kept[ub].series[uj][up].push_back(source[i]);
      }
    result.errors[ub].terms = result.kept[ub].TermCount();
  }

  // Measured against the full series at other dates (midway between an even
  // grid of checkSamples dates).
  for (int k = 0; k < checkSamples; ++k) {
    // Check dates sit midway between grid points: with 3001 checks over 1800..2200, the first is
    // about 0.067 years after 1800.
    const double tau = tauStart + (tauEnd - tauStart) * (k + 0.5) / checkSamples;
    std::array<cv::RectangularVector, 9> fullRect{}, keptRect{};
    std::array<cv::SphericalPosition, 9> fullPos{}, keptPos{};
    for (int b = 1; b <= 8; ++b) {
      const auto ub = static_cast<std::size_t>(b);
      fullPos[ub] = BodyAt(full[ub], tau);
      keptPos[ub] = BodyAt(result.kept[ub], tau);
      fullRect[ub] = Rect(fullPos[ub]);
      keptRect[ub] = Rect(keptPos[ub]);
    }
    for (int b = 1; b <= 8; ++b) {
      const auto ub = static_cast<std::size_t>(b);
      SeriesError& e = result.errors[ub];
      // The heliocentric error is the angle between the full and kept directions from the Sun;
      // radiusAu is the largest distance difference.
      e.heliocentricArcsec =
          std::max(e.heliocentricArcsec, AngleBetween(fullRect[ub], keptRect[ub]) * kArcsecPerRadian);
      e.radiusAu = std::max(e.radiusAu, std::fabs(fullPos[ub].distance - keptPos[ub].distance));
      // The Earth's geocentric error is the Sun's: its own direction reversed.
      const double geocentric =
          b == 3 ? AngleBetween(fullRect[ub], keptRect[ub])
                 : AngleBetween(Minus(fullRect[ub], fullRect[3]), Minus(keptRect[ub], keptRect[3]));
      e.geocentricArcsec = std::max(e.geocentricArcsec, geocentric * kArcsecPerRadian);
    }
  }
  return result;
}

// Lays the terms end to end, record by record, then coordinate and power. Each span stores where
// its run starts in termBytes and how many terms it holds. Record 0 is empty, so its spans are all
// (0, 0), and record 1's L0 starts at 0.
void EncodePlanetaryTermFiles(const std::array<VsopBody, 9>& kept, std::string& indexBytes,
                              std::string& termBytes) {
  std::array<cv::PlanetIndexRecord, cv::kPlanetIndexRecordCount> index{};
  termBytes.clear();
  int position = 0;
  for (int k = 0; k < cv::kPlanetIndexRecordCount; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    for (int j = 0; j < cv::kSeriesCoordinates; ++j)
      for (int p = 0; p < cv::kSeriesPowers; ++p) {
        const auto uj = static_cast<std::size_t>(j), up = static_cast<std::size_t>(p);
        const auto& series = kept[uk].series[uj][up];
        cv::SeriesSpan& span = index[uk].series[uj][up];
        span.first = static_cast<std::int16_t>(position);
        span.count = static_cast<std::int16_t>(series.size());
        // Each term is appended in the encoded record form, so a term's place in termBytes is its
        // index times the record size.
        for (const cv::PlanetaryTerm& t : series) termBytes += cv::EncodePlanetTerm(t);
        position += static_cast<int>(series.size());
      }
  }
  indexBytes = cv::EncodePlanetIndex(index);
}

namespace {

// Reads the whole file unchanged. It fails when the file cannot be opened or the read hits an I/O
// error.
bool ReadTextFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return !in.bad();
}

// Writes through WriteFileAtomically.
bool WriteBinaryFile(const std::string& path, const std::string& bytes) {
  return cv::WriteFileAtomically(path, bytes, nullptr);
}

// Fixed-point text with `decimals` places, e.g. (1.234, 2) gives "1.23".
std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace

// Order: parse eight bodies, truncate to the table's capacity over 1800..2200 (2000 fitting dates,
// 3001 check dates), encode, check sizes, write both files, load them back as the program does,
// then add report lines. Any step failing returns false with a reason.
bool BuildPlanetaryTerms(const Sources& src, const std::string& outDir, BuildReport& report,
                         std::string& error) {
  static const char* const kNames[9] = {"",       "mercury", "venus",  "earth",  "mars",
                                        "jupiter", "saturn", "uranus", "neptune"};
  std::array<VsopBody, 9> full;
  int fullTerms = 0;
  for (int b = 1; b <= 8; ++b) {
    // E.g. astronomia/data/vsop87Dmercury.js for body 1.
    const std::string path = src.Npm(std::string("astronomia/data/vsop87D") + kNames[b] + ".js");
    std::string text;
    if (!ReadTextFile(path, text)) return (error = "cannot read " + path), false;
    std::string why;
    if (!ParseVsopJs(text, full[static_cast<std::size_t>(b)], why)) return (error = path + ": " + why), false;
    // The file must name its own body, so a misnamed or swapped file stops the build.
    if (full[static_cast<std::size_t>(b)].name != kNames[b])
      return (error = path + ": names the body '" + full[static_cast<std::size_t>(b)].name + "'"), false;
    fullTerms += full[static_cast<std::size_t>(b)].TermCount();
    if (full[static_cast<std::size_t>(b)].unusableTerms > 0)
      report.lines.push_back(std::string("planetary terms: ") + kNames[b] + ": " +
                             std::to_string(full[static_cast<std::size_t>(b)].unusableTerms) +
                             " source term(s) written as NaN skipped");
  }

  const TruncationResult truncated =
      TruncateVsop(full, cv::kPlanetaryTermCapacity, 1800.0, 2200.0, 2000, 3001);
  if (truncated.totalTerms > cv::kPlanetaryTermCapacity)
    return (error = "truncation kept more terms than the table holds"), false;

  std::string indexBytes, termBytes;
  EncodePlanetaryTermFiles(truncated.kept, indexBytes, termBytes);
  // The index holds a fixed number of records; the terms file holds one fixed-size record per kept
  // term.
  if (indexBytes.size() != cv::kPlanetIndexRecordCount * cv::kPlanetIndexRecordSize ||
      termBytes.size() != static_cast<std::size_t>(truncated.totalTerms) * cv::kPlanetTermRecordSize)
    return (error = "planetary term files have the wrong size"), false;
  // An empty outDir writes into the current folder.
  const std::string prefix = outDir.empty() ? std::string() : outDir + "/";
  if (!WriteBinaryFile(prefix + "PINDEX.CVA", indexBytes)) return (error = "cannot write PINDEX.CVA"), false;
  if (!WriteBinaryFile(prefix + "PTERMS.CVA", termBytes)) return (error = "cannot write PTERMS.CVA"), false;

  // Read back the way the program does and compare with the kept series.
  auto loaded = cv::MakePlanetaryTerms();
  // Loads through the program's own loader from the folder just written, and its term count must
  // match.
  if (!cv::LoadPlanetaryTerms(*loaded, outDir) || loaded->termCount != truncated.totalTerms)
    return (error = "PINDEX.CVA/PTERMS.CVA do not load back"), false;
  for (double year : {1800.0, 1900.0, 2000.0, 2100.0, 2200.0}) {
    // t is in Julian centuries, while BodyAt takes millennia, hence t / 10. The match therefore
    // also checks the loader's time scale.
    const double t = (year - 2000.0) * kDaysPerJulianYear / 36525.0;
    for (int b = 1; b <= 8; ++b) {
      const cv::SphericalPosition got = cv::HeliocentricSeries(*loaded, b, t);
      const cv::SphericalPosition want = BodyAt(truncated.kept[static_cast<std::size_t>(b)], t / 10.0);
      // Longitude is compared modulo 2π because BodyAt leaves L unreduced. All three coordinates
      // must agree within 1e-9.
      const double dl = std::remainder(got.longitude - want.longitude, 2.0 * M_PI);
      if (std::fabs(dl) > 1e-9 || std::fabs(got.latitude - want.latitude) > 1e-9 ||
          std::fabs(got.distance - want.distance) > 1e-9)
        return (error = std::string("read-back of ") + kNames[b] + " differs from the kept series"), false;
    }
  }

  report.lines.push_back("planetary terms: " + std::to_string(truncated.totalTerms) + " of " +
                         std::to_string(fullTerms) + " VSOP87D terms kept (table holds " +
                         std::to_string(cv::kPlanetaryTermCapacity) + ")");
  for (int b = 1; b <= 8; ++b) {
    const SeriesError& e = truncated.errors[static_cast<std::size_t>(b)];
    // The radius error is printed in millionths of an AU. The Earth's geocentric figure is the
    // Sun's, as computed in TruncateVsop.
    report.lines.push_back(std::string("planetary terms: ") + kNames[b] + ": " + std::to_string(e.terms) +
                           " terms; worst error 1800-2200: heliocentric " + Fixed(e.heliocentricArcsec, 2) +
                           "\", radius " + Fixed(e.radiusAu * 1e6, 2) + "e-6 AU, geocentric " +
                           Fixed(e.geocentricArcsec, 2) + "\"" + (b == 3 ? " (the Sun)" : ""));
  }
  return true;
}

}  // namespace cvbuild
