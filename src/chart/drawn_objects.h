// The record of what one drawing put on the chart, searched when the user
// clicks to identify an object: up to 5000 entries, each a window position,
// a catalogue index and a kind, in the order the objects were drawn.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cv {

inline constexpr std::size_t kDrawnObjectCapacity = 5000;

// High byte of DrawnObject::kind; the low byte is a detail of the kind.
inline constexpr std::uint16_t kDrawnBrightStar = 0x0000;  // low byte: magCode
inline constexpr std::uint16_t kDrawnDeepSky = 0x0100;     // low byte: category 1..6
inline constexpr std::uint16_t kDrawnBody = 0x0200;        // planet or comet/asteroid
inline constexpr std::uint16_t kDrawnSunMoon = 0x0400;
inline constexpr std::uint16_t kDrawnSaoStar = 0x0800;     // low byte: magCode

struct DrawnObject {
  std::int16_t x = 0;
  std::int16_t y = 0;
  // Bright star: YBSC1 record; deep sky: SAC1 record; SAO star: position in
  // its zone; planets 0..7, orbit entries k + 9 (10..59); Sun 0, Moon 1.
  std::uint16_t index = 0;
  std::uint16_t kind = 0;
  std::uint8_t zone = 0;  // SAO stars only (1..42)
  bool operator==(const DrawnObject&) const = default;
};

struct DrawnObjectTable {
  std::array<DrawnObject, kDrawnObjectCapacity> entries{};
  std::uint16_t count = 0;

  void Clear() { count = 0; }
  bool Full() const { return count >= kDrawnObjectCapacity; }
  // Adds an entry unless the table is full; positions beyond 16 bits are
  // clamped. True when added.
  bool Add(int x, int y, int index, std::uint16_t kind, int zone = 0) {
    if (Full()) return false;
    auto clamp16 = [](int v) {
      return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    };
    DrawnObject& e = entries[count++];
    e.x = clamp16(x);
    e.y = clamp16(y);
    e.index = static_cast<std::uint16_t>(index);
    e.kind = kind;
    e.zone = static_cast<std::uint8_t>(zone);
    return true;
  }
};

// The word naming an entry's kind ("star", "deepsky", "body", "sunmoon",
// "sao", or "unknown").
const char* DrawnKindWord(std::uint16_t kind);

}  // namespace cv
