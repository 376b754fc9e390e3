// The program's file dialogs: settings files (*.cfg, templates CONFIGOPEN
// and CONFIGSAVE) and orbit files (*.orb, ORBITLOAD and ORBITSAVE). The
// dialog's object name is its template name.
#pragma once

#include <QFileDialog>
#include <memory>
#include <optional>
#include <string>

#include "app/commands.h"

namespace cv {

// The dialog of `kind`, opening in `folder`, not yet shown.
std::unique_ptr<QFileDialog> MakeFileDialog(FileDialogKind kind, const QString& folder,
                                            QWidget* parent = nullptr);

// Shows it modally: the chosen file's full path, or nothing on Cancel.
std::optional<std::string> RunFileDialog(FileDialogKind kind, const QString& folder,
                                         QWidget* parent = nullptr);

}  // namespace cv
