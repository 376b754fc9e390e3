// caelvista-settings: writes, shows and edits settings files (CVA.CFG, *.cfg).
//
//   caelvista-settings defaults FILE           write the default settings
//   caelvista-settings dump FILE               print every field as name = value
//   caelvista-settings set FILE name=value...  change fields and save
//
// `set` changes nothing unless every assignment is valid. Exit status: 0 done,
// 1 the file or a value was refused, 2 wrong usage.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_fields.h"
#include "settings/settings_file.h"

namespace {

constexpr char kUsage[] =
    "usage: caelvista-settings defaults FILE\n"
    "       caelvista-settings dump FILE\n"
    "       caelvista-settings set FILE name=value [name=value ...]\n"
    "names as dump prints them: latitude, deepSkyClassShown[0], colours[3], orbits[1].name\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

void Error(const std::string& message) { std::fprintf(stderr, "caelvista-settings: %s\n", message.c_str()); }

bool Load(const std::string& path, cv::Settings& s) {
  const cv::SettingsReadResult r = cv::ReadSettingsFile(path, s);
  if (r == cv::SettingsReadResult::kOk) return true;
  Error(path + ": not a usable settings file: it " + cv::DescribeSettingsReadResult(r));
  return false;
}

bool Save(const std::string& path, const cv::Settings& s) {
  if (cv::SaveSettings(path, s)) return true;
  Error(path + ": could not be written (the old file, if any, is unchanged)");
  return false;
}

int Defaults(const std::string& path) { return Save(path, cv::DefaultSettings()) ? 0 : 1; }

int Dump(const std::string& path) {
  cv::Settings s;
  if (!Load(path, s)) return 1;
  const std::string text = cv::DumpSettings(s);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    Error("cannot write the dump");
    return 1;
  }
  return 0;
}

int Set(const std::string& path, const std::vector<std::string_view>& assignments) {
  cv::Settings s;
  if (!Load(path, s)) return 1;
  bool ok = true;
  for (std::string_view a : assignments) {
    const std::size_t eq = a.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      Error("\"" + std::string(a) + "\" is not name=value");
      ok = false;
      continue;
    }
    std::string why;
    if (!cv::SetSettingsField(s, a.substr(0, eq), a.substr(eq + 1), why)) {
      Error(why);
      ok = false;
    }
  }
  if (!ok) {
    Error(path + " left unchanged");
    return 1;
  }
  return Save(path, s) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string_view command = argv[1];
  const std::string path = argv[2];
  if (command == "defaults" && argc == 3) return Defaults(path);
  if (command == "dump" && argc == 3) return Dump(path);
  if (command == "set" && argc >= 4) {
    std::vector<std::string_view> assignments(argv + 3, argv + argc);
    return Set(path, assignments);
  }
  return Usage();
}
