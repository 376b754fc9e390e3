/*
 * Writes a finder-chart booklet to PDF and runs the Print Observing List command around it.
 * RunPrintObservingList checks that the list has a non-comment line, then asks for the orientation
 * and file, or takes them from a test callback. It loads its own sky session from the source's
 * data folder and settings, plans the booklet, and passes it to WriteBookletPdf under a modal
 * progress dialog whose Cancel stops the run. WriteBookletPdf lays out pages with BookletPages and
 * draws them one by one on a Qt canvas. Only after the printer has closed the pending temporary
 * file, with no error or cancel, does it finish the file into place.
 */
#include "planning/ui/booklet_pdf.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>

#include "objinfo/search_index.h"
#include "platform/qt_canvas.h"

namespace cv {
namespace {

constexpr const char* kBookletDocumentName = "CVA Observing List";

// Modal: exec blocks until the user presses OK.
void ShowError(QWidget* parent, const std::string& message) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("CVA Error"), QString::fromStdString(message),
                  QMessageBox::Ok, parent);
  box.exec();
}

// The orientation and the file, in one dialog.
bool AskBooklet(QWidget* parent, std::string& path, ChartOrientation& orientation) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Print Observing List"));
  auto* form = new QFormLayout(&dialog);
  auto* turn = new QComboBox(&dialog);
  turn->setObjectName(QStringLiteral("orientation"));
  turn->addItem(QStringLiteral("North up (naked eye, binoculars)"));
  turn->addItem(QStringLiteral("Rotated 180\u00B0 (reflector)"));
  turn->addItem(QStringLiteral("Mirrored (star diagonal)"));
  turn->setCurrentIndex(static_cast<int>(orientation));
  form->addRow(QStringLiteral("Charts:"), turn);
  auto* row = new QHBoxLayout;
  auto* file = new QLineEdit(QString::fromStdString(path), &dialog);
  file->setObjectName(QStringLiteral("file"));
  file->setMinimumWidth(280);
  auto* browse = new QPushButton(QStringLiteral("Browse..."), &dialog);
  row->addWidget(file);
  row->addWidget(browse);
  form->addRow(QStringLiteral("PDF file:"), row);
  // The lambda captures locals by reference. It only runs inside dialog.exec, while they are
  // alive.
  QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
    const QString chosen = QFileDialog::getSaveFileName(&dialog, QStringLiteral("Finder-Chart Booklet"), file->text(),
                                                        QStringLiteral("PDF files (*.pdf);;All files (*)"));
    if (!chosen.isEmpty()) file->setText(chosen);
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // An empty file name reopens the dialog after the warning instead of returning. Cancel returns
  // false and leaves path and orientation untouched.
  while (dialog.exec() == QDialog::Accepted) {
    if (file->text().trimmed().isEmpty()) {
      ShowError(&dialog, "Give the name of the PDF file.");
      continue;
    }
    path = file->text().trimmed().toStdString();
    // Clamped to the three orientations, so a combo index of -1 falls back to the first.
    orientation = static_cast<ChartOrientation>(std::clamp(turn->currentIndex(), 0, 2));
    return true;
  }
  return false;
}

}  // namespace

QFont BookletFontOf(BookletFont font, int logPixelsY) {
  QFont f = PageFont(logPixelsY);
  // Body is the default for any value not named here.
  const double points = font == BookletFont::kSmall ? 8.0 : font == BookletFont::kHeading ? 12.0
                      : font == BookletFont::kTitle ? 16.0 : 10.0;
  // Points to pixels: at 1200 dpi a 10 point body font is 10 / 72 * 1200, about 167 pixels. The
  // result is at least 1 pixel, and a dpi below 1 counts as 1.
  f.setPixelSize(std::max(1, NearestInt(points / 72.0 * std::max(1, logPixelsY))));
  f.setBold(font == BookletFont::kHeading || font == BookletFont::kTitle);
  return f;
}

BookletStatus WriteBookletPdf(const PdfPageOptions& options, SkySession& session, const Booklet& booklet,
                              const BookletOptions& bookletOptions,
                              const std::function<bool(int done, int total)>& progress, std::string& error) {
  PendingFile pending;
  bool cancelled = false;
  {
    QPrinter printer(QPrinter::HighResolution);
    // On failure no page layout or canvas is made, and error comes from BeginPdfFile.
    if (!BeginPdfFile(options, printer, pending, error)) return BookletStatus::kFailed;
    printer.setDocName(QString::fromLatin1(kBookletDocumentName));
    printer.setFullPage(false);
    const int dpi = printer.logicalDpiY();
    const PageDevice device = PageDeviceOf(printer, BookletFontOf(BookletFont::kBody, dpi));
    BookletPages pages(session, booklet, bookletOptions, device);
    // Pages that cannot fit fail before any drawing, so no partial document is written.
    if (!pages.Fits()) {
      error = "cannot write " + options.path + ": " + pages.Problem();
      return BookletStatus::kFailed;
    }
    QtCanvas canvas(printer);
    const auto fonts = [&](BookletFont f) { canvas.SetFont(BookletFontOf(f, dpi)); };
    const int total = pages.Count();
    for (int k = 0; k < total && !cancelled; ++k) {
      // Asked before each page with the pages done so far; a false answer cancels before that page
      // starts.
      if (progress && !progress(k, total)) {
        cancelled = true;
        break;
      }
      // Every page after the first needs a new page, and a refusal ends the loop.
      if (k > 0 && !printer.newPage()) break;
      // The same callback is passed to Draw to be polled between charts, negated, so it answers
      // true when the user wants to stop.
      if (!pages.Draw(k, canvas, fonts, [&] { return progress && !progress(k, total); })) cancelled = true;
      if (printer.printerState() == QPrinter::Error) break;
    }
    // Aborting marks the job cancelled before the canvas flush ends it.
    if (cancelled) printer.abort();
    canvas.Flush();  // ends the job
    if (!cancelled && printer.printerState() == QPrinter::Error) {
      error = "cannot write " + options.path + ": the PDF writer reported an error";
      return BookletStatus::kFailed;
    }
    // A final call with done equal to total lets the caller show completion.
    if (!cancelled && progress) progress(total, total);
  }  // the printer closes the file here
  // The temporary file is discarded together with `pending`, so an existing file stays as it was.
  if (cancelled) return BookletStatus::kCancelled;  // the temporary file goes with `pending`
  return FinishPdfFile(options, pending, error) ? BookletStatus::kWritten : BookletStatus::kFailed;
}

bool RunPrintObservingList(QWidget* parent, const BookletSource& source,
                           const std::function<bool(std::string& path, ChartOrientation& orientation)>& choose) {
  bool any = false;
  // Comment lines alone do not count as a list.
  for (const ListLine& line : source.lines) any = any || !line.comment;
  if (!any) {
    ShowError(parent, "The observing list is empty: add objects or open a list first.");
    return false;
  }
  // Static, so the last chosen path and orientation are offered again on the next print during the
  // same run.
  static std::string lastPath = "booklet.pdf";
  static ChartOrientation lastOrientation = ChartOrientation::kNorthUp;
  std::string path = lastPath;
  ChartOrientation orientation = lastOrientation;
  // The test callback, when given, replaces the dialog. Returning false cancels before anything is
  // loaded.
  if (!(choose ? choose(path, orientation) : AskBooklet(parent, path, orientation))) return false;
  lastPath = path;
  lastOrientation = orientation;

  QProgressDialog progress(QStringLiteral("Making the finder charts..."), QStringLiteral("Cancel"), 0, 0, parent);
  progress.setWindowTitle(QString::fromLatin1(kBookletDocumentName));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.show();
  // Lets the progress window paint before the session starts loading.
  QCoreApplication::processEvents();

  SkySession session;
  SessionDescription description;
  // An empty data folder means the current directory.
  description.dataFolder = source.dataFolder.empty() ? std::string(".") : source.dataFolder;
  std::string error;
  if (!session.Load(description, error)) {
    progress.close();
    ShowError(parent, "The finder charts could not be made: " + error);
    return false;
  }
  // The window's settings replace whatever the session loaded, so the charts match the window.
  session.S() = source.settings;
  SkyData& d = session.Data();
  std::unique_ptr<SearchIndex> index;
  // The name index is built only when PlanBooklet first asks for it, and never more than once.
  const auto names = [&]() -> const SearchIndex* {
    if (!index)
      index = MakeNameIndex(d.catalogues.labels, d.catalogues.brightStars, d.catalogues.deepSkyObjects, &d.details,
                            description.dataFolder);
    return index.get();
  };
  const Booklet booklet = PlanBooklet(session, source.lines, source.orbits, source.minAltitudeDeg, names);
  BookletOptions options;
  options.orientation = orientation;
  options.minAltitudeDeg = source.minAltitudeDeg;
  options.listName = source.listName;
  PdfPageOptions page;
  page.path = path;
  page.paper = source.paper;
  page.landscape = source.landscape;
  // The maximum is reset whenever the page count changes. Example: done 0 of 12 shows "page 1 of
  // 12". processEvents keeps Cancel clickable, and its state is answered back as false.
  const BookletStatus status = WriteBookletPdf(page, session, booklet, options, [&](int done, int total) {
    if (progress.maximum() != total) progress.setMaximum(total);
    if (progress.value() != done) {
      progress.setValue(done);
      progress.setLabelText(QStringLiteral("Making the finder charts: page %1 of %2").arg(done + 1).arg(total));
    }
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  }, error);
  progress.close();
  // A cancel shows no message. Only kWritten counts as success.
  if (status == BookletStatus::kFailed) ShowError(parent, "The finder charts could not be written:\n" + error);
  return status == BookletStatus::kWritten;
}

}  // namespace cv
