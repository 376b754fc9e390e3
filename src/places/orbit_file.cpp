/*
 * Reads and writes the text form of the orbit list, two lines per entry: a name line, then a data
 * line of letters and numbers. Reading uses its own small tokenizer (ReadNumberToken, then
 * ReadReal or ReadInteger) instead of stream extraction, so text such as "nan", "12." or a bare
 * sign is refused. ReadRecordData parses a whole data line and checks every field against its
 * range before it changes the entry. Writing uses fixed decimals and moves angles that would round
 * up to 360 down to 0, so written text passes the same checks when it is read back.
 */
#include "places/orbit_file.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/atomic_file.h"

namespace cv {
namespace {

// Takes an int so that it can test peek()'s result directly; EOF matches none of the characters.
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

void SkipBlanks(std::istream& in) {
  while (IsBlank(in.peek())) in.get();
}

// Takes the longest decimal number at the current position (after white
// space): an optional sign, digits, optionally a point with digits, optionally
// an exponent. Anything else (including "nan", "inf", a point or an exponent
// without digits) is not a number.
bool ReadNumberToken(std::istream& in, std::string& token, bool integerOnly) {
  // The 400-character caps keep a run of digits from growing the token without limit; a token that
  // reaches the cap is refused.
  token.clear();
  SkipBlanks(in);
  if (in.peek() == '+' || in.peek() == '-') token.push_back(static_cast<char>(in.get()));
  if (!IsDigit(in.peek())) return false;
  while (IsDigit(in.peek()) && token.size() < 400) token.push_back(static_cast<char>(in.get()));
  if (token.size() >= 400) return false;
  // For an integer the point is left in the stream, so "2000.5" read as the epoch makes the next
  // real fail at ".5", and the line is refused.
  if (integerOnly) return true;
  if (in.peek() == '.') {
    in.get();
    if (!IsDigit(in.peek())) return false;  // "12." is not a complete number
    token.push_back('.');
    while (IsDigit(in.peek()) && token.size() < 400) token.push_back(static_cast<char>(in.get()));
    if (token.size() >= 400) return false;
  }
  if (in.peek() == 'e' || in.peek() == 'E') {
    // The exponent, counting its letter and sign, is kept to 12 characters; if a digit still
    // follows, the whole number is refused.
    std::string exponent(1, static_cast<char>(in.get()));
    if (in.peek() == '+' || in.peek() == '-') exponent.push_back(static_cast<char>(in.get()));
    if (!IsDigit(in.peek())) return false;
    while (IsDigit(in.peek()) && exponent.size() < 12) exponent.push_back(static_cast<char>(in.get()));
    if (IsDigit(in.peek())) return false;  // an exponent this long is out of every range
    token += exponent;
  }
  return true;
}

bool ReadReal(std::istream& in, double& value) {
  std::string token;
  if (!ReadNumberToken(in, token, false)) return false;
  // The token holds only checked characters, and an overflow such as "1e400" becomes infinite,
  // which isfinite refuses.
  value = std::strtod(token.c_str(), nullptr);
  return std::isfinite(value);
}

bool ReadInteger(std::istream& in, long& value) {
  std::string token;
  if (!ReadNumberToken(in, token, true)) return false;
  // A token longer than 12 characters is refused before strtol converts it.
  if (token.size() > 12) return false;  // far outside every accepted range
  value = std::strtol(token.c_str(), nullptr, 10);
  return true;
}

bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }
// Half-open range: 0 is accepted and 360 is refused.
bool InTurn(double v) { return v >= 0.0 && v < 360.0; }

// One whole line, without its line end (LF, CR LF or a lone CR).
void ReadLine(std::istream& in, std::string& line) {
  // Characters past 4096 are dropped, but the rest of the line is still consumed, so the next read
  // starts on the next line.
  line.clear();
  for (;;) {
    const int c = in.get();
    if (c == std::char_traits<char>::eof() || c == '\n') return;
    // A lone CR ends a line, and a CR LF pair counts as one line end.
    if (c == '\r') {
      if (in.peek() == '\n') in.get();
      return;
    }
    if (line.size() < 4096) line.push_back(static_cast<char>(c));
  }
}

void SkipRestOfLine(std::istream& in) {
  std::string ignored;
  ReadLine(in, ignored);
}

bool AtEnd(std::istream& in) { return in.peek() == std::char_traits<char>::eof(); }

// Reads line B into `e` (name and reserved byte untouched); false on any fault.
bool ReadRecordData(std::istream& in, OrbitEntry& e) {
  // Only the state letter and the kind letter are checked; the single character between them is
  // consumed without any check.
  const int state = in.get();
  if (state != 'E' && state != 'D') return false;
  in.get();
  const int kind = in.get();
  if (kind != 'C' && kind != 'A') return false;
  const bool asteroid = kind == 'A';

  long epoch = 0, month = 0;
  double year = 0, day = 0, meanAnomaly = 0, distance = 0, ecc = 0, argPeri = 0, node = 0,
         incl = 0, magH = 0, magG = 0;
  // Field order: epoch (integer), year, month (integer), day, then the mean anomaly for asteroids
  // only.
  if (!ReadInteger(in, epoch) || !ReadReal(in, year) || !ReadInteger(in, month) || !ReadReal(in, day))
    return false;
  if (asteroid && !ReadReal(in, meanAnomaly)) return false;
  if (!ReadReal(in, distance) || !ReadReal(in, ecc) || !ReadReal(in, argPeri) || !ReadReal(in, node) ||
      !ReadReal(in, incl) || !ReadReal(in, magH) || !ReadReal(in, magG))
    return false;
  // Anything after the G value is discarded, so extra tokens at the end of the line do not matter.
  SkipRestOfLine(in);

  // The checks run after the whole line is parsed; a refusal leaves `e` unchanged, and the
  // caller's copy is then dropped.
  if (epoch != 2000 && epoch != 1950) return false;
  // For a comet the mean anomaly keeps its initial 0, which passes InTurn.
  if (!InRange(year, -4713, 9999) || month < 0 || month > 12 || !InRange(day, 1, 32) ||
      !InTurn(meanAnomaly) || !InRange(distance, 0.001, 1000) || !InRange(ecc, 0, 2) ||
      !InTurn(argPeri) || !InTurn(node) || !InRange(incl, -90, 180) || !InRange(magH, 0, 1000) ||
      !InRange(magG, 0, 1000))
    return false;

  e.enabled = state == 'E' ? 1 : 0;
  e.isAsteroid = asteroid ? 1 : 0;
  e.epochB1950 = epoch != 2000 ? 1 : 0;
  e.year = year;
  e.month = static_cast<std::int16_t>(month);
  e.day = day;
  // A comet stores 0, whatever the entry held before.
  e.meanAnomaly = asteroid ? meanAnomaly : 0.0;
  e.distance = distance;
  e.eccentricity = ecc;
  e.argPerihelion = argPeri;
  e.ascendingNode = node;
  e.inclination = incl;
  e.magH = magH;
  e.magG = magG;
  return true;
}

void AppendFixed(std::string& out, double v, int decimals) {
  // Non-finite values are written as 0, so the text still parses.
  if (!std::isfinite(v)) v = 0.0;
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  out += buf;
}

// An angle of the half-open range [0, 360) that rounds to 360 at four
// decimals is written as the same direction, 0, so the file reads back.
void AppendAngle(std::string& out, double degrees) {
  // For example, 359.99996 would print as "360.0000", which InTurn refuses when read back, so it
  // is written as "0.0000".
  if (std::isfinite(degrees) && degrees >= 359.99995 && degrees < 360.0) degrees = 0.0;
  AppendFixed(out, degrees, 4);
}

}  // namespace

bool ReadOrbitText(std::istream& in, OrbitList& entries) {
  std::string name;
  // Entries are filled in file order from index 0, stopping at kOrbitCount entries or at the end
  // of the text.
  for (std::size_t k = 0; k < kOrbitCount && !AtEnd(in); ++k) {
    ReadLine(in, name);
    // A name line with nothing after it ends the read without changing the entry.
    if (AtEnd(in)) break;  // a name without data is ignored
    // The entry is changed through a copy, so a failed record leaves entries[k] as it was, and the
    // name is set only after the data line succeeds.
    OrbitEntry e = entries[k];
    if (!ReadRecordData(in, e)) return false;
    e.name.Set(name.substr(0, 25));
    entries[k] = e;
  }
  // Only a hard stream error counts as failure; the eof and fail flags that peeks set at the end
  // do not.
  return !in.bad();
}

std::string WriteOrbitText(const OrbitList& entries) {
  std::string out;
  for (const OrbitEntry& e : entries) {
    std::string name = e.name.Text();
    for (char& c : name)
      if (c == '\r' || c == '\n') c = ' ';
    out += name;
    out += "\r\n";
    out += e.enabled ? "E " : "D ";
    out += e.isAsteroid ? "A " : "C ";
    // Only the value 1 writes "1950"; any other value writes "2000".
    out += e.epochB1950 == 1 ? "1950 " : "2000 ";
    AppendFixed(out, e.year, 4);
    out += ' ';
    out += std::to_string(e.month);
    out += ' ';
    AppendFixed(out, e.day, 4);
    out += ' ';
    if (e.isAsteroid) {
      AppendAngle(out, e.meanAnomaly);
      out += ' ';
    }
    AppendFixed(out, e.distance, 5);
    out += ' ';
    AppendFixed(out, e.eccentricity, 5);
    out += ' ';
    AppendAngle(out, e.argPerihelion);
    out += ' ';
    AppendAngle(out, e.ascendingNode);
    out += ' ';
    AppendFixed(out, e.inclination, 4);
    out += ' ';
    AppendFixed(out, e.magH, 2);
    out += ' ';
    AppendFixed(out, e.magG, 2);
    out += "\r\n";
  }
  return out;
}

bool LoadOrbitFile(const std::string& path, OrbitList& entries) {
  // Binary mode hands CR characters to ReadLine unchanged, so CR LF, LF and lone CR line ends are
  // all handled there.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  return ReadOrbitText(in, entries);
}

bool SaveOrbitFile(const std::string& path, const OrbitList& entries) {
  return WriteFileAtomically(path, WriteOrbitText(entries), nullptr);
}

}  // namespace cv
