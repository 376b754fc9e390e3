// Where the program and the tools find the catalogue files, and the user's
// own folder beside an installed, read-only copy of them.
#pragma once

#include <string>
#include <vector>

namespace cv {

// The file whose presence marks a folder as holding the catalogue files.
inline constexpr const char* kDataMarkerFile = "YBSC1.CVA";

// The installed data folder that belongs to the executable at exePath:
// <prefix>/share/caelvista for <prefix>/bin/NAME. Empty when exePath is empty.
std::string InstalledDataFolder(const std::string& exePath);

// The path of the running executable (/proc/self/exe), or empty.
std::string RunningExecutablePath();

// True when `dir` holds the catalogue files.
bool HoldsCatalogues(const std::string& dir);

// The program's search, in order: the folder named on the command line or in
// CAELVISTA_DATA (taken as given), the current folder, the user's folder
// ($XDG_DATA_HOME/caelvista, else ~/.local/share/caelvista) and the installed
// folder, each when it holds the catalogue files. `tried` lists every folder
// looked at, for the message when none holds them.
struct DataFolderSearch {
  std::string found;  // empty: none
  bool given = false;  // found is the folder named by --data or CAELVISTA_DATA
  std::vector<std::string> tried;
};
DataFolderSearch FindProgramDataFolder(const std::string& given, const std::string& currentDir,
                                       const std::string& userDir, const std::string& installedDir);

// $XDG_DATA_HOME/caelvista, else $HOME/.local/share/caelvista; empty without either.
std::string UserDataFolder();

// The program keeps its settings file and sine table in its data folder. An
// installed copy is not writable, so the user's folder is made to hold links
// to its catalogue files (and its image folder) and the program runs there.
// Links already present are kept; a user's own file of the same name is never
// replaced. False with `error` when the folder cannot be made.
bool LinkInstalledCatalogues(const std::string& installedDir, const std::string& userDir, std::string& error);

}  // namespace cv
