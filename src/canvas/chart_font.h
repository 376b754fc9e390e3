// The chart's text font for drawing without a window system: "DejaVu Sans",
// 12 pixels, hinted one-bit glyphs rendered with FreeType, the same face,
// size and rendering the Qt canvas asks of its text engine.
//
// Nothing is set up until a text is measured or drawn; then the font file is
// found (the usual place of the face first, else through fontconfig), opened
// once, and each glyph is rendered on first use and kept. When no font can be
// opened, the metrics fall back to fixed values and texts are not drawn.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cv {

// A one-bit glyph: its pixels (one byte per pixel, 1 = ink), their offset from
// the pen position on the baseline (left, and top measured upwards), whole
// pixels, and the advance to the next pen position in 1/64 pixel (the face's
// design advance at the size). The text engine of the window places glyphs
// the same way: pen positions in 1/64 pixel, each glyph at the whole pixel
// at or left of its pen position.
struct ChartGlyph {
  int width = 0, height = 0;
  int left = 0, top = 0;
  long advance64 = 0;
  std::vector<std::uint8_t> ink;
};

class ChartFont {
 public:
  ChartFont();
  ~ChartFont();
  ChartFont(const ChartFont&) = delete;
  ChartFont& operator=(const ChartFont&) = delete;

  // The process-wide chart font.
  static ChartFont& Shared();

  // True when the font file opened (sets the font up on first call).
  bool Available();
  // The font file in use, empty when none.
  const std::string& FilePath();

  // Pixels above and below the baseline: the face's design ascender and
  // descender at the size, each rounded to a whole pixel.
  int Ascent();
  int Descent();
  // Width of a text in the program's encoding (Windows Latin-1), pixels:
  // the sum of the advances with the pair kerning of the face, rounded.
  int TextWidth(std::string_view latin1);
  // The glyph of a byte of the program's encoding; null when no font.
  const ChartGlyph* Glyph(unsigned char latin1);
  // Kerning between two bytes, 1/64 pixel (usually 0 or negative).
  long Kerning64(unsigned char left, unsigned char right);

 private:
  struct Face;
  bool SetUp();
  bool setUpDone_ = false;
  std::unique_ptr<Face> face_;
  std::string path_;
  int ascent_ = 12, descent_ = 3;
  std::array<std::unique_ptr<ChartGlyph>, 256> glyphs_{};
};

// The font file fontconfig chooses for a family at a pixel size; empty when
// fontconfig cannot be loaded or finds nothing.
std::string FindFontWithFontconfig(const char* family, int pixelSize);

// The Unicode code point of a byte of the program's encoding (Windows
// Latin-1, code page 1252).
char32_t Latin1CodePoint(unsigned char byte);

}  // namespace cv
