// Fuzz target: any words as the command line of the tools' shared parser,
// through the option definitions of caelvista-ephem, caelvista-render and
// caelvista-scope, a positional layout like caelvista-settings' and a tool of
// two commands like caelvista-info. The input is split into words
// at NUL bytes. A parse must end in one of three ways: go on with values inside
// their ranges, help/version text, or a one-line refusal with status 2.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/instant_place.h"
#include "ephem_json.h"
#include "render_tool.h"
#include "scope_tool.h"
#include "tool_cli.h"

namespace {

// A parse that stops must carry text. Status 0 (help or version) may run over several lines,
// status 2 (refusal) must fit on one, and any other status aborts.
void CheckOutcome(const cv::tool::ParseOutcome& o) {
  if (o.proceed) return;
  if (o.text.empty()) std::abort();
  if (o.exitCode == 2 && o.text.find('\n') != std::string::npos) std::abort();
  if (o.exitCode != 0 && o.exitCode != 2) std::abort();
}

// The fields are checked only when a time was given. The day is checked against DaysInMonth for
// that year and month, so a 30 February aborts.
void CheckInstant(const cv::tool::InstantArg& instant) {
  if (!instant.time) return;
  const cv::DateTime& t = *instant.time;
  if (t.year < cv::kFirstYear || t.year > cv::kLastYear || t.month < 1 || t.month > 12 ||
      t.day < 1 || t.day > cv::DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59)
    std::abort();
}

// Each optional value is checked only when present. The conditions are negated ranges, so a NaN
// latitude fails the test and aborts as well.
void CheckPlace(const cv::tool::PlaceArgs& p) {
  if (p.latitude && !(*p.latitude >= -90 && *p.latitude <= 90)) std::abort();
  if (p.longitudeWest && !(*p.longitudeWest >= -180 && *p.longitudeWest <= 180)) std::abort();
  if (p.timeZone && !(*p.timeZone >= -14 && *p.timeZone <= 14)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words;
  std::string word;
  // Words split at each NUL: "a\0b" gives {"a", "b"}, and "a\0" gives {"a"}, because a trailing
  // empty word is not pushed.
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  // The last word is kept when it is not empty, or when no NUL was seen. Empty input therefore
  // still parses as one empty word.
  if (!word.empty() || words.empty()) words.push_back(word);

  {
    cv::tool::Cli cli("caelvista-ephem", "fuzz");
    cv::EphemRequest r;
    cv::DefineEphemOptions(cli, r);
    const cv::tool::ParseOutcome o = cli.Parse(words);
    CheckOutcome(o);
    if (o.proceed) {
      // The ephemeris tool must have filled in a time whenever it goes on. Right ascension 24 is
      // still accepted here.
      if (!r.instant.time) std::abort();
      CheckInstant(r.instant);
      CheckPlace(r.place);
      if (r.star && !(r.star->raHours >= 0 && r.star->raHours <= 24)) std::abort();
    }
  }
  {
    cv::tool::Cli cli("caelvista-render", "fuzz");
    cv::RenderOptions r;
    cv::DefineRenderOptions(cli, r);
    const cv::tool::ParseOutcome o = cli.Parse(words);
    CheckOutcome(o);
    if (o.proceed) {
      CheckInstant(r.instant);
      CheckPlace(r.place);
      if (r.width < 1 || r.height < 1 || r.width > cv::kMaxRenderSide || r.height > cv::kMaxRenderSide) std::abort();
      if (r.steps < 0 || r.steps > cv::kMaxRenderSteps || r.stepMinutes < 0) std::abort();
      // A render that goes on needs somewhere to write, either an output file or a frames folder.
      if (r.out.empty() && r.framesDir.empty()) std::abort();
    }
  }
  {
    cv::tool::Cli cli("caelvista-scope", "fuzz");
    cv::ScopeOptions o;
    cv::DefineScopeOptions(cli, o);
    const cv::tool::ParseOutcome outcome = cli.Parse(words);
    CheckOutcome(outcome);
    if (outcome.proceed) {
      if (o.port.empty()) std::abort();
      if (!(o.ra >= 0 && o.ra < 24) || !(o.dec >= -90 && o.dec <= 90)) std::abort();
      // The scope tool keeps its place in its own fields, so they are packed into PlaceArgs to
      // reuse the same range checks; zoneWest fills the time-zone slot.
      CheckPlace(cv::tool::PlaceArgs{o.latitude, o.longitudeWest, o.zoneWest, false});
      // Both encoder resolutions must lie in 1024..32768 inclusive.
      if (o.resolution1 < 1024 || o.resolution1 > 32768 || o.resolution2 < 1024 || o.resolution2 > 32768)
        std::abort();
    }
  }
  {
    std::string text;
    bool json = false;
    cv::RenderOptions r;
    const std::vector<cv::tool::ToolCommand> commands = {
        {"search", "TEXT", "fuzz",
         [&](cv::tool::Cli& cli) {
           cli.AddPositional("TEXT", "", text, true);
           cli.AddFlag("--json", "", json);
         }},
        {"identify", "", "fuzz", [&](cv::tool::Cli& cli) { cv::DefineChartOptions(cli, r); }},
    };
    // chosen starts out of range, so a parse that goes on without choosing a command aborts below.
    std::size_t chosen = 99;
    const cv::tool::ParseOutcome o = cv::tool::ParseCommands("caelvista-info", "fuzz", commands, words, chosen);
    CheckOutcome(o);
    if (o.proceed) {
      if (chosen >= commands.size()) std::abort();
      CheckInstant(r.instant);
      CheckPlace(r.place);
    }
  }
  {
    // A positional layout of two required words and a rest list; only the outcome's form is
    // checked.
    cv::tool::Cli cli("caelvista-settings", "fuzz");
    std::string command, path;
    std::vector<std::string> rest;
    cli.AddPositional("COMMAND", "", command, true);
    cli.AddPositional("FILE", "", path, true);
    cli.AddPositionalRest("name=value", "", rest);
    CheckOutcome(cli.Parse(words));
  }
  return 0;
}
