// The palette PNG encoder against a reader written from the W3C PNG
// standard: sizes from one pixel to images whose data spans several
// IDAT chunks, and a colour table that fills up.
#include "canvas/png_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "export/png_decode.h"

namespace cv {
namespace {

std::uint32_t Packed(Colour c) {
  return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

TEST(PalettePng, DecodesToTheDrawnPixels) {
  struct Case {
    int w, h, colours;
  } cases[] = {
      // Colours drawn, besides the background.
      {1, 1, 1},       // the smallest image, 1 bit per pixel
      {13, 3, 1},      // 1 bit, rows ending inside a byte
      {7, 5, 3},       // 2 bits
      {3, 2, 5},       // 4 bits, rows of odd length
      {9, 4, 15},      // 4 bits, a full table of 16
      {1000, 700, 40}, // noise: the compressed data spans several chunks
      {70, 50, 300},   // more colours than a palette holds
  };
  std::mt19937 rng(13);
  for (const Case& c : cases) {
    PaletteImage image(c.w, c.h, MakeColour(10, 20, 30));
    std::uniform_int_distribution<int> pick(0, c.colours - 1);
    std::vector<Colour> drawn(static_cast<std::size_t>(c.w) * c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const int k = pick(rng);
        const Colour colour = MakeColour(static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k * 7),
                                         static_cast<std::uint8_t>(255 - k));
        image.Row(y)[x] = image.IndexOf(colour);
        drawn[static_cast<std::size_t>(y) * c.w + x] = colour;
      }
    const pngtest::DecodedPng png = pngtest::DecodePng(EncodePalettePng(image));
    ASSERT_EQ(png.error, "") << c.w << "x" << c.h;
    ASSERT_EQ(png.width, c.w);
    ASSERT_EQ(png.height, c.h);
    int wrong = 0, notNearest = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        wrong += png.At(x, y) != Packed(image.At(x, y));
        notNearest += c.colours <= 256 && png.At(x, y) != Packed(drawn[static_cast<std::size_t>(y) * c.w + x]);
      }
    EXPECT_EQ(wrong, 0) << c.w << "x" << c.h;
    EXPECT_EQ(notNearest, 0) << c.w << "x" << c.h;
    EXPECT_LE(image.Palette().size(), 256u);
  }
  EXPECT_EQ(EncodePalettePng(PaletteImage(0, 5)), "");
}

}  // namespace
}  // namespace cv
