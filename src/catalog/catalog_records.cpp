/*
 * Converts each drawing-catalogue record to and from its fixed byte layout with the byte_io
 * helpers, each decoder reading the same offsets its encoder writes, and works out a label's shown
 * text from which index group it falls in.
 */
#include "catalog/catalog_records.h"

#include "common/byte_io.h"

namespace cv {

std::array<std::uint8_t, kBrightStarRecordSize> EncodeBrightStarRecord(const BrightStarRecord& r) {
  // The array starts zero-filled, so any byte that no Put call writes is zero in the file.
  std::array<std::uint8_t, kBrightStarRecordSize> b{};
  PutU16(b, 0, r.ra);
  PutI16(b, 2, r.dec);
  PutU8(b, 4, r.magCode);
  return b;
}

BrightStarRecord DecodeBrightStarRecord(std::span<const std::uint8_t> bytes) {
  return {GetU16(bytes, 0), GetI16(bytes, 2), GetU8(bytes, 4)};
}

std::array<std::uint8_t, kSaoStarRecordSize> EncodeSaoStarRecord(const SaoStarRecord& r) {
  // SAO and bright-star records share StarRecord and the same 5-byte layout, so both directions
  // reuse the bright-star code.
  return EncodeBrightStarRecord(r);
}

SaoStarRecord DecodeSaoStarRecord(std::span<const std::uint8_t> bytes) {
  return DecodeBrightStarRecord(bytes);
}

std::array<std::uint8_t, kDeepSkyRecordSize> EncodeDeepSkyRecord(const DeepSkyRecord& r) {
  std::array<std::uint8_t, kDeepSkyRecordSize> b{};
  PutU16(b, 0, r.ra);
  PutI16(b, 2, r.dec);
  PutU8(b, 4, r.magCode);
  PutU8(b, 5, r.category);
  return b;
}

DeepSkyRecord DecodeDeepSkyRecord(std::span<const std::uint8_t> bytes) {
  return {GetU16(bytes, 0), GetI16(bytes, 2), GetU8(bytes, 4), GetU8(bytes, 5)};
}

std::array<std::uint8_t, kFigureVertexSize> EncodeFigureVertex(const FigureVertex& v) {
  std::array<std::uint8_t, kFigureVertexSize> b{};
  PutU16(b, 0, v.ra);
  PutI16(b, 2, v.dec);
  return b;
}

FigureVertex DecodeFigureVertex(std::span<const std::uint8_t> bytes) {
  return {GetU16(bytes, 0), GetI16(bytes, 2)};
}

std::array<std::uint8_t, kBoundarySegmentSize> EncodeBoundarySegment(const BoundarySegment& s) {
  std::array<std::uint8_t, kBoundarySegmentSize> b{};
  PutU16(b, 0, s.ra1);
  PutI16(b, 2, s.dec1);
  PutU16(b, 4, s.ra2);
  PutI16(b, 6, s.dec2);
  return b;
}

BoundarySegment DecodeBoundarySegment(std::span<const std::uint8_t> bytes) {
  return {GetU16(bytes, 0), GetI16(bytes, 2), GetU16(bytes, 4), GetI16(bytes, 6)};
}

std::array<std::uint8_t, kLabelRecordSize> EncodeLabelRecord(const LabelRecord& r) {
  std::array<std::uint8_t, kLabelRecordSize> b{};
  PutU16(b, 0, r.ra);
  PutI16(b, 2, r.dec);
  // The counted text fills the rest of the record, offsets 4 to 29 of the 30 bytes.
  PutCounted(b, 4, r.text);
  return b;
}

LabelRecord DecodeLabelRecord(std::span<const std::uint8_t> bytes) {
  LabelRecord r;
  r.ra = GetU16(bytes, 0);
  r.dec = GetI16(bytes, 2);
  r.text = GetCounted<25>(bytes, 4);
  return r;
}

std::string LabelShownText(std::size_t index, const LabelRecord& r) {
  // Messier labels are indices 89 to 198. Index 89 with stored text "1" shows "M1", while index 88
  // (a constellation) and index 199 (a star name) show their text unchanged.
  const bool messier = index >= kMessierLabelFirst && index < kMessierLabelFirst + kMessierLabelCount;
  return messier ? "M" + r.text.Text() : r.text.Text();
}

}  // namespace cv
