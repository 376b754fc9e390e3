// Orbit files and the city list through the real main window, headless:
// Save/Load Orbits round trip, the failing-record rule, and a city choice
// taken back with Undo.
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "app/ui/list_dialog.h"
#include "app/ui/main_window.h"
#include "app_win/app_fixture.h"
#include "astro_bodies/term_files.h"

namespace cv {
namespace {

class QuietSink final : public MessageSink {
 public:
  void Show(QWidget*, const std::string&, const std::string& text, Icon) override {
    shown.push_back(text);
  }
  Answer AskYesNoCancel(QWidget*, const std::string&, const std::string&) override {
    return Answer::kNo;
  }
  void Beep() override { ++beeps; }
  std::vector<std::string> shown;
  int beeps = 0;
};

// The program started on the fixture sky with planetary terms and a city list.
struct Program {
  // Declared first, so it is destroyed last, after the window, session and data that use files in
  // it.
  apptest::ScratchFolder folder;
  std::unique_ptr<SkySession> session = std::make_unique<SkySession>();
  SettingsState* settings = &session->State();
  // Points into the heap-owned session's state, so it stays valid for as long as `session` lives.
  std::unique_ptr<ProgramData> data = std::make_unique<ProgramData>();
  QuietSink sink;
  std::unique_ptr<AppResources> resources = std::make_unique<AppResources>();
  // Declared last, so it is destroyed before the resources, session, data and sink it holds
  // references to.
  std::unique_ptr<MainWindow> window;

  Program() {
    // Static because QApplication keeps referring to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "test_app_logic_qt";
    static char* argv[] = {name, nullptr};
    // One QApplication per process: the first Program creates it and later tests reuse it.
    if (!QApplication::instance()) new QApplication(argc, argv);
    fixture::WriteFixtureSky(folder.Path(), false);
    // Encodes the term index and the terms into strings, which are then written as PINDEX.CVA and
    // PTERMS.CVA so that startup finds planetary terms (checked below).
    std::string indexBytes, termBytes;
    ::fixture::EncodeTermFiles({{3, ::fixture::kEarthTerms}}, indexBytes, termBytes);
    ::fixture::WriteFile(folder.Path() / "PINDEX.CVA", indexBytes);
    ::fixture::WriteFile(folder.Path() / "PTERMS.CVA", termBytes);
    ::fixture::WriteFile(folder.Path() / "LOCATION.CVA",
                         "48.85 -2.35 -1 France:Paris\r\n51.5 0.12 0 UK:London\r\n-33.87 -151.21 "
                         "-10 Australia:Sydney\r\n");
    std::string error;
    // The resources must load before RunStartup, which reads their texts.
    EXPECT_TRUE(LoadAppResources(*resources, &error)) << error;
    apptest::RecordingHost host;
    StartupProbes probes;
    probes.screenHeight = 1080;
    const std::vector<std::string> args{"caelvista"};
    EXPECT_TRUE(RunStartup(resources->texts, probes, folder.Path(), args, *session, *data, host));
    EXPECT_TRUE(session->PlanetaryTermsPresent());
    window = std::make_unique<MainWindow>(*resources, *session, *data, sink);
    // A fixed large free-memory reading keeps the low-memory warning out of sink.shown, which the
    // tests expect to stay empty.
    window->SetFreeMemoryProbe([] { return std::optional<std::int64_t>(1 << 20); });
    window->resize(1000, 700);
    window->show();
    // Lets the resize and show take effect before any command is sent.
    QApplication::processEvents();
  }
  ~Program() {
    // Cleared so that destroying the window raises no exit prompt.
    settings->settingsChanged = false;
    window.reset();
  }
  Settings& S() { return settings->settings; }
  void ChooseFile(const std::filesystem::path& p) {
    // Every file dialog, whatever its kind, answers with `p`, so Save and Load both use the same
    // file.
    window->SetFileChooser([p](FileDialogKind) { return std::optional<std::string>(p.string()); });
  }
};

// Answers the next list dialog the window opens with `choice`, whichever
// list dialog the window uses.
void AnswerNextList(const QString& choice) {
  // Queued with a zero delay so that it runs inside the dialog's own event loop once OnCommand
  // opens it; it must therefore be set up before that call.
  QTimer::singleShot(0, [choice] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // Hidden top-level widgets, such as dialogs closed earlier, are skipped.
      if (!w->isVisible()) continue;
      if (auto* list = qobject_cast<ListChoiceDialog*>(w)) {
        // The list is the child named "3" and the OK button the child named "1". If `choice` is
        // absent, OK is still clicked with the current item unchanged.
        auto* box = list->findChild<QListWidget*>("3");
        const auto found = box->findItems(choice, Qt::MatchExactly);
        if (!found.isEmpty()) box->setCurrentItem(found.front());
        list->findChild<QPushButton*>("1")->click();
        return;
      }
      if (auto* input = qobject_cast<QInputDialog*>(w)) {
        input->setTextValue(choice);
        input->accept();
        return;
      }
    }
  });
}

TEST(WindowFiles, OrbitsRoundTripAndTheFailingRecordRule) {
  Program p;
  p.S().orbits[0].name.Set("Halley");
  p.S().orbits[0].enabled = 1;
  p.S().orbits[0].year = 1986;
  p.S().orbits[0].month = 2;
  p.S().orbits[0].day = 9.459;
  p.S().orbits[0].distance = 0.587;
  p.S().orbits[0].eccentricity = 0.967;
  // A snapshot of the settings that the loaded orbits are compared against.
  const Settings saved = p.S();
  const auto file = p.folder.Path() / "mine.orb";
  p.ChooseFile(file);
  p.window->OnCommand(245);  // Save Orbits...
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(p.sink.shown.empty());

  // Every entry is wiped, so the load alone must bring them back.
  for (OrbitEntry& e : p.S().orbits) e = OrbitEntry{};
  p.settings->settingsChanged = true;
  p.window->OnCommand(244);  // Load Orbits...
  EXPECT_TRUE(p.sink.shown.empty());
  for (std::size_t k = 0; k < kOrbitCount; ++k)
    EXPECT_EQ(p.S().orbits[k], saved.orbits[k]) << "entry " << k + 1;
  EXPECT_FALSE(p.settings->settingsChanged) << "a loaded orbit file leaves the exit prompt quiet";

  // Record 2 of 3 is damaged: entry 1 comes from the file, 2 and 3 stay.
  std::string text = apptest::ReadText(file);
  // The position after the second CRLF, which the comment names as the start of record 2. `lineB`
  // is the start of the line after that, whose first character is overwritten.
  const std::size_t second = text.find("\r\n", text.find("\r\n") + 2) + 2;  // after record 1
  const std::size_t lineB = text.find("\r\n", second) + 2;
  text[lineB] = 'X';
  const auto damaged = p.folder.Path() / "damaged.orb";
  ::fixture::WriteFile(damaged, text);
  // Every name is set to "kept", which shows which entries the failed load overwrote.
  for (OrbitEntry& e : p.S().orbits) e.name.Set("kept");
  p.ChooseFile(damaged);
  p.window->OnCommand(244);
  // The damaged file produces exactly one message.
  ASSERT_EQ(p.sink.shown.size(), 1u);
  EXPECT_EQ(p.sink.shown[0], "Orbit file could not\r\nbe found or is incompatible!");
  EXPECT_EQ(p.S().orbits[0].name.Text(), "Halley");
  EXPECT_EQ(p.S().orbits[1].name.Text(), "kept");
  EXPECT_EQ(p.S().orbits[2].name.Text(), "kept");
}

TEST(WindowFiles, CityChoiceAndUndo) {
  Program p;
  const Settings before = p.S();
  // The London record "51.5 0.12 0" should give latitude 51.5, longitude 0.12 and time zone 0, as
  // the checks below expect.
  AnswerNextList("UK:London");
  p.window->OnCommand(109);  // By City/Town...
  EXPECT_EQ(p.S().cityName.Text(), "UK:London");
  EXPECT_DOUBLE_EQ(p.S().latitude, 51.5);
  EXPECT_DOUBLE_EQ(p.S().longitude, 0.12);
  EXPECT_DOUBLE_EQ(p.S().timeZone, 0);
  EXPECT_EQ(p.S().locationByCity, 1);
  // Undo should restore all four location fields from the snapshot.
  p.window->OnCommand(150);  // Undo
  EXPECT_EQ(p.S().cityName.Text(), before.cityName.Text());
  EXPECT_EQ(p.S().latitude, before.latitude);
  EXPECT_EQ(p.S().longitude, before.longitude);
  EXPECT_EQ(p.S().locationByCity, before.locationByCity);
}

}  // namespace
}  // namespace cv
