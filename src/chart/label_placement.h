// Where the modern chart puts its labels: each label tries the places around
// its object in a fixed order, takes the first one that stays on the chart
// and overlaps neither a label already placed nor the symbol of a brighter
// object, and is left out when none is free. Labels are placed in order of
// importance (brightest first), so a label is only ever dropped for a more
// important one; the place a label had in the previous frame is tried
// first, so an animation does not make labels jump.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "canvas/smooth_canvas.h"

namespace cv {

struct LabelRequest {
  double x = 0, y = 0;          // the object's position, pixels
  double radius = 0;            // its symbol's radius: the label keeps clear of it
  double width = 0, height = 0; // the text's box
  double importance = 0;        // smaller is more important (a magnitude)
  std::uint32_t key = 0;        // the object's identity, stable from frame to frame
};

// A symbol labels must not cover when it belongs to a brighter object.
struct LabelObstacle {
  double x = 0, y = 0, radius = 0;
  double importance = 0;
};

struct PlacedLabel {
  std::size_t request = 0;  // index into the requests
  RectF box;
  int place = 0;            // which of the places around the object
};

// The places labels had, kept between frames.
struct LabelMemory {
  std::unordered_map<std::uint32_t, int> place;
};

// Places the labels inside `bounds`. memory may be null; when given, it is
// read first and then holds this frame's places.
std::vector<PlacedLabel> PlaceLabels(std::span<const LabelRequest> requests,
                                     std::span<const LabelObstacle> obstacles, const RectF& bounds,
                                     LabelMemory* memory);

}  // namespace cv
