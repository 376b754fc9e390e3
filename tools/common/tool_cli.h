// The command line shared by every caelvista-* tool: one option parser, the
// same words for the same things, one help layout and one exit status rule.
//
//   0  done (also after --help and --version, which print to stdout)
//   1  failed: a file could not be read or written, a data folder is missing
//   2  usage: an unknown option, a missing or malformed value, a value out of
//      range
//
// Every refusal is one line on stderr, "<tool>: <option> <value>: <rule>".
//
// Adopting it in a tool (see tools/caelvista-ephem for a complete example):
//
//   #include "tool_cli.h"
//   int main(int argc, char** argv) {
//     cv::tool::Cli cli("caelvista-x", "what the tool does, one line");
//     MyOptions o;                          // plain record of the tool's options
//     cli.AddData(o.dataDir);               // --data DIR
//     cli.AddSettings(o.settingsPath);      // --settings FILE.cfg
//     cli.AddInstant(o.instant);            // --utc / --local TIME
//     cli.AddPlace(o.place);                // --lat --lon-west --tz --dst
//     cli.AddNumber("--fov", "DEG", "field of view", 0.1, 180, o.fov);
//     cli.AddExample("caelvista-x --utc 2024-03-01T18:00 --lat 45 --lon-west -7");
//     if (const auto code = cli.ParseMain(argc, argv)) return *code;
//     ...                                   // the work; print failures with
//     cv::tool::Fail("caelvista-x", why);   // one line, exit status 1
//   }
//
// Put the option definitions in a function of the tool's library
// (DefineXOptions(Cli&, XOptions&)) so tests and the fuzz target parse the
// same way main does. Settings files are read with ReadSessionSettings
// (session/session_description.h), which gives the reasons
// `caelvista-settings dump` gives.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/datetime.h"
#include "session/session_description.h"
#include "settings/settings.h"

namespace cv::tool {

// --utc / --local: the instant as typed, universal or local clock time.
struct InstantArg {
  std::optional<DateTime> time;
  bool isLocal = false;
};

// --lat, --lon-west, --tz, --dst: each only when given; ApplyPlace writes
// them over the settings' observer fields.
using PlaceArgs = PlaceOverride;

// What a parse came to: go on with the work, or stop with `exitCode` after
// printing `text` (help or version to stdout, a usage error to stderr).
struct ParseOutcome {
  bool proceed = false;
  int exitCode = 0;
  std::string text;  // without the "<tool>: " prefix for errors
};

class Cli {
 public:
  Cli(std::string toolName, std::string summary);
  ~Cli();
  Cli(const Cli&) = delete;
  Cli& operator=(const Cli&) = delete;

  // The common options, with their ranges in --help.
  void AddData(std::string& dir, const std::string& help = "folder of the data files (default: current folder)");
  void AddSettings(std::string& path);
  void AddInstant(InstantArg& instant);
  void AddPlace(PlaceArgs& place);

  // Tool options. `valueName` is shown in --help ("FILE", "WxH").
  void AddFlag(const std::string& name, const std::string& help, bool& out);
  void AddText(const std::string& name, const std::string& valueName, const std::string& help, std::string& out,
               bool required = false);
  void AddNumber(const std::string& name, const std::string& valueName, const std::string& help, double lo,
                 double hi, double& out);
  void AddInteger(const std::string& name, const std::string& valueName, const std::string& help, long lo,
                  long hi, int& out);
  // Any value: `convert` returns false with the rule in `error`. `values`
  // is how many words the option takes (1 or more).
  using Converter = std::function<bool(const std::vector<std::string>& words, std::string& error)>;
  void AddValue(const std::string& name, const std::string& valueName, const std::string& help, int values,
                Converter convert);
  // Positional words in order; the last may take the rest (`rest`).
  void AddPositional(const std::string& name, const std::string& help, std::string& out, bool required);
  void AddPositionalRest(const std::string& name, const std::string& help, std::vector<std::string>& out);

  // A rule checked after every option was read (options that go together,
  // one that needs another); returns the refusal or "".
  void AddCheck(std::function<std::string()> check);
  void AddExample(const std::string& commandLine);
  // A paragraph after the options in --help.
  void AddNote(const std::string& text);

  // Parses the arguments (without the program name).
  ParseOutcome Parse(const std::vector<std::string>& args);
  // Parse plus printing: nullopt to go on, else the exit status.
  std::optional<int> ParseMain(int argc, const char* const* argv);

  std::string Help() const;
  const std::string& Name() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A tool of several commands ("caelvista-info search TEXT ..."): the first
// word picks the command and each command has its own options, defined by
// `define` on a Cli named "<tool> <command>". `caelvista-x --help` lists the
// commands, `caelvista-x COMMAND --help` shows that command's options.
struct ToolCommand {
  std::string name;     // "search"
  std::string synopsis; // "TEXT [options]", for the command list
  std::string summary;  // one line
  std::function<void(Cli&)> define;
};

// Parses `args` (without the program name) as Cli::Parse does; on proceed
// `chosen` is the index of the command given, and its options are filled.
ParseOutcome ParseCommands(const std::string& toolName, const std::string& summary,
                           const std::vector<ToolCommand>& commands, const std::vector<std::string>& args,
                           std::size_t& chosen);
// ParseCommands plus printing, as Cli::ParseMain: nullopt to go on, else the
// exit status. Refusals read "<tool>: <reason>".
std::optional<int> ParseCommandsMain(const std::string& toolName, const std::string& summary,
                                     const std::vector<ToolCommand>& commands, int argc, const char* const* argv,
                                     std::size_t& chosen);
// The tool's --help: its commands and how to see their options.
std::string CommandsHelp(const std::string& toolName, const std::string& summary,
                         const std::vector<ToolCommand>& commands);

// The version the tools print for --version.
const char* Version();

// Prints "<tool>: <message>" as one line on stderr (line breaks in the
// message become spaces) and returns 1.
int Fail(const std::string& toolName, const std::string& message);

}  // namespace cv::tool
