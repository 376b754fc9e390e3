// The export's chart font: found where fontconfig would find it, the face's
// published vertical metrics at 12 pixels, and the program's encoding mapped
// to the characters the window shows.
#include "canvas/chart_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "text/latin1.h"

namespace cv {
namespace {

// What the fontconfig command-line tool answers, empty when it is missing.
std::string FcMatchFile(const char* pattern) {
  const std::string command = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return "";
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
  ::pclose(p);
  return out;
}

TEST(ChartFont, FontconfigLookUpAgreesWithFcMatch) {
  const std::string expected = FcMatchFile("DejaVu Sans:pixelsize=12");
  if (expected.empty()) GTEST_SKIP() << "fc-match is not installed";
  EXPECT_EQ(FindFontWithFontconfig("DejaVu Sans", 12), expected);
  // The face in use is that same file.
  EXPECT_EQ(ChartFont::Shared().FilePath(), expected);
}

TEST(ChartFont, VerticalMetricsAreTheFacesAtTwelvePixels) {
  ChartFont font;
  ASSERT_TRUE(font.Available());
  // DejaVu Sans: ascender 1901 and descender -483 font units of 2048.
  EXPECT_EQ(font.Ascent(), 11);   // 11.14
  EXPECT_EQ(font.Descent(), 3);   // 2.83
  EXPECT_EQ(font.TextWidth(""), 0);
  EXPECT_GT(font.TextWidth("WWW"), font.TextWidth("iii"));
  // Every byte has a glyph record, even those the face lacks.
  for (int b = 0; b < 256; ++b) ASSERT_NE(font.Glyph(static_cast<unsigned char>(b)), nullptr) << b;
}

TEST(ChartFont, BytesMapToTheCharactersOfTheProgramsEncoding) {
  // The project's text converter is the reference: every byte, decoded from
  // its UTF-8 form.
  for (int b = 0; b < 256; ++b) {
    const std::string utf8 = Latin1ToUtf8(std::string(1, static_cast<char>(b)));
    char32_t cp = 0;
    const auto u = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    if (utf8.size() == 1) cp = u(0);
    else if (utf8.size() == 2) cp = ((u(0) & 0x1F) << 6) | (u(1) & 0x3F);
    else if (utf8.size() == 3) cp = ((u(0) & 0x0F) << 12) | ((u(1) & 0x3F) << 6) | (u(2) & 0x3F);
    EXPECT_EQ(Latin1CodePoint(static_cast<unsigned char>(b)), cp) << "byte " << b;
  }
}

}  // namespace
}  // namespace cv
