#include "canvas/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace cv {
namespace {

void PutU32(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

// A chunk: length, type, data, CRC of type and data.
void PutChunk(std::string& out, const char type[4], const std::uint8_t* data, std::size_t size) {
  PutU32(out, static_cast<std::uint32_t>(size));
  const std::size_t typeAt = out.size();
  out.append(type, 4);
  if (size > 0) out.append(reinterpret_cast<const char*>(data), size);
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + typeAt),
                          static_cast<uInt>(size + 4));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

// Indexes of one row at `depth` bits each, the leftmost pixel in the high
// bits of a byte; the unused low bits of the last byte stay zero.
void PackRow(const std::uint8_t* indexes, int w, int depth, std::uint8_t* out) {
  if (depth == 8) {
    std::memcpy(out, indexes, static_cast<std::size_t>(w));
    return;
  }
  const int perByte = 8 / depth;
  const std::size_t bytes = (static_cast<std::size_t>(w) * depth + 7) / 8;
  for (std::size_t b = 0; b < bytes; ++b) {
    unsigned v = 0;
    for (int k = 0; k < perByte; ++k) {
      const std::size_t x = b * perByte + k;
      const unsigned index = x < static_cast<std::size_t>(w) ? indexes[x] : 0u;
      v |= index << (8 - depth * (k + 1));
    }
    out[b] = static_cast<std::uint8_t>(v);
  }
}

}  // namespace

std::string EncodePalettePng(const PaletteImage& image, int zlibLevel) {
  std::string out;
  const int w = image.Width(), h = image.Height();
  if (w <= 0 || h <= 0) return out;
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.append(reinterpret_cast<const char*>(kSignature), 8);

  std::uint8_t header[13] = {};
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> (24 - 8 * i));
    header[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(h) >> (24 - 8 * i));
  }
  // The fewest bits per index that hold the colour table: fewer bytes to
  // compress.
  const std::size_t colours = image.Palette().size();
  const int depth = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
  header[8] = static_cast<std::uint8_t>(depth);  // bits per palette index
  header[9] = 3;   // colour type: palette
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering (each row says None)
  header[12] = 0;  // no interlace
  PutChunk(out, "IHDR", header, sizeof header);

  const std::vector<Colour>& palette = image.Palette();
  std::vector<std::uint8_t> plte;
  plte.reserve(palette.size() * 3);
  for (const Colour& c : palette) {
    plte.push_back(c.red);
    plte.push_back(c.green);
    plte.push_back(c.blue);
  }
  PutChunk(out, "PLTE", plte.data(), plte.size());

  // The image data: each row is its filter byte (0) and its indexes,
  // compressed as one zlib stream and written as IDAT chunks of the
  // compressor's output buffer.
  // Run-length matches only (distance 1): a chart's rows are long runs of
  // the background broken by a few symbols, and looking for nothing else
  // is several times faster than the general match search at about the
  // same size.
  z_stream z{};
  if (deflateInit2(&z, std::clamp(zlibLevel, 1, 9), Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
    return std::string();
  out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) / 16 + 4096);
  std::vector<std::uint8_t> buffer(64 * 1024);
  const std::size_t rowBytes = (static_cast<std::size_t>(w) * depth + 7) / 8;
  std::vector<std::uint8_t> row(rowBytes + 1, 0);
  z.next_out = buffer.data();
  z.avail_out = static_cast<uInt>(buffer.size());
  auto emit = [&] {
    const std::size_t produced = buffer.size() - z.avail_out;
    if (produced > 0) PutChunk(out, "IDAT", buffer.data(), produced);
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
  };
  for (int y = 0; y < h; ++y) {
    PackRow(image.Row(y), w, depth, row.data() + 1);
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    while (z.avail_in > 0) {
      if (deflate(&z, Z_NO_FLUSH) == Z_STREAM_ERROR) {
        deflateEnd(&z);
        return std::string();
      }
      if (z.avail_out == 0) emit();
    }
  }
  for (;;) {
    const int status = deflate(&z, Z_FINISH);
    if (status == Z_STREAM_ERROR) {
      deflateEnd(&z);
      return std::string();
    }
    if (status == Z_STREAM_END || z.avail_out == 0) emit();
    if (status == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace cv
