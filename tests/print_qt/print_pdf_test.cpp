// The printed page on Qt printers: PDF files checked with poppler's pdfinfo
// and pdftotext, the temporary-file discipline of the PDF writer, cancelled
// jobs and dialogs, and the command line of caelvista-render-pdf.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chart/chart_fixture.h"
#include "chart/ui/print_chart.h"
#include "render_pdf_tool.h"
#include "settings/settings_file.h"

// Fontconfig keeps its configuration for the life of the process; the leak
// checker is told so, as it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cv {
namespace {

namespace fs = std::filesystem;

// Exercises the Qt printing path end to end: chart PDFs written through WriteChartPdf,
// PrintPageOn, the print dialogs, ParseRenderPdfArgs/RunRenderPdf and the built
// caelvista-render-pdf program, with page size, page count and text read back through poppler when
// it is installed. The PrintPdf fixture creates one QApplication and writes one fixture sky into a
// per-process temporary folder for the whole suite, then removes that folder at suite teardown.
// Each test gets its own empty output folder named after the test, plus Pleiades-centred Settings
// and a ChartState that Job() pairs with the shared catalogues. File counts and extension checks
// depend on that folder holding only what the test itself wrote.
QApplication* App() {
  // Static storage keeps argc and argv alive as long as the QApplication, which holds on to them;
  // the application is created on the first call and never deleted.
  static int argc = 1;
  static char name[] = "test_print_qt";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

// Runs a poppler tool on a file; empty when it is not installed.
std::string Poppler(const char* tool, const std::vector<QString>& args) {
  // An empty result covers both a missing tool and one that does not finish within 30 s; the
  // pdfinfo caller skips the test on empty output.
  if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return {};
  QProcess p;
  p.start(QString::fromLatin1(tool), QStringList(args.begin(), args.end()));
  if (!p.waitForFinished(30000)) return {};
  return p.readAllStandardOutput().toStdString();
}

// Page size in points from pdfinfo's "Page size:   595.276 x 841.89 pts".
bool PageSizePoints(const std::string& info, double& w, double& h) {
  // "Page size:" is 10 characters; the stream then reads width, the "x" token and height, so
  // "595.276 x 841.89 pts" gives 595.276 and 841.89 and leaves "pts" unread; any failed read
  // returns false.
  const auto at = info.find("Page size:");
  if (at == std::string::npos) return false;
  std::istringstream in(info.substr(at + 10));
  std::string x;
  return static_cast<bool>(in >> w >> x >> h);
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  // Only the file names are kept, so callers compare names and extensions; directory_iterator
  // gives no particular order.
  for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().filename());
  return files;
}

class PrintPdf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    App();
    // The process id in the name keeps test runs that happen at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("caelvista_print_qt_" + std::to_string(::getpid()));
    fixture::WriteFixtureSky(root_ / "sky");
    sky_ = new fixture::LoadedSky;
    ASSERT_TRUE(sky_->Load((root_ / "sky").string()));
  }
  static void TearDownTestSuite() {
    delete sky_;
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  void SetUp() override {
    // SetUp runs before every test, so each test writes into a fresh folder named after itself.
    out_ = root_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(out_);
    // Right ascension is 2730 units per hour and declination 364 per degree; the casts truncate,
    // so 3.78 × 2730 = 10319.4 gives 10319 and 24.1 × 364 = 8772.4 gives 8772.
    settings_.centreRa = static_cast<std::uint16_t>(3.78 * 2730);  // the Pleiades
    settings_.centreDec = static_cast<std::int16_t>(24.1 * 364);
    settings_.fieldSize = 10;
    settings_.autoStellarLimit = 0;
    settings_.starMagLimit = 6.5;
    settings_.timeYear = 1994;
    settings_.timeMonth = 1;
    settings_.timeDay = 2;
    settings_.chartStandardTitle = 0;
    settings_.chartTitle.Set("Pleiades finder");
    // The title-box text "UTC: 1994/01/02 at 03:04" that pdftotext must find comes from this time.
    state_->universalTime = DateTime{1994, 1, 2, 3, 4};
  }
  // Each call reads settings_ at that moment, so a test that changes a setting (borders, for
  // example) sees the change in its next job.
  PrintJob Job() { return PrintJob{settings_, PageSources{*state_, cats_, false}}; }

  static fs::path root_;
  static fixture::LoadedSky* sky_;
  fs::path out_;
  Settings settings_ = DefaultSettings();
  std::unique_ptr<ChartState> state_ = std::make_unique<ChartState>();
  // Member initialisers run when each test object is built, after SetUpTestSuite has set sky_, so
  // the catalogues are there to read.
  ChartCatalogues cats_ = sky_->Catalogues();
};

fs::path PrintPdf::root_;
fixture::LoadedSky* PrintPdf::sky_ = nullptr;

TEST_F(PrintPdf, PaperOrientationAndTextsOfThePage) {
  // Paper sizes in points: A4 210 x 297 mm, Letter 8.5 x 11 in.
  struct Case {
    const char* paper;
    bool landscape;
    int dpi;
    double width, height;
  };
  // 210 mm / 25.4 × 72 = 595.28 pt and 297 mm gives 841.89 pt; landscape swaps width and height;
  // the lower-case "letter" case requires paper names to be matched regardless of case.
  const Case cases[] = {
      {"A4", false, 300, 595.28, 841.89},  {"A4", true, 600, 841.89, 595.28},
      {"Letter", false, 600, 612, 792},    {"letter", true, 300, 792, 612},
  };
  for (const Case& c : cases) {
    // Paper and dpi make each name different ("Letter600", "letter300"), which is why four files
    // are expected at the end.
    const fs::path pdf = out_ / (std::string(c.paper) + std::to_string(c.dpi) + ".pdf");
    std::string error;
    ASSERT_TRUE(WriteChartPdf(PdfPageOptions{pdf.string(), c.paper, c.landscape, c.dpi}, Job(), error))
        << error;
    const std::string info = Poppler("pdfinfo", {QString::fromStdString(pdf.string())});
    // The check comes after the first PDF is written, so a missing pdfinfo ends the whole test at
    // its first case.
    if (info.empty()) GTEST_SKIP() << "poppler-utils are not installed";
    double w = 0, h = 0;
    ASSERT_TRUE(PageSizePoints(info, w, h)) << info;
    EXPECT_NEAR(w, c.width, 0.5) << c.paper;
    EXPECT_NEAR(h, c.height, 0.5) << c.paper;
    EXPECT_NE(info.find("Pages:"), std::string::npos) << info;
    // The count follows "Pages:" (6 characters); stoi skips the spaces in front of it.
    if (const auto at = info.find("Pages:"); at != std::string::npos) {
      EXPECT_EQ(std::stoi(info.substr(at + 6)), 1) << "one page";
    }
    EXPECT_NE(info.find("CVA Star Chart"), std::string::npos) << "the document's name";
    // The texts stay text: pdftotext finds the title box and the legend.
    const std::string text =
        Poppler("pdftotext", {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    for (const char* t : {"Pleiades finder", "UTC: 1994/01/02 at 03:04", "LMT: 1994/01/02",
                          "Field=10.0", "STARS", "DEEP SKY", "NOTES", "Open Cl", "Limit: 6.5",
                          "2.5 to 3.4"})
      EXPECT_NE(text.find(t), std::string::npos) << t << " in " << c.paper << " " << c.dpi << "\n" << text;
  }
  // No temporary files are left beside the PDFs.
  for (const fs::path& f : FilesIn(out_)) EXPECT_EQ(f.extension(), ".pdf") << f;
  // Four cases give four PDFs; any leftover temporary file would raise this count or fail the
  // extension check above.
  EXPECT_EQ(FilesIn(out_).size(), 4u);
}

TEST_F(PrintPdf, BadPathsLeaveNothingBehindAndKeepAnOldFile) {
  std::string error;
  // A folder that does not exist.
  const fs::path missing = out_ / "no such folder" / "chart.pdf";
  EXPECT_FALSE(WriteChartPdf(PdfPageOptions{missing.string()}, Job(), error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  // A failed write must not create the missing folder on its way.
  EXPECT_FALSE(fs::exists(out_ / "no such folder"));
  // A "folder" that is a file.
  std::ofstream(out_ / "plain") << "x";
  EXPECT_FALSE(WriteChartPdf(PdfPageOptions{(out_ / "plain" / "chart.pdf").string()}, Job(), error));
  EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
  // A page without room fails before anything is written: the old file stays.
  const fs::path old = out_ / "old.pdf";
  std::ofstream(old) << "old chart";
  // Borders of 9 in on each side need 18 in of paper, more than A4 or Letter has, so no chart area
  // is left.
  settings_.chartBorders.fill(9.0);
  EXPECT_FALSE(WriteChartPdf(PdfPageOptions{old.string()}, Job(), error));
  EXPECT_NE(error.find("Chart Setup"), std::string::npos) << error;
  std::ifstream in(old);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "old chart");
  // Only "plain" and "old.pdf" may remain here.
  EXPECT_EQ(FilesIn(out_).size(), 2u) << "no temporary file left";
  EXPECT_FALSE(WriteChartPdf(PdfPageOptions{(out_ / "x.pdf").string(), "Foolscap"}, Job(), error));
  EXPECT_NE(error.find("unknown paper"), std::string::npos);
}

TEST_F(PrintPdf, ACancelledJobIsAborted) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(300);
  printer.setOutputFileName(QString::fromStdString((out_ / "aborted.pdf").string()));
  int asked = 0;
  std::string message;
  // The callback reports a cancel on its fourth call; asked == 4 below also shows that it is not
  // called again once the job is cancelled.
  const PrintStatus status = PrintPageOn(printer, Job(), [&] { return ++asked == 4; }, message);
  EXPECT_EQ(status, PrintStatus::kCancelled);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(asked, 4);
}

TEST_F(PrintPdf, PrintPageOnAPdfPrinterNamesTheDocument) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(150);
  const fs::path pdf = out_ / "printed.pdf";
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  std::string message;
  // An empty callback never cancels.
  ASSERT_EQ(PrintPageOn(printer, Job(), {}, message), PrintStatus::kPrinted) << message;
  EXPECT_EQ(printer.docName().toStdString(), "CVA Star Chart");
  EXPECT_GT(fs::file_size(pdf), 1000u);
  // The page's metrics come from the printer: 150 units per inch, a 10-point
  // font is nearest(150 x 10 / 72) = 21 units.
  const QFont font = PageFont(150);
  EXPECT_EQ(font.pixelSize(), 21);
  const PageDevice d = PageDeviceOf(printer, font);
  EXPECT_EQ(d.logPixelsX, 150);
  EXPECT_EQ(d.logPixelsY, 150);
  // Printable width plus the left offset turned into mm should be near a full sheet: A4 is 210 mm
  // and Letter 215.9 mm, both within 25 of 210.
  EXPECT_NEAR(d.horzSizeMm + d.offsetX * 25.4 / 150, 210, 25) << "about an A4 or Letter width";
  EXPECT_GT(d.lineHeight, 15);
}

TEST_F(PrintPdf, DialogsClosedWithCancelPrintNothing) {
  // Close whichever dialog opens with its Cancel.
  auto cancelSoon = [] {
    // The timer fires inside the dialog's modal event loop; closing a QDialog rejects it, as its
    // Cancel button does.
    QTimer::singleShot(200, [] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
  };
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const fs::path pdf = out_ / "should-not-exist.pdf";
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  // singleShot fires only once, so it is armed again before each dialog.
  cancelSoon();
  EXPECT_FALSE(RunPrinterSetup(nullptr, printer));
  cancelSoon();
  EXPECT_FALSE(RunPrintChart(nullptr, printer, Job()));
  EXPECT_FALSE(fs::exists(pdf));
}

TEST(RenderPdfArgs, PageOptionsAndTheSharedOnes) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    const char* paper;
    bool landscape;
    int dpi;
  };
  // The first case shows the defaults when only --pdf is given: A4, portrait, 300 dpi.
  const Case cases[] = {
      {{"--pdf", "a.pdf"}, true, "A4", false, 300},
      {{"--pdf", "a.pdf", "--paper", "Letter", "--landscape", "--dpi", "600", "--data", "d",
        "--utc", "2024-03-01 18:00"},
       true, "Letter", true, 600},
      {{"--out", "a.png"}, false, "", false, 0},                      // no --pdf
      {{"--pdf", "a.pdf", "--dpi", "0"}, false, "", false, 0},
      {{"--pdf", "a.pdf", "--dpi", "2401"}, false, "", false, 0},
      {{"--pdf", "a.pdf", "--dpi", "3e2"}, false, "", false, 0},
      {{"--pdf", "a.pdf", "--paper", "A0"}, false, "", false, 0},
      {{"--pdf"}, false, "", false, 0},
      {{"--pdf", "a.pdf", "--bogus"}, false, "", false, 0},           // the shared parser refuses it
      {{"--pdf", "a.pdf", "--utc", "yesterday"}, false, "", false, 0},
      {{"--pdf", "a.pdf", "--frames", "dir"}, false, "", false, 0},   // one page, not frames
  };
  for (const Case& c : cases) {
    RenderPdfOptions o;
    std::string error;
    const bool ok = ParseRenderPdfArgs(c.args, o, error);
    // The last argument names the case in the failure message.
    EXPECT_EQ(ok, c.ok) << c.args.back() << ": " << error;
    if (!ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(o.page.paper, c.paper);
    EXPECT_EQ(o.page.landscape, c.landscape);
    EXPECT_EQ(o.page.dpi, c.dpi);
    EXPECT_TRUE(o.render.out.empty()) << "no PNG unless --out is given";
  }
}

TEST_F(PrintPdf, ToolWritesThePdfOrSaysWhyNot) {
  RenderPdfOptions o;
  std::string error;
  const std::string sky = (root_ / "sky").string();
  // Giving --out as well makes the tool write a PNG next to the PDF.
  ASSERT_TRUE(ParseRenderPdfArgs({"--pdf", (out_ / "page.pdf").string(), "--data", sky, "--utc",
                                  "1994-01-02 03:04", "--out", (out_ / "screen.png").string()},
                                 o, error));
  EXPECT_EQ(RunRenderPdf(o, error), 0) << error;
  EXPECT_TRUE(fs::exists(out_ / "page.pdf"));
  EXPECT_TRUE(fs::exists(out_ / "screen.png"));
  // The same options are reused with only the path changed; a runtime failure returns 1, not 0.
  o.page.path = (out_ / "missing" / "page.pdf").string();
  EXPECT_EQ(RunRenderPdf(o, error), 1);
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

// The program itself: exit status and one line on stderr.
TEST_F(PrintPdf, ProgramExitStatusAndOneLine) {
  // CAELVISTA_BIN_DIR is joined to the file name as adjacent string literals at compile time.
  const QString program = QStringLiteral(CAELVISTA_BIN_DIR "/caelvista-render-pdf");
  if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "caelvista-render-pdf is not built";
  struct Case {
    std::vector<QString> args;
    int status;
    const char* says;
  };
  const QString sky = QString::fromStdString((root_ / "sky").string());
  const QString missing = QString::fromStdString((out_ / "missing" / "c.pdf").string());
  const QString good = QString::fromStdString((out_ / "c.pdf").string());
  const QString late = QString::fromStdString((out_ / "late.pdf").string());
  // The existence of MATH.CVA is recorded first, so the final check only catches a file created by
  // these runs.
  const bool hadSineTable = fs::exists(root_ / "sky" / "MATH.CVA");
  // Status 0 is success, 1 a failure while rendering or writing, and 2 a rejected argument such as
  // --dpi 9999.
  std::vector<Case> cases = {
      {{"--pdf", good, "--data", sky}, 0, ""},
      {{"--pdf", missing, "--data", sky}, 1, "does not exist"},
      {{"--pdf", good, "--dpi", "9999"}, 2, "--dpi"},
      // Steps are the window's animation steps: none beyond the last year.
      {{"--pdf", late, "--data", sky, "--utc", "9999-12-31 22:00", "--steps", "100"}, 1,
       "step 6 would leave the years -4713..9999"},
  };
  // sysfs refuses new files even to the superuser: a read-only folder.
  if (fs::is_directory("/sys/kernel"))
    cases.push_back({{"--pdf", "/sys/kernel/c.pdf", "--data", sky}, 1, "cannot write /sys/kernel/c.pdf"});
  for (const Case& c : cases) {
    QProcess p;
    p.start(program, QStringList(c.args.begin(), c.args.end()));
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), c.status) << c.says;
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    if (c.status == 1) {
      // Runtime failures must report on exactly one stderr line.
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
    }
  }
  EXPECT_TRUE(fs::exists(out_ / "c.pdf"));
  EXPECT_FALSE(fs::exists(out_ / "missing"));
  // The step check fails before any output is written, so no late.pdf is left behind.
  EXPECT_FALSE(fs::exists(out_ / "late.pdf"));
  EXPECT_EQ(fs::exists(root_ / "sky" / "MATH.CVA"), hadSineTable) << "nothing written into the data folder";
}

}  // namespace
}  // namespace cv
