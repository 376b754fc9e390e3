/*
 * Shared building blocks for the catalogue builders: conversion of equatorial positions into the
 * compact sky codes, unit-vector geometry for angular tests, a reader for a text star list, a
 * read-only SQLite query loop that hands each row to a callback, and whole-file byte and text I/O.
 * Every fallible function reports failure by returning false and filling `error` with a message
 * that starts with the offending path. Text reading runs through ReadWholeFile and then
 * ReadTextLines, and the star-list reader builds on that.
 */
#include "sky_common.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/atomic_file.h"

namespace cvbuild {

// A non-finite input gives code 0. fmod keeps the sign of its argument, so -1 h becomes -1 and
// then 23 h before coding.
cv::RaCode RaHoursToCode(double raHours) {
  if (!std::isfinite(raHours)) return 0;
  double h = std::fmod(raHours, 24.0);
  if (h < 0.0) h += 24.0;
  return cv::RaCodeNearestWrapped(h);
}

// Only the finiteness test is done here; rounding and the range limit are left to
// DecCodeNearestClamped.
cv::DecCode DecDegreesToCode(double decDeg) {
  if (!std::isfinite(decDeg)) return 0;
  return cv::DecCodeNearestClamped(decDeg);
}

Vec3 UnitVector(double raHours, double decDeg) {
  // Hours become radians through 2π/24 = π/12, and degrees through π/180.
  const double ra = raHours * M_PI / 12.0;
  const double dec = decDeg * M_PI / 180.0;
  return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}

void VectorToRaDec(const Vec3& v, double& raHours, double& decDeg) {
  // r is the distance from the polar axis. At r == 0 (a pole) atan2 gives no meaningful RA, so RA
  // is reported as 0.
  const double r = std::hypot(v[0], v[1]);
  double ra = std::atan2(v[1], v[0]) * 12.0 / M_PI;
  if (ra < 0.0) ra += 24.0;
  // A tiny negative atan2 result plus 24 can round to exactly 24.0; this keeps RA below 24.
  if (ra >= 24.0) ra -= 24.0;
  raHours = r == 0.0 ? 0.0 : ra;
  decDeg = std::atan2(v[2], r) * 180.0 / M_PI;
}

double AngleBetween(const Vec3& a, const Vec3& b) {
  const Vec3 c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double s = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  const double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  // atan2(|a×b|, a·b) stays accurate near 0 and π, where acos of the dot product loses precision.
  // Both terms scale the same way, so the vectors need not be exactly unit length.
  return std::atan2(s, d);
}

namespace {

// Parses a number at the start of `s` (after blanks); false when none.
bool TakeNumber(const char*& s, double& value) {
  // strtod skips leading whitespace itself. When nothing converts, `end` equals `s` and the cursor
  // is left where it was.
  char* end = nullptr;
  value = std::strtod(s, &end);
  if (end == s) return false;
  s = end;
  return true;
}

}  // namespace

// Any single bad data line fails the whole read. Blank lines and '#' lines are skipped but still
// counted, so reported line numbers match the file.
bool ReadBscList(const std::string& path, std::vector<BscStar>& stars, std::string& error) {
  std::vector<std::string> lines;
  if (!ReadTextLines(path, lines, error)) return false;
  stars.clear();
  int lineNo = 0;
  for (const std::string& line : lines) {
    ++lineNo;
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    // Dec RA Mag "name" HR HD SAO
    const std::size_t q1 = line.find('"');
    // The name is the text between the first two double quotes. The three leading numbers must lie
    // before it and the three trailing ones after it.
    const std::size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
    BscStar s;
    double dec = 0, ra = 0, mag = 0, hr = 0, hd = 0, sao = 0;
    bool ok = q2 != std::string::npos;
    if (ok) {
      const std::string head = line.substr(0, q1);
      const char* p = head.c_str();
      ok = TakeNumber(p, dec) && TakeNumber(p, ra) && TakeNumber(p, mag);
    }
    if (ok) {
      const std::string tail = line.substr(q2 + 1);
      const char* p = tail.c_str();
      ok = TakeNumber(p, hr) && TakeNumber(p, hd) && TakeNumber(p, sao);
    }
    // Written as !(in range) so that NaN, which strtod can parse from "nan", fails every test. HR
    // must be at least 1, while HD and SAO may be 0.
    if (!ok || !(dec >= -90.0 && dec <= 90.0) || !(ra >= 0.0 && ra <= 24.0) ||
        !(mag > -3.0 && mag < 20.0) || !(hr >= 1 && hr < 100000) || !(hd >= 0 && hd < 1e7) ||
        !(sao >= 0 && sao < 1e7)) {
      error = path + ": malformed line " + std::to_string(lineNo);
      return false;
    }
    s.decDeg = dec;
    // An RA of exactly 24 h is accepted on input and stored as 0 h, keeping 0 <= ra < 24.
    s.raHours = ra >= 24.0 ? ra - 24.0 : ra;
    s.vMag = mag;
    s.hr = static_cast<int>(hr);
    s.hd = static_cast<int>(hd);
    s.sao = static_cast<int>(sao);
    // The name is kept byte for byte, with no trimming, so its padding spaces stay.
    s.name = line.substr(q1 + 1, q2 - q1 - 1);
    stars.push_back(std::move(s));
  }
  if (stars.empty()) {
    error = path + ": no stars";
    return false;
  }
  return true;
}

// Failures at open, prepare, step or in the row handler all leave through a path that closes the
// database; after a successful prepare the statement is finalized too.
bool QuerySqlite(const std::string& path, const std::string& query, const SqlRowHandler& row,
                 std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = path + ": cannot open (" + (db ? sqlite3_errmsg(db) : "no memory") + ")";
    // A failed sqlite3_open_v2 can still return a handle that must be closed. db is null only when
    // allocation failed, which is why "no memory" is reported then.
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    error = path + ": " + sqlite3_errmsg(db);
    sqlite3_close(db);
    return false;
  }
  bool ok = true;
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      error = path + ": " + sqlite3_errmsg(db);
      ok = false;
      break;
    }
    const int n = sqlite3_column_count(stmt);
    SqlRow values(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      SqlValue& v = values[static_cast<std::size_t>(i)];
      const int type = sqlite3_column_type(stmt, i);
      v.isNull = type == SQLITE_NULL;
      // Numbers are read before the text form is fetched. For INTEGER and FLOAT columns, `text`
      // then holds SQLite's text rendering of the value.
      if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) v.number = sqlite3_column_double(stmt, i);
      if (!v.isNull) {
        const unsigned char* t = sqlite3_column_text(stmt, i);
        if (t != nullptr) v.text = reinterpret_cast<const char*>(t);
        if (type == SQLITE_TEXT) {
          // Numbers stored as text still count as numbers.
          char* end = nullptr;
          const double d = std::strtod(v.text.c_str(), &end);
          // Only a text that converts completely counts as a number: " 12.5" does, "12abc" does
          // not. Leading blanks pass because strtod skips them.
          if (end != v.text.c_str() && *end == '\0') v.number = d;
        }
      }
    }
    std::string rowError;
    if (!row(values, rowError)) {
      // An empty rowError from the handler is replaced by a generic message so the caller always
      // gets a reason.
      error = rowError.empty() ? path + ": row refused" : rowError;
      ok = false;
      break;
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return ok;
}

bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error) {
  std::string reason;
  if (!cv::WriteFileAtomically(
          path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &reason)) {
    error = path + ": " + reason;
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  // Binary mode keeps CR bytes, so ReadTextLines can strip them itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching end of file sets failbit, so only badbit is treated as a read error.
  if (in.bad()) {
    error = path + ": read error";
    return false;
  }
  return true;
}

// Lines split at LF and lose one trailing CR. Empty lines in the middle are kept, and a final LF
// adds no extra empty line. Example: "a\r\nb" gives "a" and "b".
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, error)) return false;
  lines.clear();
  std::string cur;
  for (std::uint8_t b : bytes) {
    if (b == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(std::move(cur));
      cur.clear();
    } else {
      cur.push_back(static_cast<char>(b));
    }
  }
  if (!cur.empty()) {
    if (cur.back() == '\r') cur.pop_back();
    lines.push_back(std::move(cur));
  }
  return true;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  // An empty directory yields the bare name, and a trailing slash is not doubled.
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace cvbuild
