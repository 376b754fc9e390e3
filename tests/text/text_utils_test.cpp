/*
 * Pins the small text helpers on their edge cases: space filling, squeezing and upper-casing,
 * fixed-width number texts and their rounding, min and max at the 32-bit limits, and the
 * Latin-1/UTF-8 conversions, including what bad UTF-8 becomes.
 */
#include "text/text_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "text/latin1.h"

namespace cv {
namespace {

TEST(TextUtils, ZeroFillReplacesEverySpace) {
  EXPECT_EQ(ZeroFill(" 5"), "05");
  EXPECT_EQ(ZeroFill("  5.4"), "005.4");
  EXPECT_EQ(ZeroFill("-5"), "-5");
  EXPECT_EQ(ZeroFill(""), "");
}

TEST(TextUtils, SqueezeUpperAndUpperCase) {
  EXPECT_EQ(SqueezeUpper("m 31"), "M31");
  EXPECT_EQ(SqueezeUpper(" ngc  224 "), "NGC224");
  EXPECT_EQ(SqueezeUpper("     "), "");
  EXPECT_EQ(UpperCaseText("Alp UMi"), "ALP UMI");
  // Latin-1 letters are upper-cased too; other bytes stay.
  EXPECT_EQ(UpperCaseText("\xE9t\xE9 \xF7 1\xB0"), "\xC9T\xC9 \xF7 1\xB0");
}

TEST(TextUtils, NumberPrimitives) {
  // Widths right-justify and never cut: 123 in width 2 keeps all three digits. RealToText rounds
  // before padding, so 59.96 becomes 60.0, and -0.4 becomes an unsigned 0.
  EXPECT_EQ(IntToText(5, 2), " 5");
  EXPECT_EQ(IntToText(123, 2), "123");
  EXPECT_EQ(IntToText(-5, 3), " -5");
  EXPECT_EQ(RealToText(5.4, 4, 1), " 5.4");
  EXPECT_EQ(RealToText(59.96, 4, 1), "60.0");
  EXPECT_EQ(RealToText(2.5, 2, 0), " 3");  // halves away from zero
  EXPECT_EQ(RealToText(-0.4, 2, 0), " 0");  // no negative zero
  EXPECT_EQ(RealToText(std::numeric_limits<double>::quiet_NaN(), 3, 1), "0.0");
  EXPECT_LE(RealToText(1e300, 2, 1).size(), 20u);
}

TEST(TextUtils, MinMax) {
  EXPECT_EQ(MinInt32(INT32_MIN, INT32_MAX), INT32_MIN);
  EXPECT_EQ(MaxInt32(INT32_MIN, INT32_MAX), INT32_MAX);
  EXPECT_EQ(MinReal(-1.5, 2.0), -1.5);
  EXPECT_EQ(MinReal(3.0, 2.0), 2.0);
}

TEST(Latin1, RoundTripsEveryAssignedByte) {
  EXPECT_EQ(Latin1ToUtf8("+44\xB0" "36'"), "+44°36'");
  EXPECT_EQ(Latin1ToUtf8("\x80"), "€");
  std::string all;
  // Byte 0 is left out. Every byte from 1 to 255 must come back unchanged after going to UTF-8 and
  // back.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(all)), all);
}

// Each byte that cannot start or finish a sequence in the code page becomes one '?', and the valid
// text after it is kept, as with the '(' in "?(b".
TEST(Latin1, MalformedOrForeignUtf8BecomesQuestionMarks) {
  EXPECT_EQ(Utf8ToLatin1("a\xC3"), "a?");            // cut sequence
  EXPECT_EQ(Utf8ToLatin1("\xC3(b"), "?(b");          // bad continuation
  EXPECT_EQ(Utf8ToLatin1("\xFF\xFE"), "??");
  EXPECT_EQ(Utf8ToLatin1("α°"), "?\xB0");           // Greek alpha is not in the code page
}

}  // namespace
}  // namespace cv
