// The command line of the tools that draw the chart (caelvista-render,
// caelvista-render-pdf, caelvista-info identify): the picture, the session
// it is drawn from (settings, data, place, instant) and the animation steps.
#pragma once

#include <optional>
#include <string>

#include "common/datetime.h"
#include "session/session_description.h"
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

// The session the options describe.
SessionDescription SessionOf(const RenderOptions& options);

}  // namespace cv
