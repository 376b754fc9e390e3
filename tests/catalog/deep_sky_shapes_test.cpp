// The deep-sky shape records: fields at their offsets, little-endian, sizes
// in tenths of an arcminute and angles in tenths of a degree folded into
// [0, 180), unknown marks both ways, and whole files only.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "catalog/deep_sky_shapes.h"

namespace cv {
namespace {

TEST(DeepSkyShapes, FieldsAtTheirOffsetsAndBack) {
  // M31 as OpenNGC gives it: 177.83' x 69.66', PA 35.
  const auto m31 = EncodeDeepSkyShape({177.83, 69.66, 35.0});
  const std::array<std::uint8_t, 6> expected{0xF2, 0x06, 0xB9, 0x02, 0x5E, 0x01};  // 1778, 697, 350
  EXPECT_EQ(m31, expected);
  const DeepSkyShapeRecord back = DecodeDeepSkyShape(m31);
  EXPECT_DOUBLE_EQ(back.majorArcmin, 177.8);
  EXPECT_DOUBLE_EQ(back.minorArcmin, 69.7);
  EXPECT_DOUBLE_EQ(back.positionAngle, 35.0);
}

TEST(DeepSkyShapes, AnglesFoldIntoHalfATurnAndUnknownsStayUnknown) {
  struct Case {
    DeepSkyShapeRecord in;
    double major, minor, angle;  // NaN angle: unknown
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {{10, 5, 180.0}, 10, 5, 0.0},          // an axis: 180 is 0
      {{10, 5, 215.0}, 10, 5, 35.0},
      {{10, 5, -10.0}, 10, 5, 170.0},
      {{10, 5, 179.96}, 10, 5, 0.0},         // rounds to 1800 tenths
      {{10, 5, nan}, 10, 5, nan},
      {{nan, -3, 20}, 0, 0, 20},             // sizes unknown, angle kept
      {{7000, 0.01, 395.0}, 6553.5, 0.1, 35.0},  // sizes clamped
  };
  for (const Case& c : cases) {
    const DeepSkyShapeRecord r = DecodeDeepSkyShape(EncodeDeepSkyShape(c.in));
    EXPECT_DOUBLE_EQ(r.majorArcmin, c.major) << c.in.majorArcmin;
    EXPECT_DOUBLE_EQ(r.minorArcmin, c.minor) << c.in.minorArcmin;
    if (std::isnan(c.angle)) {
      EXPECT_TRUE(std::isnan(r.positionAngle)) << c.in.positionAngle;
    } else {
      EXPECT_NEAR(r.positionAngle, c.angle, 1e-9) << c.in.positionAngle;
    }
  }
  const double far = DecodeDeepSkyShape(EncodeDeepSkyShape({1, 1, 1e300})).positionAngle;
  EXPECT_TRUE(far >= 0 && far < 180);
  // An angle field out of range is no angle.
  const std::array<std::uint8_t, 6> bad{10, 0, 5, 0, 0x08, 0x07};  // 1800
  EXPECT_TRUE(std::isnan(DecodeDeepSkyShape(bad).positionAngle));
}

TEST(DeepSkyShapes, WholeFilesOnly) {
  std::vector<DeepSkyShapeRecord> shapes{{1, 1, 1}};
  const std::vector<std::uint8_t> two(12, 0xFF), short_(7, 0);
  ASSERT_TRUE(DecodeDeepSkyShapes(two, shapes));
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_DOUBLE_EQ(shapes[0].majorArcmin, 6553.5);
  EXPECT_TRUE(std::isnan(shapes[0].positionAngle));
  EXPECT_FALSE(DecodeDeepSkyShapes(short_, shapes));
  EXPECT_TRUE(shapes.empty());
}

}  // namespace
}  // namespace cv
