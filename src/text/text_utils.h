// Small text and number utilities shared by the formatters, the dialogs and
// the designation rules. Texts are bytes in the program's own code page
// (Windows Latin-1, see latin1.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cv {

// Every space of `s` replaced by "0": " 5" -> "05".
std::string ZeroFill(std::string_view s);

// `s` with its letters in upper case. ASCII letters and the lower-case
// letters of the Windows Latin-1 code page are converted; other bytes stay.
std::string UpperCaseText(std::string_view s);

// `s` with every space removed and the rest upper-cased: "m 31" -> "M31";
// an all-blank text gives the empty text.
std::string SqueezeUpper(std::string_view s);

// The smaller / larger of two 32-bit integers.
constexpr std::int32_t MinInt32(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
constexpr std::int32_t MaxInt32(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
// The smaller of two reals (b when the comparison is false, as with a NaN).
constexpr double MinReal(double a, double b) { return a < b ? a : b; }

// Integer to text, right-justified in a minimum width with leading spaces;
// a wider number takes more room: (5, 2) -> " 5", (-5, 2) -> "-5".
std::string IntToText(std::int64_t value, int width);

// Real to text with `decimals` decimals, rounded to nearest (halves away from
// zero), right-justified in a minimum width with leading spaces:
// (5.4, 4, 1) -> " 5.4". NaN is shown as 0; magnitudes are held to 1e15 so
// the text stays short.
std::string RealToText(double value, int width, int decimals);

}  // namespace cv
