// Text form of the settings fields: the dump and the setter of the settings
// tool, driven by the layout tables.
#include "settings/settings_fields.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "common/float48.h"

namespace cv {

namespace {

// Upper-case digits for the \xHH escapes that QuoteText writes.
constexpr char kHex[] = "0123456789ABCDEF";

template <std::size_t N>
std::string FormatText(const CountedString<N>& s) {
  std::string out = QuoteText(s.Text());
  // Loaded records keep any length byte, so a length beyond the room is shown as a trailing note
  // instead of being refused.
  if (s.length > N) {
    out += "  # length byte " + std::to_string(s.length) + " exceeds the room of " + std::to_string(N);
  }
  return out;
}

std::string FormatColour(const ColourRef& c) {
  std::string out = std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
  // The fourth byte is shown only when it is not 0, so most colours read "128,0,0". ParseColour
  // accepts three or four parts, so both forms can be read back.
  if (c.spare != 0) out += "," + std::to_string(c.spare);
  return out;
}

std::string FormatValue(FieldType type, const void* p) {
  switch (type) {
    case FieldType::kU8:
    case FieldType::kFlag: return std::to_string(*static_cast<const std::uint8_t*>(p));
    case FieldType::kU16: return std::to_string(*static_cast<const std::uint16_t*>(p));
    case FieldType::kI16: return std::to_string(*static_cast<const std::int16_t*>(p));
    case FieldType::kI32: return std::to_string(*static_cast<const std::int32_t*>(p));
    case FieldType::kReal: return FormatReal(*static_cast<const double*>(p));
    case FieldType::kText25: return FormatText(*static_cast<const CountedString<25>*>(p));
    case FieldType::kText255: return FormatText(*static_cast<const CountedString<255>*>(p));
    case FieldType::kColour: return FormatColour(*static_cast<const ColourRef*>(p));
    // Gives an empty string; DumpRecord expands orbit entries field by field before it would get
    // here.
    case FieldType::kOrbit: break;  // expanded by the caller
  }
  return {};
}

void DumpRecord(std::span<const SettingsField> table, const void* record, const std::string& prefix,
                std::string& out) {
  // f.at takes a non-const record pointer; this function only reads through the pointers it
  // returns.
  void* rec = const_cast<void*>(record);  // read only
  for (const SettingsField& f : table) {
    // Internal fields are left out of the dump, and FindField skips them too, so they can neither
    // be shown nor set by name.
    if (f.internal) continue;
    for (std::size_t i = 0; i < f.count; ++i) {
      const void* p = f.at(rec, i);
      if (f.type == FieldType::kOrbit) {
        // Orbit entries are printed 1-based (element i as [i + 1]), which matches the 1..count
        // check in SetSettingsField. Plain arrays below are printed 0-based.
        DumpRecord(OrbitFields(), p, prefix + std::string(f.name) + "[" + std::to_string(i + 1) + "].", out);
        continue;
      }
      out += prefix;
      out += f.name;
      // Only arrays get an index, e.g. "name[0] = 1"; single fields print as "name = value".
      if (f.count > 1) out += "[" + std::to_string(i) + "]";
      out += " = ";
      out += FormatValue(f.type, p);
      out += '\n';
    }
  }
}

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A whole decimal integer, optionally signed; nothing else may follow.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
  // from_chars does not take a leading '+', so it is removed here; a second sign after it ("++5",
  // "+-5") is refused. A '-' is left for from_chars. Blanks are not trimmed, so " 5" fails.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  std::int64_t v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Trailing characters ("5x", "5.0") and values beyond 64 bits fail here.
  if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

bool ParseIntegerIn(std::string_view text, std::int64_t lo, std::int64_t hi, std::int64_t& out,
                    std::string& error) {
  const auto v = ParseInteger(text);
  if (!v) {
    error = "\"" + std::string(text) + "\" is not a whole number";
    return false;
  }
  // The range is checked only after a successful parse, e.g. "300" for 0..255 gives "300 is out of
  // range 0..255".
  if (*v < lo || *v > hi) {
    error = std::to_string(*v) + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi);
    return false;
  }
  out = *v;
  return true;
}

// Checks, in order: syntax, double overflow, non-finite values, the 6-byte maximum, then underflow
// to the 6-byte zero. The value returned is rounded to what the file can hold.
bool ParseReal(std::string_view text, double& out, std::string& error) {
  std::string_view digits = text;
  bool signOk = true;
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    signOk = digits.empty() || (digits.front() != '+' && digits.front() != '-');
  }
  double v = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // Syntax comes first: empty text, a doubled sign, or text left after the number all give "is not
  // a number".
  if (digits.empty() || !signOk || ptr != digits.data() + digits.size()) {
    error = "\"" + std::string(text) + "\" is not a number";
    return false;
  }
  // from_chars flags values beyond double's range (e.g. "1e400") this way, so the size message is
  // given instead of a syntax one.
  if (ec == std::errc::result_out_of_range) {
    error = std::string(text) + " is out of range for a 6-byte real (largest magnitude about 1.7e38, smallest about 2.9e-39)";
    return false;
  }
  if (ec != std::errc{}) {
    error = "\"" + std::string(text) + "\" is not a number";
    return false;
  }
  // from_chars accepts the spellings "nan" and "inf", so they pass the syntax check and are
  // refused only here.
  if (!std::isfinite(v)) {
    error = std::string(text) + " is refused: a 6-byte real holds only finite numbers (no NaN or infinity)";
    return false;
  }
  if (std::fabs(v) > Float48Max()) {
    error = std::string(text) + " is out of range for a 6-byte real (largest magnitude about 1.7e38)";
    return false;
  }
  const Float48 bytes = DoubleToFloat48(v);
  // A 6-byte real with exponent byte 0 is zero, so a non-zero value that converts to exponent 0
  // (e.g. 1e-40) would silently become 0.
  if (v != 0.0 && bytes[0] == 0) {
    error = std::string(text) + " is too small for a 6-byte real (smallest magnitude 2^-128, about 2.9e-39)";
    return false;
  }
  out = Float48ToDouble(bytes);  // the value the file will hold
  return true;
}

// Returns -1 for a character that is not a hex digit, which the \x check below tests for.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Quoted text with the escapes QuoteText writes, or bare text taken as is.
bool ParseText(std::string_view text, std::size_t room, std::string& out, std::string& error) {
  out.clear();
  // Only text that starts with '"' is decoded. Bare text is kept byte for byte, spaces and inner
  // quotes included. The room check below counts decoded bytes, so "\x41" uses one byte.
  if (!text.empty() && text.front() == '"') {
    if (text.size() < 2 || text.back() != '"') {
      error = "quoted text must end with a closing \"";
      return false;
    }
    const std::string_view body = text.substr(1, text.size() - 2);
    for (std::size_t i = 0; i < body.size(); ++i) {
      const char c = body[i];
      if (c == '"') {
        error = "a \" inside quoted text must be written \\\"";
        return false;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i + 1 >= body.size()) {
        error = "quoted text ends in a lone backslash";
        return false;
      }
      const char e = body[++i];
      if (e == '"' || e == '\\') {
        out += e;
      } else if (e == 'x' && i + 2 < body.size() && HexDigit(body[i + 1]) >= 0 && HexDigit(body[i + 2]) >= 0) {
        out += static_cast<char>(HexDigit(body[i + 1]) * 16 + HexDigit(body[i + 2]));
        i += 2;
      } else {
        error = "unknown escape in quoted text (use \\\", \\\\ or \\xHH)";
        return false;
      }
    }
  } else {
    out.assign(text);
  }
  if (out.size() > room) {
    error = "text of " + std::to_string(out.size()) + " bytes does not fit the room of " + std::to_string(room);
    return false;
  }
  return true;
}

bool ParseColour(std::string_view text, ColourRef& c, std::string& error) {
  // parts[3] starts from the current fourth byte, so a three-part value like "255,0,0" keeps that
  // byte instead of setting it to 0.
  std::int64_t parts[4] = {0, 0, 0, c.spare};
  std::size_t n = 0;
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    // Blanks around each part are allowed ("255, 0, 0"); an empty part, as in "1,,3" or a trailing
    // comma, fails the whole-number parse.
    const std::string_view part = TrimSpaces(rest.substr(0, comma));
    // A fifth part stops the loop with n = 5 before it is parsed, so "1,2,3,4,5" ends in the count
    // error below.
    if (n == 4) {
      n = 5;
      break;
    }
    std::string why;
    if (!ParseIntegerIn(part, 0, 255, parts[n], why)) {
      error = "colour \"" + std::string(text) + "\": " + why;
      return false;
    }
    ++n;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // Catches too few parts, e.g. "1,2" leaves n = 2.
  if (n != 3 && n != 4) {
    error = "colour \"" + std::string(text) + "\" must be red,green,blue (each 0..255)";
    return false;
  }
  // Every part has passed the 0..255 check, so each cast keeps its value.
  c = ColourRef{static_cast<std::uint8_t>(parts[0]), static_cast<std::uint8_t>(parts[1]),
                static_cast<std::uint8_t>(parts[2]), static_cast<std::uint8_t>(parts[3])};
  return true;
}

// Truncates to T without a check; every caller range-checks v for T first.
template <class T>
void Store(void* p, std::int64_t v) {
  *static_cast<T*>(p) = static_cast<T>(v);
}

// Parses `value` for one element of type `type` and stores it at `p` only when
// it is valid.
bool SetValue(FieldType type, void* p, std::string_view value, std::string& error) {
  std::int64_t v = 0;
  switch (type) {
    case FieldType::kU8:
      if (!ParseIntegerIn(value, 0, 255, v, error)) return false;
      Store<std::uint8_t>(p, v);
      return true;
    case FieldType::kFlag:
      // Only the exact texts "0" and "1" are accepted, so "01" and " 1" are refused, even though
      // the dump can print any stored byte for a flag (e.g. 2).
      if (value != "0" && value != "1") {
        error = "\"" + std::string(value) + "\" is refused: a flag holds 0 (off) or 1 (on)";
        return false;
      }
      v = value == "1" ? 1 : 0;
      Store<std::uint8_t>(p, v);
      return true;
    case FieldType::kU16:
      if (!ParseIntegerIn(value, 0, 65535, v, error)) return false;
      Store<std::uint16_t>(p, v);
      return true;
    case FieldType::kI16:
      if (!ParseIntegerIn(value, -32768, 32767, v, error)) return false;
      Store<std::int16_t>(p, v);
      return true;
    case FieldType::kI32:
      if (!ParseIntegerIn(value, std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max(), v, error)) {
        return false;
      }
      Store<std::int32_t>(p, v);
      return true;
    case FieldType::kReal: {
      double d = 0;
      if (!ParseReal(value, d, error)) return false;
      *static_cast<double*>(p) = d;
      return true;
    }
    case FieldType::kText25: {
      std::string text;
      if (!ParseText(value, 25, text, error)) return false;
      static_cast<CountedString<25>*>(p)->Set(text);
      return true;
    }
    case FieldType::kText255: {
      std::string text;
      if (!ParseText(value, 255, text, error)) return false;
      static_cast<CountedString<255>*>(p)->Set(text);
      return true;
    }
    case FieldType::kColour: {
      // Starts from the stored colour so ParseColour can keep the fourth byte. The field is
      // written only when parsing succeeds.
      ColourRef c = *static_cast<ColourRef*>(p);
      if (!ParseColour(value, c, error)) return false;
      *static_cast<ColourRef*>(p) = c;
      return true;
    }
    case FieldType::kOrbit: break;
  }
  // Reached only for kOrbit; SetSettingsField sets orbit entries one member at a time, so a whole
  // entry is never set.
  error = "this field cannot be set as a whole";
  return false;
}

// Linear search that returns the first non-internal field with exactly this name.
const SettingsField* FindField(std::span<const SettingsField> table, std::string_view name) {
  for (const SettingsField& f : table) {
    if (!f.internal && f.name == name) return &f;
  }
  return nullptr;
}

// Splits "base[index]rest"; `index` stays empty without brackets.
bool SplitName(std::string_view name, std::string_view& base, std::optional<std::size_t>& index,
               std::string_view& rest) {
  // Splits at the first '[' or '.': "orbits[3].name" gives base "orbits", index 3 and rest
  // ".name"; "x.y" gives rest ".y" and no index.
  const std::size_t open = name.find_first_of("[.");
  base = name.substr(0, open);
  index.reset();
  rest = {};
  if (open == std::string_view::npos) return true;
  if (name[open] == '.') {
    rest = name.substr(open);
    return true;
  }
  const std::size_t close = name.find(']', open);
  if (close == std::string_view::npos) return false;
  const std::string_view digits = name.substr(open + 1, close - open - 1);
  // At most four digits, so the index is at most 9999 and cannot overflow. Every character has
  // been checked as a digit, which is why the from_chars result is not checked.
  if (digits.empty() || digits.size() > 4) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  std::size_t v = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), v);
  index = v;
  // Whatever follows ']' is handed back; SetSettingsField requires it to be empty for non-orbit
  // fields.
  rest = name.substr(close + 1);
  return true;
}

}  // namespace

// Returns the shortest text whose parse converts to the same 6-byte bytes as value, so a dumped
// value set back stores identical bytes. Example: for 0.625, 0 decimals gives "1" and 1 gives
// "0.6", neither matching, so 3 decimals gives "0.625".
std::string FormatReal(double value) {
  // ParseReal refuses these spellings, so such a value can be shown but cannot be set back.
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  const Float48 target = DoubleToFloat48(value);
  char buf[128];
  auto givesBack = [&](const char* end) {
    double back = 0;
    std::from_chars(buf, end, back);
    return DoubleToFloat48(back) == target;
  };
  // Plain decimals where they read well (10 rather than 1e+01), else
  // scientific notation; in both the fewest digits that give back the bytes.
  const double magnitude = std::fabs(value);
  // Fixed notation is tried only for zero and for magnitudes from 1e-5 up to 1e15, at up to 40
  // decimals. Scientific notation with 1..17 significant digits follows. The last step is double's
  // own shortest form.
  if (value == 0.0 || (magnitude >= 1e-5 && magnitude < 1e15)) {
    for (int decimals = 0; decimals <= 40; ++decimals) {
      const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
      if (r.ec == std::errc{} && givesBack(r.ptr)) return std::string(buf, r.ptr);
    }
  }
  for (int precision = 1; precision <= 17; ++precision) {
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
    if (r.ec == std::errc{} && givesBack(r.ptr)) return std::string(buf, r.ptr);
  }
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string QuoteText(std::string_view bytes) {
  std::string out = "\"";
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    // Quote and backslash are escaped, printable ASCII is copied, and every other byte becomes
    // \xHH (e.g. byte 10 gives "\x0A"). ParseText decodes exactly these forms.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  out += '"';
  return out;
}

std::string DumpSettings(const Settings& s) {
  std::string out;
  out.reserve(40000);
  DumpRecord(SettingsFields(), &s, "", out);
  return out;
}

// Every failure sets error and returns false before anything is written; only SetValue writes, and
// only after its value has parsed.
bool SetSettingsField(Settings& s, std::string_view name, std::string_view value, std::string& error) {
  std::string_view base, rest;
  std::optional<std::size_t> index;
  if (!SplitName(name, base, index, rest)) {
    error = "\"" + std::string(name) + "\" is not a field name (write name, name[i] or orbits[k].name)";
    return false;
  }
  const SettingsField* f = FindField(SettingsFields(), base);
  if (f == nullptr) {
    error = "unknown field \"" + std::string(base) + "\"";
    return false;
  }
  // Refused by name, so the record identifier cannot be changed through the setter.
  if (f->name == "magic") {
    error = "magic is the record identifier, not a setting; it stays 12345";
    return false;
  }
  const std::string fieldName(f->name);
  if (f->type == FieldType::kOrbit) {
    // An orbit field needs a 1-based entry number and ".member"; "orbits[1]." (rest of size 1) and
    // "orbits[0].name" are refused.
    if (!index || *index < 1 || *index > f->count || rest.size() < 2 || rest.front() != '.') {
      error = fieldName + " needs an entry number 1.." + std::to_string(f->count) +
              " and a field, e.g. orbits[1].name";
      return false;
    }
    const SettingsField* sub = FindField(OrbitFields(), rest.substr(1));
    if (sub == nullptr) {
      error = "unknown orbit field \"" + std::string(rest.substr(1)) + "\"";
      return false;
    }
    // Maps the 1-based entry to its slot, e.g. orbits[50].year writes into element 49.
    void* entry = f->at(&s, *index - 1);
    std::string why;
    if (!SetValue(sub->type, sub->at(entry, 0), value, why)) {
      error = std::string(name) + ": " + why;
      return false;
    }
    return true;
  }
  if (!rest.empty()) {
    error = "\"" + std::string(name) + "\" is not a field name";
    return false;
  }
  // Array fields need a 0-based index below count; with count 8, indexes 0..7 are accepted and [8]
  // is refused.
  if (f->count > 1 && (!index || *index >= f->count)) {
    error = fieldName + " needs an index 0.." + std::to_string(f->count - 1) + ", e.g. " + fieldName + "[0]";
    return false;
  }
  // A single field refuses any index, even [0].
  if (f->count == 1 && index) {
    error = fieldName + " is not an array";
    return false;
  }
  std::string why;
  if (!SetValue(f->type, f->at(&s, index.value_or(0)), value, why)) {
    error = std::string(name) + ": " + why;
    return false;
  }
  return true;
}

}  // namespace cv
