// The main window driven headless: painting, accelerators, menu states,
// gestures with synthetic mouse events, scroll bars, the exit prompt, the
// low-memory warning, the timer with an injected clock, the red palette, and
// settings files of any content through Open.
#include "app/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <map>
#include <QWheelEvent>
#include <random>

#include "app_win/app_fixture.h"
#include "chart/chart_view.h"
#include "chart/projection.h"
#include "settings/settings_file.h"

// Fontconfig keeps its configuration for the life of the process; the leak
// checker is told so, as it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cv {
namespace {

QApplication* App() {
  static int argc = 1;
  static char name[] = "test_app_qt";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

class RecordingSink final : public MessageSink {
 public:
  struct Shown {
    std::string caption, text;
    Icon icon;
  };
  void Show(QWidget*, const std::string& caption, const std::string& text, Icon icon) override {
    shown.push_back({caption, text, icon});
  }
  Answer AskYesNoCancel(QWidget*, const std::string& caption, const std::string& text) override {
    asked.push_back({caption, text, Icon::kExclamation});
    return answer;
  }
  void Beep() override { ++beeps; }
  std::vector<Shown> shown, asked;
  Answer answer = Answer::kCancel;
  int beeps = 0;
};

const AppResources& Resources() {
  static const AppResources r = [] {
    App();
    AppResources res;
    std::string error;
    EXPECT_TRUE(LoadAppResources(res, &error)) << error;
    return res;
  }();
  return r;
}

// A started program on the fixture sky, its window shown 1000 x 700.
struct Program {
  apptest::ScratchFolder folder;
  std::unique_ptr<SkySession> session = std::make_unique<SkySession>();
  SettingsState* settings = &session->State();
  std::unique_ptr<ProgramData> data = std::make_unique<ProgramData>();
  RecordingSink sink;
  std::unique_ptr<MainWindow> window;

  explicit Program(bool smallScreen = false) {
    App();
    fixture::WriteFixtureSky(folder.Path(), false);
    apptest::RecordingHost host;
    StartupProbes probes;
    probes.screenHeight = smallScreen ? 400 : 1080;
    const std::vector<std::string> argv{"caelvista"};
    EXPECT_TRUE(RunStartup(Resources().texts, probes, folder.Path(), argv, *session, *data, host));
    window = std::make_unique<MainWindow>(Resources(), *session, *data, sink);
    window->SetFreeMemoryProbe([] { return std::optional<std::int64_t>(1 << 20); });
    window->resize(1000, 700);
    window->show();
    QApplication::processEvents();
    window->RedrawChart();
    QApplication::processEvents();
  }
  ~Program() {
    settings->settingsChanged = false;  // no exit prompt at the end of a test
    window.reset();
  }
  Settings& S() { return settings->settings; }
  PixelRect Chart() { return window->ChartRect(); }
  QPoint ChartCentre() {
    const PixelRect r = Chart();
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  std::string Field(int row) {
    auto* label = window->Client()->findChild<QLabel*>(QStringLiteral("row%1").arg(row));
    return label ? label->text().toStdString() : "?";
  }
};

TEST(MainWindow, StartsWithTheChartAndThePanel) {
  Program p;
  EXPECT_TRUE(p.window->Chart().chartValid);
  EXPECT_GT(p.window->Chart().table.count, 0);  // Orion's stars of the fixture
  EXPECT_EQ(p.window->windowTitle().toStdString(),
            "Caelvista - [" + LowerCaseText((p.folder.Path() / "CVA.CFG").string()) + "]");
  // Default centre 5.5 h, 0 degrees, in the catalogues' equinox.
  EXPECT_EQ(p.Field(7), "05:30.0 J2000");
  EXPECT_EQ(p.Field(8), "+00\u00B000' J2000");
  for (int id : {178, 179, 180, 181, 182, 197, 194, 195})
    EXPECT_NE(p.window->Client()->findChild<QPushButton*>(QString::number(id)), nullptr) << id;
  EXPECT_TRUE(p.window->Client()->findChild<QPushButton*>(QStringLiteral("178"))->isChecked());
  // The chart image holds more than black.
  const QImage& img = p.window->ChartImage();
  int lit = 0;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = p.Chart().left; x < img.width(); x += 2) lit += (img.pixel(x, y) & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 20);
  EXPECT_TRUE(p.sink.shown.empty());
}

// Help stands at the right end of the menu bar, the other menus at the left.
TEST(MainWindow, HelpMenuAtTheRightEnd) {
  Program p;
  QMenuBar* bar = p.window->menuBar();
  std::map<std::string, int> left;  // menu title -> right edge of its entry
  for (QAction* a : bar->actions()) left[a->text().toStdString()] = bar->actionGeometry(a).right();
  EXPECT_EQ(left.count("Help"), 0u) << "Help among the left-hand menus";
  auto* corner = qobject_cast<QMenuBar*>(bar->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(corner, nullptr);
  ASSERT_EQ(corner->actions().size(), 1);
  EXPECT_EQ(corner->actions()[0]->text().toStdString(), "Help");
  // Flush with the bar's right edge, right of every other menu.
  const QRect help(corner->mapTo(bar, QPoint(0, 0)), corner->size());
  EXPECT_GE(help.right(), bar->width() - 8);
  for (const auto& [title, right] : left) EXPECT_LT(right, help.left()) << title;
  const auto items = corner->actions()[0]->menu()->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->objectName().toStdString(), "101");
}

TEST(MainWindow, SmallScreenHasThreeButtonsLess) {
  Program p(true);
  for (int id : {181, 182, 197})
    EXPECT_EQ(p.window->Client()->findChild<QPushButton*>(QString::number(id)), nullptr) << id;
  EXPECT_NE(p.window->Client()->findChild<QPushButton*>(QStringLiteral("180")), nullptr);
}

TEST(MainWindow, AcceleratorsZoomAndSave) {
  Program p;
  QApplication::setActiveWindow(p.window.get());
  p.window->activateWindow();
  QTest::keyClick(p.window.get(), Qt::Key_Z, Qt::ShiftModifier);
  EXPECT_EQ(p.S().fieldSize, 2.0);
  QTest::keyClick(p.window.get(), Qt::Key_S, Qt::AltModifier);
  Settings saved{};
  ASSERT_TRUE(LoadSettings((p.folder.Path() / "CVA.CFG").string(), saved));
  EXPECT_EQ(saved.fieldSize, 2.0);
  // Undo by its key takes the zoom back; the menu item then greys.
  EXPECT_TRUE(p.window->Action(150)->isEnabled());
  QTest::keyClick(p.window.get(), Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(p.S().fieldSize, 35.0);
  EXPECT_FALSE(p.window->Action(150)->isEnabled());
}

TEST(MainWindow, MenuStatesFollowTheCommands) {
  Program p;
  EXPECT_FALSE(p.window->Action(150)->isEnabled());  // nothing to undo yet
  // The dialogs, printing (Print Chart, Printer Setup), Set Colours and the
  // Sun and Moon data are part of the program.
  for (int id : {228, 242, 237, 236})
    EXPECT_TRUE(p.window->Action(id)->isEnabled()) << id;
  // The telescope is part of the program: nothing enabled yet, so both
  // devices can be enabled and the LX200's time and site are grey.
  EXPECT_TRUE(p.window->Action(246)->isEnabled());
  EXPECT_TRUE(p.window->Action(247)->isEnabled());
  EXPECT_FALSE(p.window->Action(252)->isEnabled());
  // Without the planetary series the comet/asteroid items are grey too.
  for (int id : {300, 301, 302, 244, 245, 192})
    EXPECT_FALSE(p.window->Action(id)->isEnabled()) << id;
  EXPECT_TRUE(p.window->Action(221)->isEnabled());
  const bool grid = p.S().showGrid != 0;
  EXPECT_EQ(p.window->Action(221)->isChecked(), grid);
  p.window->OnCommand(221);  // Grid
  EXPECT_EQ(p.window->Action(221)->isChecked(), !grid);
  EXPECT_EQ(p.window->Client()->findChild<QPushButton*>(QStringLiteral("181"))->isChecked(), !grid);
  EXPECT_TRUE(p.window->Action(150)->isEnabled());
  EXPECT_TRUE(p.settings->settingsChanged);
  p.window->OnCommand(150);
  EXPECT_EQ(p.window->Action(221)->isChecked(), grid);
  EXPECT_FALSE(p.window->Action(150)->isEnabled());
  // The panel button does the same as the menu item.
  QTest::mouseClick(p.window->Client()->findChild<QPushButton*>(QStringLiteral("181")), Qt::LeftButton);
  EXPECT_EQ(p.S().showGrid != 0, !grid);
  EXPECT_EQ(p.window->Action(221)->isChecked(), !grid);
  // Choosing an item that does not change the menu state leaves its check
  // mark alone: Lock On Current RA/Dec stays checked, Zoom To 45 Degrees
  // stays unchecked.
  ASSERT_TRUE(p.window->Action(177)->isChecked());
  p.window->Action(177)->trigger();
  EXPECT_TRUE(p.window->Action(177)->isChecked());
  p.window->Action(225)->trigger();
  EXPECT_FALSE(p.window->Action(225)->isChecked());
  EXPECT_FALSE(p.window->Action(225)->isCheckable());
}

TEST(MainWindow, LeftDragZoomsLeftClickIdentifies) {
  Program p;
  QWidget* c = p.window->Client();
  const QPoint centre = p.ChartCentre();
  const PixelRect r = p.Chart();
  const double field = p.S().fieldSize;
  const auto ra = p.S().centreRa;
  const auto dec = p.S().centreDec;
  // A drag 100 pixels high centred on the chart centre: the centre stays, the
  // field becomes field x 100 / chart height.
  QTest::mousePress(c, Qt::LeftButton, {}, centre - QPoint(50, 50));
  QTest::mouseMove(c, centre);
  EXPECT_TRUE(p.window->LeftDragActive());
  QTest::mouseRelease(c, Qt::LeftButton, {}, centre + QPoint(50, 50));
  EXPECT_FALSE(p.window->LeftDragActive());
  EXPECT_NEAR(p.S().fieldSize, field * 100 / (r.bottom - r.top), 1e-9);
  EXPECT_NEAR(p.S().centreRa, ra, 30);
  EXPECT_NEAR(p.S().centreDec, dec, 30);
  EXPECT_TRUE(p.window->Action(150)->isEnabled());

  // A 5 x 40 drag is a click: nothing under an empty corner, a beep.
  const double zoomed = p.S().fieldSize;
  const QPoint corner(r.right - 3, r.top + 3);
  bool empty = true;
  for (std::size_t i = 0; i < p.window->Chart().table.count; ++i)
    if (std::abs(p.window->Chart().table.entries[i].x - corner.x()) < 4 &&
        std::abs(p.window->Chart().table.entries[i].y - corner.y()) < 4)
      empty = false;
  ASSERT_TRUE(empty);
  QTest::mousePress(c, Qt::LeftButton, {}, corner - QPoint(5, -40));
  QTest::mouseRelease(c, Qt::LeftButton, {}, corner);
  EXPECT_EQ(p.S().fieldSize, zoomed);
  EXPECT_TRUE(p.window->IdentifyList().empty());
  EXPECT_EQ(p.sink.beeps, 1);

  // A click 2 pixels beside a drawn object collects it.
  ASSERT_GT(p.window->Chart().table.count, 0);
  const DrawnObject first = p.window->Chart().table.entries[0];
  QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(first.x + 2, first.y - 2));
  ASSERT_FALSE(p.window->IdentifyList().empty());
  EXPECT_EQ(p.window->IdentifyList().front(), 0);
  EXPECT_EQ(p.sink.beeps, 1);
}

TEST(MainWindow, RightClickRecentresRightDragMeasures) {
  Program p;
  QWidget* c = p.window->Client();
  const QPoint centre = p.ChartCentre();
  const auto ra = p.S().centreRa;
  // East is to the left on the sky: a click left of centre moves the centre
  // to a larger right ascension.
  QTest::mouseClick(c, Qt::RightButton, {}, centre - QPoint(200, 0));
  EXPECT_GT(p.S().centreRa, ra);
  EXPECT_LT(p.S().centreRa, ra + 2730);  // less than an hour at a 35 degree field
  EXPECT_TRUE(p.sink.shown.empty());

  // Animating locked on the Moon: a beep, the centre stays.
  p.S().animating = 1;
  p.S().lockMode = 3;
  const auto locked = p.S().centreRa;
  QTest::mouseClick(c, Qt::RightButton, {}, centre - QPoint(200, 0));
  EXPECT_EQ(p.S().centreRa, locked);
  EXPECT_EQ(p.sink.beeps, 1);
  // Locked on RA/Dec it re-centres.
  p.S().lockMode = 0;
  QTest::mouseClick(c, Qt::RightButton, {}, centre - QPoint(200, 0));
  EXPECT_NE(p.S().centreRa, locked);
  p.S().animating = 0;

  // A drag of 6 pixels to the side measures.
  QTest::mousePress(c, Qt::RightButton, {}, centre);
  QTest::mouseRelease(c, Qt::RightButton, {}, centre + QPoint(6, 0));
  ASSERT_EQ(p.sink.shown.size(), 1u);
  EXPECT_EQ(p.sink.shown[0].caption, "Angular Separation");
  EXPECT_EQ(p.sink.shown[0].icon, MessageSink::Icon::kInformation);
  EXPECT_EQ(p.sink.shown[0].text.rfind("The angular separation is: 00\u00B0", 0), 0u)
      << p.sink.shown[0].text;
}

TEST(MainWindow, ScrollBarsMoveTheCentre) {
  Program p;
  QScrollBar* h = p.window->HorizontalBar();
  QScrollBar* v = p.window->VerticalBar();
  EXPECT_EQ(h->objectName(), "152");
  EXPECT_EQ(h->minimum(), 0);
  EXPECT_EQ(h->maximum(), 239);
  EXPECT_EQ(v->minimum(), -90);
  EXPECT_EQ(v->maximum(), 90);
  EXPECT_EQ(h->value(), 184);  // 239 - 5.5 h x 10
  // The arrows step a tenth of the field, the troughs the whole field: at
  // declination 0 a field of F degrees is F / 15 hours of right ascension.
  p.S().centreDec = 0;
  p.S().fieldSize = 30;
  p.window->RedrawChart();
  const double ra0 = p.S().centreRa / 2730.0;
  h->triggerAction(QAbstractSlider::SliderSingleStepSub);  // left: towards the east, RA grows
  EXPECT_NEAR(p.S().centreRa / 2730.0 - ra0, 3.0 / 15, 0.02);
  EXPECT_NEAR(p.S().centreDec / 364.0, 0, 0.05);
  h->triggerAction(QAbstractSlider::SliderPageStepAdd);  // right by the field
  EXPECT_NEAR(p.S().centreRa / 2730.0 - ra0, (3.0 - 30.0) / 15, 0.05);
  v->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // down: south
  EXPECT_NEAR(p.S().centreDec / 364.0, -3.0, 0.05);
  // The thumb still puts the centre where it is dropped: 23.9 h at 0.
  h->setSliderDown(true);
  h->setSliderPosition(0);
  h->setSliderDown(false);
  EXPECT_EQ(p.S().centreRa, 65247);

  // Az/Alt: dragging the thumb only rewrites the azimuth; releasing re-centres.
  p.S().scrollRaDec = 0;
  const auto ra = p.S().centreRa;
  h->setSliderDown(true);
  h->setSliderPosition(60);
  EXPECT_EQ(p.Field(9), "090\u00B000'");
  EXPECT_EQ(p.S().centreRa, ra);
  h->setSliderDown(false);
  EXPECT_NE(p.S().centreRa, ra);
  EXPECT_NEAR(p.S().centreAz, 90.0, 1.0);
}

// The wheel zooms about the point under the mouse, the middle button drags
// the sky along, the arrow keys pan and Page Up/Down zoom.
TEST(MainWindow, WheelDragAndKeysSteerTheChart) {
  Program p;
  p.S().centreDec = 0;
  p.S().fieldSize = 40;
  p.window->RedrawChart();
  QWidget* c = p.window->Client();
  const QPoint centre = p.ChartCentre();
  const QPoint spot = centre + QPoint(120, -80);
  auto skyAt = [&](QPoint pt) {
    const ChartView view = MakeChartView(p.window->ChartRect(), p.S());
    std::int32_t ra = 0, dec = 0;
    UnprojectPoint(view, pt.x(), pt.y(), true, ra, dec);
    return std::pair<double, double>(ra / 2730.0, dec / 364.0);
  };
  const auto before = skyAt(spot);
  QWheelEvent up(QPointF(spot), QPointF(c->mapToGlobal(spot)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(c, &up);
  EXPECT_NEAR(p.S().fieldSize, 32.0, 1e-9);  // 40 / 1.25
  const auto after = skyAt(spot);
  EXPECT_NEAR(after.first * 15, before.first * 15, 0.3) << "the sky under the mouse stays";
  EXPECT_NEAR(after.second, before.second, 0.3);

  // Dragging 100 pixels right with the middle button brings the point 100
  // pixels left of the centre into the centre.
  const auto left = skyAt(centre - QPoint(100, 0));
  QTest::mousePress(c, Qt::MiddleButton, {}, centre);
  QTest::mouseMove(c, centre + QPoint(50, 0));
  QTest::mouseMove(c, centre + QPoint(100, 0));
  QTest::mouseRelease(c, Qt::MiddleButton, {}, centre + QPoint(100, 0));
  EXPECT_NEAR(p.S().centreRa / 2730.0 * 15, left.first * 15, 0.2);
  EXPECT_FALSE(p.window->PanActive());

  const double field = p.S().fieldSize;
  QTest::keyClick(p.window.get(), Qt::Key_PageUp);
  EXPECT_NEAR(p.S().fieldSize, field / 1.25, 1e-9);
  QTest::keyClick(p.window.get(), Qt::Key_PageDown);
  EXPECT_NEAR(p.S().fieldSize, field, 1e-9);
  const double dec = p.S().centreDec / 364.0;
  QTest::keyClick(p.window.get(), Qt::Key_Up);
  EXPECT_NEAR(p.S().centreDec / 364.0 - dec, field / 10, 0.1);
}

TEST(MainWindow, ExitPrompt) {
  struct Case {
    MessageSink::Answer answer;
    bool closes, saved;
  };
  const Case cases[] = {{MessageSink::Answer::kYes, true, true},
                        {MessageSink::Answer::kNo, true, false},
                        {MessageSink::Answer::kCancel, false, false}};
  for (const Case& c : cases) {
    Program p;
    const std::string path = (p.folder.Path() / "CVA.CFG").string();
    const std::string before = apptest::ReadText(path);
    p.window->OnCommand(116);  // Zoom In Full: changes fieldSize
    p.S().showGrid ^= 1;
    p.settings->settingsChanged = true;
    p.sink.answer = c.answer;
    EXPECT_EQ(p.window->close(), c.closes);
    ASSERT_EQ(p.sink.asked.size(), 1u);
    EXPECT_EQ(p.sink.asked[0].caption, "Close Caelvista");
    EXPECT_EQ(p.sink.asked[0].text,
              "The configuration settings have changed.\r\n\r\nDo you wish to save the settings to "
              "the\r\ncurrent file before exiting?");
    Settings onDisk{};
    ASSERT_TRUE(LoadSettings(path, onDisk));
    if (c.saved) {
      EXPECT_EQ(onDisk.fieldSize, 2.0);
      EXPECT_EQ(onDisk.showGrid, p.S().showGrid);
    } else {
      EXPECT_EQ(apptest::ReadText(path), before);
    }
    EXPECT_EQ(p.window->isVisible(), !c.closes);
  }
  // Nothing changed: no question.
  Program quiet;
  EXPECT_TRUE(quiet.window->close());
  EXPECT_TRUE(quiet.sink.asked.empty());
}

TEST(MainWindow, FailedSaveKeepsTheOldFileAndTheChangedMark) {
  Program p;
  // The settings path is a folder: nothing can replace it.
  const auto blocker = p.folder.Path() / "blocked.cfg";
  std::filesystem::create_directory(blocker);
  std::filesystem::create_directory(blocker / "keep");
  p.settings->settingsPath = blocker.string();
  p.settings->settingsChanged = true;
  p.window->OnCommand(102);
  ASSERT_EQ(p.sink.shown.size(), 1u);
  EXPECT_EQ(p.sink.shown[0].caption, "CVA Error");
  EXPECT_EQ(p.sink.shown[0].text, "Configuration file could not\r\nbe saved due to a disk error!");
  EXPECT_TRUE(p.settings->settingsChanged);
  EXPECT_TRUE(std::filesystem::is_directory(blocker / "keep"));
}

TEST(MainWindow, LowMemoryWarnsOncePerFall) {
  const std::string warning =
      "Free memory is now less than 64k!\r\nPlease free up memory or exit CVA.\r\nThis is your only warning!";
  struct Case {
    std::vector<std::int64_t> readings;
    int warnings;
  };
  const Case cases[] = {
      {{100, 63, 63, 10}, 1},
      {{63, 64, 63}, 1},      // exactly 64 does not re-arm
      {{63, 65, 63}, 2},
      {{64, 64}, 0},
      {{1000, 65}, 0},
  };
  for (const Case& c : cases) {
    Program p;
    std::size_t next = 0;
    p.window->SetFreeMemoryProbe([&] { return std::optional<std::int64_t>(c.readings[next]); });
    for (next = 0; next < c.readings.size(); ++next) p.window->CheckFreeMemory();
    int count = 0;
    for (const auto& m : p.sink.shown) {
      EXPECT_EQ(m.caption, "CVA Warning");
      EXPECT_EQ(m.text, warning);
      ++count;
    }
    EXPECT_EQ(count, c.warnings);
  }
}

TEST(MainWindow, TimerFollowsTheInjectedClock) {
  Program p;
  // The clock gives UTC; the default place, Halifax, keeps Atlantic Standard
  // Time in March before the change: 17:15.
  p.window->SetClock([] { return DateTime{2024, 3, 1, 21, 15}; });
  p.S().manualTime = 0;
  p.S().clock24h = 1;
  p.window->Tick();
  p.window->Tick();
  EXPECT_EQ(p.Field(3), "2024/03/01");
  EXPECT_EQ(p.Field(4), "17:15");
  EXPECT_EQ(p.window->TimerInterval(), 250);

  // Animation at the fastest speed: each tick one step of the step table.
  p.S().manualTime = 1;
  p.S().timeYear = 2024;
  p.S().timeMonth = 3;
  p.S().timeDay = 1;
  p.S().timeHour = 0;
  p.S().timeMinute = 0;
  p.S().manualStepUnit = 0;
  p.S().timeStepIndex = 12;  // 1 day
  p.S().timeReverse = 0;
  p.S().animationDelay = 0;
  p.S().trailsOn = 1;
  p.S().animating = 1;
  p.window->Tick();
  p.window->Tick();
  EXPECT_EQ(p.window->TimerInterval(), 100);
  EXPECT_EQ(p.S().timeDay, 3);
  EXPECT_EQ(p.Field(3), "2024/03/03");
}

TEST(MainWindow, RedSchemeSwitchesThePaletteAndBack) {
  QColor base, menu;
  {
    Program p;
    base = QApplication::palette().color(QPalette::Base);
    menu = QApplication::palette("QMenu").color(QPalette::Window);
    ASSERT_NE(base, QColor(0, 0, 0));
    p.S().colourScheme = 2;
    p.window->Chart().colours.gdiObjectsStale = true;
    p.window->RedrawChart();
    QApplication::processEvents();
    // Dim red on black: windows and menus black, their text a darker red
    // than the chart's, nothing with green or blue in it.
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), QColor(0, 0, 0));
    EXPECT_EQ(QApplication::palette("QMenu").color(QPalette::Window), QColor(0, 0, 0));
    EXPECT_EQ(QApplication::palette("QMenu").color(QPalette::WindowText), QColor(170, 0, 0));
    for (const char* cls : {"QWidget", "QMenu", "QMenuBar", "QPushButton"}) {
      const QPalette pal = QApplication::palette(cls);
      for (int role = 0; role < QPalette::NColorRoles; ++role) {
        if (role == QPalette::NoRole) continue;
        const QColor c = pal.color(QPalette::Active, static_cast<QPalette::ColorRole>(role));
        EXPECT_LT(c.red(), 255) << cls << " role " << role;
        EXPECT_EQ(c.green(), 0) << cls << " role " << role;
        EXPECT_EQ(c.blue(), 0) << cls << " role " << role;
      }
    }
    // Greyed buttons and menu items stay visible: their text differs from
    // both the background and the normal text.
    for (const char* cls : {"QPushButton", "QMenu"}) {
      const QPalette pal = QApplication::palette(cls);
      const QColor greyed = pal.color(QPalette::Disabled, QPalette::ButtonText);
      const QColor back = cls == std::string("QMenu") ? pal.color(QPalette::Window) : pal.color(QPalette::Button);
      EXPECT_NE(greyed, back) << cls;
      EXPECT_NE(greyed, pal.color(QPalette::Active, QPalette::ButtonText)) << cls;
      EXPECT_NE(pal.color(QPalette::Disabled, QPalette::WindowText), pal.color(QPalette::Window)) << cls;
    }
    EXPECT_TRUE(p.window->Chart().chartValid);
    // Leaving the scheme gives the colours back.
    p.S().colourScheme = 0;
    p.window->Chart().colours.gdiObjectsStale = true;
    p.window->RedrawChart();
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), base);
    EXPECT_EQ(QApplication::palette("QMenu").color(QPalette::Window), menu);
    // Closing in the red scheme restores them too.
    p.S().colourScheme = 2;
    p.window->Chart().colours.gdiObjectsStale = true;
    p.window->RedrawChart();
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), QColor(0, 0, 0));
  }
  EXPECT_EQ(QApplication::palette().color(QPalette::Base), base);
  EXPECT_EQ(QApplication::palette("QMenu").color(QPalette::Window), menu);
}

TEST(MainWindow, OpenRefusesForeignFilesAndTakesAnyRecord) {
  Program p;
  const auto foreign = p.folder.Path() / "foreign.cfg";
  { std::ofstream(foreign, std::ios::binary) << std::string(6045, 'x'); }
  p.window->SetFileChooser([&](FileDialogKind) { return std::optional<std::string>(foreign.string()); });
  const Settings before = p.S();
  p.window->OnCommand(104);
  ASSERT_EQ(p.sink.shown.size(), 1u);
  EXPECT_EQ(p.sink.shown[0].text,
            "Configuration file could not\r\nbe found or is incompatible!\r\nCVA settings have not changed.");
  EXPECT_EQ(p.S(), before);

  // Records of random bytes with the right first word: opened, drawn, and
  // clicked on without harm.
  std::mt19937 rng(20261216);
  const auto randomFile = p.folder.Path() / "random.cfg";
  p.window->SetFileChooser([&](FileDialogKind) { return std::optional<std::string>(randomFile.string()); });
  for (int round = 0; round < 12; ++round) {
    std::string bytes(6045, '\0');
    for (char& b : bytes) b = static_cast<char>(rng());
    bytes[0] = static_cast<char>(kSettingsMagic & 0xFF);
    bytes[1] = static_cast<char>(kSettingsMagic >> 8);
    { std::ofstream(randomFile, std::ios::binary | std::ios::trunc) << bytes; }
    p.window->OnCommand(104);
    EXPECT_FALSE(p.settings->settingsChanged);
    QApplication::processEvents();
    const QPoint centre = p.ChartCentre();
    QTest::mouseClick(p.window->Client(), Qt::LeftButton, {}, centre);
    QTest::mouseClick(p.window->Client(), Qt::RightButton, {}, centre + QPoint(30, 20));
    p.window->HorizontalBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    p.window->Tick();
  }
  p.S().colourScheme = 0;
  p.window->Chart().colours.gdiObjectsStale = true;
  p.window->RedrawChart();
}

}  // namespace
}  // namespace cv
