// The 6-byte real of the settings file and some in-memory tables.
//
// byte 0: binary exponent biased by 129 (0 means the value 0);
// bytes 1..5: 39-bit mantissa fraction, least significant byte first
// (bits 0..6 of byte 5 are its top bits); bit 7 of byte 5: sign.
// value = (-1)^sign * 2^(exponent - 129) * (1 + fraction / 2^39).
// 44.6 is stored as 86 66 66 66 66 32.
#pragma once

#include <array>
#include <cstdint>

namespace cv {

using Float48 = std::array<std::uint8_t, 6>;

// Exact: every Float48 value is representable in a double.
double Float48ToDouble(const Float48& bytes);

// Rounds to the nearest Float48 (ties to even). Values a 6-byte real cannot
// hold are mapped, never trapped:
//   NaN                         -> 0
//   +/- infinity, |v| too large -> the largest finite value of that sign
//   |v| below the smallest normal (2^-128) -> 0 (the format has no subnormals)
//   -0.0                        -> 0
Float48 DoubleToFloat48(double value);

// Largest finite magnitude a Float48 holds: 2^126 * (2 - 2^-39).
double Float48Max();

}  // namespace cv
