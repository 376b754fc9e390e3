// caelvista-render as a user runs it: the whole process, started with
// posix_spawn and waited for, writing a 1920 x 1080 PNG of the default view
// and of a 60-degree field at 5.5 h +10 degrees (2024-03-15 21:00 UT), the
// latter also in the modern look; and a time-lapse of 365 daily frames at
// 1280 x 720 (frames per second) in each look. Each
// figure is the median of ten repetitions; peak resident memory of the child
// is reported in MiB, and the processor time of the child (user + system)
// in milliseconds, which other work on a shared machine changes much less than
// the wall time.
//
// The catalogues are the real ones, from the folder CAELVISTA_DATA names;
// the program is build/tools/caelvista-render beside this benchmark's folder.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/settings_file.h"

extern char** environ;

namespace cv {
namespace {

namespace fs = std::filesystem;

fs::path RenderProgram() {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" /
         "caelvista-render";
}

fs::path WorkDir() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("caelvista_bench_export_" + std::to_string(::getpid()));
    fs::create_directories(d / "frames");
    Settings s = DefaultSettings();
    s.fieldSize = 60;
    s.centreRa = 15015;  // 5.5 h
    s.centreDec = 3640;  // +10 degrees
    SaveSettings((d / "field60.cfg").string(), s);
    return d;
  }();
  return dir;
}

// Runs the program to its end; false when it could not start or failed.
// Adds the child's processor time to `cpuMs`.
bool Spawn(const std::vector<std::string>& args, long& maxRssKiB, double& cpuMs) {
  std::vector<char*> argv;
  std::string program = RenderProgram().string();
  argv.push_back(program.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return false;
  maxRssKiB = usage.ru_maxrss;
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  cpuMs += ms(usage.ru_utime) + ms(usage.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void WholeProcess(benchmark::State& state, std::vector<std::string> extra) {
  const char* data = std::getenv("CAELVISTA_DATA");
  if (data == nullptr) {
    state.SkipWithError("set CAELVISTA_DATA to the folder of the catalogues");
    return;
  }
  std::vector<std::string> args = {"--data", data, "--out", (WorkDir() / "chart.png").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  long rss = 0;
  double cpuMs = 0;
  for (auto _ : state)
    if (!Spawn(args, rss, cpuMs)) {
      state.SkipWithError("caelvista-render failed");
      return;
    }
  state.counters["maxRSS_MiB"] = static_cast<double>(rss) / 1024.0;
  state.counters["child_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}

void BM_ExportDefaultView(benchmark::State& state) {
  WholeProcess(state, {"--size", "1920x1080"});
}

void BM_ExportSixtyDegreeField(benchmark::State& state) {
  WholeProcess(state, {"--size", "1920x1080", "--settings", (WorkDir() / "field60.cfg").string(),
                       "--utc", "2024-03-15 21:00"});
}

void BM_ExportModernSixtyDegreeField(benchmark::State& state) {
  WholeProcess(state, {"--size", "1920x1080", "--settings", (WorkDir() / "field60.cfg").string(),
                       "--utc", "2024-03-15 21:00", "--look", "modern"});
}

void TimeLapse(benchmark::State& state, const std::string& look) {
  const char* data = std::getenv("CAELVISTA_DATA");
  if (data == nullptr) {
    state.SkipWithError("set CAELVISTA_DATA to the folder of the catalogues");
    return;
  }
  const int frames = 365;
  const std::vector<std::string> args = {
      "--data", data, "--size", "1280x720", "--utc", "2024-09-01 00:00", "--steps",
      std::to_string(frames), "--step-minutes", "1440", "--frames", (WorkDir() / "frames").string(),
      "--look", look};
  long rss = 0;
  double cpuMs = 0;
  for (auto _ : state)
    if (!Spawn(args, rss, cpuMs)) {
      state.SkipWithError("caelvista-render failed");
      return;
    }
  state.counters["child_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(frames) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["maxRSS_MiB"] = static_cast<double>(rss) / 1024.0;
}

void BM_TimeLapse365DailyFrames(benchmark::State& state) { TimeLapse(state, "classic"); }
void BM_TimeLapseModern365DailyFrames(benchmark::State& state) { TimeLapse(state, "modern"); }

BENCHMARK(BM_ExportDefaultView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportSixtyDegreeField)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_TimeLapse365DailyFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportModernSixtyDegreeField)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_TimeLapseModern365DailyFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

// Removes the work folder when the program ends.
struct Cleanup {
  ~Cleanup() {
    std::error_code ignored;
    fs::remove_all(fs::temp_directory_path() / ("caelvista_bench_export_" + std::to_string(::getpid())),
                   ignored);
  }
} cleanup;

}  // namespace
}  // namespace cv
