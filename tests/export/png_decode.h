// A small PNG reader for the tests, written from the W3C PNG standard
// (second edition): chunk CRCs checked, IDAT data inflated by zlib, the
// five row filters undone; palette images of 1, 2, 4 or 8 bits and 8-bit RGB
// images only.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cv::pngtest {

// The result of a decode. On failure `error` holds the reason and `rgb` is emptied, but `width`
// and `height` may still hold values already read from the header.
struct DecodedPng {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB per pixel, row after row
  std::string error;               // empty when decoded
  // There is no bounds check: the pixel is element y * width + x, so in a 400-wide image (3, 2) is
  // element 803.
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// Reads four bytes at `at` as a big-endian value. Each char passes through uint8_t first, so bytes
// above 0x7F do not sign-extend into the high bits; for example, bytes 00 00 01 90 give 400.
inline std::uint32_t Be32(const std::string& s, std::size_t at) {
  return (std::uint32_t{static_cast<std::uint8_t>(s[at])} << 24) |
         (std::uint32_t{static_cast<std::uint8_t>(s[at + 1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(s[at + 2])} << 8) |
         std::uint32_t{static_cast<std::uint8_t>(s[at + 3])};
}

// Walks the chunks from offset 8 until IEND, keeping the header fields, the palette and the joined
// IDAT data. It then inflates everything in one call and undoes each row's filter before turning
// that row into pixels; the first problem ends the decode.
inline DecodedPng DecodePng(const std::string& file) {
  DecodedPng out;
  // Returns a copy of `out` with the reason set and the pixels cleared, so rows filled before a
  // late failure are never handed back.
  auto fail = [&](const std::string& why) {
    out.error = why;
    out.rgb.clear();
    return out;
  };
  if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return fail("no signature");
  std::size_t at = 8;
  int colourType = -1, depth = 8;
  std::vector<std::uint32_t> palette;
  std::string idat;
  bool ended = false;
  while (!ended) {
    // Every chunk needs 12 bytes around its data: length, type and CRC, four bytes each.
    if (at + 12 > file.size()) return fail("truncated chunk");
    const std::uint32_t length = Be32(file, at);
    // Written as a subtraction so that at + 12 + length cannot overflow; the check above
    // guarantees at + 12 <= size.
    if (length > file.size() - at - 12) return fail("chunk longer than the file");
    const std::string type = file.substr(at + 4, 4);
    const std::string data = file.substr(at + 8, length);
    // The CRC covers the type and the data but not the length field, so it starts at at + 4 and
    // spans length + 4 bytes.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(file.data() + at + 4), length + 4);
    if (crc != Be32(file, at + 8 + length)) return fail("bad CRC in " + type);
    if (type == "IHDR") {
      out.width = static_cast<int>(Be32(data, 0));
      out.height = static_cast<int>(Be32(data, 4));
      depth = data[8];
      colourType = data[9];
      const bool paletteDepth = depth == 1 || depth == 2 || depth == 4 || depth == 8;
      // Palette images (colour type 3) allow depths 1, 2, 4 or 8, and every other type needs 8;
      // header byte 12 is the interlace method, and only 0 is accepted.
      if (!(colourType == 3 ? paletteDepth : depth == 8) || data[12] != 0)
        return fail("unsupported depth or interlace");
    } else if (type == "PLTE") {
      // The condition i + 2 < size stops at the last complete triple, so one or two trailing bytes
      // are ignored.
      for (std::size_t i = 0; i + 2 < data.size(); i += 3)
        palette.push_back((std::uint32_t{static_cast<std::uint8_t>(data[i])} << 16) |
                          (std::uint32_t{static_cast<std::uint8_t>(data[i + 1])} << 8) |
                          static_cast<std::uint8_t>(data[i + 2]));
    } else if (type == "IDAT") {
      // The IDAT chunks together form one zlib stream, so their data is joined before inflating.
      idat += data;
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  // A channel count of 0 rejects every other colour type, and also a file with no IHDR, since
  // colourType starts at -1.
  const int channels = colourType == 3 ? 1 : colourType == 2 ? 3 : 0;
  if (channels == 0 || out.width <= 0 || out.height <= 0) return fail("unsupported image");
  // Bits are rounded up to whole bytes: a 1-bit palette row 10 pixels wide takes (10 + 7) / 8 = 2
  // bytes, and a 400-wide RGB row takes 1200.
  const std::size_t stride = (static_cast<std::size_t>(out.width) * channels * depth + 7) / 8;
  // Filters work on bytes, the left neighbour a whole pixel (or byte) back.
  const std::size_t bpp = channels == 3 ? 3 : 1;
  // Each inflated row is one filter-type byte followed by stride bytes.
  std::vector<std::uint8_t> raw((stride + 1) * out.height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  // The inflated size must match exactly, because a shorter stream means missing rows.
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()),
                 static_cast<uLong>(idat.size())) != Z_OK ||
      rawSize != raw.size())
    return fail("image data does not inflate to the image size");
  // `prev` starts as zeros, so on the first row the byte above counts as zero.
  std::vector<std::uint8_t> prev(stride, 0), cur(stride);
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* line = raw.data() + y * (stride + 1);
    const int filter = line[0];
    for (std::size_t i = 0; i < stride; ++i) {
      // `a`, `b` and `c` are the reconstructed bytes to the left, above and upper left; the left
      // ones count as zero for the first pixel of a row.
      const int a = i >= bpp ? cur[i - bpp] : 0;
      const int b = prev[i];
      const int c = i >= bpp ? prev[i - bpp] : 0;
      int predictor = 0;
      switch (filter) {
        case 0: predictor = 0; break;
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: {
          // Picks whichever of a, b, c is nearest to a + b - c, with ties going to a, then b. For
          // a=10, b=20, c=15: p=15, pa=5, pb=5, pc=0, so c is chosen.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: return fail("unknown filter");
      }
      // The uint8_t cast makes the sum wrap modulo 256.
      cur[i] = static_cast<std::uint8_t>(line[1 + i] + predictor);
    }
    for (int x = 0; x < out.width; ++x) {
      std::uint32_t& px = out.rgb[static_cast<std::size_t>(y) * out.width + x];
      if (channels == 1) {
        const std::size_t bit = static_cast<std::size_t>(x) * depth;
        // Sub-byte pixels are packed from the high bit. With depth 2 and x=3, bit=6 and the shift
        // is 8-2-6=0, so the mask 3 takes the lowest two bits of byte 0.
        const unsigned index = (cur[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
        if (index >= palette.size()) return fail("index beyond the palette");
        px = palette[index];
      } else {
        px = (std::uint32_t{cur[3 * x]} << 16) | (std::uint32_t{cur[3 * x + 1]} << 8) | cur[3 * x + 2];
      }
    }
    // Swapping makes this row the one above for the next row; cur is rewritten in index order, and
    // a only reads cur[i - bpp], which is already new.
    prev.swap(cur);
  }
  return out;
}

// If the file cannot be opened, the error names the path; otherwise the whole file is read and
// decoded.
inline DecodedPng ReadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    DecodedPng d;
    d.error = "cannot open " + path;
    return d;
  }
  return DecodePng(std::string(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace cv::pngtest
