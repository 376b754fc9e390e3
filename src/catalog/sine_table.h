// The integer sine table and the integer sine and cosine the chart projection
// runs on instead of floating-point trigonometry.
//
// Entry i (0..16380) = 32760 x sin(i x pi / 32760), rounded to the nearest
// integer: the sine of the AngleCode i (i / 182 degrees), 0 to 90 degrees
// inclusive; entry 0 is 0 and entry 16380 is 32760. It is cached in MATH.CVA
// as 16381 little-endian signed 16-bit values (32762 bytes).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace cv {

inline constexpr const char* kSineTableFile = "MATH.CVA";
inline constexpr std::int32_t kSineTableEntries = 16381;
inline constexpr std::size_t kSineTableBytes = 32762;
inline constexpr std::int32_t kSineAmplitude = 32760;
inline constexpr std::int32_t kAngleCodeTurn = 65520;     // 360 degrees
inline constexpr std::int32_t kAngleCodeQuarter = 16380;  // 90 degrees

struct SineTable {
  std::array<std::int16_t, kSineTableEntries> entry{};
};

// The table computed from its definition.
SineTable ComputeSineTable();
// The 32762-byte image of MATH.CVA.
std::array<std::uint8_t, kSineTableBytes> EncodeSineTable(const SineTable& t);

// Reads MATH.CVA from the data folder (its first 32762 bytes; a longer file is
// accepted). When the file cannot be opened, computes the table and creates the
// file. Fails on any read or write error, including an existing file shorter
// than 32762 bytes (that is not rebuilt). `out` is untouched on failure. The
// values read are not checked.
bool LoadSineTable(const std::string& folder, SineTable& out);

// Sine of `angle` (AngleCode, any 32-bit value, reduced by whole turns),
// scaled by 32760: IntSin(16380) = 32760, IntSin(-16380) = -32760.
std::int16_t IntSin(const SineTable& t, std::int32_t angle);
// IntSin(angle + 16380).
std::int16_t IntCos(const SineTable& t, std::int32_t angle);

// The process-wide table. It holds the computed values until start-up loads
// MATH.CVA into it with LoadSineTable(folder, SharedSineTable()).
SineTable& SharedSineTable();
inline std::int16_t IntSin(std::int32_t angle) { return IntSin(SharedSineTable(), angle); }
inline std::int16_t IntCos(std::int32_t angle) { return IntCos(SharedSineTable(), angle); }

}  // namespace cv
