// The desktop program's speed on the real data (CAELVISTA_DATA names the
// built data folder; without it the benchmarks are skipped):
//  - ProcessStartToFirstChart: the program started as a process on a
//    1920 x 1080 screen until its first chart is painted (it reports that
//    moment and ends, CAELVISTA_REPORT_FIRST_CHART); counters give the time
//    the program measured from main() and its resident memory then.
//  - Redraw: the main window's Redraw of a 1920 x 1080 window.
//  - AnimationStep: one timer tick animating at the fastest speed (a step of
//    one day with trails), including the drawing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>

#include "app/startup.h"
#include "app/ui/main_window.h"

namespace cv {
namespace {

QApplication* App() {
  static int argc = 1;
  static char name[] = "bench_app_window_qt";
  static char* argv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

const char* DataFolder() {
  const char* d = std::getenv("CAELVISTA_DATA");
  return d && *d ? d : nullptr;
}

// A copy of the data folder the program may write its CVA.CFG and MATH.CVA in.
std::unique_ptr<QTemporaryDir> DataCopy() {
  auto dir = std::make_unique<QTemporaryDir>();
  for (const auto& e : std::filesystem::directory_iterator(DataFolder()))
    if (e.path().extension() == ".CVA")
      std::filesystem::copy_file(e.path(), std::filesystem::path(dir->path().toStdString()) / e.path().filename());
  return dir;
}

class QuietSink final : public MessageSink {
 public:
  void Show(QWidget*, const std::string&, const std::string&, Icon) override {}
  Answer AskYesNoCancel(QWidget*, const std::string&, const std::string&) override { return Answer::kNo; }
  void Beep() override {}
};

void ProcessStartToFirstChart(benchmark::State& state) {
  App();
  if (!DataFolder()) {
    state.SkipWithError("set CAELVISTA_DATA to the data folder");
    return;
  }
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/caelvista");
  auto data = DataCopy();
  QTemporaryDir runtime;
  QTemporaryFile screens;
  screens.open();
  screens.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBpi":96,"dpr":1}]})");
  screens.close();
  double inProgramMs = 0, residentKib = 0;
  for (auto _ : state) {
    QProcess p;
    p.setProgram(program);
    p.setWorkingDirectory(data->path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CAELVISTA_REPORT_FIRST_CHART"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens.fileName());
    p.setProcessEnvironment(env);
    p.start();
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
      state.SkipWithError("the program did not report its first chart");
      return;
    }
    const std::string err = p.readAllStandardError().toStdString();
    std::smatch m;
    if (std::regex_search(err, m, std::regex(R"(first chart ([0-9.]+) ms after main, resident ([0-9]+) KiB)"))) {
      inProgramMs = std::stod(m[1]);
      residentKib = std::stod(m[2]);
    }
  }
  state.counters["first_chart_ms_from_main"] = inProgramMs;
  state.counters["resident_MiB"] = residentKib / 1024.0;
}
BENCHMARK(ProcessStartToFirstChart)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

struct Window {
  std::unique_ptr<QTemporaryDir> data = DataCopy();
  std::unique_ptr<AppResources> resources = std::make_unique<AppResources>();
  std::unique_ptr<SettingsState> settings = std::make_unique<SettingsState>();
  std::unique_ptr<ProgramData> program = std::make_unique<ProgramData>();
  QuietSink sink;
  std::unique_ptr<MainWindow> window;
  bool ok = false;

  Window() {
    App();
    std::string error;
    if (!LoadAppResources(*resources, &error)) return;
    class Host final : public SettingsHost {
      void ShowError(std::string_view) override {}
      void ShowFatalError(std::string_view) override {}
      void EnableUndo(bool) override {}
      void SettingsRestored() override {}
    } host;
    const std::vector<std::string> argv{"caelvista"};
    if (!RunStartup(resources->texts, StartupProbes{}, data->path().toStdString(), argv, *settings, *program, host))
      return;
    window = std::make_unique<MainWindow>(*resources, *settings, *program, sink);
    window->resize(1920, 1080);
    window->show();
    QApplication::processEvents();
    window->RedrawChart();
    ok = window->Chart().chartValid;
  }
};

void Redraw(benchmark::State& state) {
  if (!DataFolder()) {
    state.SkipWithError("set CAELVISTA_DATA to the data folder");
    return;
  }
  Window w;
  if (!w.ok) {
    state.SkipWithError("the window did not start");
    return;
  }
  for (auto _ : state) w.window->RedrawChart();
  state.counters["objects_drawn"] = w.window->Chart().table.count;
}
BENCHMARK(Redraw)->Unit(benchmark::kMillisecond);

void AnimationStep(benchmark::State& state) {
  if (!DataFolder()) {
    state.SkipWithError("set CAELVISTA_DATA to the data folder");
    return;
  }
  Window w;
  if (!w.ok) {
    state.SkipWithError("the window did not start");
    return;
  }
  Settings& s = w.settings->settings;
  s.manualTime = 1;
  s.manualStepUnit = 0;
  s.timeStepIndex = 12;  // one day
  s.animationDelay = 0;
  s.trailsOn = 1;
  s.animating = 1;
  int steps = 0;
  for (auto _ : state) {
    if (s.timeYear > 2500) s.timeYear = 1994;
    w.window->Tick();
    ++steps;
  }
  state.counters["year"] = s.timeYear;
}
BENCHMARK(AnimationStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cv
