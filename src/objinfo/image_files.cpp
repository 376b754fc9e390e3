/*
 * Finds the picture file of an object and decides whether the configured viewer program can be
 * run. FindImageFile appends each extension from ImageExtensions in turn to the folder and name,
 * and returns the first path that OpenRegularFile accepts. ImageViewerAvailable checks a name
 * containing a slash directly, and otherwise walks the PATH variable entry by entry. The
 * Effective* functions map the stored legacy defaults to this platform's defaults before
 * ImageViewerReady tests the viewer.
 */
#include "objinfo/image_files.h"

#include "common/bounded_read.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace cv {
namespace {

// A FIFO or device of the picture's name is not a picture (and would block
// the open).
bool CanOpen(const std::string& path) { return OpenRegularFile(path) != nullptr; }

// True only for an existing regular file that the process may execute. Because stat follows
// symlinks, a link to a program counts, while a directory with its execute bit set is refused.
bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

const std::vector<std::string>& ImageExtensions() {
  static const std::vector<std::string> extensions = {".GIF", ".BMP", ".TIF", ".PCX", ".gif", ".bmp",
                                                      ".tif", ".pcx", ".png", ".PNG", ".jpg", ".JPG"};
  return extensions;
}

std::optional<std::string> FindImageFile(std::string_view imageDir, std::string_view name) {
  if (name.empty()) return std::nullopt;
  // A name could only leave the image folder through a separator.
  if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return std::nullopt;
  // The first openable extension wins, so when both "m31.GIF" and "m31.png" exist the .GIF path is
  // returned.
  for (const std::string& ext : ImageExtensions()) {
    std::string path = std::string(imageDir) + std::string(name) + ext;
    if (CanOpen(path)) return path;
  }
  return std::nullopt;
}

bool ImageViewerAvailable(std::string_view viewer) {
  const std::string v(viewer);
  if (v.empty() || v.find('\0') != std::string::npos) return false;
  // A name with a slash, relative or absolute, is taken as a path and is never looked up on PATH.
  if (v.find('/') != std::string::npos) return IsExecutableFile(v);
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string dirs(path);
  std::size_t start = 0;
  // PATH is split on ':'. For "/usr/bin::/bin" the pieces are "/usr/bin", "" (skipped) and "/bin".
  // The <= bound lets the piece after the last colon be checked too.
  while (start <= dirs.size()) {
    const std::size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && IsExecutableFile(dir + "/" + v)) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::string EffectiveImageViewer(std::string_view storedViewer) {
  // The comparison ignores case, so ".\wingif.exe" also maps to the default viewer.
  return SameIgnoringCase(storedViewer, ".\\WINGIF.EXE") ? std::string(kDefaultImageViewer) : std::string(storedViewer);
}

std::string EffectiveImageDir(std::string_view storedDir) {
  return SameIgnoringCase(storedDir, ".\\GIFS\\") ? std::string(kDefaultImageDir) : std::string(storedDir);
}

bool ImageViewerReady(const Settings& settings) {
  return ImageViewerAvailable(EffectiveImageViewer(settings.imageViewer.Text()));
}

ViewerCommand ImageViewerCommand(std::string_view viewer, std::string_view path) {
  return ViewerCommand{std::string(viewer), {std::string(path)}};
}

}  // namespace cv
