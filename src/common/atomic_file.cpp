#include "common/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <streambuf>

namespace cv {

namespace {

namespace fs = std::filesystem;

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string ErrnoText(const char* what, int err) {
  return std::string(what) + ": " + std::strerror(err);
}

bool WriteAll(int fd, const char* data, std::size_t size, int& err) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) {
      err = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A stream buffer over a file descriptor that remembers the first write error.
class FdStreamBuf : public std::streambuf {
 public:
  explicit FdStreamBuf(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    if (error_ != 0) return false;
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    if (pending > 0 && !WriteAll(fd_, pbase(), pending, error_)) return false;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
  }

  int fd_;
  int error_ = 0;
  std::array<char, 64 * 1024> buffer_{};
};

// The file actually replaced: a symbolic link's final target.
bool ResolveTarget(const std::string& path, fs::path& target, std::string* error) {
  if (path.empty()) {
    SetError(error, "no file name given");
    return false;
  }
  std::error_code ec;
  target = fs::path(path);
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    target = fs::weakly_canonical(target, ec);
    if (ec) {
      SetError(error, "cannot follow the symbolic link: " + ec.message());
      return false;
    }
  }
  return true;
}

// Creates a new file next to `target` that no one else uses; -1 on failure.
int CreateTemporaryBeside(const fs::path& target, fs::path& tempPath, int& err) {
  static std::atomic<unsigned> counter{0};
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = dir / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                      "-" + std::to_string(counter.fetch_add(1)));
    // 0666 less the umask, as a freshly created file would get.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      err = errno;
      return -1;
    }
  }
  err = EEXIST;
  return -1;
}

// Refuses a target that exists and is not a regular file; `exists` and
// `mode` describe it otherwise.
bool CheckTarget(const fs::path& target, bool& exists, mode_t& mode, std::string* error) {
  struct stat old {};
  exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    SetError(error, "not a regular file");
    return false;
  }
  mode = old.st_mode & 07777;
  return true;
}

// Renames the finished temporary over the target and makes the rename
// durable; then clears what earlier, killed writers left in the folder.
bool CommitTemporary(const fs::path& tempPath, const fs::path& target, std::string& reason) {
  if (::rename(tempPath.c_str(), target.c_str()) != 0) {
    reason = ErrnoText("cannot replace the file", errno);
    return false;
  }
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  RemoveStaleTemporaries(dir.string());
  return true;
}

// The target of `path` checked, and a new temporary beside it: its open
// descriptor, or -1 with the error set. `exists` and `mode` tell whether the
// target is there and its permissions.
struct TemporaryBeside {
  fs::path target;
  fs::path tempPath;
  bool exists = false;
  mode_t mode = 0;
  int fd = -1;
};
TemporaryBeside OpenTemporaryFor(const std::string& path, std::string* error) {
  TemporaryBeside t;
  if (!ResolveTarget(path, t.target, error)) return t;
  if (!CheckTarget(t.target, t.exists, t.mode, error)) return t;
  int err = 0;
  t.fd = CreateTemporaryBeside(t.target, t.tempPath, err);
  if (t.fd < 0) SetError(error, ErrnoText("cannot create a file in the folder", err));
  return t;
}

// Runs `fill` on a temporary beside the target, then flushes and renames.
// `fill` returns 0 on success or an errno value; -1 means "the contents could
// not be produced".
template <typename Fill>
bool ReplaceFile(const std::string& path, std::string* error, Fill&& fill) {
  const TemporaryBeside t = OpenTemporaryFor(path, error);
  if (t.fd < 0) return false;
  const fs::path& target = t.target;
  const fs::path& tempPath = t.tempPath;
  const bool exists = t.exists;
  const mode_t mode = t.mode;
  const int fd = t.fd;
  std::string reason;
  if (exists && ::fchmod(fd, mode) != 0) reason = ErrnoText("cannot copy the permissions", errno);
  if (reason.empty()) {
    int fillResult = 0;
    try {
      fillResult = fill(fd);
    } catch (...) {
      fillResult = -1;
    }
    if (fillResult == -1)
      reason = "the contents could not be produced";
    else if (fillResult != 0)
      reason = ErrnoText("write failed", fillResult);
  }
  if (reason.empty() && ::fsync(fd) != 0) reason = ErrnoText("flush to disk failed", errno);
  if (::close(fd) != 0 && reason.empty()) reason = ErrnoText("close failed", errno);
  if (reason.empty()) CommitTemporary(tempPath, target, reason);
  if (!reason.empty()) {
    ::unlink(tempPath.c_str());
    SetError(error, reason);
    return false;
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  return ReplaceFile(path, error, [&](int fd) {
    int err = 0;
    return WriteAll(fd, bytes.data(), bytes.size(), err) ? 0 : err;
  });
}

bool WriteFileAtomically(const std::string& path, const std::function<bool(std::ostream&)>& produce,
                         std::string* error) {
  return ReplaceFile(path, error, [&](int fd) {
    FdStreamBuf buf(fd);
    std::ostream out(&buf);
    const bool produced = produce && produce(out);
    out.flush();
    if (buf.error() != 0) return buf.error();
    if (!produced || !out) return -1;
    return 0;
  });
}

}  // namespace cv

namespace cv {

bool IsTemporaryName(std::string_view name, long& pid) {
  // "." NAME ".tmp-" PID "-" N, NAME not empty.
  if (name.size() < 2 || name.front() != '.') return false;
  const std::size_t tag = name.rfind(".tmp-");
  if (tag == std::string_view::npos || tag < 2) return false;
  std::string_view rest = name.substr(tag + 5);
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return false;
  const std::string_view pidText = rest.substr(0, dash), counter = rest.substr(dash + 1);
  auto digits = [](std::string_view d) {
    if (d.empty() || d.size() > 10) return false;
    for (char c : d)
      if (c < '0' || c > '9') return false;
    return true;
  };
  if (!digits(pidText) || !digits(counter)) return false;
  pid = std::stol(std::string(pidText));
  return pid > 0;
}

int RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return 0;
  const int dirFd = ::dirfd(dir);
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    long pid = 0;
    if (!IsTemporaryName(entry->d_name, pid)) continue;
    // Ours only: a writer of this process may be at work, and a live process
    // may be another writer's.
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

PendingFile::~PendingFile() {
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

bool PendingFile::Begin(const std::string& path, std::string* error) {
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  const TemporaryBeside t = OpenTemporaryFor(path, error);
  if (t.fd < 0) return false;
  const fs::path& target = t.target;
  const fs::path& tempPath = t.tempPath;
  const bool exists = t.exists;
  const mode_t mode = t.mode;
  const int fd = t.fd;
  if (exists && ::fchmod(fd, mode) != 0) {
    SetError(error, ErrnoText("cannot copy the permissions", errno));
    ::close(fd);
    ::unlink(tempPath.c_str());
    return false;
  }
  ::close(fd);
  target_ = target.string();
  tempPath_ = tempPath.string();
  return true;
}

bool PendingFile::Commit(const std::function<bool(const std::string&, std::string&)>& check, std::string* error) {
  if (tempPath_.empty()) {
    SetError(error, "no file is being written");
    return false;
  }
  std::string reason;
  // The writer has closed the file; its bytes go to disk before they are judged.
  const int fd = ::open(tempPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = ErrnoText("the written file is gone", errno);
  } else {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) reason = "the written file is not a regular file";
    if (reason.empty() && ::fsync(fd) != 0) reason = ErrnoText("flush to disk failed", errno);
    ::close(fd);
  }
  if (reason.empty() && check && !check(tempPath_, reason) && reason.empty()) reason = "the file came out damaged";
  bool exists = false;
  mode_t mode = 0;
  // The target may have been replaced by a FIFO or device meanwhile.
  if (reason.empty()) CheckTarget(fs::path(target_), exists, mode, &reason);
  if (reason.empty() && CommitTemporary(fs::path(tempPath_), fs::path(target_), reason)) {
    tempPath_.clear();
    return true;
  }
  ::unlink(tempPath_.c_str());
  tempPath_.clear();
  SetError(error, reason);
  return false;
}

}  // namespace cv
