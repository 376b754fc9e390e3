// caelvista-render: draws the chart into a PNG image through the same paint
// sequence as the main window, with the image as the whole chart area.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart_options.h"

namespace cv {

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
