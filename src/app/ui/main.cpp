// caelvista [--data DIR] [SETTINGS.cfg]
//
// The desktop program. It reads its data files from the current folder, or
// from DIR when --data is given (or the environment variable CAELVISTA_DATA
// names a folder; started elsewhere without either, from the user's data
// folder $XDG_DATA_HOME/caelvista when it holds the data); a settings file named on the command line is taken
// relative to the folder the program was started in.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyleFactory>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/ui/main_window.h"
#include "platform/quiet_messages.h"

#include <fontconfig/fontconfig.h>

namespace {

// Start-up messages come before the main window exists.
class StartupMessages final : public cv::SettingsHost {
 public:
  explicit StartupMessages(const cv::StringTable& texts) : texts_(texts) {}
  void ShowError(std::string_view text) override {
    cv::DefaultMessageSink().Show(nullptr, texts_.Text(cv::text_id::kErrorCaption), std::string(text),
                                  cv::MessageSink::Icon::kExclamation);
  }
  void ShowFatalError(std::string_view text) override { ShowError(text); }
  void EnableUndo(bool) override {}
  void SettingsRestored() override {}

 private:
  const cv::StringTable& texts_;
};

// Resident memory of this process, KiB (VmRSS), or -1.
long ResidentKib() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
  std::fclose(f);
  return kib;
}

}  // namespace

int main(int argc, char** argv) {
  const auto entered = std::chrono::steady_clock::now();
  // Milliseconds since main() at each stage of the start, for the benchmark's report.
  std::string stages;
  auto stage = [&stages, entered](const char* name) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %s %.1f", name,
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - entered).count());
    stages += buf;
  };
  namespace fs = std::filesystem;
  std::vector<std::string> args{argc > 0 ? argv[0] : "caelvista"};
  std::string dataDir;
  if (const char* env = std::getenv("CAELVISTA_DATA"); env && *env) dataDir = env;
  std::error_code ec;
  const fs::path startDir = fs::current_path(ec);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (a == "--help" || a == "-h") {
      std::printf("usage: caelvista [--data DIR] [SETTINGS.cfg]\n");
      return 0;
    } else {
      // The settings file: relative to the folder the program started in.
      fs::path p(a);
      if (p.is_relative() && !ec) p = startDir / p;
      args.push_back(p.lexically_normal().string());
    }
  }

  // Reading the font configuration is the longest single step of the start;
  // it runs beside the application's set-up and the data files, and the
  // window's first use of a font finds it done.
  std::thread fontConfiguration([] { FcInit(); });
  struct Joiner {
    std::thread& t;
    ~Joiner() {
      if (t.joinable()) t.join();
    }
  } joinFontConfiguration{fontConfiguration};

  cv::InstallQuietQtMessageHandler();
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setApplicationName(QStringLiteral("Caelvista"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/resources/caelvista.xpm")));
  stage("application");

  // The string table first of all.
  auto resources = std::make_unique<cv::AppResources>();
  std::string error;
  if (!cv::LoadAppResources(*resources, &error)) {
    std::fprintf(stderr, "caelvista: %s\n", error.c_str());
    return 1;
  }
  StartupMessages messages(resources->texts);
  stage("resources");

  // Started from a menu (not in a data folder): the user's data folder.
  if (dataDir.empty() && !fs::exists(startDir / "YBSC1.CVA", ec)) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const fs::path userData = xdg && *xdg ? fs::path(xdg) / "caelvista"
                              : home && *home ? fs::path(home) / ".local/share/caelvista"
                                              : fs::path();
    if (!userData.empty() && fs::exists(userData / "YBSC1.CVA", ec)) dataDir = userData.string();
  }
  if (!dataDir.empty()) {
    fs::current_path(dataDir, ec);
    if (ec) {
      messages.ShowError("Data folder '" + dataDir + "' could not be opened:\r\n" + ec.message());
      return 1;
    }
  }
  const fs::path currentDir = fs::current_path(ec);

  cv::InstanceLock lock;
  cv::StartupProbes probes;
  probes.firstInstance = lock.First();
  if (QScreen* screen = QGuiApplication::primaryScreen()) probes.screenHeight = screen->size().height();
  if (const auto kb = cv::ReadFreeMemoryKb()) probes.freeMemoryKb = *kb;

  auto session = std::make_unique<cv::SkySession>();
  auto data = std::make_unique<cv::ProgramData>();
  if (!cv::RunStartup(resources->texts, probes, currentDir, args, *session, *data, messages)) return 0;
  stage("data");

  fontConfiguration.join();
  stage("fonts");

  int code = 0;
  {
    cv::MainWindow window(*resources, *session, *data);
    stage("window");
    // For the start-up benchmark: report the first chart on the screen and end.
    if (std::getenv("CAELVISTA_REPORT_FIRST_CHART")) {
      window.SetFirstChartObserver([entered, &stages] {
        const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - entered);
        std::fprintf(stderr, "first chart %.1f ms after main, resident %ld KiB; stages:%s\n", ms.count(), ResidentKib(),
                     stages.c_str());
        QApplication::exit(0);
      });
    }
    // Without a window manager nothing maximizes the window: it is given the
    // whole screen first, and a window manager then maximizes it as usual.
    if (QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    stage("shown");
    code = QApplication::exec();
  }
  return code;
}
