/*
 * Encodes a palette image as an 8-bit indexed PNG: signature, IHDR, a PLTE of the palette's RGB
 * triples, the compressed rows in IDAT chunks, then IEND. PutChunk frames each chunk with its
 * big-endian length and a CRC-32 over the type and data it has just appended. The rows go one at a
 * time into a single deflate stream. Each time the 256 KiB output buffer fills, its contents
 * become one IDAT chunk. An empty image or any deflate failure yields an empty string.
 */
#include "chart/png_writer.h"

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
  // The CRC covers the four type bytes and the data, read back from `out` from typeAt, where they
  // were just written.
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + typeAt),
                          static_cast<uInt>(size + 4));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::string EncodePalettePng(const PaletteImage& image, int zlibLevel) {
  std::string out;
  const int w = image.Width(), h = image.Height();
  // A zero or negative size gives an empty string, the same result as a compression failure.
  if (w <= 0 || h <= 0) return out;
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.append(reinterpret_cast<const char*>(kSignature), 8);

  std::uint8_t header[13] = {};
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> (24 - 8 * i));
    header[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(h) >> (24 - 8 * i));
  }
  header[8] = 8;   // bits per palette index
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
  z_stream z{};
  // The level is clamped to 1..9, with a 15-bit window and memory level 8; a failed init returns
  // an empty string before any IDAT is written.
  if (deflateInit2(&z, std::clamp(zlibLevel, 1, 9), Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    return std::string();
  std::vector<std::uint8_t> buffer(256 * 1024);
  // One extra leading byte per row is the filter type. It is set to 0 (None) here and never
  // overwritten, because the memcpy writes from index 1.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) + 1, 0);
  z.next_out = buffer.data();
  z.avail_out = static_cast<uInt>(buffer.size());
  auto emit = [&] {
    const std::size_t produced = buffer.size() - z.avail_out;
    if (produced > 0) PutChunk(out, "IDAT", buffer.data(), produced);
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
  };
  for (int y = 0; y < h; ++y) {
    std::memcpy(row.data() + 1, image.Row(y), static_cast<std::size_t>(w));
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    // deflate can stop with input left when the output buffer is full; emptying the buffer into an
    // IDAT chunk lets the loop go on until the whole row is consumed.
    while (z.avail_in > 0) {
      if (deflate(&z, Z_NO_FLUSH) == Z_STREAM_ERROR) {
        deflateEnd(&z);
        return std::string();
      }
      if (z.avail_out == 0) emit();
    }
  }
  // Z_FINISH repeats until Z_STREAM_END. Each round that fills the buffer or ends the stream
  // flushes what was produced, so the last partial buffer becomes the final IDAT.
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
  // IEND carries no data; its CRC covers the type alone.
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace cv
