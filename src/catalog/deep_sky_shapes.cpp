/*
 * Packs a deep-sky object's axes and position angle into three little-endian 16-bit words and
 * unpacks them, and splits a whole shapes file into records.
 */
#include "catalog/deep_sky_shapes.h"

#include <algorithm>

namespace cv {
namespace {

// For example, 12.34' gives 123. A size of 0.01' rounds to 0 but is lifted to 1, so a tiny known
// size does not read as unknown. Anything past 6553.5' stays at 65535.
std::uint16_t Tenths(double value) {
  if (!std::isfinite(value) || value <= 0) return 0;
  return static_cast<std::uint16_t>(std::clamp(std::lround(value * 10.0), 1L, 65535L));
}

std::uint16_t Word(std::span<const std::uint8_t, kDeepSkyShapeSize> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

std::array<std::uint8_t, kDeepSkyShapeSize> EncodeDeepSkyShape(const DeepSkyShapeRecord& shape) {
  const std::uint16_t major = Tenths(shape.majorArcmin), minor = Tenths(shape.minorArcmin);
  std::uint16_t angle = kUnknownPositionAngle;
  if (std::isfinite(shape.positionAngle)) {
    // Tenths of a degree, the axis taken modulo 180 degrees.
    const long tenths = std::lround(std::fmod(shape.positionAngle, 180.0) * 10.0) % 1800;
    angle = static_cast<std::uint16_t>(tenths < 0 ? tenths + 1800 : tenths);
  }
  return {static_cast<std::uint8_t>(major), static_cast<std::uint8_t>(major >> 8),
          static_cast<std::uint8_t>(minor), static_cast<std::uint8_t>(minor >> 8),
          static_cast<std::uint8_t>(angle), static_cast<std::uint8_t>(angle >> 8)};
}

DeepSkyShapeRecord DecodeDeepSkyShape(std::span<const std::uint8_t, kDeepSkyShapeSize> bytes) {
  DeepSkyShapeRecord r;
  r.majorArcmin = Word(bytes, 0) / 10.0;
  r.minorArcmin = Word(bytes, 2) / 10.0;
  const std::uint16_t angle = Word(bytes, 4);
  // 0xFFFF, and any other word from 1800 up, leaves the NaN default.
  if (angle < 1800) r.positionAngle = angle / 10.0;
  return r;
}

bool DecodeDeepSkyShapes(std::span<const std::uint8_t> bytes, std::vector<DeepSkyShapeRecord>& shapes) {
  shapes.clear();
  if (bytes.size() % kDeepSkyShapeSize != 0) return false;
  shapes.reserve(bytes.size() / kDeepSkyShapeSize);
  for (std::size_t at = 0; at < bytes.size(); at += kDeepSkyShapeSize)
    shapes.push_back(DecodeDeepSkyShape(bytes.subspan(at).first<kDeepSkyShapeSize>()));
  return true;
}

}  // namespace cv
