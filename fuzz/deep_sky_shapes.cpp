// The deep-sky shape file comes from the data folder: any bytes either decode
// into whole records with sizes and angles in their ranges, or are refused
// with nothing decoded; each record encodes back to the same bytes unless it
// held an angle field out of range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "catalog/deep_sky_shapes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<cv::DeepSkyShapeRecord> shapes{{1, 1, 1}};
  const std::span<const std::uint8_t> bytes(data, size);
  if (!cv::DecodeDeepSkyShapes(bytes, shapes)) {
    if (!shapes.empty() || size % cv::kDeepSkyShapeSize == 0) std::abort();
    return 0;
  }
  if (shapes.size() * cv::kDeepSkyShapeSize != size) std::abort();
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const cv::DeepSkyShapeRecord& s = shapes[i];
    if (!(s.majorArcmin >= 0 && s.majorArcmin <= 6553.5) || !(s.minorArcmin >= 0 && s.minorArcmin <= 6553.5))
      std::abort();
    if (!std::isnan(s.positionAngle) && !(s.positionAngle >= 0 && s.positionAngle < 180)) std::abort();
    const auto again = cv::EncodeDeepSkyShape(s);
    const std::uint8_t* p = data + i * cv::kDeepSkyShapeSize;
    const int angle = p[4] | p[5] << 8;
    const bool angleKept = angle < 1800 || angle == cv::kUnknownPositionAngle;
    for (std::size_t k = 0; k < cv::kDeepSkyShapeSize; ++k)
      if ((k < 4 || angleKept) && again[k] != p[k]) std::abort();
  }
  return 0;
}
