// caelvista-render: draws the chart into a PNG image through the same paint
// sequence as the main window, with the image as the whole chart area.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/datetime.h"

namespace cv {

struct RenderOptions {
  std::string out;             // PNG file
  int width = 1280, height = 800;
  std::string settingsFile;    // empty: the default settings
  std::string dataDir = ".";
  std::optional<DateTime> utc;    // chart time given as universal time
  std::optional<DateTime> local;  // or as local time
  std::string objectsFile;     // drawn-object table, TSV
  int steps = 0;               // animation steps before the final drawing
  int stepMinutes = 60;        // length of one step
};

// Parses the command line (without the program name). On failure returns
// false with a message in `error`.
bool ParseRenderArgs(const std::vector<std::string>& args, RenderOptions& options,
                     std::string& error);

// The usage text.
std::string RenderUsage();

// Loads the settings and data, draws, writes the PNG (and the TSV). Returns the
// process exit code; messages go to `error`. Needs a QGuiApplication.
int RunRender(const RenderOptions& options, std::string& error);

}  // namespace cv
