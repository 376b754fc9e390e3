// The program's start-up sequence as plain code: the instance, screen and
// memory checks, the settings file, and the data files in their fixed order,
// each failure with its message. The window system's answers (is another copy
// running, how tall is the screen, how much memory is free) come from probes
// the caller supplies, so every branch runs in tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/resources.h"
#include "astro/epoch_cache.h"
#include "astro/planet_terms.h"
#include "catalog/catalog_load.h"
#include "catalog/detail_catalogs.h"
#include "catalog/sao_zones.h"
#include "settings/settings_state.h"

namespace cv {

// Thresholds of free memory, in KB.
inline constexpr std::int64_t kMinimumFreeMemoryKb = 450;
inline constexpr std::int64_t kSaoFreeMemoryKb = 625;
inline constexpr std::int64_t kLowMemoryWarningKb = 64;
// Screen heights, in pixels.
inline constexpr int kMinimumScreenHeight = 350;
inline constexpr int kFullLayoutScreenHeight = 480;

// The data files of the program, in the order their full paths are made.
inline constexpr const char* kDataFileNames[] = {
    "LOCATION.CVA", "YBSC1.CVA", "YBSC2.CVA", "SAO1.CVA", "SAO2.CVA", "SAC1.CVA",
    "SAC2.CVA",     "MATH.CVA",  "CONS.CVA",  "BOUNDS.CVA", "LABELS.CVA"};

struct StartupProbes {
  bool firstInstance = true;
  int screenHeight = 1080;
  bool protectedMode = true;  // always so on this platform; kept for the check's place
  std::int64_t freeMemoryKb = 1 << 20;
};

// Everything start-up loads; process-wide from then on.
struct ProgramData {
  std::string dataFolder;  // the current directory the data files are read from
  std::vector<std::string> dataFilePaths;  // kDataFileNames expanded, same order
  bool smallScreen = false;
  std::int64_t startFreeMemoryKb = 0;
  DrawingCatalogues catalogues;
  DetailCatalogues details;
  std::unique_ptr<SaoZoneCache> sao = std::make_unique<SaoZoneCache>();
  bool extendedStars = false;
  std::unique_ptr<PlanetaryTerms> terms = MakePlanetaryTerms();
  std::unique_ptr<EpochCaches> caches = std::make_unique<EpochCaches>();
  bool planetaryTermsPresent = false;
  bool imageViewerAvailable = false;
};

// What start-up asks of the window system: the message boxes (inherited),
// nothing else. ShowFatalError only shows the message; RunStartup returns
// false after it and the caller ends the process (exit code 0).
using StartupHost = SettingsHost;

// Runs the start-up steps in order, from the instance check to the
// image-viewer and planetary-terms tests. argv as the process got it (argv[0]
// the program). True: the main window may be created; false: a fatal message
// was shown and the program must end.
bool RunStartup(const StringTable& texts, const StartupProbes& probes,
                const std::filesystem::path& currentDir, std::span<const std::string> argv,
                SettingsState& settings, ProgramData& data, StartupHost& host);

// True when the file named by the settings' imageViewer can be opened.
bool ImageViewerUsable(const Settings& settings);

// MemAvailable of /proc/meminfo (or the text given), in KB; nullopt when
// missing or unreadable.
std::optional<std::int64_t> ParseMemAvailableKb(std::string_view meminfo);
std::optional<std::int64_t> ReadFreeMemoryKb();

// One copy of the program at a time: an exclusive lock on a file in the
// user's runtime folder ($XDG_RUNTIME_DIR, else the temporary folder with the
// user id in the name). The lock is held while the object lives and is
// released by the system when the process ends, however it ends.
class InstanceLock {
 public:
  // folder empty: the user's runtime folder.
  explicit InstanceLock(const std::string& folder = "");
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // False when another process holds the lock. A lock file that cannot be
  // made at all does not stop the program (true).
  bool First() const { return first_; }
  static std::string DefaultFolder();

 private:
  int fd_ = -1;
  bool first_ = true;
};

}  // namespace cv
