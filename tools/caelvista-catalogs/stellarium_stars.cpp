/*
 * Reads binary star catalogue files laid out on a geodesic grid and turns each record into a
 * StellariumStar with RA/Dec in degrees, V in millimagnitudes, B-V and proper motion in mas/yr,
 * handing the stars one at a time to a visitor that may stop the read. The grid is an icosahedron
 * whose triangles split into four per level; the reader and EncodeStellariumCatalogue build it
 * through the same BaseTriangles/GridTriangles order, so zone n is the same triangle in both, and
 * positions are gnomonic coordinates about each triangle's centre. The remaining readers parse the
 * tab- and bar-separated text tables that go with the star files.
 */
#include "stellarium_stars.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>

#include "common/byte_io.h"

namespace cvbuild {
namespace {

constexpr std::uint32_t kMagic = 0x835F040Au;
constexpr double kPi = 3.14159265358979323846;
// Level 7 gives 20 x 4^7 = 327680 zones.
constexpr int kMaxLevel = 7;  // far above what is shipped; bounds the grid we build

struct Vec3 {
  double x = 0, y = 0, z = 0;
};
Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Normalise(Vec3 a) { return Scale(a, 1.0 / std::sqrt(Dot(a, a))); }

// Zone frame of the geodesic grid: centre and the east/north axes at it.
struct ZoneFrame {
  Vec3 centre, axis0, axis1;
};

struct Triangle {
  Vec3 c0, c1, c2;
};

// The 12 icosahedron vertices and the 20 base triangles, in the order the
// catalogue files number their level-0 zones.
std::array<Triangle, 20> BaseTriangles() {
  // With b = 1/sqrt(1 + phi^2) and a = phi b, a^2 + b^2 = 1, so each vertex below is a unit
  // vector.
  const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
  const double b = 1.0 / std::sqrt(1.0 + phi * phi);
  const double a = phi * b;
  const std::array<Vec3, 12> v = {{{a, -b, 0},
                                   {a, b, 0},
                                   {-a, b, 0},
                                   {-a, -b, 0},
                                   {0, a, -b},
                                   {0, a, b},
                                   {0, -a, b},
                                   {0, -a, -b},
                                   {-b, 0, a},
                                   {b, 0, a},
                                   {b, 0, -a},
                                   {-b, 0, -a}}};
  // Row n is level-0 zone n; the corner order also decides which child is which when a triangle is
  // split.
  static constexpr int kCorners[20][3] = {{1, 0, 10}, {0, 1, 9},  {0, 9, 6},   {9, 8, 6},  {0, 7, 10},
                                          {6, 7, 0},  {7, 6, 3},  {6, 8, 3},   {11, 10, 7}, {7, 3, 11},
                                          {3, 2, 11}, {2, 3, 8},  {10, 11, 4}, {2, 4, 11}, {5, 4, 2},
                                          {2, 8, 5},  {4, 1, 10}, {4, 5, 1},   {5, 9, 1},  {8, 9, 5}};
  std::array<Triangle, 20> t;
  for (int i = 0; i < 20; ++i) t[i] = {v[kCorners[i][0]], v[kCorners[i][1]], v[kCorners[i][2]]};
  return t;
}

// Triangles of level `level` in zone-number order (child k of triangle n is 4n + k).
std::vector<Triangle> GridTriangles(int level) {
  const auto base = BaseTriangles();
  std::vector<Triangle> tri(base.begin(), base.end());
  for (int l = 0; l < level; ++l) {
    std::vector<Triangle> next;
    next.reserve(tri.size() * 4);
    for (const Triangle& t : tri) {
      const Vec3 m0 = Normalise(Add(t.c1, t.c2));
      const Vec3 m1 = Normalise(Add(t.c2, t.c0));
      const Vec3 m2 = Normalise(Add(t.c0, t.c1));
      next.push_back({t.c0, m2, m1});
      next.push_back({m2, t.c1, m0});
      next.push_back({m1, m0, t.c2});
      next.push_back({m0, m1, m2});
    }
    tri = std::move(next);
  }
  return tri;
}

// axis0 = z x centre is the local east direction and axis1 = centre x axis0 the local north; with
// a unit centre both come out unit and orthogonal.
ZoneFrame FrameOf(const Triangle& t) {
  ZoneFrame f;
  f.centre = Normalise(Add(Add(t.c0, t.c1), t.c2));
  f.axis0 = Normalise(Cross(Vec3{0, 0, 1}, f.centre));
  f.axis1 = Cross(f.centre, f.axis0);
  return f;
}

// The largest gnomonic coordinate of any zone corner: the full-scale value
// of the stored integer positions.
double GridScale(const std::vector<Triangle>& tri, const std::vector<ZoneFrame>& frames) {
  double s = 0.0;
  for (std::size_t i = 0; i < tri.size(); ++i) {
    for (const Vec3& c : {tri[i].c0, tri[i].c1, tri[i].c2}) {
      const double d = Dot(c, frames[i].centre);
      s = std::max(s, std::max(std::fabs(Dot(c, frames[i].axis0)), std::fabs(Dot(c, frames[i].axis1))) / d);
    }
  }
  return s;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

// Keeps the low width bits and reads them as two's complement: with width 20, 0xFFFFF gives
// (0xFFFFF ^ 0x80000) - 0x80000 = -1, while 1 stays 1.
std::int32_t SignExtend(std::uint64_t v, int width) {
  const std::uint64_t top = 1ull << (width - 1);
  v &= (top << 1) - 1;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(v ^ top) - static_cast<std::int64_t>(top));
}

// An index beyond the table gives an empty string instead of failing the read.
std::string TableEntry(const std::vector<std::string>& table, std::size_t i) {
  return i < table.size() ? table[i] : std::string();
}

// Parses a decimal integer field; empty gives 0. False on anything else.
bool ParseIntField(const std::string& s, int& out) {
  out = 0;
  if (s.empty()) return true;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // Trailing characters, a field with no digits, negatives and values above 100000000 are
  // rejected.
  if (end == s.c_str() || *end != '\0' || v < 0 || v > 100000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseDoubleField(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // Unlike ParseIntField, an empty field fails here because strtod consumes nothing; infinities
  // and NaN fail too.
  return end != s.c_str() && *end == '\0' && std::isfinite(out);
}

// Empty fields are kept: adjacent tabs give an empty field between them, a trailing tab an empty
// last field, and a line with no tab a single field.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> f;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return f;
}

std::string StripCr(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool IsCommentOrEmpty(const std::string& line) {
  // The line is not trimmed here, so an indented # is data; ReadStellariumStarNames trims before
  // calling.
  return line.empty() || line[0] == '#' || line.rfind("//", 0) == 0;
}

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  const std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// The file's lines without their line ends.
bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
  lines.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string line;
  while (std::getline(in, line)) lines.push_back(StripCr(line));
  if (in.bad()) {
    error = path + ": read error";
    return false;
  }
  return true;
}

}  // namespace

// A file with no lines is an error. Line i becomes entry i, so entry 0 is the first line; the
// encoder writes index 0 for an empty or unknown value.
bool ReadStellariumLineTable(const std::string& path, std::vector<std::string>& lines,
                             std::string& error) {
  if (!ReadLines(path, lines, error)) return false;
  if (lines.empty()) {
    error = path + ": empty table";
    return false;
  }
  return true;
}

bool ReadStellariumCatalogue(const std::string& path, const StellariumSideTables& tables,
                             const StellariumStarVisitor& visit, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, error)) return false;
  const std::span<const std::uint8_t> b(bytes);
  if (b.size() < 32 || cv::GetU32(b, 0) != kMagic) {
    error = path + ": not a star catalogue file (bad magic)";
    return false;
  }
  // The 32-byte header holds the record type at 4, grid level at 16, magnitude minimum, range and
  // step count at 20, 24 and 28; words 8 and 12 are not read. A per-zone star count table follows,
  // then the records of zone 0, zone 1 and so on.
  const std::uint32_t type = cv::GetU32(b, 4);
  const std::uint32_t level = cv::GetU32(b, 16);
  const std::int32_t magMin = cv::GetI32(b, 20);
  const std::uint32_t magRange = cv::GetU32(b, 24);
  const std::uint32_t magSteps = cv::GetU32(b, 28);
  if (type > 2 || level > kMaxLevel || magSteps == 0 || magRange > 100000 ||
      magMin < -100000 || magMin > 100000) {
    error = path + ": unsupported header (type " + std::to_string(type) + ", level " +
            std::to_string(level) + ")";
    return false;
  }
  // maxPos is the largest value of each type's signed position field: 32, 20 and 18 bits (2^19 - 1
  // = 524287, 2^17 - 1 = 131071).
  const std::size_t recordSize = type == 0 ? 28 : type == 1 ? 10 : 6;
  const double maxPos = type == 0 ? 2147483647.0 : type == 1 ? 524287.0 : 131071.0;
  const std::size_t zones = 20u << (2 * level);
  const std::size_t tableEnd = 32 + 4 * zones;
  if (b.size() < tableEnd) {
    error = path + ": truncated zone table";
    return false;
  }
  std::size_t stars = 0;
  for (std::size_t z = 0; z < zones; ++z) stars += cv::GetU32(b, 32 + 4 * z);
  // The file must end exactly after the records: level 0, type 2 with counts summing to 100 needs
  // 32 + 80 + 600 = 712 bytes.
  if (b.size() != tableEnd + stars * recordSize) {
    error = path + ": size " + std::to_string(b.size()) + " does not match its zone table (" +
            std::to_string(tableEnd + stars * recordSize) + " expected)";
    return false;
  }

  const std::vector<Triangle> tri = GridTriangles(static_cast<int>(level));
  std::vector<ZoneFrame> frames;
  frames.reserve(tri.size());
  for (const Triangle& t : tri) frames.push_back(FrameOf(t));
  // unit scales a stored integer to a gnomonic coordinate, maxPos reaching the largest corner
  // coordinate.
  const double unit = GridScale(tri, frames) / maxPos;

  std::size_t off = tableEnd;
  for (std::size_t z = 0; z < zones; ++z) {
    const ZoneFrame& f = frames[z];
    const std::uint32_t count = cv::GetU32(b, 32 + 4 * z);
    for (std::uint32_t i = 0; i < count; ++i, off += recordSize) {
      StellariumStar s;
      s.level = static_cast<int>(level);
      std::int32_t x0 = 0, x1 = 0, dx0 = 0, dx1 = 0;
      std::uint32_t bv = 0, mag = 0;
      if (type == 0) {
        // Three little-endian bytes read as signed 24-bit; a negative value becomes 0.
        const std::uint32_t hip24 = b[off] | (b[off + 1] << 8) | (b[off + 2] << 16);
        s.hip = std::max(0, SignExtend(hip24, 24));
        s.component = TableEntry(tables.components, b[off + 3]);
        x0 = cv::GetI32(b, off + 4);
        x1 = cv::GetI32(b, off + 8);
        bv = b[off + 12];
        mag = b[off + 13];
        s.spectralType = TableEntry(tables.spectralTypes, cv::GetU16(b, off + 14));
        dx0 = cv::GetI32(b, off + 16);
        dx1 = cv::GetI32(b, off + 20);
        s.parallaxMas = cv::GetI32(b, off + 24) * 0.01;
      } else {
        std::uint64_t lo = 0;  // bits 0..63
        for (int k = 7; k >= 0; --k) lo = (lo << 8) | b[off + k];
        if (type == 1) {
          const std::uint64_t hi = b[off + 8] | (b[off + 9] << 8);  // bits 64..79
          x0 = SignExtend(lo, 20);
          x1 = SignExtend(lo >> 20, 20);
          dx0 = SignExtend(lo >> 40, 14);
          // dx1 spans bits 54..67: ten bits from lo and the low four of hi shifted up by 10,
          // SignExtend dropping the rest; B-V is bits 68..74 and the magnitude index bits 75..79.
          dx1 = SignExtend((lo >> 54) | (hi << 10), 14);
          bv = static_cast<std::uint32_t>((hi >> 4) & 0x7F);
          mag = static_cast<std::uint32_t>((hi >> 11) & 0x1F);
        } else {
          // Type 2 has position at bits 0..17 and 18..35, B-V at 36..42 and magnitude at 43..47;
          // HIP, component, spectral type, motion and parallax stay zero or empty.
          x0 = SignExtend(lo, 18);
          x1 = SignExtend(lo >> 18, 18);
          bv = static_cast<std::uint32_t>((lo >> 36) & 0x7F);
          mag = static_cast<std::uint32_t>((lo >> 43) & 0x1F);
        }
      }
      const double u = x0 * unit;
      const double w = x1 * unit;
      // Inverse gnomonic projection: the tangent-plane point centre + u axis0 + w axis1 is pushed
      // back onto the sphere.
      const Vec3 v = Normalise(Add(f.centre, Add(Scale(f.axis0, u), Scale(f.axis1, w))));
      double ra = std::atan2(v.y, v.x) * 180.0 / kPi;
      if (ra < 0) ra += 360.0;
      if (ra >= 360.0) ra -= 360.0;
      s.raDeg = ra;
      s.decDeg = std::asin(std::clamp(v.z, -1.0, 1.0)) * 180.0 / kPi;
      // The stored index is the lower edge of a bin; the bin centre is the better estimate.
      const std::int64_t stepMilli = static_cast<std::int64_t>(magRange) / magSteps;
      // The product is formed in 64 bits before dividing. With the encoder's header (minimum
      // -2000, range 12800, 256 steps, so 50 per step) index 60 gives -2000 + 3000 + 25 = 1025.
      s.vMilli = static_cast<int>(magMin + static_cast<std::int64_t>(mag) * magRange / magSteps +
                                  stepMilli / 2);
      s.vMag = s.vMilli / 1000.0;
      // The 7-bit index spans B-V -0.5 (0) to 3.5 (127).
      s.bv = bv * 4.0 / 127.0 - 0.5;
      // The stored rates are those of the gnomonic coordinates; undo the projection.
      const double r2 = 1.0 + u * u + w * w;
      const double r3 = r2 * std::sqrt(r2);
      // dx0/dx1 are rates of u and w in tenths of mas/yr; the inverse Jacobian ((1+w^2, -uw),
      // (-uw, 1+u^2)) / r^3 gives sky rates. At a zone centre u = w = 0 and r3 = 1, so dx0 = 123
      // is 12.3 mas/yr.
      s.pmRaMasYr = ((1.0 + w * w) * dx0 - u * w * dx1) / (10.0 * r3);
      s.pmDecMasYr = (-u * w * dx0 + (1.0 + u * u) * dx1) / (10.0 * r3);
      // A visitor returning false ends the read early; that is not an error, so true is returned.
      if (!visit(s)) return true;
    }
  }
  return true;
}

// Writes a type-0 file for levels 0..3 (others clamped): each star goes to the deepest grid zone
// containing it, coded in that zone's gnomonic coordinates, and records are grouped by zone.
std::vector<std::uint8_t> EncodeStellariumCatalogue(int level, const std::vector<StellariumStar>& stars,
                                                    const StellariumSideTables& tables) {
  level = std::clamp(level, 0, 3);
  static constexpr std::int32_t kMagMin[4] = {-2000, 6000, 7500, 9000};
  const std::vector<Triangle> tri = GridTriangles(level);
  std::vector<ZoneFrame> frames;
  for (const Triangle& t : tri) frames.push_back(FrameOf(t));
  const double unit = GridScale(tri, frames) / 2147483647.0;
  // Returns 0 for an empty value or one not in the table; the search starts at entry 1, so entry 0
  // never matches by name.
  auto indexOf = [](const std::vector<std::string>& table, const std::string& s) -> int {
    if (s.empty()) return 0;
    for (std::size_t i = 1; i < table.size(); ++i)
      if (table[i] == s) return static_cast<int>(i);
    return 0;
  };
  const std::array<Triangle, 20> base = BaseTriangles();
  // Records by zone, in input order within the magnitude order of a zone.
  std::vector<std::vector<std::pair<int, std::array<std::uint8_t, 28>>>> zones(tri.size());
  for (const StellariumStar& s : stars) {
    const double ra = s.raDeg * kPi / 180.0, dec = s.decDeg * kPi / 180.0;
    const Vec3 v{std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
    // The zone the star lies in: base triangle, then one child per level.
    std::size_t zone = 0;
    // Inside means on the inner side of all three edge planes; a point on a shared edge goes to
    // the first triangle in order, and one matching none stays in zone 0.
    for (std::size_t b = 0; b < base.size(); ++b) {
      const Triangle& t = base[b];
      if (Dot(Cross(t.c0, t.c1), v) >= 0 && Dot(Cross(t.c1, t.c2), v) >= 0 && Dot(Cross(t.c2, t.c0), v) >= 0) {
        zone = b;
        break;
      }
    }
    Triangle t = base[zone];
    // Picks the corner child whose midpoint edge v lies beyond, else the middle child 3, in
    // GridTriangles' child order, so zone * 4 + child is that triangle's index there.
    for (int l = 0; l < level; ++l) {
      const Vec3 m0 = Normalise(Add(t.c1, t.c2));
      const Vec3 m1 = Normalise(Add(t.c2, t.c0));
      const Vec3 m2 = Normalise(Add(t.c0, t.c1));
      std::size_t child = 3;
      if (Dot(Cross(m1, m2), v) <= 0) child = 0;
      else if (Dot(Cross(m2, m0), v) <= 0) child = 1;
      else if (Dot(Cross(m0, m1), v) <= 0) child = 2;
      const Triangle children[4] = {{t.c0, m2, m1}, {m2, t.c1, m0}, {m1, m0, t.c2}, {m0, m1, m2}};
      t = children[child];
      zone = zone * 4 + child;
    }
    const ZoneFrame& f = frames[zone];
    const double d = Dot(v, f.centre);
    const double u = Dot(v, f.axis0) / d, w = Dot(v, f.axis1) / d;
    const double r = std::sqrt(1.0 + u * u + w * w);
    // At 50 millimag per step, level 0 V 1.049 gives floor((1049 + 2000) / 50) = 60, which the
    // reader returns as 1.025, the bin centre.
    const int mag = static_cast<int>(std::clamp(std::floor((s.vMilli - kMagMin[level]) / 50.0), 0.0, 255.0));
    std::array<std::uint8_t, 28> rec{};
    const std::span<std::uint8_t> out(rec);
    // Kept within 23 bits so the reader's 24-bit sign extension never makes it negative.
    const auto hip = static_cast<std::uint32_t>(std::clamp(s.hip, 0, 0x7FFFFF));
    out[0] = hip & 0xFF;
    out[1] = (hip >> 8) & 0xFF;
    out[2] = (hip >> 16) & 0xFF;
    out[3] = static_cast<std::uint8_t>(indexOf(tables.components, s.component));
    cv::PutI32(out, 4, static_cast<std::int32_t>(std::lround(u / unit)));
    cv::PutI32(out, 8, static_cast<std::int32_t>(std::lround(w / unit)));
    out[12] = static_cast<std::uint8_t>(std::clamp(std::lround((s.bv + 0.5) * 127.0 / 4.0), 0L, 127L));
    out[13] = static_cast<std::uint8_t>(mag);
    cv::PutU16(out, 14, static_cast<std::uint16_t>(indexOf(tables.spectralTypes, s.spectralType)));
    // The forward Jacobian times 10r; its product with the reader's matrix is (1 + u^2 + w^2) /
    // r^2 = 1, so motions come back up to rounding to tenths.
    cv::PutI32(out, 16, static_cast<std::int32_t>(std::lround(10.0 * r * ((1 + u * u) * s.pmRaMasYr + u * w * s.pmDecMasYr))));
    cv::PutI32(out, 20, static_cast<std::int32_t>(std::lround(10.0 * r * (u * w * s.pmRaMasYr + (1 + w * w) * s.pmDecMasYr))));
    cv::PutI32(out, 24, static_cast<std::int32_t>(std::lround(s.parallaxMas * 100.0)));
    zones[zone].emplace_back(mag, rec);
  }
  std::vector<std::uint8_t> bytes(32 + 4 * tri.size());
  const std::span<std::uint8_t> head(bytes);
  cv::PutU32(head, 0, kMagic);
  cv::PutU32(head, 4, 0);
  cv::PutU32(head, 8, 0);
  cv::PutU32(head, 12, 8);
  cv::PutU32(head, 16, static_cast<std::uint32_t>(level));
  cv::PutI32(head, 20, kMagMin[level]);
  cv::PutU32(head, 24, 12800);
  cv::PutU32(head, 28, 256);
  for (std::size_t z = 0; z < zones.size(); ++z) {
    cv::PutU32(head, 32 + 4 * z, static_cast<std::uint32_t>(zones[z].size()));
    // The count is written before sorting, which only reorders; stable_sort keeps input order
    // among equal magnitude indices.
    std::stable_sort(zones[z].begin(), zones[z].end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  // Appended zone by zone in zone order, the layout the reader's offset walk expects.
  for (const auto& zone : zones)
    for (const auto& rec : zone) bytes.insert(bytes.end(), rec.second.begin(), rec.second.end());
  return bytes;
}

// Loads both side tables, then reads level files 0 up to maxLevel (at most 3) in order; each
// file's grid comes from its own header level, not its place in the list.
bool ReadStellariumStars(const std::string& starsDir, int maxLevel,
                         const StellariumStarVisitor& visit, std::string& error) {
  StellariumSideTables tables;
  if (!ReadStellariumLineTable(starsDir + "/stars_hip_sp_0v0_4.cat", tables.spectralTypes, error) ||
      !ReadStellariumLineTable(starsDir + "/stars_hip_cids_0v0_0.cat", tables.components, error))
    return false;
  static const char* const kFiles[] = {"stars_0_0v0_8.cat", "stars_1_0v0_8.cat",
                                       "stars_2_0v0_8.cat", "stars_3_1v0_4.cat"};
  bool stopped = false;
  // Remembers a stop so no later file is opened.
  const StellariumStarVisitor wrapped = [&](const StellariumStar& s) {
    if (!visit(s)) stopped = true;
    return !stopped;
  };
  for (int l = 0; l <= maxLevel && l < 4 && !stopped; ++l) {
    if (!ReadStellariumCatalogue(starsDir + "/" + kFiles[l], tables, wrapped, error)) return false;
  }
  return true;
}

// Five tab-separated fields: HIP, component, SAO, HD, HR. HIP must be present; an empty SAO, HD or
// HR reads as 0. One bad line fails the read, and no entries is an error.
bool ReadStellariumCrossIds(const std::string& path, std::vector<StellariumCrossId>& ids,
                            std::string& error) {
  ids.clear();
  std::vector<std::string> lines;
  if (!ReadLines(path, lines, error)) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t lineNo = i + 1;
    const std::string& line = lines[i];
    if (IsCommentOrEmpty(line)) continue;
    const std::vector<std::string> f = SplitTabs(line);
    StellariumCrossId id;
    if (f.size() != 5 || f[0].empty() || !ParseIntField(f[0], id.hip) || !ParseIntField(f[2], id.sao) ||
        !ParseIntField(f[3], id.hd) || !ParseIntField(f[4], id.hr)) {
      error = path + ":" + std::to_string(lineNo) + ": malformed cross-identification line";
      return false;
    }
    id.component = f[1];
    ids.push_back(std::move(id));
  }
  if (ids.empty()) {
    error = path + ": no cross-identifications";
    return false;
  }
  return true;
}

// Lines are HIP|name. A _("...") name right after the bar is taken between the quotes, ignoring
// what follows; otherwise the rest is trimmed and underscores become spaces, so a space before _(
// takes the plain branch. An empty list is accepted.
bool ReadStellariumStarNames(const std::string& path, std::vector<StellariumStarName>& names,
                             std::string& error) {
  names.clear();
  std::vector<std::string> lines;
  if (!ReadLines(path, lines, error)) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t lineNo = i + 1;
    const std::string& line = lines[i];
    if (IsCommentOrEmpty(Trim(line))) continue;
    const std::size_t bar = line.find('|');
    StellariumStarName n;
    if (bar == std::string::npos || !ParseIntField(Trim(line.substr(0, bar)), n.hip) || n.hip == 0) {
      error = path + ":" + std::to_string(lineNo) + ": malformed name line";
      return false;
    }
    std::string rest = line.substr(bar + 1);
    if (rest.rfind("_(\"", 0) == 0) {
      const std::size_t close = rest.find("\")", 3);
      if (close == std::string::npos) {
        error = path + ":" + std::to_string(lineNo) + ": unterminated name";
        return false;
      }
      n.name = rest.substr(3, close - 3);
    } else {
      n.name = Trim(rest);
      for (char& c : n.name)
        if (c == '_') c = ' ';
    }
    names.push_back(std::move(n));
  }
  return true;
}

// Three tab-separated fields: a non-zero HIP and two complete finite motions; at least one line is
// required.
bool ReadStellariumProperMotions(const std::string& path,
                                 std::vector<StellariumProperMotion>& motions, std::string& error) {
  motions.clear();
  std::vector<std::string> lines;
  if (!ReadLines(path, lines, error)) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t lineNo = i + 1;
    const std::string& line = lines[i];
    if (IsCommentOrEmpty(line)) continue;
    const std::vector<std::string> f = SplitTabs(line);
    StellariumProperMotion m;
    if (f.size() != 3 || !ParseIntField(f[0], m.hip) || m.hip == 0 ||
        !ParseDoubleField(f[1], m.pmRaMasYr) || !ParseDoubleField(f[2], m.pmDecMasYr)) {
      error = path + ":" + std::to_string(lineNo) + ": malformed proper-motion line";
      return false;
    }
    motions.push_back(m);
  }
  if (motions.empty()) {
    error = path + ": no proper motions";
    return false;
  }
  return true;
}

}  // namespace cvbuild
