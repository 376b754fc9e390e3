// The desktop program's speed on the real data (CAELVISTA_DATA names the
// built data folder; without it the benchmarks are skipped):
//  - ProcessStartToFirstChart: from the start of the program as a process on
//    a 1920 x 1080 screen until it reports its first chart painted
//    (CAELVISTA_REPORT_FIRST_CHART: it reports that moment and ends);
//    counters give the time the program measured from main(), the whole
//    process until it ended, and its resident memory at the report; the
//    label the program's own times of its start-up stages.
//  - Redraw: the main window's Redraw of a 1920 x 1080 window.
//  - AnimationStep: one timer tick animating at the fastest speed (a step of
//    one day with trails), including the drawing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <thread>

#include "common/command_ids.h"
#include "app/startup.h"
#include "app/ui/main_window.h"
#include "platform/quiet_messages.h"

namespace cv {
namespace {

QApplication* App() {
  static int argc = 1;
  static char name[] = "bench_app_window_qt";
  static char* argv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  InstallQuietQtMessageHandler();  // the offscreen platform's notes on window hints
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
  double inProgramMs = 0, residentKib = 0, wholeProcessMs = 0;
  std::string stages;
  for (auto _ : state) {
    QProcess p;
    p.setProgram(program);
    p.setWorkingDirectory(data->path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CAELVISTA_REPORT_FIRST_CHART"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens.fileName());
    p.setProcessEnvironment(env);
    // The time counted runs from the start of the process to its report of
    // the first painted chart; its ending afterwards is not part of it.
    const auto started = std::chrono::steady_clock::now();
    p.setReadChannel(QProcess::StandardError);
    p.start();
    std::string err;
    std::smatch m;
    const std::regex report(R"(first chart ([0-9.]+) ms after main, resident ([0-9]+) KiB; stages:([^\n]*)\n)");
    bool reported = false;
    while (!reported && p.waitForReadyRead(20000)) {
      err += p.readAllStandardError().toStdString();
      reported = std::regex_search(err, m, report);
    }
    const auto painted = std::chrono::steady_clock::now();
    if (!reported || !p.waitForFinished(20000) || p.exitCode() != 0) {
      state.SkipWithError("the program did not report its first chart");
      return;
    }
    const auto ended = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(painted - started).count());
    wholeProcessMs = std::chrono::duration<double, std::milli>(ended - started).count();
    inProgramMs = std::stod(m[1]);
    residentKib = std::stod(m[2]);
    stages = m[3];
  }
  state.counters["first_chart_ms_from_main"] = inProgramMs;
  state.counters["whole_process_ms"] = wholeProcessMs;
  state.counters["resident_MiB"] = residentKib / 1024.0;
  state.SetLabel("last run, ms after main:" + stages);
}
BENCHMARK(ProcessStartToFirstChart)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

struct Window {
  std::unique_ptr<QTemporaryDir> data = DataCopy();
  std::unique_ptr<AppResources> resources = std::make_unique<AppResources>();
  std::unique_ptr<SkySession> session = std::make_unique<SkySession>();
  SettingsState* settings = &session->State();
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
    if (!RunStartup(resources->texts, StartupProbes{}, data->path().toStdString(), argv, *session, *program, host))
      return;
    window = std::make_unique<MainWindow>(*resources, *session, *program, sink);
    window->resize(1920, 1080);
    window->show();
    QApplication::processEvents();
    window->RedrawChart();
    ok = window->Chart().chartValid;
  }
};

// The started window, or null after telling the benchmark why it is skipped.
std::unique_ptr<Window> StartedWindow(benchmark::State& state) {
  if (!DataFolder()) {
    state.SkipWithError("set CAELVISTA_DATA to the data folder");
    return nullptr;
  }
  auto w = std::make_unique<Window>();
  if (!w->ok) {
    state.SkipWithError("the window did not start");
    return nullptr;
  }
  return w;
}

void Redraw(benchmark::State& state) {
  const std::unique_ptr<Window> started = StartedWindow(state);
  if (!started) return;
  Window& w = *started;
  for (auto _ : state) w.window->RedrawChart();
  state.counters["objects_drawn"] = w.window->Chart().table.count;
}
BENCHMARK(Redraw)->Unit(benchmark::kMillisecond);

void AnimationStep(benchmark::State& state) {
  const std::unique_ptr<Window> started = StartedWindow(state);
  if (!started) return;
  Window& w = *started;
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

// Connects the window's telescope to the INDI server named by
// CAELVISTA_INDI_SERVER through the Connect to INDI Server command.
bool ConnectMount(Window& w, benchmark::State& state) {
  const char* server = std::getenv("CAELVISTA_INDI_SERVER");
  IndiAddress address;
  std::string error;
  if (!server || !ParseIndiAddress(server, address, error)) {
    state.SkipWithError("set CAELVISTA_INDI_SERVER to HOST:PORT/DEVICE of an INDI server");
    return false;
  }
  TelescopeController& scope = w.window->Telescope();
  scope.TestHooks().indiConnect = [&](IndiConnectDialog& d) {
    d.findChild<QLineEdit*>("host")->setText(QString::fromStdString(address.host));
    d.findChild<QLineEdit*>("port")->setText(QString::number(address.port));
    d.StartConnect();
    for (int i = 0; i < 200 && d.Devices()->count() == 0; ++i) {
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const auto found = d.Devices()->findItems(QString::fromStdString(address.device), Qt::MatchExactly);
    if (!found.isEmpty()) d.Devices()->setCurrentItem(found.front());
    d.accept();
    for (int i = 0; i < 400 && d.result() != QDialog::Accepted; ++i) {
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return d.result() == QDialog::Accepted;
  };
  scope.OnCommand(cmd::kConnectIndi);
  if (scope.Mode() != static_cast<int>(TelescopeMode::kIndi)) {
    state.SkipWithError("the INDI mount did not connect");
    return false;
  }
  return true;
}

// Keeps the mount slewing between two places high in the sky so it reports
// its position on every poll.
void KeepSlewing(Window& w, int& leg) {
  const IndiMountStatus& s = w.window->Telescope().Session().MountStatus();
  if (s.coordState == IndiState::kBusy) return;
  const double ra = leg % 2 ? 18.6 : 14.3, dec = leg % 2 ? 38.8 : 70.0;
  w.window->Telescope().CenterScope(ra, dec);
  ++leg;
}

void RedrawWhileMountReports(benchmark::State& state) {
  const std::unique_ptr<Window> started = StartedWindow(state);
  if (!started || !ConnectMount(*started, state)) return;
  Window& w = *started;
  w.settings->settings.trackTelescope = 0;  // the chart stays where it is
  int leg = 0;
  const std::uint64_t before = w.window->Telescope().Session().MountStatus().positionUpdates;
  for (auto _ : state) {
    state.PauseTiming();
    KeepSlewing(w, leg);
    w.window->Tick();  // the poll: the marker follows the mount
    state.ResumeTiming();
    w.window->RedrawChart();
  }
  state.counters["position_reports"] =
      static_cast<double>(w.window->Telescope().Session().MountStatus().positionUpdates - before);
}
BENCHMARK(RedrawWhileMountReports)->Unit(benchmark::kMillisecond);

void AnimationStepWhileMountReports(benchmark::State& state) {
  const std::unique_ptr<Window> started = StartedWindow(state);
  if (!started || !ConnectMount(*started, state)) return;
  Window& w = *started;
  Settings& s = w.settings->settings;
  s.manualTime = 1;
  s.manualStepUnit = 0;
  s.timeStepIndex = 12;  // one day
  s.animationDelay = 0;
  s.trailsOn = 1;
  s.animating = 1;
  s.trackTelescope = 0;
  int leg = 0;
  const std::uint64_t before = w.window->Telescope().Session().MountStatus().positionUpdates;
  for (auto _ : state) {
    if (s.timeYear > 2500) s.timeYear = 1994;
    state.PauseTiming();
    KeepSlewing(w, leg);
    state.ResumeTiming();
    w.window->Tick();
  }
  state.counters["position_reports"] =
      static_cast<double>(w.window->Telescope().Session().MountStatus().positionUpdates - before);
}
BENCHMARK(AnimationStepWhileMountReports)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cv
