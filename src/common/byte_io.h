// Little-endian field access on byte buffers, for binary formats that are read
// and written field by field at stated offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/counted_string.h"
#include "common/float48.h"

namespace cv {

// No accessor checks the range: the caller must keep off plus the field's width inside b.
inline std::uint8_t GetU8(std::span<const std::uint8_t> b, std::size_t off) { return b[off]; }
inline std::uint16_t GetU16(std::span<const std::uint8_t> b, std::size_t off) {
  // Low byte first: the bytes 0x34 0x12 give 0x1234.
  return static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8));
}
inline std::int16_t GetI16(std::span<const std::uint8_t> b, std::size_t off) {
  // Reads the 16 bits as two's complement, so 0xFFFF gives -1.
  return static_cast<std::int16_t>(GetU16(b, off));
}
inline std::uint32_t GetU32(std::span<const std::uint8_t> b, std::size_t off) {
  // Each byte is widened before shifting, because a uint8_t promotes to int and a top byte of 0x80
  // shifted by 24 would overflow it.
  return static_cast<std::uint32_t>(b[off]) | (static_cast<std::uint32_t>(b[off + 1]) << 8) |
         (static_cast<std::uint32_t>(b[off + 2]) << 16) | (static_cast<std::uint32_t>(b[off + 3]) << 24);
}
inline std::int32_t GetI32(std::span<const std::uint8_t> b, std::size_t off) {
  return static_cast<std::int32_t>(GetU32(b, off));
}
inline Float48 GetFloat48Bytes(std::span<const std::uint8_t> b, std::size_t off) {
  Float48 f;
  for (std::size_t i = 0; i < 6; ++i) f[i] = b[off + i];
  return f;
}
inline double GetFloat48(std::span<const std::uint8_t> b, std::size_t off) {
  return Float48ToDouble(GetFloat48Bytes(b, off));
}
template <std::size_t N>
CountedString<N> GetCounted(std::span<const std::uint8_t> b, std::size_t off) {
  CountedString<N> s;
  // The field spans N + 1 bytes: the length byte, then all N bytes of room whatever the length.
  // The length is not compared with N.
  s.length = b[off];
  for (std::size_t i = 0; i < N; ++i) s.room[i] = static_cast<char>(b[off + 1 + i]);
  return s;
}

inline void PutU8(std::span<std::uint8_t> b, std::size_t off, std::uint8_t v) { b[off] = v; }
inline void PutU16(std::span<std::uint8_t> b, std::size_t off, std::uint16_t v) {
  b[off] = static_cast<std::uint8_t>(v & 0xFF);
  b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutI16(std::span<std::uint8_t> b, std::size_t off, std::int16_t v) {
  PutU16(b, off, static_cast<std::uint16_t>(v));
}
inline void PutU32(std::span<std::uint8_t> b, std::size_t off, std::uint32_t v) {
  // Low byte first, mirroring GetU32.
  for (std::size_t i = 0; i < 4; ++i) b[off + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}
inline void PutI32(std::span<std::uint8_t> b, std::size_t off, std::int32_t v) {
  PutU32(b, off, static_cast<std::uint32_t>(v));
}
inline void PutFloat48Bytes(std::span<std::uint8_t> b, std::size_t off, const Float48& f) {
  for (std::size_t i = 0; i < 6; ++i) b[off + i] = f[i];
}
inline void PutFloat48(std::span<std::uint8_t> b, std::size_t off, double v) {
  PutFloat48Bytes(b, off, DoubleToFloat48(v));
}
template <std::size_t N>
void PutCounted(std::span<std::uint8_t> b, std::size_t off, const CountedString<N>& s) {
  // Writes the whole room, bytes past length included, so the field keeps its full N + 1 bytes.
  b[off] = s.length;
  for (std::size_t i = 0; i < N; ++i) b[off + 1 + i] = static_cast<std::uint8_t>(s.room[i]);
}

}  // namespace cv
