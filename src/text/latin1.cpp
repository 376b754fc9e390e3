/*
 * Converts between single-byte Windows code page 1252 text and UTF-8. Latin1ToUtf8 maps each byte
 * to a code point with CodePointOf and encodes it with AppendUtf8. Utf8ToLatin1 decodes UTF-8 by
 * hand and maps each code point back with ByteOf. A code point with no byte, or a malformed
 * sequence, becomes '?'.
 */
#include "text/latin1.h"

#include <cstdint>

namespace cv {
namespace {

// Code points of the bytes 0x80-0x9F in code page 1252; the unassigned
// bytes keep their own value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::uint32_t CodePointOf(unsigned char b) {
  // Bytes below 0x80 and from 0xA0 up equal their code points, so only 0x80-0x9F need the table.
  if (b >= 0x80 && b <= 0x9F) return kHighControls[b - 0x80];
  return b;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char ByteOf(std::uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  // This is a linear search of the 32 entries. Table entries that hold their own value map back to
  // the same byte. Any other code point, including those from four-byte sequences, becomes '?'.
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  // Bytes above 0x7F grow to two or three bytes; a quarter extra covers mostly-ASCII text.
  out.reserve(latin1.size() + latin1.size() / 4);
  for (char c : latin1) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    int extra;
    std::uint32_t cp;
    if (b < 0x80) { extra = 0; cp = b; }
    else if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; }
    else { out.push_back('?'); ++i; continue; }
    bool ok = true;
    std::size_t j = 1;
    for (; ok && j <= static_cast<std::size_t>(extra); ++j) {
      // A sequence cut off by the end of the text yields a single '?'.
      if (i + j >= utf8.size()) { ok = false; break; }
      const auto c = static_cast<unsigned char>(utf8[i + j]);
      if ((c & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (c & 0x3F);
    }
    // j is the index of the byte that failed, so scanning resumes there: "\xC3" followed by "A"
    // gives "?A".
    if (!ok) {
      out.push_back('?');
      i += j;  // skip the lead byte and the continuation bytes already taken
      continue;
    }
    out.push_back(ByteOf(cp));
    i += 1 + static_cast<std::size_t>(extra);
  }
  return out;
}

}  // namespace cv
