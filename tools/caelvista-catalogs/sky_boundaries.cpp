/*
 * Turns closed constellation outlines into a fixed number of straight boundary segments.
 * ReadBoundaryOutlines parses name and point lines. OutlinesAreB1875 compares how far the nearly
 * flat edges drift in declination as given and after precession, and PrecessOutlinesToJ2000 is
 * meant to run only when that test says B1875. LayOutBoundaries merges coincident points of all
 * outlines into one graph, leaves out edges touching a pole, chains the edges into paths, and
 * splits the worst chord greedily until the count is reached, padding the rest. WriteBoundaryFile
 * then encodes the records in layout order.
 */
#include "sky_boundaries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <queue>
#include <tuple>

#include "astro/precession.h"

namespace cvbuild {

namespace {

// B1875.0 (Julian Day 2405889.258550475) as a Julian epoch, the form the
// precession routine takes.
const double kB1875 = 2000.0 + (2405889.258550475 - 2451545.0) / 365.25;

// Points of different outlines closer than this are the same point, radians
// (about 1 arcsecond; the source's points are at least a few arcminutes apart).
constexpr double kMergeRadius = 5e-6;
// Grid cell size in unit-vector coordinates, twice kMergeRadius: two points within kMergeRadius
// differ by less than one cell in each coordinate, so the 3×3×3 block of cells around a point
// holds every merge candidate.
constexpr double kCell = 1e-5;

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Distance of p from the great-circle arc a-b (the shorter one), radians.
double DistanceFromArc(const Vec3& p, const Vec3& a, const Vec3& b) {
  // Normal of the great circle through a and b; its length is the sine of their separation.
  Vec3 n = Cross(a, b);
  const double len = std::sqrt(Dot(n, n));
  // Coincident or antipodal ends give no single great circle, so the distance falls back to the
  // nearer end.
  if (len < 1e-12) return std::min(AngleBetween(p, a), AngleBetween(p, b));
  for (double& c : n) c /= len;
  // p lies within the short arc only when a×p and p×b both point along n. Then the distance is the
  // angle out of the circle's plane, asin(p·n); otherwise the nearest point of the arc is an end.
  // Example: a=(1,0,0), b=(0,1,0), n=(0,0,1), p≈(0.70,0.70,0.10) gives about asin(0.10).
  if (Dot(Cross(a, p), n) >= 0.0 && Dot(Cross(p, b), n) >= 0.0)
    return std::abs(std::asin(std::clamp(Dot(p, n), -1.0, 1.0)));
  return std::min(AngleBetween(p, a), AngleBetween(p, b));
}

}  // namespace

// Blank and '#' lines are skipped, and a ':' line opens a new outline named by the rest of the
// line. Any other line must begin with two numbers; text after them is ignored. outlines is
// cleared only once the file has been read, so a read failure leaves it as it was.
bool ReadBoundaryOutlines(const std::string& path, std::vector<BoundaryOutline>& outlines,
                          std::string& error) {
  std::vector<std::string> lines;
  if (!ReadTextLines(path, lines, error)) return false;
  outlines.clear();
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const std::size_t a = line.find_first_not_of(" \t");
    if (a == std::string::npos || line[a] == '#') continue;
    if (line[a] == ':') {
      outlines.push_back({line.substr(a + 1), {}});
      continue;
    }
    double ra = 0, dec = 0;
    // Written as negated ranges so that a NaN, which fails every comparison, is also rejected.
    if (std::sscanf(line.c_str(), "%lf %lf", &ra, &dec) != 2 || !(ra >= -24.0 && ra <= 48.0) ||
        !(dec >= -90.0 && dec <= 90.0)) {
      error = path + ": malformed line " + std::to_string(n + 1);
      return false;
    }
    if (outlines.empty()) {
      error = path + ": point before the first constellation name";
      return false;
    }
    // fmod keeps the sign, so a negative remainder is lifted by 24: -1.0 becomes 23.0, and 30.0
    // becomes 6.0.
    ra = std::fmod(ra, 24.0);
    if (ra < 0.0) ra += 24.0;
    outlines.back().points.emplace_back(ra, dec);
  }
  if (outlines.empty()) {
    error = path + ": no outlines";
    return false;
  }
  for (const BoundaryOutline& o : outlines)
    if (o.points.size() < 3) {
      error = path + ": outline of " + o.constellation + " has fewer than 3 points";
      return false;
    }
  return true;
}

// Only consecutive points within one outline are paired; the closing pair from last to first is
// not. A pair counts when |dec| ≤ 85, the declination change is ≤ 0.05° and the points are at
// least 0.5° apart. Both ends are precessed as if the file were J2000, which flattens B1875 edges.
// Equal sums, including 0 when no edge qualifies, return true.
bool OutlinesAreB1875(const std::vector<BoundaryOutline>& outlines, double& spreadAsGiven,
                      double& spreadPrecessed) {
  spreadAsGiven = spreadPrecessed = 0.0;
  for (const BoundaryOutline& o : outlines) {
    for (std::size_t i = 0; i + 1 < o.points.size(); ++i) {
      const auto [ra1, dec1] = o.points[i];
      const auto [ra2, dec2] = o.points[i + 1];
      if (std::abs(dec1) > 85.0 || std::abs(dec2 - dec1) > 0.05) continue;
      const double sep = AngleBetween(UnitVector(ra1, dec1), UnitVector(ra2, dec2)) * 180.0 / M_PI;
      if (sep < 0.5) continue;
      spreadAsGiven += std::abs(dec2 - dec1);
      double r1 = ra1, d1 = dec1, r2 = ra2, d2 = dec2;
      // Copies are precessed, so the outlines themselves stay unchanged.
      cv::Precess(r1, d1, 2000.0, kB1875);
      cv::Precess(r2, d2, 2000.0, kB1875);
      spreadPrecessed += std::abs(d2 - d1);
    }
  }
  return spreadAsGiven <= spreadPrecessed;
}

// Works in place, so each call precesses again from the current values.
void PrecessOutlinesToJ2000(std::vector<BoundaryOutline>& outlines) {
  for (BoundaryOutline& o : outlines)
    for (auto& [ra, dec] : o.points) cv::Precess(ra, dec, kB1875, 2000.0);
}

bool LayOutBoundaries(const std::vector<BoundaryOutline>& outlines, std::size_t count,
                      BoundaryLayout& layout, std::string& error) {
  // Resets every statistic and record, so nothing from an earlier call survives.
  layout = BoundaryLayout{};

  // Merge the points of all outlines.
  std::vector<Vec3> points;
  std::map<std::tuple<long, long, long>, std::vector<int>> grid;
  // Returns the id of the first stored point within kMergeRadius in the 27 neighbouring cells.
  // Otherwise it appends the point and files it under its own cell, so ids follow first
  // appearance.
  auto pointId = [&](double ra, double dec) {
    const Vec3 v = UnitVector(ra, dec);
    const long cx = std::lround(v[0] / kCell), cy = std::lround(v[1] / kCell),
               cz = std::lround(v[2] / kCell);
    for (long dx = -1; dx <= 1; ++dx)
      for (long dy = -1; dy <= 1; ++dy)
        for (long dz = -1; dz <= 1; ++dz) {
          auto it = grid.find({cx + dx, cy + dy, cz + dz});
          if (it == grid.end()) continue;
          for (int id : it->second)
            if (AngleBetween(points[static_cast<std::size_t>(id)], v) <= kMergeRadius) return id;
        }
    const int id = static_cast<int>(points.size());
    points.push_back(v);
    grid[{cx, cy, cz}].push_back(id);
    return id;
  };
  // The value is an index into edges, or -1 for a pole cut, so a repeated pole cut is skipped too.
  std::map<std::pair<int, int>, int> edgeSet;  // unique undirected edges, in first-seen order
  std::vector<std::pair<int, int>> edges;
  for (const BoundaryOutline& o : outlines) {
    std::vector<int> ids;
    for (const auto& [ra, dec] : o.points) ids.push_back(pointId(ra, dec));
    // Closes the outline if the source does not repeat its first point; a repeated first point
    // adds no second closing edge.
    if (ids.front() != ids.back()) ids.push_back(ids.front());
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
      const int a = ids[i], b = ids[i + 1];
      // Consecutive points merged into one id give no edge.
      if (a == b) continue;
      const Vec3& pa = points[static_cast<std::size_t>(a)];
      const Vec3& pb = points[static_cast<std::size_t>(b)];
      const auto key = std::minmax(a, b);
      // The neighbouring outline runs along a shared boundary in the other direction; minmax makes
      // both directions one key.
      if (edgeSet.count(key)) continue;
      // The cut from an outline to the pole that closes the polar outlines.
      if (std::abs(pa[2]) > 0.9999999 || std::abs(pb[2]) > 0.9999999) {
        edgeSet[key] = -1;
        ++layout.poleCuts;
        continue;
      }
      edgeSet[key] = static_cast<int>(edges.size());
      edges.push_back(key);
    }
  }
  layout.uniqueEdges = static_cast<int>(edges.size());

  // Chain the edges into paths between junctions (points not on exactly two edges).
  std::vector<std::vector<std::pair<int, int>>> adjacent(points.size());  // (other point, edge)
  for (std::size_t e = 0; e < edges.size(); ++e) {
    adjacent[static_cast<std::size_t>(edges[e].first)].push_back({edges[e].second, static_cast<int>(e)});
    adjacent[static_cast<std::size_t>(edges[e].second)].push_back({edges[e].first, static_cast<int>(e)});
  }
  // Marks edges already taken into a path, so each edge ends up in exactly one walk.
  std::vector<char> used(edges.size(), 0);
  std::vector<std::vector<int>> paths;
  // Follows edges from start while each reached point has exactly two edges. It stops at a
  // junction or dead end, on returning to start, or at an edge already used, and stores the point
  // ids visited.
  auto walk = [&](int start, int firstEdge, int next) {
    std::vector<int> path{start};
    int edge = firstEdge, at = next;
    for (;;) {
      used[static_cast<std::size_t>(edge)] = 1;
      path.push_back(at);
      const auto& adj = adjacent[static_cast<std::size_t>(at)];
      if (adj.size() != 2 || at == start) break;
      // Takes whichever of the point's two edges was not just walked.
      const auto& step = adj[0].second == edge ? adj[1] : adj[0];
      if (used[static_cast<std::size_t>(step.second)]) break;
      edge = step.second;
      at = step.first;
    }
    paths.push_back(std::move(path));
  };
  // First pass starts only at points with other than two edges, so these paths begin and end at
  // junctions or dead ends.
  for (std::size_t p = 0; p < points.size(); ++p)
    if (adjacent[p].size() != 2)
      for (const auto& [other, edge] : adjacent[p])
        if (!used[static_cast<std::size_t>(edge)]) walk(static_cast<int>(p), edge, other);
  // Edges still unused here lie on loops where every point has two edges; each such walk returns
  // to its start, giving a closed path.
  for (std::size_t p = 0; p < points.size(); ++p)  // closed loops without junctions
    for (const auto& [other, edge] : adjacent[p])
      if (!used[static_cast<std::size_t>(edge)]) walk(static_cast<int>(p), edge, other);
  layout.paths = static_cast<int>(paths.size());

  // Start with one chord a path (three for a closed one), then split.
  struct Piece {
    double deviation;  // radians; -1 when the piece has no source points inside
    int path, from, to, splitAt;
  };
  // Finds the interior point farthest from the chord. When to - from < 2 there is none, and
  // deviation and splitAt stay -1.
  auto measure = [&](int path, int from, int to) {
    Piece piece{-1.0, path, from, to, -1};
    const auto& ids = paths[static_cast<std::size_t>(path)];
    const Vec3& a = points[static_cast<std::size_t>(ids[static_cast<std::size_t>(from)])];
    const Vec3& b = points[static_cast<std::size_t>(ids[static_cast<std::size_t>(to)])];
    for (int k = from + 1; k < to; ++k) {
      const double d = DistanceFromArc(points[static_cast<std::size_t>(ids[static_cast<std::size_t>(k)])], a, b);
      if (d > piece.deviation) {
        piece.deviation = d;
        piece.splitAt = k;
      }
    }
    return piece;
  };
  // priority_queue comparator: the top is the largest deviation, with ties going to the lower path
  // and then the lower from, so the split order does not depend on insertion.
  auto worse = [](const Piece& x, const Piece& y) {  // priority: y before x
    if (x.deviation != y.deviation) return x.deviation < y.deviation;
    if (x.path != y.path) return x.path > y.path;
    return x.from > y.from;
  };
  std::priority_queue<Piece, std::vector<Piece>, decltype(worse)> queue(worse);
  for (std::size_t p = 0; p < paths.size(); ++p) {
    const int last = static_cast<int>(paths[p].size()) - 1;
    const bool closed = paths[p].front() == paths[p].back();
    // A closed path's ends coincide, so it gets three chords. With last = 10: s1 = 3 and s2 = 6
    // give the spans 0-3, 3-6 and 6-10.
    if (closed && last >= 3) {
      const int s1 = last / 3, s2 = 2 * last / 3;
      queue.push(measure(static_cast<int>(p), 0, s1));
      queue.push(measure(static_cast<int>(p), s1, s2));
      queue.push(measure(static_cast<int>(p), s2, last));
    } else {
      queue.push(measure(static_cast<int>(p), 0, last));
    }
  }
  // Each initial piece needs its own record, so too many pieces fail before any split.
  if (queue.size() > count) {
    error = "constellation boundaries: " + std::to_string(queue.size()) +
            " boundary pieces do not fit " + std::to_string(count) + " segments";
    return false;
  }
  // Each split adds one piece. Stopping when the top has splitAt < 0 means no piece has interior
  // points left, because any piece with interior points has a deviation of at least 0.
  while (queue.size() < count && queue.top().splitAt >= 0) {
    const Piece top = queue.top();
    queue.pop();
    queue.push(measure(top.path, top.from, top.splitAt));
    queue.push(measure(top.path, top.splitAt, top.to));
  }

  std::vector<Piece> pieces;
  while (!queue.empty()) {
    pieces.push_back(queue.top());
    queue.pop();
  }
  // Restores order along each path, so a path's segments are written end to end.
  std::sort(pieces.begin(), pieces.end(), [](const Piece& x, const Piece& y) {
    return std::tie(x.path, x.from) < std::tie(y.path, y.from);
  });
  for (const Piece& piece : pieces) {
    // Deviation is converted to arcminutes, with -1 clamped to 0; for example, 0.001 rad becomes
    // about 3.44'.
    layout.worstDeviationArcmin =
        std::max(layout.worstDeviationArcmin, std::max(piece.deviation, 0.0) * 180.0 / M_PI * 60.0);
    const auto& ids = paths[static_cast<std::size_t>(piece.path)];
    double ra1, dec1, ra2, dec2;
    VectorToRaDec(points[static_cast<std::size_t>(ids[static_cast<std::size_t>(piece.from)])], ra1, dec1);
    VectorToRaDec(points[static_cast<std::size_t>(ids[static_cast<std::size_t>(piece.to)])], ra2, dec2);
    layout.records.push_back(
        {RaHoursToCode(ra1), DecDegreesToCode(dec1), RaHoursToCode(ra2), DecDegreesToCode(dec2)});
  }
  layout.segments = static_cast<int>(layout.records.size());
  // Zero-length padding at a boundary point, so nothing stray can show.
  while (layout.records.size() < count) {
    cv::BoundarySegment pad;
    if (!layout.records.empty()) {
      pad.ra1 = pad.ra2 = layout.records.front().ra1;
      pad.dec1 = pad.dec2 = layout.records.front().dec1;
    }
    layout.records.push_back(pad);
    ++layout.padded;
  }
  return true;
}

// Appends each record's encoding in layout order and writes them all in one call to the boundary
// file in outDir.
bool WriteBoundaryFile(const std::string& outDir, const BoundaryLayout& layout, std::string& error) {
  std::vector<std::uint8_t> bytes;
  for (const cv::BoundarySegment& s : layout.records) {
    const auto b = cv::EncodeBoundarySegment(s);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return WriteWholeFile(JoinPath(outDir, cv::kBoundaryFile), bytes, error);
}

}  // namespace cvbuild
