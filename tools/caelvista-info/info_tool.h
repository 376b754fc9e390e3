// caelvista-info: what the database search finds for a text, and what the
// Identify window shows for a click on a chart drawn as caelvista-render
// draws it. Output is text lines or, with --json, one JSON object.
#pragma once

#include <string>
#include <vector>

#include "chart_options.h"

namespace cv {

struct InfoOptions {
  enum class Command { kSearch, kIdentify } command = Command::kSearch;
  std::string query;          // search
  int x = 0, y = 0;           // identify: chart pixel
  std::string xText, yText;   // identify: X and Y as typed
  bool json = false;
  RenderOptions render;       // the chart (identify) and the data folder (both)
  bool writeImage = false;    // identify with --out: the chart is also saved
};

// Parses the command line (without the program name): "search TEXT
// [--data DIR] [--json]" or "identify X Y [caelvista-render options]
// [--json]". False with a message in `error` on failure.
bool ParseInfoArgs(const std::vector<std::string>& args, InfoOptions& options, std::string& error);

inline constexpr const char* kInfoTool = "caelvista-info";
inline constexpr const char* kInfoSummary = "finds objects in the catalogues and identifies what a chart shows";

// The two commands, filling `options` when parsed.
std::vector<tool::ToolCommand> InfoCommands(InfoOptions& options);

// The --help text listing both commands.
std::string InfoUsage();

// Runs the command; the report goes to `out`, messages to `error`. Returns
// the exit code: 0 found, 1 nothing found (the search's failure text is
// printed) or a failure, 2 bad arguments. Identify needs a QGuiApplication.
int RunInfo(const InfoOptions& options, std::string& out, std::string& error);

}  // namespace cv
