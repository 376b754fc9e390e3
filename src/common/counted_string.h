// Text stored as one length byte followed by N bytes of room (N + 1 bytes).
// Bytes after the text carry no meaning but are kept as found, so a record
// that is loaded and saved again comes back byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cv {

template <std::size_t N>
struct CountedString {
  static constexpr std::size_t kRoom = N;
  std::uint8_t length = 0;               // as stored: may exceed N in a damaged file
  std::array<char, N> room{};

  // The text, with a length byte above the room clamped to the room.
  std::string Text() const {
    const std::size_t n = length < N ? length : N;
    return std::string(room.data(), n);
  }
  // Stores text cut to the room; the rest of the room is zero-filled.
  void Set(std::string_view text) {
    const std::size_t n = text.size() < N ? text.size() : N;
    room.fill(0);
    for (std::size_t i = 0; i < n; ++i) room[i] = text[i];
    length = static_cast<std::uint8_t>(n);
  }
  bool operator==(const CountedString&) const = default;
};

}  // namespace cv
