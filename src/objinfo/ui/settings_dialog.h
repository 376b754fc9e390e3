// The settings dialogs of the menu commands, built from their descriptions
// (objinfo/dialog_values.h). Every control carries its id as objectName
// ("3", "105", ...); "OK" is "1" and "Cancel" is "2". The dialog edits a copy
// of the settings: "OK" checks the fields in order and, on the first failing
// one, beeps, selects its text, gives it the focus and stays open.
#pragma once

#include <QDialog>
#include <functional>
#include <map>

#include "settings/dialog_values.h"
#include "settings/settings_state.h"

class QLabel;
class QScrollBar;
class QComboBox;

namespace cv {

class SettingsDialog : public QDialog {
 public:
  SettingsDialog(int commandId, const Settings& settings, const DialogContext& context,
                 QWidget* parent = nullptr);

  // "OK": true and the dialog accepted when every field passed; otherwise the
  // failing field is selected and false is returned.
  bool TryAccept();
  // The settings as stored by the last successful TryAccept.
  const Settings& Result() const { return result_; }
  // The control id that failed last (0 none).
  int FailedControl() const { return failedControl_; }
  // Sounded for a refused entry (QApplication::beep by default).
  std::function<void()> beep;

  // The colour dialog's current colour (the sample square's).
  QColor SampleColour() const;

 private:
  DialogValues Collect() const;
  void ShowColourItem();
  void ScrollBarMoved(int id, int value);
  void Relabel(bool asteroid);

  int command_;
  DialogContext context_;
  Settings original_;
  Settings result_;
  int failedControl_ = 0;
  ColourEditor colours_;
  std::map<int, QWidget*> controls_;
  QWidget* sample_ = nullptr;
};

// Whether the command opens a settings dialog (see dialog_values.h).
bool HasSettingsDialogCommand(int commandId);

// Runs the dialog of a menu command on `state`: on "OK" with every field
// valid, the undo copy is kept (SaveUndo), the values are copied in and the
// settings are marked changed; true is returned so the caller can update the
// menus and redraw. Field Size keeps no changed mark, and the local and
// universal time entries keep no undo copy, as their commands do. Cancel
// changes nothing and returns false.
bool RunSettingsDialog(int commandId, SettingsState& state, SettingsHost& host,
                       const DialogContext& context, QWidget* parent);

}  // namespace cv
