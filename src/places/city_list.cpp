#include "places/city_list.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>


namespace cv {

namespace {

// A reader over the file's bytes with the number rule of the program's text
// files: skip white space (line ends included), take the longest number.
class TextCursor {
 public:
  explicit TextCursor(std::string text) : text_(std::move(text)) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(text_[pos_])) ++pos_;
  }
  bool ReadNumber(double& out) {
    SkipBlanks();
    std::size_t end = pos_;
    if (end < text_.size() && (text_[end] == '+' || text_[end] == '-')) ++end;
    const std::size_t digitsStart = end;
    while (end < text_.size() && IsDigit(text_[end])) ++end;
    std::size_t mantissaDigits = end - digitsStart;
    if (end < text_.size() && text_[end] == '.') {
      std::size_t frac = end + 1;
      while (frac < text_.size() && IsDigit(text_[frac])) ++frac;
      mantissaDigits += frac - end - 1;
      end = frac;
    }
    if (mantissaDigits == 0) return false;
    if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
      std::size_t exp = end + 1;
      if (exp < text_.size() && (text_[exp] == '+' || text_[exp] == '-')) ++exp;
      const std::size_t expDigits = exp;
      while (exp < text_.size() && IsDigit(text_[exp])) ++exp;
      if (exp > expDigits) end = exp;
    }
    const std::string token = text_.substr(pos_, end - pos_);
    const double v = std::strtod(token.c_str(), nullptr);
    if (!std::isfinite(v)) return false;
    pos_ = end;
    out = v;
    return true;
  }
  // One character, whatever it is; false at the end.
  bool ReadChar() {
    if (AtEnd()) return false;
    ++pos_;
    return true;
  }
  // Up to `limit` characters before the line end.
  std::string ReadUpToLineEnd(std::size_t limit) {
    std::string out;
    while (!AtEnd() && out.size() < limit && text_[pos_] != '\r' && text_[pos_] != '\n')
      out += text_[pos_++];
    return out;
  }
  void SkipLine() {
    while (!AtEnd() && text_[pos_] != '\n') ++pos_;
    if (!AtEnd()) ++pos_;
  }

 private:
  static bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
  }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  std::string text_;
  std::size_t pos_ = 0;
};

// More than any list of 500 places needs; a larger file is read this far.
constexpr std::size_t kMaxLocationFileBytes = 16u << 20;

}  // namespace

bool ReadLocationText(std::istream& in, std::vector<LocationEntry>& out) {
  std::string text;
  char buffer[65536];
  while (text.size() < kMaxLocationFileBytes && in.read(buffer, sizeof buffer).gcount() > 0)
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return false;
  TextCursor cursor(std::move(text));
  std::vector<LocationEntry> places;
  for (;;) {
    // Blank lines at the end are not a place.
    cursor.SkipBlanks();
    if (cursor.AtEnd() || places.size() >= static_cast<std::size_t>(kMaxLocations)) break;
    LocationEntry e;
    if (!cursor.ReadNumber(e.latitude) || !cursor.ReadNumber(e.longitude) ||
        !cursor.ReadNumber(e.timeZone))
      return false;
    if (!cursor.ReadChar()) return false;
    e.name = cursor.ReadUpToLineEnd(kLocationNameLength);
    cursor.SkipLine();
    places.push_back(std::move(e));
  }
  out = std::move(places);
  return true;
}

bool ReadLocationFile(const std::string& path, std::vector<LocationEntry>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  return ReadLocationText(in, out);
}

bool ApplyCityChoice(const std::vector<LocationEntry>& places, std::string_view name,
                     double& latitude, double& longitude, double& timeZone) {
  bool found = false;
  for (const LocationEntry& e : places) {
    if (e.name != name) continue;
    latitude = e.latitude;
    longitude = e.longitude;
    timeZone = e.timeZone;
    found = true;
  }
  return found;
}

}  // namespace cv
