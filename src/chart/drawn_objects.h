// The record of what one drawing put on the chart, searched when the user
// clicks to identify an object: each entry a window position, a catalogue
// index and a kind, in the order the objects were drawn. The drawing rules
// count up to 5000 entries (a full table stops the deep-sky layer); stars
// drawn at a limit the user set by hand (Auto Stellar Limit off) are entered
// beside those, uncounted, in room of their own, so that they can be
// identified without changing what is drawn.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cv {

inline constexpr std::size_t kDrawnObjectCapacity = 5000;
// Room for the uncounted star entries, beyond the counted ones.
inline constexpr std::size_t kDrawnUncountedRoom = 15000;
inline constexpr std::size_t kDrawnObjectRoom = kDrawnObjectCapacity + kDrawnUncountedRoom;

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
  std::array<DrawnObject, kDrawnObjectRoom> entries{};
  std::uint16_t count = 0;      // entries held, counted or not
  std::uint16_t uncounted = 0;  // of which entered with AddUncounted

  void Clear() { count = uncounted = 0; }
  bool Full() const { return count - uncounted >= static_cast<int>(kDrawnObjectCapacity); }
  // Adds an entry unless the table is full; positions beyond 16 bits are
  // clamped. True when added.
  bool Add(int x, int y, int index, std::uint16_t kind, int zone = 0) {
    if (Full()) return false;
    Put(x, y, index, kind, zone);
    return true;
  }
  // Adds an entry that the 5000-entry rule does not count, while its own
  // room lasts. True when added.
  bool AddUncounted(int x, int y, int index, std::uint16_t kind, int zone = 0) {
    if (uncounted >= kDrawnUncountedRoom) return false;
    Put(x, y, index, kind, zone);
    ++uncounted;
    return true;
  }

 private:
  void Put(int x, int y, int index, std::uint16_t kind, int zone) {
    auto clamp16 = [](int v) {
      return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    };
    DrawnObject& e = entries[count++];
    e.x = clamp16(x);
    e.y = clamp16(y);
    e.index = static_cast<std::uint16_t>(index);
    e.kind = kind;
    e.zone = static_cast<std::uint8_t>(zone);
  }
};

// The word naming an entry's kind ("star", "deepsky", "body", "sunmoon",
// "sao", or "unknown").
const char* DrawnKindWord(std::uint16_t kind);

}  // namespace cv
