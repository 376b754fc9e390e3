/*
 * Tests SettingsDialog field checks, RunSettingsDialog's storing and undo, and the colour, orbit
 * and magnitude dialogs' controls. Controls are found by their numeric object names. A dialog is
 * built from a command id and starting settings; Result() gives the edited settings and
 * FailedControl() the id of the refused field, or 0. RunSettingsDialog blocks in a modal loop, so
 * PressWhenShown queues a timer that edits and clicks buttons once that loop runs. NoHost ignores
 * error reports and only records whether undo was enabled.
 */
#include "objinfo/ui/settings_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include "objinfo_qt/widgets_app.h"
#include "settings/settings_file.h"

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cv {
namespace {

namespace C = cmd;

// Every test shares the single process-wide QApplication that WidgetsApp creates.
QApplication* Widgets() { return objinfo_test::WidgetsApp(); }

// Returns nullptr when no child of type T has that id as its object name.
template <typename T>
T* Control(QWidget& w, int id) {
  return w.findChild<T*>(QString::number(id));
}

class NoHost : public SettingsHost {
 public:
  void ShowError(std::string_view) override {}
  void ShowFatalError(std::string_view) override {}
  // Records the last EnableUndo call for the OK test to check.
  void EnableUndo(bool on) override { undoEnabled = on; }
  void SettingsRestored() override {}
  bool undoEnabled = false;
};

// Edits fields by id, presses OK; returns the failing control or 0.
struct Entry {
  int command;
  std::map<int, QString> edits;
  // 0 means the dialog is expected to accept.
  int failed;
};

TEST(SettingsDialogQt, FirstFailingFieldIsSelectedFocusedAndBeeped) {
  if (Widgets() == nullptr) GTEST_SKIP() << "needs QApplication";
  const Settings d = DefaultSettings();
  // Field size 1 and 181 are refused and 180 passes. The day field (5) is blamed for 29 February
  // 1901, while the same date in 1900 passes. Minutes of 60 are refused. Text, "nan" and "1e9" are
  // refused too. Only one failing field is reported, and for kByLatLong it is 6.
  const Entry entries[] = {
      {C::kFieldSize, {{3, "1"}}, 3},
      {C::kFieldSize, {{3, "181"}}, 3},
      {C::kFieldSize, {{3, "180"}}, 0},
      {C::kEnterLocalTime, {{3, "1901"}, {4, "2"}, {5, "29"}, {6, "10"}, {7, "0"}}, 5},
      {C::kEnterLocalTime, {{3, "1900"}, {4, "2"}, {5, "29"}, {6, "10"}, {7, "0"}}, 0},
      {C::kCentreOnRaDec, {{3, "23"}, {4, "60"}, {6, "0"}, {7, "0"}}, 4},
      {C::kByLatLong, {{3, "95"}, {6, "200"}}, 6},
      {C::kChartSetup, {{12, "text"}}, 12},
      {C::kSetFieldOfView, {{14, "nan"}}, 14},
      {C::kEnterTimeStep, {{105, "1e9"}}, 105},
  };
  for (const Entry& e : entries) {
    SettingsDialog dialog(e.command, d, {});
    int beeps = 0;
    dialog.beep = [&beeps] { ++beeps; };
    for (const auto& [id, text] : e.edits) {
      QLineEdit* edit = Control<QLineEdit>(dialog, id);
      ASSERT_NE(edit, nullptr) << e.command << " has no edit " << id;
      edit->setText(text);
    }
    // Button 1 is OK. Each entry's edits are applied before it is pressed.
    Control<QPushButton>(dialog, 1)->click();
    EXPECT_EQ(dialog.FailedControl(), e.failed) << e.command;
    if (e.failed != 0) {
      EXPECT_EQ(beeps, 1);
      // A refused field keeps the dialog from accepting, so its result stays Rejected.
      EXPECT_EQ(dialog.result(), QDialog::Rejected) << "dialog closed on a refused field";
      QLineEdit* edit = Control<QLineEdit>(dialog, e.failed);
      // The whole text of the refused field is selected, so typing replaces it.
      EXPECT_EQ(edit->selectedText(), edit->text()) << e.command;
      EXPECT_EQ(dialog.focusWidget(), edit) << e.command;
      // A refused OK leaves Result() equal to the starting settings.
      EXPECT_EQ(dialog.Result(), d);
    } else {
      EXPECT_EQ(dialog.result(), QDialog::Accepted) << e.command;
      EXPECT_EQ(beeps, 0);
    }
  }
}

// Presses a button of the modal dialog once it is shown.
void PressWhenShown(int buttonId, std::function<void(QWidget&)> edit = {}) {
  // The zero-delay timer fires inside the modal dialog's event loop, where activeModalWidget is
  // that dialog. The edit runs before the click. The ASSERT only leaves the lambda.
  QTimer::singleShot(0, [buttonId, edit] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    if (edit) edit(*modal);
    Control<QPushButton>(*modal, buttonId)->click();
  });
}

TEST(SettingsDialogQt, OkStoresWithUndoAndCancelChangesNothing) {
  if (Widgets() == nullptr) GTEST_SKIP() << "needs QApplication";
  SettingsState state;
  state.settings = DefaultSettings();
  NoHost host;
  const Settings before = state.settings;
  // Cancel (button 2) after an edit changes nothing and offers no undo.
  PressWhenShown(2, [](QWidget& w) { Control<QLineEdit>(w, 3)->setText("45"); });
  EXPECT_FALSE(RunSettingsDialog(C::kMaximumTrails, state, host, {}, nullptr));
  EXPECT_EQ(state.settings, before);
  EXPECT_FALSE(state.undoAvailable);

  // OK stores the edit, keeps the pre-dialog settings as the undo copy, marks settings changed and
  // tells the host to enable undo.
  PressWhenShown(1, [](QWidget& w) { Control<QLineEdit>(w, 3)->setText("45"); });
  EXPECT_TRUE(RunSettingsDialog(C::kMaximumTrails, state, host, {}, nullptr));
  EXPECT_EQ(state.settings.maxTrails, 45);
  EXPECT_TRUE(state.undoAvailable);
  EXPECT_EQ(state.undoSettings, before);
  EXPECT_TRUE(state.settingsChanged);
  EXPECT_TRUE(host.undoEnabled);

  // Field Size keeps no changed mark.
  state.settingsChanged = false;
  PressWhenShown(1, [](QWidget& w) { Control<QLineEdit>(w, 3)->setText("15"); });
  EXPECT_TRUE(RunSettingsDialog(C::kFieldSize, state, host, {}, nullptr));
  EXPECT_EQ(state.settings.fieldSize, 15);
  EXPECT_FALSE(state.settingsChanged);
  // Command 150 opens no dialog, so no press is queued and the call returns false.
  EXPECT_FALSE(RunSettingsDialog(150, state, host, {}, nullptr));  // no dialog
}

TEST(SettingsDialogQt, ColoursSampleSquareAndCancel) {
  if (Widgets() == nullptr) GTEST_SKIP() << "needs QApplication";
  const Settings d = DefaultSettings();
  SettingsDialog dialog(C::kSetColours, d, {});
  // The colour list has 27 items, and index 26 is the last.
  auto* combo = Control<QComboBox>(dialog, 100);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 27);
  EXPECT_EQ(combo->itemText(26), "Telescope Field Lines");
  combo->setCurrentIndex(19);  // Galaxies
  // Selecting an item loads its stored colour into the bars.
  EXPECT_EQ(Control<QScrollBar>(dialog, 101)->value(), d.colours[19].red);
  Control<QScrollBar>(dialog, 102)->setValue(77);
  // Label 112 mirrors bar 102. The sample combines the item's red and blue with the new green of
  // 77.
  EXPECT_EQ(Control<QLabel>(dialog, 112)->text(), "77");
  EXPECT_EQ(dialog.SampleColour(), QColor(d.colours[19].red, 77, d.colours[19].blue));
  ASSERT_NE(dialog.findChild<QWidget*>("200"), nullptr);
  Control<QRadioButton>(dialog, 110)->setChecked(true);
  Control<QPushButton>(dialog, 2)->click();  // Cancel
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // Cancel drops both the bar change and the scheme choice.
  EXPECT_EQ(dialog.Result(), d);

  SettingsDialog again(C::kSetColours, d, {});
  Control<QComboBox>(again, 100)->setCurrentIndex(19);
  Control<QScrollBar>(again, 102)->setValue(77);
  // Switching items keeps item 19's edited green, which OK later stores.
  Control<QComboBox>(again, 100)->setCurrentIndex(0);  // leaving the item keeps its bars
  Control<QRadioButton>(again, 110)->setChecked(true);
  Control<QPushButton>(again, 1)->click();
  EXPECT_EQ(again.Result().colours[19].green, 77);
  // Radio 110 stores colour scheme 2.
  EXPECT_EQ(again.Result().colourScheme, 2);
}

TEST(SettingsDialogQt, OrbitDialogRelabelsForAsteroids) {
  if (Widgets() == nullptr) GTEST_SKIP() << "needs QApplication";
  Settings d = DefaultSettings();
  // isAsteroid 0 opens the orbit dialog with comet labels.
  d.orbits[0].isAsteroid = 0;
  SettingsDialog dialog(C::kDefineOrbits, d, {});
  EXPECT_EQ(Control<QLabel>(dialog, 20)->text(), "Comet Name:");
  EXPECT_EQ(Control<QLineEdit>(dialog, 39)->text(), "not used for comets");
  // Choosing radio 37 relabels the fields for an asteroid.
  Control<QRadioButton>(dialog, 37)->setChecked(true);
  EXPECT_EQ(Control<QLabel>(dialog, 20)->text(), "Asteroid Name:");
  EXPECT_EQ(Control<QLabel>(dialog, 21)->text(), "Date of Epoch:");
  EXPECT_EQ(Control<QLabel>(dialog, 25)->text(), "Semimajor Axis (a,AU):");
  // A node longitude of 400 makes OK blame control 11.
  Control<QLineEdit>(dialog, 11)->setText("400");  // node longitude out of range
  Control<QPushButton>(dialog, 1)->click();
  EXPECT_EQ(dialog.FailedControl(), 11);
}

TEST(SettingsDialogQt, MagnitudeBarsShowTheirValue) {
  if (Widgets() == nullptr) GTEST_SKIP() << "needs QApplication";
  Settings d = DefaultSettings();
  // The limit starts at 0, the bar's lower end.
  d.starMagLimit = 0;
  SettingsDialog dialog(C::kMagnitudeLimit, d, {});
  QScrollBar* stars = Control<QScrollBar>(dialog, 3);
  // A step below 0 is clamped, so the label stays "0.0".
  stars->triggerAction(QAbstractSlider::SliderSingleStepSub);  // up arrow at 0
  EXPECT_EQ(Control<QLabel>(dialog, 5)->text(), "0.0");
  // One page step adds one magnitude, so the label reads "1.0".
  stars->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(Control<QLabel>(dialog, 5)->text(), "1.0");
  Control<QPushButton>(dialog, 1)->click();
  EXPECT_DOUBLE_EQ(dialog.Result().starMagLimit, 1.0);
}

}  // namespace
}  // namespace cv
