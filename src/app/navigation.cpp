/*
 * Chart-pixel arithmetic for wheel zoom, zoom about the cursor, drag panning and step panning;
 * non-finite inputs are replaced by neutral values and no function keeps state.
 */
#include "app/navigation.h"

#include <algorithm>
#include <cmath>

namespace cv {
namespace {

constexpr double kMinField = 2.0, kMaxField = 180.0;

// NaN or infinity gives 0; other values are clamped to ±1e9 before lround so the result fits an
// int.
int Nearest(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
}

}  // namespace

double ZoomedField(double fieldSize, double notches) {
  if (!std::isfinite(fieldSize)) fieldSize = kMaxField;
  if (!std::isfinite(notches)) notches = 0;
  // Clamping to ±100 notches keeps pow finite. Field 10 with one notch in gives 10 / 1.25 = 8.
  notches = std::clamp(notches, -100.0, 100.0);
  return std::clamp(fieldSize / std::pow(kZoomStepFactor, notches), kMinField, kMaxField);
}

PixelPoint ZoomAboutPixel(PixelPoint centre, PixelPoint cursor, double oldField, double newField) {
  // A zero, negative or NaN old field, or a non-finite new field, leaves the centre unchanged.
  if (!(oldField > 0) || !std::isfinite(newField)) return centre;
  // Centre x 400, cursor 500, field 60 to 48: k = 0.2, so the new centre is 400 + 100 x 0.2 = 420.
  const double k = 1.0 - newField / oldField;
  return {Nearest(centre.x + (cursor.x - centre.x) * k), Nearest(centre.y + (cursor.y - centre.y) * k)};
}

PixelPoint PanByDrag(PixelPoint centre, PixelPoint start, PixelPoint now) {
  return {centre.x - (now.x - start.x), centre.y - (now.y - start.y)};
}

PixelPoint PanByStep(PixelPoint centre, int chartHeight, PanStep step, int dx, int dy) {
  // A line step is a tenth of the chart height, at least 1 pixel: height 600 gives 60; a page step
  // is the whole height.
  const int length = step == PanStep::kLine ? std::max(1, Nearest(chartHeight / 10.0)) : std::max(1, chartHeight);
  return {centre.x + std::clamp(dx, -1, 1) * length, centre.y + std::clamp(dy, -1, 1) * length};
}

}  // namespace cv
