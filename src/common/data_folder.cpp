/*
 * Finds the folder holding the catalogue files and prepares a writable folder for the user beside
 * an installed, read-only copy. FindProgramDataFolder takes the folder paths from its caller, such
 * as UserDataFolder and InstalledDataFolder of RunningExecutablePath, and HoldsCatalogues decides
 * each one by the marker file. LinkInstalledCatalogues then fills the user's folder with symbolic
 * links to the installed entries.
 */
#include "common/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace cv {
namespace fs = std::filesystem;

std::string InstalledDataFolder(const std::string& exePath) {
  if (exePath.empty()) return {};
  // For "/usr/local/bin/caelvista" the parent is "/usr/local/bin", giving
  // "/usr/local/share/caelvista"; a bare name has an empty parent and gives the relative
  // "share/caelvista".
  const fs::path bin = fs::path(exePath).parent_path();
  return (bin.parent_path() / "share" / "caelvista").string();
}

std::string RunningExecutablePath() {
  std::error_code ec;
  // The error_code overload makes a missing or unreadable link yield an empty path instead of
  // throwing.
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

bool HoldsCatalogues(const std::string& dir) {
  if (dir.empty()) return false;
  std::error_code ec;
  return fs::is_regular_file(fs::path(dir) / kDataMarkerFile, ec);
}

std::string UserDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME counts only when it is absolute (starts with '/'); a relative or empty value
  // falls through to HOME.
  if (xdg != nullptr && *xdg == '/') return (fs::path(xdg) / "caelvista").string();
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return (fs::path(home) / ".local/share/caelvista").string();
  return {};
}

DataFolderSearch FindProgramDataFolder(const std::string& given, const std::string& currentDir,
                                       const std::string& userDir, const std::string& installedDir) {
  DataFolderSearch r;
  // A given folder is taken without the marker check.
  if (!given.empty()) {
    r.found = given;
    r.given = true;
    r.tried.push_back(given);
    return r;
  }
  // Empty candidates are skipped and are not recorded in `tried`.
  for (const std::string& dir : {currentDir, userDir, installedDir}) {
    if (dir.empty()) continue;
    r.tried.push_back(dir);
    if (HoldsCatalogues(dir)) {
      r.found = dir;
      return r;
    }
  }
  return r;
}

bool LinkInstalledCatalogues(const std::string& installedDir, const std::string& userDir, std::string& error) {
  std::error_code ec;
  fs::create_directories(userDir, ec);
  if (ec) {
    error = "the folder " + userDir + " could not be made: " + ec.message();
    return false;
  }
  // The loop stops at the first read error; that error is reported after the loop.
  for (fs::directory_iterator it(installedDir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path target = fs::path(userDir) / it->path().filename();
    // Settings and the sine table are the user's own, written in the user's folder.
    const std::string name = it->path().filename().string();
    if (name == "CVA.CFG" || name == "MATH.CVA") continue;
    std::error_code lec;
    // symlink_status also sees a dangling link or a user's own file as present, so neither is
    // replaced.
    if (fs::exists(fs::symlink_status(target, lec))) continue;
    fs::create_symlink(it->path(), target, lec);
    if (lec) {
      error = "the link " + target.string() + " could not be made: " + lec.message();
      return false;
    }
  }
  if (ec) {
    error = "the folder " + installedDir + " could not be read: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace cv
