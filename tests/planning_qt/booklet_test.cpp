// Finder-chart booklets written as PDF files on the real catalogues
// (CAELVISTA_DATA): pages and their texts read back with poppler, the
// orientation of the charts from where two bright stars' names land on the
// page, a cancelled booklet, and lists with lines that name nothing or hold
// bytes that are not text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "planning/ui/booklet_pdf.h"

// Fontconfig keeps its caches to the end of the process; the leak checker is
// told so for this program, as for the other programs that print or draw text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cv {
namespace {

namespace fs = std::filesystem;

void EnsureApp() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
}

std::string RunProgram(const QString& program, const QStringList& args, int* status = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(120000)) return {};
  if (status) *status = p.exitCode();
  return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
}

bool HavePoppler() {
  return !QStandardPaths::findExecutable("pdfinfo").isEmpty() &&
         !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

int Pages(const fs::path& pdf) {
  const std::string info = RunProgram("pdfinfo", {QString::fromStdString(pdf.string())});
  std::smatch m;
  static const std::regex pages(R"(Pages:\s+(\d+))");
  return std::regex_search(info, m, pages) ? std::stoi(m[1]) : -1;
}

std::string PageText(const fs::path& pdf, int page) {
  const QString n = QString::number(page);
  return RunProgram("pdftotext", {"-layout", "-f", n, "-l", n, QString::fromStdString(pdf.string()), "-"});
}

// The top-left corner of the first word `word` on a page, points.
bool WordAt(const fs::path& pdf, int page, const std::string& word, double& x, double& y) {
  const QString n = QString::number(page);
  const std::string html = RunProgram("pdftotext", {"-bbox", "-f", n, "-l", n, QString::fromStdString(pdf.string()), "-"});
  const std::regex re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
  std::smatch m;
  if (!std::regex_search(html, m, re)) return false;
  x = std::stod(m[1]);
  y = std::stod(m[2]);
  return true;
}

class Booklets : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* data = std::getenv("CAELVISTA_DATA");
    if (data == nullptr) GTEST_SKIP() << "needs the catalogues in CAELVISTA_DATA";
    if (!HavePoppler()) GTEST_SKIP() << "needs poppler's pdfinfo and pdftotext";
    EnsureApp();
    data_ = data;
    dir_ = fs::temp_directory_path() /
           ("caelvista_booklet_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    SessionDescription d;
    d.dataFolder = data_;
    // Greenwich, the evening of 2026-12-16.
    d.place.latitude = 51.4769;
    d.place.longitudeWest = 0.0;
    d.place.timeZone = 0.0;
    d.local = DateTime{2026, 12, 16, 21, 0};
    std::string error;
    ASSERT_TRUE(session_.Load(d, error)) << error;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  std::vector<ListLine> List(const std::string& text) {
    const fs::path p = dir_ / "list.txt";
    std::ofstream(p, std::ios::binary) << text;
    std::vector<ListLine> lines;
    std::string error;
    EXPECT_TRUE(LoadObservingList(p.string(), lines, error)) << error;
    return lines;
  }
  BookletStatus Write(const std::vector<ListLine>& lines, ChartOrientation o, const fs::path& pdf,
                      const std::function<bool(int, int)>& progress = {}) {
    const Booklet b = PlanBooklet(session_, lines, {}, 30.0);
    BookletOptions options;
    options.orientation = o;
    options.listName = "list.txt";
    PdfPageOptions page;
    page.path = pdf.string();
    std::string error;
    const BookletStatus s = WriteBookletPdf(page, session_, b, options, progress, error);
    EXPECT_NE(s, BookletStatus::kFailed) << error;
    return s;
  }
  std::string data_;
  fs::path dir_;
  SkySession session_;
};

TEST_F(Booklets, CoverNamesTheNightAndEachPageItsObject) {
  const fs::path pdf = dir_ / "b.pdf";
  ASSERT_EQ(Write(List("M 42\tthe sword\nno such object here\nM 31\nJupiter\n"), ChartOrientation::kNorthUp, pdf),
            BookletStatus::kWritten);
  EXPECT_EQ(Pages(pdf), 1 + 3);
  const std::string cover = PageText(pdf, 1);
  // London's almanac for 16 December: sunset 15:51 GMT, sunrise 08:02 (to a
  // minute); astronomical twilight ends about 17:55.
  EXPECT_TRUE(std::regex_search(cover, std::regex("Sunset 15:5[0-2]"))) << cover;
  EXPECT_TRUE(std::regex_search(cover, std::regex("Sunrise 08:0[1-3]"))) << cover;
  EXPECT_TRUE(std::regex_search(cover, std::regex("Astronomical twilight ends 17:5[4-6]"))) << cover;
  EXPECT_NE(cover.find("Astronomical twilight starts"), std::string::npos);
  EXPECT_NE(cover.find("Moonrise"), std::string::npos);
  EXPECT_NE(cover.find("Moonset"), std::string::npos);
  EXPECT_NE(cover.find("illuminated"), std::string::npos);
  EXPECT_TRUE(std::regex_search(cover, std::regex("no such object here\\s+not found"))) << cover;
  // The pages follow the list's order; each one names its object.
  const char* names[] = {"M 42", "M 31", "Jupiter"};
  for (int k = 0; k < 3; ++k) {
    const std::string text = PageText(pdf, k + 2);
    EXPECT_EQ(text.find(names[k]), text.find_first_not_of(" \n")) << "page " << k + 2 << ":\n" << text.substr(0, 200);
    EXPECT_EQ(text.find("no such object"), std::string::npos);
  }
  EXPECT_NE(PageText(pdf, 2).find("the sword"), std::string::npos);
}

// Rigel (5h14.5m, -8 12') lies west and south of Betelgeuse (5h55.2m, +7 24')
// by about 40' of RA and 15.6 degrees. North up: Rigel is right of and below
// Betelgeuse; turned through 180 degrees: left of and above it; mirrored left
// to right: left of it and below.
TEST_F(Booklets, OrientationTurnsAndMirrorsTheCharts) {
  struct Case {
    ChartOrientation orientation;
    bool rigelRight, rigelBelow;
  } cases[] = {{ChartOrientation::kNorthUp, true, true},
               {ChartOrientation::kRotated, false, false},
               {ChartOrientation::kMirrored, false, true}};
  const std::vector<ListLine> lines = List("M 42\n");
  for (const Case& c : cases) {
    const fs::path pdf = dir_ / ("o" + std::to_string(static_cast<int>(c.orientation)) + ".pdf");
    ASSERT_EQ(Write(lines, c.orientation, pdf), BookletStatus::kWritten);
    double rx = 0, ry = 0, bx = 0, by = 0;
    ASSERT_TRUE(WordAt(pdf, 2, "Rigel", rx, ry));
    ASSERT_TRUE(WordAt(pdf, 2, "Betelgeuse", bx, by));
    EXPECT_EQ(rx > bx, c.rigelRight) << static_cast<int>(c.orientation);
    EXPECT_EQ(ry > by, c.rigelBelow) << static_cast<int>(c.orientation);
    EXPECT_GT(std::abs(ry - by), 72.0);  // more than an inch apart on the wide chart
  }
}

TEST_F(Booklets, CancelledBookletLeavesNoFileAndKeepsAnOldOne) {
  const std::vector<ListLine> lines = List("M 42\nM 31\nM 13\n");
  const fs::path pdf = dir_ / "cancelled.pdf";
  int asked = 0;
  EXPECT_EQ(Write(lines, ChartOrientation::kNorthUp, pdf, [&](int done, int) { ++asked; return done < 2; }),
            BookletStatus::kCancelled);
  EXPECT_GT(asked, 2);
  EXPECT_FALSE(fs::exists(pdf));
  // Nothing else left beside it either.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) files += e.path().extension() == ".pdf" ? 1 : 0;
  EXPECT_EQ(files, 0);
  std::ofstream(pdf) << "old";
  EXPECT_EQ(Write(lines, ChartOrientation::kNorthUp, pdf, [](int done, int) { return done < 1; }),
            BookletStatus::kCancelled);
  std::ifstream in(pdf);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "old");
}

// The tool on lists as people and accidents make them.
TEST_F(Booklets, ToolTakesBadListLines) {
  const QString tool = QString::fromLatin1(CAELVISTA_BIN_DIR "/caelvista-render-pdf");
  std::string junk = "M 42\n\t\t\n\xff\xfe\x01\x02 binary\n";
  junk += std::string(400, 'x') + "\n";
  junk += std::string("M\0 31\n", 6);
  junk += "# a comment\n\n   \nM 13\tnote\twith\ttabs\nAlbireo\n";  // blank and tab-only lines are no lines
  std::ofstream(dir_ / "junk.txt", std::ios::binary) << junk;
  const QString out = QString::fromStdString((dir_ / "junk.pdf").string());
  const QStringList common = {"--pdf", out, "--local", "2026-12-16 21:00", "--lat", "51.48", "--lon-west", "0",
                              "--tz", "0", "--data", QString::fromStdString(data_)};
  int status = -1;
  const std::string said = RunProgram(tool, QStringList{"--list", QString::fromStdString((dir_ / "junk.txt").string())} + common, &status);
  ASSERT_EQ(status, 0) << said;
  EXPECT_EQ(Pages(dir_ / "junk.pdf"), 1 + 3);  // M 42, M 13 and Albireo (by the name index)
  const std::string cover = PageText(dir_ / "junk.pdf", 1);
  EXPECT_NE(PageText(dir_ / "junk.pdf", 4).find("Albireo"), std::string::npos);
  EXPECT_NE(cover.find("3 objects, 3 not found"), std::string::npos) << cover;
  // A missing list and an orientation it does not know: a message, no file.
  const QString none = QString::fromStdString((dir_ / "none.pdf").string());
  QStringList missing = {"--list", QString::fromStdString((dir_ / "missing.txt").string()), "--pdf", none,
                         "--data", QString::fromStdString(data_)};
  EXPECT_NE(RunProgram(tool, missing, &status).find("missing.txt"), std::string::npos);
  EXPECT_EQ(status, 1);
  EXPECT_NE(RunProgram(tool, QStringList{"--list", "x.txt", "--orientation", "sideways", "--pdf", none}, &status)
                .find("north, rotated, mirrored"),
            std::string::npos);
  EXPECT_NE(status, 0);
  EXPECT_FALSE(fs::exists(dir_ / "none.pdf"));
}

// File > Print Observing List's steps without the dialog: a booklet written
// from the window's settings and list; Cancel pressed in the progress window
// once the first object page is under way leaves no file.
TEST_F(Booklets, PrintObservingListWritesAndCancelLeavesNoFile) {
  BookletSource source;
  source.dataFolder = data_;
  source.settings = session_.S();
  source.lines = List("M 42\nM 31\nAlbireo\nnot a thing\n");
  source.listName = "list.txt";
  const fs::path pdf = dir_ / "window.pdf";
  auto choose = [&](std::string& path, ChartOrientation& orientation) {
    path = pdf.string();
    orientation = ChartOrientation::kMirrored;
    return true;
  };
  ASSERT_TRUE(RunPrintObservingList(nullptr, source, choose));
  EXPECT_EQ(Pages(pdf), 1 + 3);
  EXPECT_NE(PageText(pdf, 1).find("mirrored"), std::string::npos);
  fs::remove(pdf);
  // Cancel, as a user presses it while the pages are made.
  QTimer press;
  int pressed = 0;
  QObject::connect(&press, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible() && p->value() >= 2 && !p->wasCanceled()) {
        p->cancel();
        ++pressed;
      }
  });
  press.start(0);
  EXPECT_FALSE(RunPrintObservingList(nullptr, source, choose));
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(fs::exists(pdf));
  int left = 0;
  for (const auto& e : fs::directory_iterator(dir_)) left += e.path().extension() == ".pdf" ? 1 : 0;
  EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace cv
