/*
 * Registers the chart-drawing options on a tool::Cli so that one parse fills a single
 * RenderOptions record, then turns that record into a SessionDescription. DefineRenderOptions
 * wraps DefineChartOptions and DefineStepOptions with the output options. The checks registered
 * here run only after every given value has been converted, so they read finished fields; the
 * chart check is registered first and so runs before the output check. SessionOf is meant for
 * after a successful parse, once the chart check has copied the instant into utc or local.
 */
#include "chart_options.h"

#include "common/instant_place.h"

namespace cv {

void DefineRenderOptions(tool::Cli& cli, RenderOptions& o) {
  cli.AddText("--out", "FILE.png", "the chart as a PNG image", o.out);
  DefineChartOptions(cli, o);
  cli.AddText("--objects", "FILE.tsv", "also write what was drawn: x, y, kind, index, SAO zone", o.objectsFile);
  DefineStepOptions(cli, o);
  cli.AddText("--frames", "DIR", "time-lapse: frame-0001.png ... after each step, into this folder", o.framesDir);
  cli.AddText("--pdf", "FILE.pdf",
              "the printed page instead, made by caelvista-render-pdf (see its --help for --paper and more)", o.pdf);
  // At least one output must be named. --frames also needs one step or more, because frames are
  // written after each step and steps defaults to 0, so --frames alone is refused.
  cli.AddCheck([&o] {
    if (o.out.empty() && o.framesDir.empty() && o.pdf.empty())
      return std::string("give --out FILE.png or --frames DIR");
    if (!o.framesDir.empty() && o.steps < 1) return "--frames needs --steps 1.." + std::to_string(kMaxRenderSteps);
    return std::string();
  });
  cli.AddNote(
      "Draws the chart as the main window does, the whole image being the chart area. Without\n"
      "--settings the default settings are used; the time and place options given replace the\n"
      "settings' own.");
  cli.AddExample("caelvista-render --out sky.png --size 1600x1000 --utc \"2024-03-01 21:00\" --data data");
}

void DefineStepOptions(tool::Cli& cli, RenderOptions& o) {
  cli.AddInteger("--steps", "N", "animation steps before the final drawing, 0..10000", 0, kMaxRenderSteps, o.steps);
  cli.AddInteger("--step-minutes", "M", "length of one step in minutes, 1..525960 (default 60)", 1, 525960,
                 o.stepMinutes);
}

void DefineChartOptions(tool::Cli& cli, RenderOptions& o) {
  // The digit test runs before any number parsing, so signs, decimals and exponents get the WxH
  // message. "1280x800" splits at the first 'x' (index 4) into "1280" and "800". "12x3x4" fails
  // because "3x4" is not all digits, and so does "1280X800".
  cli.AddValue("--size", "WxH", "image size in pixels, each side 1..16384 (default 1280x800)", 1,
               [&o](const std::vector<std::string>& w, std::string& error) {
                 const std::string& v = w[0];
                 const std::size_t x = v.find('x');
                 const auto digits = [](const std::string& t) {
                   return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
                 };
                 if (x == std::string::npos || !digits(v.substr(0, x)) || !digits(v.substr(x + 1))) {
                   error = "wants WxH in whole pixels, as 1280x800";
                   return false;
                 }
                 double width = 0, height = 0;
                 // The digits already passed, so only the range can fail here: "0x800" or
                 // "20000x10" is refused. Within 1..kMaxRenderSide the cast to int is exact.
                 if (!ParseBoundedNumber(v.substr(0, x), 1, kMaxRenderSide, "width", width, error) ||
                     !ParseBoundedNumber(v.substr(x + 1), 1, kMaxRenderSide, "height", height, error))
                   return false;
                 o.width = static_cast<int>(width);
                 o.height = static_cast<int>(height);
                 return true;
               });
  cli.AddInstant(o.instant);
  cli.AddPlace(o.place);
  cli.AddSettings(o.settingsFile);
  cli.AddData(o.dataDir, "folder of the catalogue files (default: current folder)");
  // Both fields are cleared before one is set from the parsed instant, so at most one of utc and
  // local is ever filled. With neither --utc nor --local given, both stay empty and the settings'
  // time applies.
  cli.AddCheck([&o] {
    // The instant as the tools that share these options read it.
    o.utc.reset();
    o.local.reset();
    if (o.instant.time) (o.instant.isLocal ? o.local : o.utc) = o.instant.time;
    return std::string();
  });
}

// Only the session fields are carried over; size, steps and the output paths stay in the options.
// utc and local are empty unless the chart check has run in a parse.
SessionDescription SessionOf(const RenderOptions& o) {
  SessionDescription d;
  d.dataFolder = o.dataDir;
  d.settingsFile = o.settingsFile;
  d.place = o.place;
  d.utc = o.utc;
  d.local = o.local;
  return d;
}

}  // namespace cv
