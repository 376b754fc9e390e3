// The list dialog and the file dialogs, driven by their control ids.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "app/list_select.h"
#include "app/ui/file_dialogs.h"
#include "app/ui/list_dialog.h"

// The system's font configuration library keeps its caches for the life of
// the process; the leak checker is told so (only read under the sanitizers).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace cv {
namespace {

// Reuses the QApplication another test file may already have made, or creates one. The argc and
// argv it is given are static, so they stay valid for the application's whole life.
QApplication* App() {
  static int argc = 1;
  static char name[] = "test_app_logic_qt";
  static char* argv[] = {name, nullptr};
  // One application per process, whichever test file asks first.
  static QApplication* app = qobject_cast<QApplication*>(QApplication::instance())
                                 ? qobject_cast<QApplication*>(QApplication::instance())
                                 : new QApplication(argc, argv);
  return app;
}

struct Shown {
  std::unique_ptr<ListChoiceDialog> dialog;
  QListWidget* list;
  QPushButton* ok;
  QPushButton* cancel;
};

// Finds the list, OK and Cancel controls by the object names "3", "1" and "2". A missing control
// leaves a null pointer, which the first test asserts against. The unique_ptr owns the dialog, so
// the child pointers are valid only while it lives.
Shown Show(const ListDialogSpec& form) {
  App();
  Shown s{std::make_unique<ListChoiceDialog>(form), nullptr, nullptr, nullptr};
  s.list = s.dialog->findChild<QListWidget*>("3");
  s.ok = s.dialog->findChild<QPushButton*>("1");
  s.cancel = s.dialog->findChild<QPushButton*>("2");
  s.dialog->show();
  return s;
}

// A synthetic left-button mouse event, as the window system delivers it.
void Mouse(QWidget* w, QEvent::Type type, QPoint at) {
  // The held-buttons argument is LeftButton for press and double-click, and NoButton on release,
  // since no button is held after it.
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

QStringList Texts(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// The current city sits at row 1 of the case-ignoring sort. Clicking OK accepts and returns that
// row's text.
TEST(ListDialog, ShowsSortedCitiesWithTheCurrentOneSelected) {
  Shown s = Show(CityTownList({"USA:Boston", "France:Paris", "uk:London"}, "uk:London"));
  ASSERT_TRUE(s.list && s.ok && s.cancel);
  EXPECT_EQ(s.dialog->objectName(), "BYCITYTOWN");
  EXPECT_EQ(Texts(s.list), (QStringList{"France:Paris", "uk:London", "USA:Boston"}));
  EXPECT_EQ(s.list->currentRow(), 1);
  s.ok->click();
  EXPECT_EQ(s.dialog->result(), QDialog::Accepted);
  EXPECT_EQ(s.dialog->Choice(), "uk:London");
}

// A double-click on row 1 must accept the dialog with "Encke" without OK. OK with nothing selected
// accepts with an empty choice. Cancel is clicked from a queued timer and gives nullopt.
TEST(ListDialog, DoubleClickChoosesOkWithoutSelectionGivesEmptyCancelRefuses) {
  {
    Shown s = Show(CometAsteroidList({"Halley", "Encke"}));
    EXPECT_EQ(s.list->currentRow(), -1);
    QListWidgetItem* item = s.list->item(1);
    const QRect r = s.list->visualItemRect(item);
    Mouse(s.list->viewport(), QEvent::MouseButtonPress, r.center());
    Mouse(s.list->viewport(), QEvent::MouseButtonRelease, r.center());
    // Press, release, double-click and release follow the order in which the window system
    // delivers a double-click.
    Mouse(s.list->viewport(), QEvent::MouseButtonDblClick, r.center());
    Mouse(s.list->viewport(), QEvent::MouseButtonRelease, r.center());
    EXPECT_EQ(s.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(s.dialog->Choice(), "Encke");
  }
  {
    Shown s = Show(CometAsteroidList({"Halley"}));
    s.ok->click();
    EXPECT_EQ(s.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(s.dialog->Choice(), "");
  }
  {
    App();
    // RunListSelectDialog blocks in a modal loop, so the zero-delay timer is queued first. Once
    // the dialog is visible, the timer clicks its Cancel button "2".
    QTimer::singleShot(0, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ListChoiceDialog*>(w); d && d->isVisible())
          d->findChild<QPushButton*>("2")->click();
    });
    EXPECT_EQ(RunListSelectDialog(CometAsteroidList({"Halley"})), std::nullopt);
  }
}

// A name holding arbitrary bytes must come back from Choice() byte for byte.
TEST(ListDialog, NamesWithAnyBytesComeBackUnchanged) {
  const std::string name = "Z\xfcrich \x01\xff";
  Shown s = Show(CityTownList({name}, name));
  s.ok->click();
  EXPECT_EQ(s.dialog->Choice(), name);
}

// Each kind gives the dialog its own object name and a *.orb or *.cfg filter. Only the two save
// kinds use save mode.
TEST(FileDialogs, TemplatesMasksAndModes) {
  App();
  struct Case {
    FileDialogKind kind;
    const char* name;
    const char* mask;
    bool save;
  };
  const Case cases[] = {{FileDialogKind::kOrbitLoad, "ORBITLOAD", "*.orb", false},
                        {FileDialogKind::kOrbitSave, "ORBITSAVE", "*.orb", true},
                        {FileDialogKind::kSettingsOpen, "CONFIGOPEN", "*.cfg", false},
                        {FileDialogKind::kSettingsSave, "CONFIGSAVE", "*.cfg", true}};
  for (const Case& c : cases) {
    auto d = MakeFileDialog(c.kind, QDir::tempPath());
    EXPECT_EQ(d->objectName(), c.name);
    EXPECT_TRUE(d->nameFilters().join(" ").contains(c.mask)) << c.name;
    EXPECT_EQ(d->acceptMode() == QFileDialog::AcceptSave, c.save) << c.name;
  }
}

TEST(FileDialogs, SaveDialogReturnsTheTypedNameWithItsSuffix) {
  App();
  const QString folder = QDir::tempPath();
  // Queued before the modal RunFileDialog, this timer types "comets" into the visible dialog and
  // accepts it.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
        d->selectFile("comets");
        static_cast<QDialog*>(d)->accept();
      }
  });
  const std::optional<std::string> chosen = RunFileDialog(FileDialogKind::kOrbitSave, folder);
  ASSERT_TRUE(chosen.has_value());
  // The returned path must carry the .orb suffix, added to the typed name for the orbit-save kind.
  EXPECT_EQ(*chosen, QDir(folder).filePath("comets.orb").toStdString());
}

}  // namespace
}  // namespace cv
