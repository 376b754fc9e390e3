#include "common/float48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace cv {
namespace {

struct Float48Case {
  Float48 bytes;
  double value;
};

// Byte examples from the settings defaults and the time-step fractions.
const Float48Case kExact[] = {
    {{0x86, 0x66, 0x66, 0x66, 0x66, 0x32}, 44.6},
    {{0x86, 0x66, 0x66, 0x66, 0x66, 0x7E}, 63.6},
    {{0x83, 0x3D, 0x0A, 0xD7, 0xA3, 0x28}, 5.27},
    {{0x86, 0x00, 0x00, 0x00, 0x00, 0x38}, 46.0},
    {{0x81, 0x00, 0x00, 0x00, 0x00, 0x00}, 1.0},
    {{0x81, 0x00, 0x00, 0x00, 0x00, 0x80}, -1.0},
    {{0x80, 0x00, 0x00, 0x00, 0x00, 0x00}, 0.5},
};

TEST(Float48, DecodesAndEncodesPublishedBytes) {
  for (const auto& c : kExact) {
    EXPECT_NEAR(Float48ToDouble(c.bytes), c.value, std::fabs(c.value) * 1e-11) << c.value;
    EXPECT_EQ(DoubleToFloat48(c.value), c.bytes) << c.value;
  }
}

TEST(Float48, AlignmentDefaultsAreNotNearestButRoundTripExactly) {
  // 2.4216667 and 89.2333333 are given as bytes that are not the nearest Float48
  // of those decimals; decoding and re-encoding must keep the bytes.
  const Float48 ra{0x82, 0x5E, 0x33, 0x96, 0xFC, 0x1A};
  const Float48 dec{0x87, 0x48, 0x6C, 0x77, 0x77, 0x32};
  EXPECT_NEAR(Float48ToDouble(ra), 2.4216667, 1e-6);
  EXPECT_NEAR(Float48ToDouble(dec), 89.2333333, 1e-6);
  EXPECT_EQ(DoubleToFloat48(Float48ToDouble(ra)), ra);
  EXPECT_EQ(DoubleToFloat48(Float48ToDouble(dec)), dec);
}

TEST(Float48, TimeStepFractionsAreTheNearestValues) {
  // One minute and one hour in days, as the time-step table stores them.
  const Float48 minute{0x76, 0x0B, 0xB6, 0x60, 0x0B, 0x36};
  const Float48 hour{0x7C, 0xAB, 0xAA, 0xAA, 0xAA, 0x2A};
  EXPECT_EQ(DoubleToFloat48(1.0 / 1440.0), minute);
  EXPECT_EQ(DoubleToFloat48(1.0 / 24.0), hour);
  EXPECT_NEAR(Float48ToDouble(minute), 1.0 / 1440.0, std::ldexp(1.0, -51));  // half a unit in the last place
  EXPECT_NEAR(Float48ToDouble(hour), 1.0 / 24.0, std::ldexp(1.0, -45));
}

TEST(Float48, ZeroExponentIsZeroWhateverTheMantissa) {
  EXPECT_EQ(Float48ToDouble({0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0.0);
  EXPECT_EQ(DoubleToFloat48(0.0), (Float48{}));
  EXPECT_EQ(DoubleToFloat48(-0.0), (Float48{}));
}

TEST(Float48, ValuesItCannotHoldMapSafely) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(DoubleToFloat48(std::nan("")), (Float48{}));
  EXPECT_EQ(Float48ToDouble(DoubleToFloat48(inf)), Float48Max());
  EXPECT_EQ(Float48ToDouble(DoubleToFloat48(-inf)), -Float48Max());
  EXPECT_EQ(Float48ToDouble(DoubleToFloat48(1e300)), Float48Max());
  EXPECT_EQ(Float48ToDouble(DoubleToFloat48(1e-300)), 0.0);
  EXPECT_EQ(Float48ToDouble(DoubleToFloat48(std::ldexp(1.0, -128))), std::ldexp(1.0, -128));
  EXPECT_EQ(Float48ToDouble(DoubleToFloat48(std::ldexp(1.0, -129))), 0.0);
  EXPECT_EQ(DoubleToFloat48(Float48Max())[0], 255);
}

TEST(Float48, EveryByteImageRoundTrips) {
  std::mt19937_64 rng(48);
  for (int i = 0; i < 100000; ++i) {
    Float48 b;
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    if (b[0] == 0) b = Float48{};  // zero has one canonical image
    const double v = Float48ToDouble(b);
    ASSERT_TRUE(std::isfinite(v));
    ASSERT_EQ(DoubleToFloat48(v), b) << v;
  }
}

TEST(Float48, RoundsToNearest) {
  // 0.1 is not exact; the encoding must be within half a unit of the last place.
  for (double v : {0.1, 1.0 / 3.0, 2.4216667, 89.2333333, -123.456, 1e20}) {
    const double back = Float48ToDouble(DoubleToFloat48(v));
    int e;
    std::frexp(v, &e);
    EXPECT_LE(std::fabs(back - v), std::ldexp(1.0, e - 1 - 39 - 1) * 1.0000001) << v;
  }
}

}  // namespace
}  // namespace cv
