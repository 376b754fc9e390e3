/*
 * Builds, caches and queries the integer sine table for the first quarter turn. LoadSineTable
 * prefers the stored MATH.CVA and otherwise computes the table and writes it. IntSin folds any
 * angle into 0..90 degrees by symmetry before the lookup, and IntCos adds a quarter turn.
 */
#include "catalog/sine_table.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "catalog/catalog_io.h"
#include "common/byte_io.h"

namespace cv {

SineTable ComputeSineTable() {
  SineTable t;
  for (std::int32_t i = 0; i < kSineTableEntries; ++i) {
    // Radians are i x pi / 32760: i = 16380 gives pi/2 and entry 32760; i = 8190 gives 32760 x
    // 0.7071 = 23164.8, stored as 23165.
    const double v = kSineAmplitude * std::sin(i * std::numbers::pi / kSineAmplitude);
    t.entry[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(v));
  }
  return t;
}

std::array<std::uint8_t, kSineTableBytes> EncodeSineTable(const SineTable& t) {
  std::array<std::uint8_t, kSineTableBytes> b{};
  for (std::size_t i = 0; i < t.entry.size(); ++i) PutI16(b, 2 * i, t.entry[i]);
  return b;
}

bool LoadSineTable(const std::string& folder, SineTable& out) {
  const std::string path = DataFilePath(folder, kSineTableFile);
  RecordFile existing;
  // Opening only chooses the path; a file that opens is read as one block and never rebuilt, even
  // when that read fails.
  if (existing.Open(path, kSineTableBytes)) {
    existing.Close();
    std::vector<std::uint8_t> block;
    if (!ReadRecordBlock(path, kSineTableBytes, 1, block)) return false;
    SineTable t;
    for (std::size_t i = 0; i < t.entry.size(); ++i) t.entry[i] = GetI16(block, 2 * i);
    out = t;
    return true;
  }
  // The computed table reaches `out` only when the file was written.
  const SineTable t = ComputeSineTable();
  if (!ReplaceFileContents(path, EncodeSineTable(t))) return false;
  out = t;
  return true;
}

std::int16_t IntSin(const SineTable& t, std::int32_t angle) {
  // % keeps the sign of the dividend, so a negative remainder is moved up one turn: -16380 becomes
  // 49140.
  std::int32_t a = angle % kAngleCodeTurn;
  if (a < 0) a += kAngleCodeTurn;
  const auto& e = t.entry;
  if (a <= kAngleCodeQuarter) return e[static_cast<std::size_t>(a)];
  // Second quarter mirrors the first: a = 20000 reads entry 32760 - 20000 = 12760.
  if (a <= 2 * kAngleCodeQuarter) return e[static_cast<std::size_t>(2 * kAngleCodeQuarter - a)];
  // A damaged table may hold -32768, whose negation wraps back (no overflow:
  // the arithmetic is in int).
  if (a <= 3 * kAngleCodeQuarter)
    return static_cast<std::int16_t>(-e[static_cast<std::size_t>(a - 2 * kAngleCodeQuarter)]);
  // Fourth quarter: a = 49140 reads entry 65520 - 49140 = 16380 and returns -32760.
  return static_cast<std::int16_t>(-e[static_cast<std::size_t>(kAngleCodeTurn - a)]);
}

std::int16_t IntCos(const SineTable& t, std::int32_t angle) {
  // Reduce first so that adding the quarter turn cannot overflow.
  return IntSin(t, angle % kAngleCodeTurn + kAngleCodeQuarter);
}

SineTable& SharedSineTable() {
  // Built on first use from the computed values; LoadSineTable may overwrite it in place.
  static SineTable table = ComputeSineTable();
  return table;
}

}  // namespace cv
