// A started program on the fixture sky with its main window shown, message
// boxes recorded instead of shown: what the window tests drive.
#pragma once

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/main_window.h"
#include "app_win/app_fixture.h"

namespace cv::wintest {

inline QApplication* App() {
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

inline const AppResources& Resources() {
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

}  // namespace cv::wintest
