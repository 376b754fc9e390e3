// Not a check: with CAELVISTA_SHOT_DIR set (and a real display), shows the
// Identify window for each kind of object and three dialogs with a refused
// field, and saves a picture of the screen for each into that folder. The
// real catalogues come from CAELVISTA_DATA.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <cstdlib>

#include "chart_host.h"
#include "objinfo/ui/settings_dialog.h"

namespace cv {
namespace {

using objinfo_test::Centre;
using objinfo_test::ChartHost;

// Pumps events 20 times with 25 ms pauses, about half a second, so windows finish painting before
// the screen is grabbed.
void Settle() {
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QThread::msleep(25);
  }
}

// Window id 0 grabs the whole primary screen. The picture is saved as dir/name.png.
void Shoot(const std::string& dir, const std::string& name) {
  Settle();
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->grabWindow(0).save(QString::fromStdString(dir + "/" + name + ".png")));
}

TEST(Screens, IdentifyAndRefusedDialogs) {
  const char* dir = std::getenv("CAELVISTA_SHOT_DIR");
  const char* data = std::getenv("CAELVISTA_DATA");
  // Both variables are needed: one for the output folder and one for the real catalogues.
  if (dir == nullptr || data == nullptr) GTEST_SKIP() << "pictures only on request";
  struct {
    const char* name;
    Centre centre;
    std::uint16_t kind;
    int index;
    std::int32_t ra, dec;
  } shots[] = {
      {"identify_bright_star", Centre::kDefault, kDrawnBrightStar, 2060, fixture::RaH(5, 55, 0),
       fixture::DecD(1, 7, 24, 0)},
      {"identify_sao_star", Centre::kDefault, kDrawnSaoStar, -1, fixture::RaH(5, 35, 0), fixture::DecD(-1, 5, 23, 0)},
      {"identify_galaxy", Centre::kDefault, kDrawnDeepSky, 30, fixture::RaH(0, 42, 44), fixture::DecD(1, 41, 16, 0)},
      {"identify_moon", Centre::kMoon, kDrawnSunMoon, 1, 0, 0},
      {"identify_planet", Centre::kPlanet, kDrawnBody, 4, 0, 0},
  };
  for (const auto& s : shots) {
    // Each shot gets its own host at a fixed local time, reading the real catalogues from the data
    // folder.
    ChartHost host(s.centre, 4, DateTime{2024, 1, 15, 21, 0}, data);
    // Setting the flag by hand shows the image button enabled without a configured viewer.
    host.shared.imageViewerAvailable = true;
    // Only default-centred shots redraw. SAO stars use a 2-unit field and the others 30.
    if (s.centre == Centre::kDefault) host.Redraw(s.ra, s.dec, s.kind == kDrawnSaoStar ? 2 : 30);
    const DrawnObject* e = host.Find(s.kind, s.index);
    // An SAO star with its catalogue number.
    for (std::size_t i = 0; s.kind == kDrawnSaoStar && i < host.state->table.count; ++i) {
      const DrawnObject& c = host.state->table.entries[i];
      if ((c.kind & 0xFF00) == kDrawnSaoStar &&
          IdentifyCandidate(host.Sources(), c, 0).caption.rfind("SAO Catalog Star", 0) == 0) {
        e = &c;
        break;
      }
    }
    ASSERT_NE(e, nullptr) << s.name;
    IdentifyWindow* w = IdentifyAt(e->x, e->y, host, nullptr, nullptr);
    ASSERT_NE(w, nullptr) << s.name;
    w->show();
    w->raise();
    Shoot(dir, s.name);
    delete w;
  }
  struct {
    const char* name;
    int command;
    std::map<int, QString> edits;
  } dialogs[] = {
      {"refused_field_size", cmd::kFieldSize, {{3, "181"}}},
      {"refused_local_time", cmd::kEnterLocalTime, {{3, "1901"}, {4, "2"}, {5, "29"}}},
      {"refused_ra_dec", cmd::kCentreOnRaDec, {{3, "23"}, {4, "60"}, {6, "-0"}, {7, "30"}}},
  };
  for (const auto& d : dialogs) {
    // Each dialog starts from the default settings, with its beep silenced so the run makes no
    // sound.
    SettingsDialog dialog(d.command, DefaultSettings(), {});
    dialog.beep = [] {};
    for (const auto& [id, text] : d.edits) dialog.findChild<QLineEdit*>(QString::number(id))->setText(text);
    dialog.show();
    dialog.activateWindow();
    Settle();
    // OK is pressed so the picture shows the refused field selected and focused.
    dialog.findChild<QPushButton*>("1")->click();
    Shoot(dir, d.name);
  }
}

}  // namespace
}  // namespace cv
