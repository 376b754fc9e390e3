// Shared pieces of the program's tests: the string table of the source tree,
// a scratch data folder holding the fixture sky, and a settings host that
// records every message.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/resources.h"
#include "chart/chart_fixture.h"
#include "settings/settings_state.h"

namespace cv::apptest {

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline std::string ResourceText(const char* name) {
  return ReadText(std::filesystem::path(CAELVISTA_SOURCE_DIR) / "resources" / name);
}

inline const StringTable& Texts() {
  static const StringTable table = [] {
    StringTable t;
    std::string error;
    EXPECT_TRUE(ParseStringTable(ResourceText("strings.txt"), t, &error)) << error;
    return t;
  }();
  return table;
}

struct RecordedMessage {
  bool fatal;
  std::string text;
};

class RecordingHost final : public SettingsHost {
 public:
  void ShowError(std::string_view text) override { messages.push_back({false, std::string(text)}); }
  void ShowFatalError(std::string_view text) override { messages.push_back({true, std::string(text)}); }
  void EnableUndo(bool) override {}
  void SettingsRestored() override {}
  std::vector<RecordedMessage> messages;
};

// A fresh folder under the temporary folder, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    static int serial = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("caelvista-app-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace cv::apptest
