// The check that a written PDF came out whole reads whatever the printer left
// on disk, a cut file above all: any bytes are judged without a crash, and a
// file taken as whole starts as a PDF, ends in %%EOF and has its
// cross-reference offset inside the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chart/pdf_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  if (!cv::PdfBytesLookWhole(bytes, why)) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (bytes.substr(0, 5) != "%PDF-" || bytes.find("%%EOF") == std::string_view::npos) std::abort();
  return 0;
}
