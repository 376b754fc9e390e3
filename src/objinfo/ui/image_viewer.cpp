/*
 * Starts the external image viewer as a detached process, using the program and arguments that
 * ImageViewerCommand builds. ShowImage adds a warning box when that start fails.
 */
#include "objinfo/ui/image_viewer.h"

#include <QMessageBox>
#include <QProcess>
#include <QStringList>

#include "objinfo/image_files.h"

namespace cv {

bool StartImageViewer(const std::string& viewer, const std::string& path) {
  const ViewerCommand c = ImageViewerCommand(viewer, path);
  // An empty program counts as failure, and nothing is started.
  if (c.program.empty()) return false;
  QStringList arguments;
  for (const std::string& a : c.arguments) arguments << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(c.program), arguments);
}

bool ShowImage(const std::string& viewer, const std::string& path, QWidget* owner) {
  if (StartImageViewer(viewer, path)) return true;
  QString text = QString::fromStdString(std::string(kViewerFailedText));
  text.replace("\r\n", "\n");
  QMessageBox::warning(owner, "CVA Error", text);
  return false;
}

}  // namespace cv
