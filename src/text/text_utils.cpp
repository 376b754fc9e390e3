/*
 * Works on texts in the program's single-byte code page: it turns spaces into zeros, upper-cases
 * each byte, and writes integers and reals as text padded on the left with spaces up to a minimum
 * width.
 */
#include "text/text_utils.h"

#include <cmath>
#include <cstdio>

namespace cv {

std::string ZeroFill(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == ' ') c = '0';
  return out;
}

namespace {

// ASCII letters and the bytes 0xE0-0xFE sit 0x20 above their capitals, so subtracting 0x20 is
// enough for them. The switch pairs the four letters that do not keep that offset.
char UpperLatin1(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 0x20);
  // Latin-1 a-grave .. thorn, except the division sign.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 0x20);
  // The Windows additions: s-caron, oe ligature, z-caron, y-diaeresis.
  switch (u) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return c;
  }
}

}  // namespace

std::string UpperCaseText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperLatin1(c);
  return out;
}

std::string SqueezeUpper(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ') out.push_back(UpperLatin1(c));
  return out;
}

std::string IntToText(std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (width > 0 && digits.size() < static_cast<std::size_t>(width))
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return digits;
}

std::string RealToText(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  // Clamping keeps the integer part to at most 16 digits. With at most 9 decimals and a sign, the
  // text then fits the 64-byte buffer.
  constexpr double kLimit = 1.0e15;
  if (std::isnan(value)) value = 0.0;
  if (value > kLimit) value = kLimit;
  if (value < -kLimit) value = -kLimit;
  // Round in the decimal scale, halves away from zero, then print exactly.
  const double scale = std::pow(10.0, decimals);
  double scaled = std::round(value * scale);
  // round can give -0.0: -0.04 with 1 decimal gives round(-0.4) = -0.0. Because -0.0 == 0.0, this
  // stores +0, so the text is "0.0" and not "-0.0".
  if (scaled == 0.0) scaled = 0.0;  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, scaled / scale);
  std::string text(buf);
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

}  // namespace cv
