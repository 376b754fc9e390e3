// Whether a PDF file came out whole. A PDF writer that meets a full disk or a
// file-size limit may carry on without a word and leave a file cut short; a
// whole file ends with "startxref", the offset of its cross-reference table
// and "%%EOF", and that offset points into the file at the table ("xref") or
// at a cross-reference stream object ("N G obj").
#pragma once

#include <string>
#include <string_view>

namespace cv {

// The check on the file's bytes; false with a one-line reason in `why`.
bool PdfBytesLookWhole(std::string_view bytes, std::string& why);

// The same on a file (read through the bounded reader, at most 256 MiB).
bool PdfFileLooksWhole(const std::string& path, std::string& why);

}  // namespace cv
