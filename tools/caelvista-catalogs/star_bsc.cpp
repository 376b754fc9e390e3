/*
 * Parses the xplanet Bright Star Catalogue list one line at a time: declination, right ascension
 * and magnitude as decimals, a quoted name field of exactly 10 characters, then HR, HD and SAO
 * numbers. ParseBscStarLine checks ranges and rejects any trailing text. ReadBscStarList skips
 * blank and '#' lines, reports the first bad line as path:line plus the reason, rejects an HR
 * given twice and fails when no star remains.
 */
#include "star_bsc.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>

namespace cvbuild {
namespace {

// strtod skips leading whitespace and accepts a sign; inf and nan are refused, and p only moves on
// success.
bool ReadNumber(const char*& p, double& v) {
  char* end = nullptr;
  v = std::strtod(p, &end);
  if (end == p || !std::isfinite(v)) return false;
  p = end;
  return true;
}

// A leading sign is refused because the first non-blank must be a digit; the 1,000,000,000 cap
// keeps the later casts to int in range.
bool ReadInt(const char*& p, long& v) {
  while (*p == ' ' || *p == '\t') ++p;
  if (*p < '0' || *p > '9') return false;
  char* end = nullptr;
  v = std::strtol(p, &end, 10);
  if (end == p || v < 0 || v > 1000000000L) return false;
  p = end;
  return true;
}

}  // namespace

bool ParseBscStarLine(const std::string& line, BscListStar& star, std::string& error) {
  const char* p = line.c_str();
  double dec = 0, ra = 0, v = 0;
  if (!ReadNumber(p, dec) || !ReadNumber(p, ra) || !ReadNumber(p, v)) {
    error = "expected declination, right ascension and magnitude";
    return false;
  }
  // RA of exactly 24.0 is accepted here and folded to 0 when stored, which keeps 0 <= ra < 24.
  if (dec < -90.0 || dec > 90.0 || ra < 0.0 || ra > 24.0 || v < -2.0 || v > 12.0) {
    error = "position or magnitude out of range";
    return false;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '"') {
    error = "expected a quoted name field";
    return false;
  }
  ++p;
  // Exactly 10 characters are copied, blanks included; a quote or end of line before the tenth
  // makes the field too short.
  for (int i = 0; i < 10; ++i, ++p) {
    if (*p == '\0' || *p == '"') {
      error = "name field shorter than 10 columns";
      return false;
    }
    star.name[i] = *p;
  }
  if (*p != '"') {
    error = "name field longer than 10 columns";
    return false;
  }
  ++p;
  long hr = 0, hd = 0, sao = 0;
  if (!ReadInt(p, hr) || !ReadInt(p, hd) || !ReadInt(p, sao)) {
    error = "expected HR, HD and SAO numbers";
    return false;
  }
  while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
  if (*p != '\0') {
    error = "unexpected text after the SAO number";
    return false;
  }
  // HD and SAO may be 0, meaning none; only HR must be 1..9110.
  if (hr < 1 || hr > 9110) {
    error = "HR number out of range 1..9110";
    return false;
  }
  star.hr = static_cast<int>(hr);
  star.hd = static_cast<int>(hd);
  star.sao = static_cast<int>(sao);
  star.raHours = ra >= 24.0 ? ra - 24.0 : ra;
  star.decDeg = dec;
  star.vMag = v;
  return true;
}

bool ReadBscStarList(const std::string& path, std::vector<BscListStar>& stars, std::string& error) {
  stars.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::set<int> seen;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // Lines of only spaces, tabs or CR are empty, and a '#' after leading blanks also marks a
    // comment.
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    BscListStar s;
    std::string why;
    if (!ParseBscStarLine(line, s, why)) {
      error = path + ":" + std::to_string(lineNo) + ": " + why;
      return false;
    }
    // set::insert reports false for an HR already seen, which ends the read at the second
    // occurrence.
    if (!seen.insert(s.hr).second) {
      error = path + ":" + std::to_string(lineNo) + ": HR " + std::to_string(s.hr) + " given twice";
      return false;
    }
    stars.push_back(s);
  }
  if (stars.empty()) {
    error = path + ": no stars";
    return false;
  }
  return true;
}

}  // namespace cvbuild
