#include "common/float48.h"

#include <cmath>

namespace cv {

namespace {
constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;
}  // namespace

double Float48ToDouble(const Float48& b) {
  if (b[0] == 0) return 0.0;
  std::uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | b[i];
  const bool negative = (fraction >> kFractionBits) & 1;
  fraction &= kFractionMask;
  const double mantissa = 1.0 + std::ldexp(static_cast<double>(fraction), -kFractionBits);
  const double value = std::ldexp(mantissa, static_cast<int>(b[0]) - kBias);
  return negative ? -value : value;
}

double Float48Max() { return std::ldexp(2.0 - std::ldexp(1.0, -kFractionBits), 255 - kBias); }

Float48 DoubleToFloat48(double value) {
  Float48 out{};
  if (std::isnan(value) || value == 0.0) return out;
  const bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  if (std::isinf(magnitude) || magnitude >= Float48Max()) magnitude = Float48Max();

  int exponent = 0;  // magnitude = m * 2^exponent with 0.5 <= m < 1
  const double m = std::frexp(magnitude, &exponent);
  // 1.f form: magnitude = (2m) * 2^(exponent-1)
  int biased = exponent - 1 + kBias;
  // 40 significant bits (the hidden 1 and 39 fraction bits); round to nearest even.
  double scaled = std::ldexp(m, kFractionBits + 1);  // in [2^39, 2^40)
  double rounded = std::nearbyint(scaled);           // default rounding: ties to even
  auto significand = static_cast<std::uint64_t>(rounded);
  if (significand == (std::uint64_t{1} << (kFractionBits + 1))) {  // rounding carried
    significand >>= 1;
    ++biased;
  }
  if (biased > 255) {  // only reachable by the carry at the very top
    biased = 255;
    significand = (std::uint64_t{1} << (kFractionBits + 1)) - 1;
  }
  if (biased < 1) return out;  // underflow: no subnormals
  std::uint64_t fraction = significand & kFractionMask;
  if (negative) fraction |= std::uint64_t{1} << kFractionBits;
  out[0] = static_cast<std::uint8_t>(biased);
  for (int i = 1; i <= 5; ++i) {
    out[i] = static_cast<std::uint8_t>(fraction & 0xFF);
    fraction >>= 8;
  }
  return out;
}

}  // namespace cv
