/*
 * Converts the three detail record types to and from their fixed byte images, field by field at
 * the offsets of the layout, using the shared byte helpers. Each encoder starts from a zero-filled
 * array, so bytes no field covers come out as zero, such as the last two of a bright-star record.
 * Decoders read only the listed offsets and expect a span of at least the record size.
 */
#include "catalog/detail_records.h"

#include <bit>

#include "common/byte_io.h"

namespace cv {
namespace {

// Reinterprets the four bytes read as an unsigned 32-bit integer as a float, bit for bit;
// PutSingle is the exact inverse, so a value written and read back keeps its bits.
float GetSingle(std::span<const std::uint8_t> b, std::size_t off) {
  return std::bit_cast<float>(GetU32(b, off));
}
void PutSingle(std::span<std::uint8_t> b, std::size_t off, float v) {
  PutU32(b, off, std::bit_cast<std::uint32_t>(v));
}

}  // namespace

std::array<std::uint8_t, kBrightStarDetailSize> EncodeBrightStarDetail(const BrightStarDetail& d) {
  std::array<std::uint8_t, kBrightStarDetailSize> b{};
  // Each offset is the previous one plus that field's size; the 10-character name takes 11 bytes
  // (count plus text), so hdNumber starts at 11, saoNumber at 15 and colourIndex at 19.
  PutCounted(b, 0, d.name);
  PutI32(b, 11, d.hdNumber);
  PutI32(b, 15, d.saoNumber);
  PutSingle(b, 19, d.colourIndex);
  PutCounted(b, 23, d.spectralType);
  PutSingle(b, 44, d.properMotionRa);
  PutSingle(b, 48, d.properMotionDec);
  return b;
}

BrightStarDetail DecodeBrightStarDetail(std::span<const std::uint8_t> bytes) {
  BrightStarDetail d;
  d.name = GetCounted<10>(bytes, 0);
  d.hdNumber = GetI32(bytes, 11);
  d.saoNumber = GetI32(bytes, 15);
  d.colourIndex = GetSingle(bytes, 19);
  // The template size must match the field's CountedString capacity, because the next offset
  // assumes N + 1 bytes: 23 + 21 = 44 for properMotionRa.
  d.spectralType = GetCounted<20>(bytes, 23);
  d.properMotionRa = GetSingle(bytes, 44);
  d.properMotionDec = GetSingle(bytes, 48);
  return d;
}

std::array<std::uint8_t, kSaoStarDetailSize> EncodeSaoStarDetail(const SaoStarDetail& d) {
  std::array<std::uint8_t, kSaoStarDetailSize> b{};
  PutI32(b, 0, d.saoNumber);
  PutCounted(b, 4, d.spectralType);
  return b;
}

SaoStarDetail DecodeSaoStarDetail(std::span<const std::uint8_t> bytes) {
  SaoStarDetail d;
  d.saoNumber = GetI32(bytes, 0);
  // A capacity of 3 takes 4 bytes, so 4 + 4 fills the 8-byte record exactly.
  d.spectralType = GetCounted<3>(bytes, 4);
  return d;
}

std::array<std::uint8_t, kDeepSkyDetailSize> EncodeDeepSkyDetail(const DeepSkyDetail& d) {
  std::array<std::uint8_t, kDeepSkyDetailSize> b{};
  PutCounted(b, 0, d.name);
  PutCounted(b, 18, d.otherNames);
  PutCounted(b, 36, d.typeCode);
  PutCounted(b, 42, d.description);
  PutCounted(b, 88, d.size);
  PutCounted(b, 100, d.classification);
  return b;
}

DeepSkyDetail DecodeDeepSkyDetail(std::span<const std::uint8_t> bytes) {
  DeepSkyDetail d;
  // Offsets run 0, 18, 36, 42, 88 and 100, each the previous one plus capacity + 1, ending at 110
  // = kDeepSkyDetailSize.
  d.name = GetCounted<17>(bytes, 0);
  d.otherNames = GetCounted<17>(bytes, 18);
  d.typeCode = GetCounted<5>(bytes, 36);
  d.description = GetCounted<45>(bytes, 42);
  d.size = GetCounted<11>(bytes, 88);
  d.classification = GetCounted<9>(bytes, 100);
  return d;
}

}  // namespace cv
