// Runs a built caelvista-* program with an argument list (no shell) in a
// scratch folder, capturing its exit status and both streams.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace tooltest {

namespace fs = std::filesystem;

struct ToolRun {
  int exitCode = -1;  // -1: did not start or did not exit normally
  std::string out, err;
};

inline fs::path ToolPath(const std::string& tool) { return fs::path(CAELVISTA_BIN_DIR) / tool; }

inline bool ToolBuilt(const std::string& tool) { return fs::exists(ToolPath(tool)); }

inline std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `tool` with `args` in `dir`; the streams go through files outside it.
inline ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args, const fs::path& dir,
                       const fs::path& streams) {
  const std::string exe = ToolPath(tool).string();
  const std::string outPath = (streams / "stdout.txt").string();
  const std::string errPath = (streams / "stderr.txt").string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ToolRun run;
  const pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::alarm(60);  // a tool that hangs on its input ends as killed, not as a stuck test
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  return run;
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  explicit TempDir(const std::string& stem) {
    path_ = fs::temp_directory_path() / (stem + "-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(std::random_device{}()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace tooltest
