/*
 * Checks that a PDF's bytes end the way a finished file does. It looks first at the header, then
 * works back from the end: the %%EOF marker, the digits of the offset, the startxref keyword, and
 * last whether that offset lands on an xref table or an "N G obj" header. Before each step it
 * trims PDF whitespace from the new end. The first failure fills `why` and returns false. The file
 * variant reads the bytes through the bounded reader and passes them to the same check.
 */
#include "chart/pdf_file_check.h"

#include <cctype>

#include "common/bounded_read.h"

namespace cv {
namespace {

// The six PDF whitespace characters, NUL included.
bool IsPdfSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\0'; }

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && IsPdfSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool AllDigits(std::string_view s) {
  // At most 15 digits keeps the value below 10^15, so the stoull further down cannot overflow an
  // unsigned long long; an empty offset fails here too.
  if (s.empty() || s.size() > 15) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool PdfBytesLookWhole(std::string_view bytes, std::string& why) {
  if (bytes.substr(0, 5) != "%PDF-") {
    why = bytes.empty() ? "the PDF came out empty" : "the file does not start as a PDF";
    return false;
  }
  // The end: "startxref" EOL offset EOL "%%EOF" [EOL].
  std::string_view tail = TrimEnd(bytes);
  constexpr std::string_view kEof = "%%EOF";
  if (tail.size() < kEof.size() || tail.substr(tail.size() - kEof.size()) != kEof) {
    why = "the PDF is cut short (it does not end with %%EOF)";
    return false;
  }
  tail = TrimEnd(tail.substr(0, tail.size() - kEof.size()));
  // Walks back over the digits just before %%EOF; for a tail "...startxref\n1234", start stops at
  // the '1' and offsetText is "1234".
  std::size_t start = tail.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(tail[start - 1]))) --start;
  const std::string_view offsetText = tail.substr(start);
  tail = TrimEnd(tail.substr(0, start));
  constexpr std::string_view kStartXref = "startxref";
  if (!AllDigits(offsetText) || tail.size() < kStartXref.size() ||
      tail.substr(tail.size() - kStartXref.size()) != kStartXref) {
    why = "the PDF's end is damaged (no startxref offset before %%EOF)";
    return false;
  }
  const unsigned long long offset = std::stoull(std::string(offsetText));
  // An offset equal to or past the size cannot point at anything in the file.
  if (offset >= bytes.size()) {
    why = "the PDF is cut short (its cross-reference table lies beyond the end)";
    return false;
  }
  const std::string_view at = bytes.substr(static_cast<std::size_t>(offset));
  bool stream = false;
  {
    // Recognises "N G obj" at the offset: one or more digits, one space, one or more digits, then
    // " obj"; "12 0 obj" sets stream, "12 obj" does not.
    std::size_t i = 0;
    while (i < at.size() && std::isdigit(static_cast<unsigned char>(at[i]))) ++i;
    if (i > 0 && i < at.size() && at[i] == ' ') {
      std::size_t j = i + 1;
      while (j < at.size() && std::isdigit(static_cast<unsigned char>(at[j]))) ++j;
      stream = j > i + 1 && at.substr(j, 4) == " obj";
    }
  }
  if (at.substr(0, 4) != "xref" && !stream) {
    why = "the PDF is damaged (its startxref offset does not point at the cross-reference table)";
    return false;
  }
  return true;
}

bool PdfFileLooksWhole(const std::string& path, std::string& why) {
  std::string bytes;
  // Files over 256 MiB are refused rather than read in part; a failed read returns false, with
  // &why handed to the reader for its reason.
  if (ReadFileBounded(path, {256u << 20, OverLimit::kRefuse, kDefaultReadTimeLimit}, bytes, &why) !=
      ReadFileResult::kOk)
    return false;
  return PdfBytesLookWhole(bytes, why);
}

}  // namespace cv
