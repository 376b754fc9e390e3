// caelvista-scope: the telescope protocol from the command line, for scripts
// and for checking a cable.
//
//   caelvista-scope --port DEVICE [--epoch YEAR] COMMAND [ARGS]
//   caelvista-scope --indi HOST[:PORT][/DEVICE] [--json] [--wait S] COMMAND [ARGS]
//     detect                      is an LX200 there?
//     where                       RA/Dec for 2000.0 and of date
//     goto RA_HOURS DEC_DEG       slew (position for 2000.0)
//     sync RA_HOURS DEC_DEG       synchronise on a position for 2000.0
//     abort                       stop every motion
//     park, unpark                (INDI)
//     set-time                    the telescope clock from the computer's
//     set-site LAT LON_WEST TZ [--dst] [--elevation M]
//     encoder-read [--resolution R1 R2]   the encoder box's counts and angles
//
// Exit status: 0 done, 1 the device refused or did not answer (one line on
// stderr), 2 usage.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "telescope/indi_address.h"
#include "tool_cli.h"

namespace cv {

struct ScopeOptions {
  std::string port;
  bool useIndi = false;
  IndiAddress indi;
  bool json = false;
  double waitSeconds = 0;
  std::string command;
  std::vector<std::string> arguments;  // the command's words
  double epoch = 0;  // decimal year of date; 0 = the computer's clock
  double ra = 0, dec = 0;
  double latitude = 0, longitudeWest = 0, zoneWest = 0;
  double elevation = 0;  // metres, set-site with --indi
  bool daylightSaving = false;
  int resolution1 = 32768, resolution2 = 32768;
};

inline constexpr const char* kScopeSummary = "drives an LX200 telescope or an encoder box over a serial port, or a mount on an INDI server";

// The options and commands, read into `options` when `cli` parses.
void DefineScopeOptions(tool::Cli& cli, ScopeOptions& options);
// Parses as the tool does. False with the one-line reason on bad usage (or
// with the help text after --help).
bool ParseScopeArgs(const std::vector<std::string>& args, ScopeOptions& options, std::string& error);
std::string ScopeUsage();
// Runs the command; returns the exit status (0 or 1). Results go to out, the
// one-line failure reason to err.
int RunScope(const ScopeOptions& options, std::ostream& out, std::ostream& err);
// The same for a mount on an INDI server (options.useIndi).
int RunScopeIndi(const ScopeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace cv
