// The program's own text encoding is the Windows Latin-1 code page (1252):
// one byte per character, the degree sign is 0xB0. Data files and the core
// formatters use it; the windowing layer converts at its edge.
#pragma once

#include <string>
#include <string_view>

namespace cv {

// Windows Latin-1 bytes -> UTF-8. Bytes 0x80-0x9F take their code-page-1252
// meaning (0x80 is the euro sign); the five bytes unassigned there map to the
// C1 control of the same value, so every byte converts.
std::string Latin1ToUtf8(std::string_view latin1);

// UTF-8 -> Windows Latin-1. Characters the code page lacks and malformed
// sequences become '?'.
std::string Utf8ToLatin1(std::string_view utf8);

}  // namespace cv
