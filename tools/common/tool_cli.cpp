/*
 * Wraps CLI11 behind Cli so that every tool shares the same option rules, refusal wording and help
 * layout. Each Add call appends an OptionEntry and registers a CLI11 option that only gathers the
 * raw words into it. Parse runs CLI11, then calls each entry's converter in the order the options
 * were added, then runs the registered checks, stopping at the first refusal. A ParseOutcome
 * either says to proceed or carries text and an exit code, which ParseMain and ParseCommandsMain
 * print to stdout for code 0 and to stderr otherwise. ParseCommands builds a fresh Cli for the
 * chosen command, and the last helpers apply a place, read settings and test a data folder.
 */
#include "tool_cli.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <system_error>

#include "common/instant_place.h"
#include "settings/settings_file.h"

#ifndef CAELVISTA_VERSION
// Used by --version in both Cli and ParseCommands, unless the build defines it.
#define CAELVISTA_VERSION "0.1"
#endif

namespace cv::tool {
namespace {

// Help text starts at column 26 and wraps so a line holds at most 74 characters of help. A name
// too long for the column gets a line of its own.
constexpr std::size_t kHelpColumn = 26;
constexpr std::size_t kHelpWidth = 100;

// One option as --help shows it and as it is converted after parsing.
struct OptionEntry {
  std::string name;       // "--lat", or the positional's name
  std::string valueName;  // "DEG"; empty for flags
  std::string help;
  // The number of words taken: 0 for flags, -1 for the positional that takes the rest.
  int values = 1;
  Cli::Converter convert;        // null for flags and plain text
  // Parse clears this before each parse and converts only when it is non-empty, so an option not
  // given leaves its output at its default.
  std::vector<std::string> raw;  // the words given
  // Owned by the CLI11 app; read for count() and get_required().
  CLI::Option* option = nullptr;
  bool positional = false;
};

// Line breaks become spaces and other control characters '?', so a refusal
// quoting what was typed stays one line and moves no terminal cursor.
std::string OneLine(std::string text) {
  // Tab, CR and LF become spaces; every other byte below 0x20 and DEL becomes '?'. Bytes at or
  // above 0x80 are left alone.
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    else if (u < 0x20 || u == 0x7F) c = '?';
  }
  return text;
}

// Joins the words with single spaces, for quoting the given value in a refusal.
std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

}  // namespace

struct Cli::Impl {
  std::string name, summary;
  CLI::App app;
  // A deque keeps each entry's address while CLI11 holds references into it.
  std::deque<OptionEntry> entries;
  // Run in the order added, and only after every converter has succeeded.
  std::vector<std::function<std::string()>> checks;
  std::vector<std::string> examples, notes;

  // CLI11's App takes the description first and the name second. The version flag's text is what
  // CallForVersion carries back to Parse.
  Impl(std::string n, std::string s) : name(std::move(n)), summary(std::move(s)), app(summary, name) {
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", std::string(name) + " " + CAELVISTA_VERSION, "print the version and exit");
    // A word that no option or positional takes becomes an ExtrasError, which Describe rewords.
    app.allow_extras(false);
  }

  // CLI11 writes the words into e.raw, which stays valid because the deque never moves its
  // elements. expected(values) demands exactly that many words. The Throw policy makes a repeated
  // option an error instead of silently keeping one of its values.
  OptionEntry& Add(const std::string& optName, const std::string& valueName, const std::string& help, int values,
                   Converter convert) {
    OptionEntry& e = entries.emplace_back();
    e.name = optName;
    e.valueName = valueName;
    e.help = help;
    e.values = values;
    e.convert = std::move(convert);
    e.option = app.add_option(optName, e.raw, help);
    e.option->expected(values);
    e.option->allow_extra_args(false);
    e.option->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    return e;
  }

  // CLI11's messages, put in the tools' words.
  std::string Describe(const CLI::ParseError& e) const {
    const std::string what = e.what();
    // Reports the first leftover word. For example "--foo" reads "unknown option --foo
    // (caelvista-render --help lists the options)", and "sky.png" reads "unexpected argument
    // 'sky.png'".
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
      const std::vector<std::string> extras = app.remaining();
      const std::string first = extras.empty() ? what : extras.front();
      if (!first.empty() && first[0] == '-')
        return "unknown option " + first + " (" + name + " --help lists the options)";
      return "unexpected argument '" + first + "'";
    }
    // Finds the entry whose name opens the message, followed by ':' or ' '. If more words were
    // counted than the option takes, the option was repeated. Otherwise a value is missing, as in
    // "--lat needs a value (DEG)".
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
      for (const OptionEntry& entry : entries) {
        if (what.rfind(entry.name + ":", 0) == 0 || what.rfind(entry.name + " ", 0) == 0) {
          if (entry.option->count() > static_cast<std::size_t>(entry.values))
            return entry.name + " given more than once";
          return entry.name + " needs " + (entry.values > 1 ? std::to_string(entry.values) + " values" : "a value") +
                 " (" + entry.valueName + ")";
        }
      }
    }
    // Any other CLI11 error keeps CLI11's own text, flattened to one line.
    return OneLine(what);
  }
};

Cli::Cli(std::string toolName, std::string summary)
    : impl_(std::make_unique<Impl>(std::move(toolName), std::move(summary))) {}

// Defined here, where Impl is a complete type, as a unique_ptr to it requires.
Cli::~Cli() = default;

const std::string& Cli::Name() const { return impl_->name; }

void Cli::AddData(std::string& dir, const std::string& help) { AddText("--data", "DIR", help, dir); }

void Cli::AddSettings(std::string& path) {
  AddText("--settings", "FILE.cfg", "settings file to start from (default: the program's defaults)", path);
}

// --utc and --local write into the same InstantArg. Its converters run during Parse, so that
// InstantArg must still exist then.
void Cli::AddInstant(InstantArg& instant) {
  const auto add = [&](const std::string& name, bool local, const std::string& help) {
    AddValue(name, "TIME", help, 1, [&instant, local](const std::vector<std::string>& w, std::string& error) {
      DateTime t;
      if (!ParseInstant(w[0], t, error)) return false;
      instant.time = t;
      instant.isLocal = local;
      return true;
    });
  };
  add("--utc", false, "universal time, YYYY-MM-DDTHH:MM[:SS] or \"YYYY-MM-DD HH:MM[:SS]\", years -4713..9999");
  add("--local", true, "local clock time, same form (zone from --tz and --dst)");
  // Reads the raw words rather than instant.time, because both converters write the same field and
  // the later one would hide the earlier. Entries are looked up by name when the check runs.
  impl_->checks.push_back([this] {
    OptionEntry* utc = nullptr;
    OptionEntry* local = nullptr;
    for (OptionEntry& e : impl_->entries) {
      if (e.name == "--utc") utc = &e;
      if (e.name == "--local") local = &e;
    }
    if (utc != nullptr && local != nullptr && !utc->raw.empty() && !local->raw.empty())
      return std::string("give --utc or --local, not both");
    return std::string();
  });
}

// Each number lands in its own optional, so only the fields actually given are set. That lets
// ApplyPlace leave the others as the settings have them.
void Cli::AddPlace(PlaceArgs& place) {
  const auto number = [this](const std::string& name, const std::string& valueName, const std::string& help,
                             bool (*parse)(std::string_view, double&, std::string&), std::optional<double>& out) {
    AddValue(name, valueName, help, 1, [parse, &out](const std::vector<std::string>& w, std::string& error) {
      double v = 0;
      if (!parse(w[0], v, error)) return false;
      out = v;
      return true;
    });
  };
  number("--lat", "DEG", "latitude, degrees north, -90..90", ParseLatitude, place.latitude);
  number("--lon-west", "DEG", "longitude, degrees WEST of Greenwich, -180..180", ParseLongitudeWest,
         place.longitudeWest);
  number("--tz", "HOURS", "time zone, hours WEST of Greenwich, -14..14", ParseTimeZone, place.timeZone);
  // A flag binds the bool directly and has no converter.
  AddFlag("--dst", "daylight saving time: the local clock runs one hour ahead", place.daylightSaving);
}

// Flags take no words, so a repeat is harmless; TakeLast allows it, unlike valued options, which
// throw.
void Cli::AddFlag(const std::string& name, const std::string& help, bool& out) {
  OptionEntry& e = impl_->entries.emplace_back();
  e.name = name;
  e.help = help;
  e.values = 0;
  e.option = impl_->app.add_flag(name, out, help);
  e.option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// An empty word, as in --out "", is refused. required makes CLI11 demand the option and puts it by
// name in Help's synopsis.
void Cli::AddText(const std::string& name, const std::string& valueName, const std::string& help, std::string& out,
                  bool required) {
  AddValue(name, valueName, help, 1, [&out](const std::vector<std::string>& w, std::string& error) {
    if (w[0].empty()) {
      error = "must not be empty";
      return false;
    }
    out = w[0];
    return true;
  });
  // back() is the entry AddValue has just appended.
  if (required) impl_->entries.back().option->required();
}

void Cli::AddNumber(const std::string& name, const std::string& valueName, const std::string& help, double lo,
                    double hi, double& out) {
  // The name without its leading dashes, so "--fov" becomes "fov" in the range message.
  const std::string what = name.substr(name.find_first_not_of('-'));
  AddValue(name, valueName, help, 1, [lo, hi, what, &out](const std::vector<std::string>& w, std::string& error) {
    return ParseBoundedNumber(w[0], lo, hi, what.c_str(), out, error);
  });
}

// Only an optional leading sign followed by digits passes, so "5.0", "-" and "1e3" are refused.
// The cap of 18 characters keeps stoll within long long. The range is checked before narrowing to
// int, so "99999999999" for --steps gets the range message rather than a wrapped value.
void Cli::AddInteger(const std::string& name, const std::string& valueName, const std::string& help, long lo,
                     long hi, int& out) {
  const std::string what = name.substr(name.find_first_not_of('-'));
  AddValue(name, valueName, help, 1, [lo, hi, what, &out](const std::vector<std::string>& w, std::string& error) {
    const std::string& t = w[0];
    bool digits = !t.empty() && t.size() <= 18;
    for (std::size_t i = 0; i < t.size() && digits; ++i)
      digits = (t[i] >= '0' && t[i] <= '9') || (i == 0 && t.size() > 1 && (t[i] == '-' || t[i] == '+'));
    if (!digits) {
      error = "not a whole number";
      return false;
    }
    const long long v = std::stoll(t);
    if (v < lo || v > hi) {
      error = what + " must be within " + std::to_string(lo) + ".." + std::to_string(hi);
      return false;
    }
    out = static_cast<int>(v);
    return true;
  });
}

// A count below 1 is raised to 1.
void Cli::AddValue(const std::string& name, const std::string& valueName, const std::string& help, int values,
                   Converter convert) {
  impl_->Add(name, valueName, help, values < 1 ? 1 : values, std::move(convert));
}

// No converter: CLI11 writes the word into out itself.
void Cli::AddPositional(const std::string& name, const std::string& help, std::string& out, bool required) {
  OptionEntry& e = impl_->entries.emplace_back();
  e.name = name;
  e.help = help;
  e.positional = true;
  e.option = impl_->app.add_option(name, out, help);
  if (required) e.option->required();
}

// values of -1 shows the positional as "[NAME...]" in Help; CLI11 collects every remaining
// positional word into out.
void Cli::AddPositionalRest(const std::string& name, const std::string& help, std::vector<std::string>& out) {
  OptionEntry& e = impl_->entries.emplace_back();
  e.name = name;
  e.help = help;
  e.positional = true;
  e.values = -1;
  e.option = impl_->app.add_option(name, out, help);
}

void Cli::AddCheck(std::function<std::string()> check) { impl_->checks.push_back(std::move(check)); }

void Cli::AddExample(const std::string& commandLine) { impl_->examples.push_back(commandLine); }

void Cli::AddNote(const std::string& text) { impl_->notes.push_back(text); }

ParseOutcome Cli::Parse(const std::vector<std::string>& args) {
  ParseOutcome outcome;
  // Words of an earlier parse must not be converted again.
  for (OptionEntry& e : impl_->entries) e.raw.clear();
  // CLI11 takes the words last to first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    impl_->app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    outcome.text = Help();
    return outcome;
  } catch (const CLI::CallForAllHelp&) {
    outcome.text = Help();
    return outcome;
  } catch (const CLI::CallForVersion& e) {
    outcome.text = std::string(e.what()) + "\n";
    return outcome;
  } catch (const CLI::ParseError& e) {
    outcome.exitCode = 2;
    outcome.text = OneLine(impl_->Describe(e));
    return outcome;
  } catch (const std::exception& e) {
    outcome.exitCode = 2;
    outcome.text = OneLine(e.what());
    return outcome;
  }
  // Converters run in the order options were added, and the first refusal stops the parse. It
  // quotes the option and its words, for example "--lat 95: " followed by the rule.
  for (OptionEntry& e : impl_->entries) {
    if (!e.convert || e.raw.empty()) continue;
    std::string error;
    if (!e.convert(e.raw, error)) {
      outcome.exitCode = 2;
      const std::string given = Joined(e.raw);
      outcome.text = OneLine(e.name + (given.empty() ? "" : " " + given) + ": " + error);
      return outcome;
    }
  }
  for (const auto& check : impl_->checks) {
    const std::string error = check();
    if (!error.empty()) {
      outcome.exitCode = 2;
      outcome.text = OneLine(error);
      return outcome;
    }
  }
  outcome.proceed = true;
  return outcome;
}

// argv[0], the program name, is skipped. A failed flush of stdout turns a successful help or
// version print into exit status 1.
std::optional<int> Cli::ParseMain(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  const ParseOutcome outcome = Parse(args);
  if (outcome.proceed) return std::nullopt;
  if (outcome.exitCode == 0) {
    std::fputs(outcome.text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::fprintf(stderr, "%s: %s\n", impl_->name.c_str(), outcome.text.c_str());
  return outcome.exitCode;
}

// The synopsis names each required option with its value, folds the rest into "[options]", then
// lists the positionals. For example "usage: x --out FILE [options] NAME [REST...]".
std::string Cli::Help() const {
  std::string synopsis = "usage: " + impl_->name;
  bool hasOptions = false;
  for (const OptionEntry& e : impl_->entries) {
    if (!e.positional) {
      if (e.option->get_required()) synopsis += " " + e.name + " " + e.valueName;
      else hasOptions = true;
    }
  }
  if (hasOptions) synopsis += " [options]";
  for (const OptionEntry& e : impl_->entries) {
    if (!e.positional) continue;
    if (e.values < 0) synopsis += " [" + e.name + "...]";
    else if (e.option->get_required()) synopsis += " " + e.name;
    else synopsis += " [" + e.name + "]";
  }
  std::string out = synopsis + "\n" + impl_->summary + "\n";
  // One option a row; its help wrapped at word boundaries under the help column.
  const auto row = [&out](const std::string& left, const std::string& help) {
    std::string line = "  " + left;
    if (line.size() + 1 > kHelpColumn) {
      out += line + "\n";
      line.clear();
    }
    // When the name had its own line, line was cleared, so the padding here is all spaces.
    line.resize(kHelpColumn, ' ');
    std::size_t pos = 0;
    bool first = true;
    while (pos < help.size()) {
      std::size_t end = help.size();
      if (end - pos > kHelpWidth - kHelpColumn) {
        end = help.rfind(' ', pos + (kHelpWidth - kHelpColumn));
        if (end == std::string::npos || end <= pos) end = help.find(' ', pos);
        if (end == std::string::npos) end = help.size();
      }
      if (!first) line.assign(kHelpColumn, ' ');
      out += line + help.substr(pos, end - pos) + "\n";
      first = false;
      pos = end < help.size() ? end + 1 : end;
    }
    // An empty help still prints the name's row.
    if (first) out += line + "\n";
  };
  bool positionals = false;
  for (const OptionEntry& e : impl_->entries) {
    if (!e.positional) continue;
    if (!positionals) out += "\narguments:\n";
    positionals = true;
    row(e.name, e.help);
  }
  out += "\noptions:\n";
  for (const OptionEntry& e : impl_->entries) {
    if (e.positional) continue;
    std::string left = e.name;
    if (!e.valueName.empty()) left += " " + e.valueName;
    row(left, e.help + (e.option->get_required() ? " (required)" : ""));
  }
  // Added by hand, since CLI11 registers these flags rather than an entry.
  row("--help", "print this help and exit");
  row("--version", "print the version and exit");
  for (const std::string& note : impl_->notes) out += "\n" + note + "\n";
  out += "\nexit status: 0 done, 1 failed, 2 wrong usage\n";
  if (!impl_->examples.empty()) {
    out += "\nexample:\n";
    for (const std::string& ex : impl_->examples) out += "  " + ex + "\n";
  }
  return out;
}

// Uses the same column rule as Help's rows: a long synopsis pushes the summary to the next line.
std::string CommandsHelp(const std::string& toolName, const std::string& summary,
                         const std::vector<ToolCommand>& commands) {
  std::string out = "usage: " + toolName + " COMMAND [ARGUMENTS] [options]\n" + summary + "\n\ncommands:\n";
  for (const ToolCommand& c : commands) {
    std::string left = "  " + c.name + " " + c.synopsis;
    if (left.size() + 1 > kHelpColumn) left += "\n" + std::string(kHelpColumn, ' ');
    else left.resize(kHelpColumn, ' ');
    out += left + c.summary + "\n";
  }
  out += "\noptions:\n";
  std::string help = "  --help";
  help.resize(kHelpColumn, ' ');
  out += help + "print this help and exit (after a command: that command's options)\n";
  std::string version = "  --version";
  version.resize(kHelpColumn, ' ');
  out += version + "print the version and exit\n";
  out += "\n" + toolName + " COMMAND --help lists the command's options.\n";
  out += "\nexit status: 0 done, 1 failed, 2 wrong usage\n";
  return out;
}

ParseOutcome ParseCommands(const std::string& toolName, const std::string& summary,
                           const std::vector<ToolCommand>& commands, const std::vector<std::string>& args,
                           std::size_t& chosen) {
  ParseOutcome outcome;
  // Only the first word is tested for --help and --version; after a command, --help goes to that
  // command's Cli. An empty argument list is a usage error, exit 2.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    if (args.empty()) {
      outcome.exitCode = 2;
      outcome.text = "a command is needed (" + toolName + " --help lists them)";
    } else {
      outcome.text = CommandsHelp(toolName, summary, commands);
    }
    return outcome;
  }
  if (args[0] == "--version") {
    outcome.text = toolName + " " + CAELVISTA_VERSION + "\n";
    return outcome;
  }
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].name != args[0]) continue;
    // A fresh Cli for each call. define binds the command's options to the caller's records, and
    // chosen is written only when the parse proceeds.
    Cli cli(toolName + " " + commands[i].name, commands[i].summary);
    commands[i].define(cli);
    outcome = cli.Parse(std::vector<std::string>(args.begin() + 1, args.end()));
    if (outcome.proceed) chosen = i;
    return outcome;
  }
  // The first word matched no command. A leading '-' calls it an option instead.
  outcome.exitCode = 2;
  outcome.text = OneLine((!args[0].empty() && args[0][0] == '-' ? "unknown option " : "unknown command ") + args[0] +
                         " (" + toolName + " --help lists the commands)");
  return outcome;
}

std::optional<int> ParseCommandsMain(const std::string& toolName, const std::string& summary,
                                     const std::vector<ToolCommand>& commands, int argc, const char* const* argv,
                                     std::size_t& chosen) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  const ParseOutcome outcome = ParseCommands(toolName, summary, commands, args, chosen);
  if (outcome.proceed) return std::nullopt;
  if (outcome.exitCode == 0) {
    std::fputs(outcome.text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::fprintf(stderr, "%s: %s\n", toolName.c_str(), outcome.text.c_str());
  return outcome.exitCode;
}

const char* Version() { return CAELVISTA_VERSION; }

// Always returns 1, the "failed" status.
int Fail(const std::string& toolName, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", toolName.c_str(), OneLine(message).c_str());
  return 1;
}

// Giving any field switches to a hand-entered place: the city link and daylight saving are cleared
// first, then only the given fields are written. For example, only --lat 45 keeps the settings'
// longitude and zone but turns daylight saving off. --dst can only turn it back on.
void ApplyPlace(const PlaceArgs& place, Settings& s) {
  // A place given here is one entered by hand: its own zone and daylight
  // saving, not a listed city's.
  if (place.latitude || place.longitudeWest || place.timeZone || place.daylightSaving) {
    s.locationByCity = 0;
    s.daylightSaving = 0;
  }
  if (place.latitude) s.latitude = *place.latitude;
  if (place.longitudeWest) s.longitude = *place.longitudeWest;
  if (place.timeZone) s.timeZone = *place.timeZone;
  if (place.daylightSaving) s.daylightSaving = 1;
}

bool ReadToolSettings(const std::string& path, Settings& out, std::string& error) {
  const SettingsReadResult r = ReadSettingsFile(path, out);
  if (r == SettingsReadResult::kOk) return true;
  // The refusal starts with the path, followed by the settings reader's reason.
  error = path + ": not a usable settings file: it " + DescribeSettingsReadResult(r);
  return false;
}

bool CheckDataFolder(const std::string& dir, std::string& error) {
  std::error_code ec;
  // An empty dir means the current folder. Errors go into ec rather than throwing, so an
  // unreadable path also reads as "not found".
  if (std::filesystem::is_directory(dir.empty() ? "." : dir, ec)) return true;
  error = "data folder " + dir + " not found";
  return false;
}

}  // namespace cv::tool
