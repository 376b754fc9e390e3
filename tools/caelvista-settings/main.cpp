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
#include "tool_cli.h"

namespace {

constexpr char kTool[] = "caelvista-settings";

void Error(const std::string& message) { cv::tool::Fail(kTool, message); }

// Prints the reader's own reason, so a missing or malformed file is explained in one line.
bool Load(const std::string& path, cv::Settings& s) {
  std::string why;
  if (cv::ReadSessionSettings(path, s, why)) return true;
  Error(why);
  return false;
}

bool Save(const std::string& path, const cv::Settings& s) {
  if (cv::SaveSettings(path, s)) return true;
  // The message relies on SaveSettings leaving any existing file unchanged when writing fails.
  Error(path + ": could not be written (the old file, if any, is unchanged)");
  return false;
}

int Defaults(const std::string& path) { return Save(path, cv::DefaultSettings()) ? 0 : 1; }

int Dump(const std::string& path) {
  cv::Settings s;
  if (!Load(path, s)) return 1;
  const std::string text = cv::DumpSettings(s);
  // Checks both the write and the flush, so a closed pipe or a full disk gives exit status 1
  // instead of a silently short dump.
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
  // Applies every assignment, so all the bad ones are reported in one run. The split is at the
  // first '=', so a value may itself contain '='. An empty name such as "=5" is refused.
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
  // Any failure skips the save, so the file is written with all changes or none.
  if (!ok) {
    Error(path + " left unchanged");
    return 1;
  }
  return Save(path, s) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  cv::tool::Cli cli(kTool, "writes, shows and edits settings files (CVA.CFG, *.cfg)");
  std::string command, path;
  std::vector<std::string> assignments;
  cli.AddPositional("COMMAND", "defaults: write the default settings to FILE; dump: print every field as "
                    "\"name = value\"; set: change fields and save (all or nothing)", command, true);
  cli.AddPositional("FILE", "the settings file", path, true);
  cli.AddPositionalRest("name=value", "for set: names as dump prints them (latitude, colours[3], "
                        "orbits[1].name)", assignments);
  cli.AddCheck([&] {
    if (command != "defaults" && command != "dump" && command != "set")
      return "unknown command '" + command + "': give defaults, dump or set";
    if (command == "set" && assignments.empty()) return std::string("set needs at least one name=value");
    if (command != "set" && !assignments.empty())
      return command + " takes only FILE, not '" + assignments.front() + "'";
    return std::string();
  });
  cli.AddExample("caelvista-settings set CVA.CFG latitude=-31.95 cityName=Australia:Perth");
  if (const auto code = cli.ParseMain(argc, argv)) return *code;
  if (command == "defaults") return Defaults(path);
  if (command == "dump") return Dump(path);
  // The string_views point into `assignments`, which outlives the call.
  return Set(path, std::vector<std::string_view>(assignments.begin(), assignments.end()));
}
