#include "app/ui/file_dialogs.h"

namespace cv {

namespace {

struct DialogText {
  const char* templateName;
  const char* title;
  const char* filter;
  const char* suffix;
  bool save;
};

DialogText TextOf(FileDialogKind kind) {
  switch (kind) {
    case FileDialogKind::kSettingsOpen:
      return {"CONFIGOPEN", "Open", "Settings files (*.cfg)", "cfg", false};
    case FileDialogKind::kSettingsSave:
      return {"CONFIGSAVE", "Save As", "Settings files (*.cfg)", "cfg", true};
    case FileDialogKind::kOrbitLoad:
      return {"ORBITLOAD", "Load Orbits", "Orbit files (*.orb)", "orb", false};
    case FileDialogKind::kOrbitSave:
      return {"ORBITSAVE", "Save Orbits", "Orbit files (*.orb)", "orb", true};
  }
  return {"ORBITLOAD", "Load Orbits", "Orbit files (*.orb)", "orb", false};
}

}  // namespace

std::unique_ptr<QFileDialog> MakeFileDialog(FileDialogKind kind, const QString& folder,
                                            QWidget* parent) {
  const DialogText t = TextOf(kind);
  auto dialog = std::make_unique<QFileDialog>(parent, t.title, folder, t.filter);
  dialog->setObjectName(t.templateName);
  // The same dialog everywhere (and under test): not the desktop's own.
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setAcceptMode(t.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(t.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog->setDefaultSuffix(t.suffix);
  return dialog;
}

std::optional<std::string> RunFileDialog(FileDialogKind kind, const QString& folder,
                                         QWidget* parent) {
  const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(kind, folder, parent);
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog->selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.front().toStdString();
}

}  // namespace cv
