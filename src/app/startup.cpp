#include "app/startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "catalog/sine_table.h"

namespace cv {

bool RunStartup(const StringTable& t, const StartupProbes& probes,
                const std::filesystem::path& currentDir, std::span<const std::string> argv,
                SettingsState& settings, ProgramData& data, StartupHost& host) {
  using namespace text_id;
  auto fatal = [&](std::initializer_list<int> ids) {
    host.ShowFatalError(JoinLines(t, ids));
    return false;
  };
  // 3-7: instance, screen, mode and memory.
  if (!probes.firstInstance) return fatal({kAlreadyRunning, kOnlyOneInstance});
  if (probes.screenHeight < kMinimumScreenHeight) return fatal({kScreenTooSmall, kCannotBeUsed});
  data.smallScreen = probes.screenHeight < kFullLayoutScreenHeight;
  if (!probes.protectedMode) return fatal({kRealMode, kNeedsProtectedMode, kCannotBeUsed});
  if (probes.freeMemoryKb < kMinimumFreeMemoryKb) return fatal({kNoMemoryToRun, kCannotBeUsed});
  data.startFreeMemoryKb = probes.freeMemoryKb;
  // 10: full paths of the data files.
  data.dataFolder = currentDir.string();
  data.dataFilePaths.clear();
  for (const char* name : kDataFileNames)
    data.dataFilePaths.push_back((currentDir / name).lexically_normal().string());
  // 11: the settings file.
  if (!FindSettingsFile(settings, currentDir, argv, host)) return false;
  const std::string& folder = data.dataFolder;
  // 12: bright stars.
  if (!LoadBrightStars(folder, data.catalogues.brightStars))
    return fatal({kYbscMissing, kFoundOrIncompatible, kCannotBeUsed});
  // 13: detail catalogues and the extended stars.
  OpenDetailCatalogues(folder, data.details);
  if (OpenSaoCatalogue(folder, *data.sao)) {
    if (probes.freeMemoryKb < kSaoFreeMemoryKb) {
      host.ShowError(JoinLines(t, {kNoMemoryForSao1, kNoMemoryForSao2}));
      CloseSaoCatalogue(*data.sao);
      CloseSaoDetail(data.details);
    } else {
      AllocateSaoBuffers(*data.sao);
    }
  }
  data.extendedStars = data.sao->saoAvailable;
  // 14: deep-sky objects.
  if (!LoadDeepSkyObjects(folder, data.catalogues.deepSkyObjects))
    return fatal({kSacMissing, kFoundOrIncompatible, kCannotBeUsed});
  // 15: the sine table.
  if (!LoadSineTable(folder, SharedSineTable()))
    return fatal({kMathError1, kMathError2, kCannotBeUsed});
  // 16-18: figures, boundaries, labels.
  if (!LoadConstellationFigures(folder, data.catalogues.figures))
    return fatal({kConsMissing, kCouldNotBeFound, kCannotBeUsed});
  if (!LoadBoundaries(folder, data.catalogues.boundaries))
    return fatal({kBoundsMissing, kCouldNotBeFound, kCannotBeUsed});
  if (!LoadLabels(folder, data.catalogues.labels))
    return fatal({kLabelsMissing, kCouldNotBeFound, kCannotBeUsed});
  // 19, 20: the optional image viewer and planetary series.
  data.imageViewerAvailable = ImageViewerUsable(settings.settings);
  data.planetaryTermsPresent = LoadPlanetaryTerms(*data.terms, folder);
  return true;
}

bool ImageViewerUsable(const Settings& s) {
  const std::string path = s.imageViewer.Text();
  if (path.empty()) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream f(path, std::ios::binary);
  return static_cast<bool>(f);
}

std::optional<std::int64_t> ParseMemAvailableKb(std::string_view meminfo) {
  constexpr std::string_view key = "MemAvailable:";
  std::size_t pos = 0;
  while (pos < meminfo.size()) {
    std::size_t end = meminfo.find('\n', pos);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view line = meminfo.substr(pos, end - pos);
    pos = end + 1;
    if (line.substr(0, key.size()) != key) continue;
    line.remove_prefix(key.size());
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    std::int64_t value = 0;
    bool digits = false;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
      if (value > (INT64_MAX - 9) / 10) return std::nullopt;
      value = value * 10 + (line[i] - '0');
      digits = true;
    }
    if (!digits) return std::nullopt;
    std::string_view unit = line.substr(i);
    while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
    if (unit != "kB") return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::optional<std::int64_t> ReadFreeMemoryKb() {
  std::ifstream f("/proc/meminfo");
  if (!f) return std::nullopt;
  std::ostringstream text;
  text << f.rdbuf();
  return ParseMemAvailableKb(text.str());
}

std::string InstanceLock::DefaultFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) return runtime;
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  return (tmp / ("caelvista-" + std::to_string(getuid()))).string();
}

InstanceLock::InstanceLock(const std::string& folder) {
  const std::string dir = folder.empty() ? DefaultFolder() : folder;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string path = (std::filesystem::path(dir) / "caelvista.lock").string();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;  // no lock can be made: run rather than refuse
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    first_ = false;
    ::close(fd_);
    fd_ = -1;
  }
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace cv
