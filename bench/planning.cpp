// caelvista-plan as a user runs it, the whole process started with
// posix_spawn and waited for: a 110-object observing list (the Messier
// objects, the planets, NGC objects by name and a line that names nothing),
// "tonight" over every Messier and NGC/IC object of the catalogue, and a
// 10,000-line list (NGC 1 .. NGC 10000, a third of them not in the
// catalogue). Figures are medians of repetitions; the child's processor
// time (user + system) is reported beside the wall time, which other work
// on a shared machine changes more.
//
// The catalogues are the real ones, from the folder CAELVISTA_DATA names;
// the program is build/tools/caelvista-plan beside this benchmark's folder.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace cv {
namespace {

namespace fs = std::filesystem;

fs::path PlanProgram() {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "caelvista-plan";
}

fs::path WorkDir() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("caelvista_bench_plan_" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::ofstream list(d / "list110.txt");
    for (int m = 1; m <= 95; ++m) list << "M " << m << "\n";
    for (const char* p : {"Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Moon"})
      list << p << "\tplanet night\n";
    for (const char* n : {"NGC 7000", "NGC 869", "NGC 884", "NGC 253", "NGC 6543", "NGC 7293"}) list << n << "\n";
    list << "no such object\n";
    std::ofstream big(d / "list10000.txt");
    for (int n = 1; n <= 10000; ++n) big << "NGC " << n << "\n";
    return d;
  }();
  return dir;
}

bool Spawn(const std::vector<std::string>& args, double& cpuMs) {
  std::vector<char*> argv;
  std::string program = PlanProgram().string();
  argv.push_back(program.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return false;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return false;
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
  std::vector<std::string> args = {"--data", data, "--utc", "2024-03-01T22:00", "--lat", "45", "--lon-west",
                                   "-7", "--tz", "-1", "--csv"};
  args.insert(args.end(), extra.begin(), extra.end());
  double cpuMs = 0;
  for (auto _ : state)
    if (!Spawn(args, cpuMs)) {
      state.SkipWithError("caelvista-plan failed");
      return;
    }
  state.counters["child_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}

void BM_PlanList110(benchmark::State& state) { WholeProcess(state, {(WorkDir() / "list110.txt").string()}); }
void BM_Tonight(benchmark::State& state) { WholeProcess(state, {"--tonight", "--mag-limit", "30", "--min-alt", "0"}); }
void BM_PlanList10000(benchmark::State& state) { WholeProcess(state, {(WorkDir() / "list10000.txt").string()}); }

BENCHMARK(BM_PlanList110)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Tonight)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlanList10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

struct Cleanup {
  ~Cleanup() {
    std::error_code ignored;
    fs::remove_all(fs::temp_directory_path() / ("caelvista_bench_plan_" + std::to_string(::getpid())), ignored);
  }
} cleanup;

}  // namespace
}  // namespace cv
