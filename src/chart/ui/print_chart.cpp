#include "chart/ui/print_chart.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "chart/pdf_file_check.h"
#include "common/atomic_file.h"
#include "platform/qt_canvas.h"

namespace cv {
namespace {

struct Paper {
  const char* name;
  QPageSize::PageSizeId id;
};
constexpr Paper kPapers[] = {
    {"A3", QPageSize::A3},         {"A4", QPageSize::A4},       {"A5", QPageSize::A5},
    {"B4", QPageSize::B4},         {"B5", QPageSize::B5},       {"Letter", QPageSize::Letter},
    {"Legal", QPageSize::Legal},   {"Tabloid", QPageSize::Tabloid},
};

const Paper* FindPaper(const std::string& name) {
  for (const Paper& p : kPapers) {
    const std::string n = p.name;
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return &p;
  }
  return nullptr;
}

void ShowError(QWidget* parent, const std::string& message) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("CVA Error"), QString::fromStdString(message),
                  QMessageBox::Ok, parent);
  box.exec();
}

// Why a file cannot be created in the folder of `path`, or empty.
std::string FolderProblem(const QString& path) {
  const QFileInfo file(path);
  const QFileInfo folder(file.absolutePath());
  if (!folder.exists()) return "the folder " + folder.filePath().toStdString() + " does not exist";
  if (!folder.isDir()) return folder.filePath().toStdString() + " is not a folder";
  if (!folder.isWritable()) return "the folder " + folder.filePath().toStdString() + " is not writable";
  return {};
}

}  // namespace

QFont PageFont(int logPixelsY) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::max(1, NearestInt(10.0 / 72.0 * std::max(1, logPixelsY))));
  // No ligatures: "fi" stays two letters, so the PDF's text can be searched.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

PageDevice PageDeviceOf(QPrinter& printer, const QFont& font) {
  PageDevice d;
  d.logPixelsX = printer.logicalDpiX();
  d.logPixelsY = printer.logicalDpiY();
  const QPageLayout layout = printer.pageLayout();
  const int resolution = printer.resolution();
  const QRect full = layout.fullRectPixels(resolution);
  const QRect paint = layout.paintRectPixels(resolution);
  d.physicalWidth = full.width();
  d.physicalHeight = full.height();
  d.offsetX = paint.left();
  d.offsetY = paint.top();
  const QRectF paintMm = layout.paintRect(QPageLayout::Millimeter);
  d.horzSizeMm = paintMm.width();
  d.vertSizeMm = paintMm.height();
  const QFontMetrics metrics(font);
  d.lineHeight = metrics.height();
  d.charWidth = metrics.averageCharWidth();
  return d;
}

PrintStatus PrintPageOn(QPrinter& printer, const PrintJob& job,
                        const std::function<bool()>& cancelled, std::string& message) {
  printer.setDocName(QString::fromLatin1(kPrintDocumentName));
  printer.setFromTo(0, 0);
  printer.setFullPage(false);
  if (!printer.isValid()) {
    message = "The printer is not available: choose another one in Printer Setup.";
    return PrintStatus::kFailed;
  }
  const QFont font = PageFont(printer.logicalDpiY());
  const PageDevice device = PageDeviceOf(printer, font);
  PageResult page;
  {
    QtCanvas canvas(printer);
    canvas.SetFont(font);
    page = PrintChartPage(canvas, device, job.settings, job.sources, [&] {
      if (printer.printerState() == QPrinter::Error) return true;
      return cancelled && cancelled();
    });
    if (page.outcome == PageOutcome::kCancelled) printer.abort();
    canvas.Flush();  // ends the job
  }
  if (page.outcome == PageOutcome::kTooSmall) {
    message = page.message;
    return PrintStatus::kFailed;
  }
  if (printer.printerState() == QPrinter::Error) {
    message = "The printer reported an error; the chart was not printed.";
    return PrintStatus::kFailed;
  }
  if (page.outcome == PageOutcome::kCancelled || printer.printerState() == QPrinter::Aborted) {
    message = page.message.empty() ? "Printing was cancelled." : page.message;
    return PrintStatus::kCancelled;
  }
  return PrintStatus::kPrinted;
}

std::string PaperNames() {
  std::string names;
  for (const Paper& p : kPapers) {
    if (!names.empty()) names += ", ";
    names += p.name;
  }
  return names;
}

bool KnownPaper(const std::string& name) { return FindPaper(name) != nullptr; }

bool BeginPdfFile(const PdfPageOptions& o, QPrinter& printer, PendingFile& pending, std::string& error) {
  const Paper* paper = FindPaper(o.paper);
  if (paper == nullptr) {
    error = "unknown paper " + o.paper + " (use " + PaperNames() + ")";
    return false;
  }
  const QString target = QString::fromStdString(o.path);
  if (o.path.empty() || QFileInfo(target).isDir()) {
    error = "cannot write " + o.path + ": not a file name";
    return false;
  }
  if (const std::string problem = FolderProblem(target); !problem.empty()) {
    error = "cannot write " + o.path + ": " + problem;
    return false;
  }
  // The pages go to a temporary file beside the target and replace it only
  // when they came out whole: a full disk must not leave a cut PDF over a good one.
  std::string why;
  if (!pending.Begin(o.path, &why)) {
    error = "cannot write " + o.path + ": " + why;
    return false;
  }
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(std::clamp(o.dpi, 1, kMaxPageResolution));
  printer.setPageLayout(QPageLayout(QPageSize(paper->id),
                                    o.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0)));
  printer.setCreator(QStringLiteral("Caelvista"));
  printer.setOutputFileName(QString::fromStdString(pending.TemporaryPath()));
  return true;
}

bool FinishPdfFile(const PdfPageOptions& o, PendingFile& pending, std::string& error) {
  std::string why;
  if (!pending.Commit(PdfFileLooksWhole, &why)) {
    error = "cannot write " + o.path + ": " + why;
    return false;
  }
  return true;
}

std::string PaperNameOf(const QPageSize& size) {
  for (const Paper& p : kPapers)
    if (p.id == size.id()) return p.name;
  return "A4";
}

bool WriteChartPdf(const PdfPageOptions& o, const PrintJob& job, std::string& error) {
  PendingFile pending;
  {
    QPrinter printer(QPrinter::HighResolution);
    if (!BeginPdfFile(o, printer, pending, error)) return false;
    std::string message;
    const PrintStatus status = PrintPageOn(printer, job, {}, message);
    if (status != PrintStatus::kPrinted) {
      error = "cannot write " + o.path + ": " + message;
      return false;  // the temporary file goes with `pending`
    }
  }  // the printer closes the file here
  return FinishPdfFile(o, pending, error);
}

bool RunPrintChart(QWidget* parent, QPrinter& printer, const PrintJob& job) {
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Print Chart"));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setMinMax(1, 1);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The abort window: a Cancel button, looked at between the page's layers.
  QProgressDialog progress(QStringLiteral("Printing the chart..."), QStringLiteral("Cancel"), 0, 0,
                           parent);
  progress.setWindowTitle(QString::fromLatin1(kPrintDocumentName));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.show();
  // Print to file: the PDF goes through a temporary beside the chosen file,
  // checked whole before it replaces anything.
  const QString chosenFile = printer.outputFileName();
  const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !chosenFile.isEmpty();
  PendingFile pending;
  std::string message;
  if (toFile) {
    std::string why;
    if (!pending.Begin(chosenFile.toStdString(), &why)) {
      progress.close();
      ShowError(parent, "The chart could not be written to " + chosenFile.toStdString() + ":\n" + why);
      return false;
    }
    printer.setOutputFileName(QString::fromStdString(pending.TemporaryPath()));
  }
  PrintStatus status = PrintPageOn(printer, job, [&] {
    QCoreApplication::processEvents();
    return progress.wasCanceled();
  }, message);
  if (toFile) {
    printer.setOutputFileName(chosenFile);  // the next Print Chart offers the same file
    std::string why;
    if (status == PrintStatus::kPrinted && !pending.Commit(PdfFileLooksWhole, &why)) {
      status = PrintStatus::kFailed;
      message = "The chart could not be written to " + chosenFile.toStdString() + ":\n" + why;
    }
  }
  progress.close();
  if (status == PrintStatus::kFailed) ShowError(parent, message);
  return status == PrintStatus::kPrinted;
}

bool RunPrinterSetup(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Printer Setup"));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  // The choice is kept for Print Chart; nothing is printed here.
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
  }
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace cv
