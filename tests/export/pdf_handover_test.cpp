// caelvista-render hands a --pdf request to caelvista-render-pdf beside it,
// with the same arguments and no shell; without that program it says so in
// one line and exits 1.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace cv {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `program` with `args`, stderr into `errFile`; the exit status or -1.
int Spawn(const fs::path& program, const std::vector<std::string>& args, const fs::path& errFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> copy = args;
  std::string name = program.string();
  std::vector<char*> argv{name.data()};
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, name.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(PdfHandover, PassesTheSameArgumentsOrSaysWhatIsMissing) {
  const fs::path built = fs::path(CAELVISTA_BIN_DIR) / "caelvista-render";
  if (!fs::exists(built)) GTEST_SKIP() << "caelvista-render is not built";
  const fs::path dir = fs::temp_directory_path() / ("caelvista_pdf_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path render = dir / "caelvista-render";
  fs::copy_file(built, render, fs::copy_options::overwrite_existing);
  const std::vector<std::string> args = {"--out", "page.pdf", "--pdf", "--paper", "A4",
                                         "two words", "$HOME;*"};
  // Nothing beside it: one line, status 1.
  EXPECT_EQ(Spawn(render, args, dir / "err1"), 1);
  const std::string err = ReadAll(dir / "err1");
  EXPECT_NE(err.find("caelvista-render-pdf"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // A stand-in that records its arguments, one a line.
  const fs::path pdf = dir / "caelvista-render-pdf";
  std::ofstream(pdf) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                     << (dir / "args").string() << "\"\nexit 7\n";
  fs::permissions(pdf, fs::perms::owner_all);
  EXPECT_EQ(Spawn(render, args, dir / "err2"), 7) << "the exit status is the PDF program's";
  std::string expected;
  for (const std::string& a : args) expected += a + "\n";
  EXPECT_EQ(ReadAll(dir / "args"), expected);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cv
