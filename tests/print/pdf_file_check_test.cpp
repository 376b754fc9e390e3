// Whether a written PDF came out whole: a small PDF laid out by hand (the
// cross-reference table at byte 9, named by startxref), cut at every length.
#include "chart/pdf_file_check.h"

#include <gtest/gtest.h>

#include <string>

namespace cv {
namespace {

const std::string kWhole =
    "%PDF-1.4\n"                       // bytes 0..8
    "xref\n0 1\n0000000000 65535 f \n"  // the table starts at byte 9
    "trailer\n<< /Size 1 >>\n"
    "startxref\n9\n%%EOF\n";

TEST(PdfFileCheck, AWholeFilePassesAndEveryCutOneFails) {
  std::string why;
  EXPECT_TRUE(PdfBytesLookWhole(kWhole, why)) << why;
  EXPECT_TRUE(PdfBytesLookWhole(kWhole.substr(0, kWhole.size() - 1), why)) << "without the last line end";
  // Cut anywhere before "%%EOF" is complete: refused, with a reason.
  for (std::size_t cut = 0; cut < kWhole.size() - 1; ++cut) {
    why.clear();
    EXPECT_FALSE(PdfBytesLookWhole(kWhole.substr(0, cut), why)) << "cut at " << cut;
    EXPECT_FALSE(why.empty()) << "cut at " << cut;
  }
}

TEST(PdfFileCheck, TheEndMustPointAtTheTable) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  auto with = [](const std::string& from, const std::string& to) {
    std::string s = kWhole;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const Case cases[] = {
      {"offset beyond the end", with("startxref\n9\n", "startxref\n99999\n"), "lies beyond the end"},
      {"offset not at the table", with("startxref\n9\n", "startxref\n3\n"), "does not point"},
      {"no offset", with("startxref\n9\n", "startxref\n"), "no startxref offset"},
      {"not a PDF", "GIF89a" + kWhole.substr(6), "does not start as a PDF"},
      {"empty", "", "came out empty"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(PdfBytesLookWhole(c.bytes, why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
  // A cross-reference stream object is a table too.
  std::string streamForm = with("xref\n0 1\n0000000000 65535 f \n", "7 0 obj\n<< /Type /XRef >>\n");
  std::string why;
  EXPECT_TRUE(PdfBytesLookWhole(streamForm, why)) << why;
}

}  // namespace
}  // namespace cv
