// The deep-sky objects' shapes: the apparent major and minor axes and the
// position angle of the major axis, one 6-byte record per deep-sky record
// (the same order as SAC1.CVA and SAC2.CVA). The file is optional and only
// the modern look reads it; the detail record's size text stays as it is.
//
// Record, little-endian:
//   offset 0  uint16  major axis, tenths of an arcminute (0 unknown)
//   offset 2  uint16  minor axis, tenths of an arcminute (0 unknown)
//   offset 4  uint16  position angle of the major axis, tenths of a degree
//                     from north through east, 0..1799 (0xFFFF unknown)
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace cv {

inline constexpr const char* kDeepSkyShapeFile = "SHAPES.CVA";
inline constexpr std::size_t kDeepSkyShapeSize = 6;
inline constexpr std::uint16_t kUnknownPositionAngle = 0xFFFF;

struct DeepSkyShapeRecord {
  double majorArcmin = 0;      // 0 unknown
  double minorArcmin = 0;      // 0 unknown
  double positionAngle = NAN;  // degrees, [0, 180); NaN unknown
};

// Sizes beyond the record's range are kept at its largest (6553.5'); an
// angle is brought into [0, 180) (an axis has no sense); anything not finite
// or not positive is unknown.
std::array<std::uint8_t, kDeepSkyShapeSize> EncodeDeepSkyShape(const DeepSkyShapeRecord& shape);
// An angle field outside 0..1799 other than the unknown mark is unknown.
DeepSkyShapeRecord DecodeDeepSkyShape(std::span<const std::uint8_t, kDeepSkyShapeSize> bytes);

// The records of a whole file; false (and nothing) when its length is not a
// whole number of records.
bool DecodeDeepSkyShapes(std::span<const std::uint8_t> bytes, std::vector<DeepSkyShapeRecord>& shapes);

}  // namespace cv
