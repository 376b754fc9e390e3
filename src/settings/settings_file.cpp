// Reading and writing the settings file: the raw 6045-byte image of Settings.
#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "common/byte_io.h"

namespace cv {

SettingsReadResult ReadSettingsFile(const std::string& path, Settings& out) {
  SettingsImage buffer{};  // the load buffer, separate from the live record
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return SettingsReadResult::kCannotRead;
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    if (in.bad()) return SettingsReadResult::kCannotRead;
    if (static_cast<std::size_t>(in.gcount()) != buffer.size()) {
      // A directory opens but reads nothing; so does an empty file.
      return in.gcount() == 0 && !std::filesystem::is_regular_file(path) ? SettingsReadResult::kCannotRead
                                                                          : SettingsReadResult::kTooShort;
    }
  }
  if (GetU16(buffer, 0) != kSettingsMagic) return SettingsReadResult::kWrongMagic;
  out = DecodeSettings(buffer);
  return SettingsReadResult::kOk;
}

const char* DescribeSettingsReadResult(SettingsReadResult r) {
  switch (r) {
    case SettingsReadResult::kOk: return "loaded";
    case SettingsReadResult::kCannotRead: return "cannot be opened or read";
    case SettingsReadResult::kTooShort: return "is shorter than 6045 bytes";
    case SettingsReadResult::kWrongMagic: return "does not start with the settings identifier 12345";
  }
  return "cannot be loaded";
}

bool LoadSettings(const std::string& path, Settings& out) {
  return ReadSettingsFile(path, out) == SettingsReadResult::kOk;
}

namespace {

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Creates a new file next to `target` that no one else uses; -1 on failure.
int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& tempPath) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = dir / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                      std::to_string(counter.fetch_add(1)));
    // 0666 less the umask, as a freshly created settings file would get.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

bool SaveSettings(const std::string& path, const Settings& s) {
  namespace fs = std::filesystem;
  if (path.empty()) return false;
  std::error_code ec;
  fs::path target(path);
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    target = fs::weakly_canonical(target, ec);
    if (ec) return false;
  }
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return false;  // never replace a folder or a device

  const SettingsImage image = EncodeSettings(s);
  fs::path tempPath;
  const int fd = CreateTemporaryBeside(target, tempPath);
  if (fd < 0) return false;
  bool ok = true;
  if (exists) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && WriteAll(fd, image.data(), image.size());
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tempPath.c_str());
    return false;
  }
  // Make the rename itself durable; the save has succeeded either way.
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace cv
