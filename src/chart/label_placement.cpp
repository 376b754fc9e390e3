/*
 * Places labels greedily, taking requests in order of importance. Each takes the first of eight
 * boxes around its object that lies inside the bounds, meets no label placed before it and covers
 * no more important obstacle. Two 32-pixel grids index obstacle discs and placed label boxes, so
 * each test scans only nearby entries. The places taken are written to a fresh LabelMemory, which
 * replaces the caller's and is read first next frame.
 */
#include "chart/label_placement.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace cv {
namespace {

constexpr int kPlaceCount = 8;
constexpr double kGap = 2.0;  // pixels between a symbol and its label

// The box of place k around a request: right, upper right, lower right,
// left, upper left, lower left, above, below.
RectF PlaceBox(const LabelRequest& r, int k) {
  const double d = r.radius + kGap;
  // 0.7071 is about 1/√2, so the diagonal boxes' near corner lies d from the object at 45 degrees.
  const double diag = d * 0.7071;
  const double w = r.width, h = r.height;
  switch (k) {
    case 0: return {r.x + d, r.y - h / 2, w, h};
    case 1: return {r.x + diag, r.y - diag - h, w, h};
    case 2: return {r.x + diag, r.y + diag, w, h};
    case 3: return {r.x - d - w, r.y - h / 2, w, h};
    case 4: return {r.x - diag - w, r.y - diag - h, w, h};
    case 5: return {r.x - diag - w, r.y + diag, w, h};
    case 6: return {r.x - w / 2, r.y - d - h, w, h};
    default: return {r.x - w / 2, r.y + d, w, h};
  }
}

bool Inside(const RectF& box, const RectF& bounds) {
  return box.x >= bounds.x && box.y >= bounds.y && box.Right() <= bounds.Right() &&
         box.Bottom() <= bounds.Bottom();
}

bool CoversDisc(const RectF& box, double x, double y, double r) {
  // The box point nearest the disc centre decides, and merely touching does not cover: a disc of
  // radius 5 at x = 5 against a box from x = 10 gives 25 < 25, false.
  const double nx = std::clamp(x, box.x, box.Right()), ny = std::clamp(y, box.y, box.Bottom());
  return (nx - x) * (nx - x) + (ny - y) * (ny - y) < r * r;
}

// A coarse grid over the chart, so that a box meets only what lies near it.
class Grid {
 public:
  Grid(const RectF& bounds, double cell) : bounds_(bounds), cell_(cell) {
    cols_ = std::clamp(static_cast<int>(std::ceil(bounds.w / cell)), 1, 4096);
    rows_ = std::clamp(static_cast<int>(std::ceil(bounds.h / cell)), 1, 4096);
    cells_.resize(static_cast<std::size_t>(cols_) * rows_);
  }
  template <typename F>
  void ForCells(const RectF& box, F&& f) {
    // Col and Row clamp, so boxes reaching outside the bounds land in edge cells; an entry in
    // several cells can be met more than once.
    const int c0 = Col(box.x), c1 = Col(box.Right()), r0 = Row(box.y), r1 = Row(box.Bottom());
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) f(cells_[static_cast<std::size_t>(r) * cols_ + c]);
  }

 private:
  int Col(double x) const { return std::clamp(static_cast<int>((x - bounds_.x) / cell_), 0, cols_ - 1); }
  int Row(double y) const { return std::clamp(static_cast<int>((y - bounds_.y) / cell_), 0, rows_ - 1); }
  RectF bounds_;
  double cell_;
  int cols_ = 1, rows_ = 1;
  std::vector<std::vector<std::size_t>> cells_;
};

bool Finite(const LabelRequest& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.radius) && std::isfinite(r.width) &&
         std::isfinite(r.height) && std::isfinite(r.importance);
}

}  // namespace

std::vector<PlacedLabel> PlaceLabels(std::span<const LabelRequest> requests,
                                     std::span<const LabelObstacle> obstacles, const RectF& bounds,
                                     LabelMemory* memory) {
  std::vector<PlacedLabel> placed;
  if (!(bounds.w > 0 && bounds.h > 0)) return placed;
  std::vector<std::size_t> order(requests.size());
  std::iota(order.begin(), order.end(), 0);
  // Ties in importance go by key, and stable_sort keeps equal keys in input order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (requests[a].importance != requests[b].importance) return requests[a].importance < requests[b].importance;
    return requests[a].key < requests[b].key;
  });

  Grid symbols(bounds, 32.0), labels(bounds, 32.0);
  for (std::size_t i = 0; i < obstacles.size(); ++i) {
    const LabelObstacle& o = obstacles[i];
    // Obstacles with a non-finite position or no positive radius are never indexed and block
    // nothing.
    if (!std::isfinite(o.x) || !std::isfinite(o.y) || !(o.radius > 0)) continue;
    symbols.ForCells({o.x - o.radius, o.y - o.radius, 2 * o.radius, 2 * o.radius},
                     [&](std::vector<std::size_t>& cell) { cell.push_back(i); });
  }

  LabelMemory next;
  for (const std::size_t i : order) {
    const LabelRequest& r = requests[i];
    if (!Finite(r) || !(r.width > 0) || !(r.height > 0)) continue;
    int first = 0;
    if (memory != nullptr) {
      const auto it = memory->place.find(r.key);
      if (it != memory->place.end()) first = it->second;
    }
    for (int t = 0; t < kPlaceCount; ++t) {
      // The remembered place comes first, then the rest in the usual order: with first = 3 the
      // order is 3, 0, 1, 2, 4, 5, 6, 7.
      const int k = t == 0 ? first : (t <= first ? t - 1 : t);
      const RectF box = PlaceBox(r, k);
      if (!Inside(box, bounds)) continue;
      bool free = true;
      labels.ForCells(box, [&](std::vector<std::size_t>& cell) {
        for (const std::size_t p : cell)
          if (free && placed[p].box.Overlaps(box)) free = false;
      });
      if (!free) continue;
      symbols.ForCells(box, [&](std::vector<std::size_t>& cell) {
        for (const std::size_t o : cell) {
          const LabelObstacle& s = obstacles[o];
          // Only strictly more important obstacles block, so one of equal importance never does.
          if (free && s.importance < r.importance && CoversDisc(box, s.x, s.y, s.radius)) free = false;
        }
      });
      if (!free) continue;
      // Indexed before push_back, so placed.size() is the new label's index.
      labels.ForCells(box, [&](std::vector<std::size_t>& cell) { cell.push_back(placed.size()); });
      placed.push_back(PlacedLabel{i, box, k});
      next.place[r.key] = k;
      break;
    }
  }
  // Labels not placed this frame drop out of the memory.
  if (memory != nullptr) *memory = std::move(next);
  return placed;
}

}  // namespace cv
