// caelvista-render: draws the chart into a PNG image through the same paint
// sequence as the main window, with the image as the whole chart area.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/datetime.h"
#include "settings/chart_look.h"
#include "tool_cli.h"

namespace cv {

struct RenderOptions {
  std::string out;             // PNG file (may be empty when framesDir is set)
  int width = 1280, height = 800;
  std::string settingsFile;    // empty: the default settings
  std::string dataDir = ".";
  std::optional<DateTime> utc;    // chart time given as universal time
  std::optional<DateTime> local;  // or as local time
  tool::InstantArg instant;    // --utc / --local as parsed; copied into utc or local
  tool::PlaceArgs place;       // --lat --lon-west --tz --dst over the settings' place
  std::string objectsFile;     // drawn-object table, TSV
  int steps = 0;               // animation steps before the final drawing
  int stepMinutes = 60;        // length of one step
  std::string framesDir;       // time-lapse: frame-0001.png ... one per step, in this folder
  std::string pdf;             // --pdf: handed over to caelvista-render-pdf before parsing
  std::optional<ChartLook> look;  // --look; else the look kept beside --settings, else classic
};

// Upper limit of --steps.
inline constexpr int kMaxRenderSteps = 10000;

// Upper limit of --size, each side.
inline constexpr int kMaxRenderSide = 16384;

// The tool's options, read into `options` when `cli` parses.
void DefineRenderOptions(tool::Cli& cli, RenderOptions& options);
// The options of the chart itself (--size, --utc/--local, the place,
// --settings, --data), and of the animation (--steps, --step-minutes), for
// the tools that draw the chart as this one does.
void DefineChartOptions(tool::Cli& cli, RenderOptions& options);
void DefineStepOptions(tool::Cli& cli, RenderOptions& options);

// Parses the command line (without the program name) as the tool does. On a
// refusal (or --help) returns false with a one-line message in `error`.
bool ParseRenderArgs(const std::vector<std::string>& args, RenderOptions& options,
                     std::string& error);

// The --help text.
std::string RenderUsage();

// Loads the settings and data, draws, writes the PNG (and the TSV), and with
// a frames folder one PNG after each animation step. Returns the process exit
// code; messages go to `error` (one line). Frames written before a failure
// stay whole.
int RunRender(const RenderOptions& options, std::string& error);

// Writes a whole file or returns false with a one-line reason.
using WholeFileWriter =
    std::function<bool(const std::string& path, std::string_view bytes, std::string& error)>;
// RunRender writing its PNG files through `write` (by default the atomic
// file writer, common/atomic_file.h: a temporary file and a rename, so a
// failure keeps every file written before it whole).
int RunRender(const RenderOptions& options, std::string& error, const WholeFileWriter& write);

// The name of time-lapse frame `number` (1-based): frame-0001.png.
std::string FrameFileName(int number);

// The printed page is made by caelvista-render-pdf, beside this program:
// true when `args` (without the program name) ask for it.
bool WantsPdf(const std::vector<std::string>& args);
// Runs caelvista-render-pdf from the folder of the running program with the
// same arguments, replacing this process. Returns only on failure, with the
// message in `error`.
void ExecPdfRenderer(char** argv, std::string& error);

}  // namespace cv
