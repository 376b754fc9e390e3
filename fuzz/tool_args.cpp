// Fuzz target: any words as the command line of the tools' shared parser,
// through the option definitions of caelvista-ephem and caelvista-render and
// a positional layout like caelvista-settings'. The input is split into words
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
#include "tool_cli.h"

namespace {

void CheckOutcome(const cv::tool::ParseOutcome& o) {
  if (o.proceed) return;
  if (o.text.empty()) std::abort();
  if (o.exitCode == 2 && o.text.find('\n') != std::string::npos) std::abort();
  if (o.exitCode != 0 && o.exitCode != 2) std::abort();
}

void CheckInstant(const cv::tool::InstantArg& instant) {
  if (!instant.time) return;
  const cv::DateTime& t = *instant.time;
  if (t.year < cv::kInstantFirstYear || t.year > cv::kInstantLastYear || t.month < 1 || t.month > 12 ||
      t.day < 1 || t.day > cv::DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59)
    std::abort();
}

void CheckPlace(const cv::tool::PlaceArgs& p) {
  if (p.latitude && !(*p.latitude >= -90 && *p.latitude <= 90)) std::abort();
  if (p.longitudeWest && !(*p.longitudeWest >= -180 && *p.longitudeWest <= 180)) std::abort();
  if (p.timeZone && !(*p.timeZone >= -14 && *p.timeZone <= 14)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  if (!word.empty() || words.empty()) words.push_back(word);

  {
    cv::tool::Cli cli("caelvista-ephem", "fuzz");
    cv::EphemRequest r;
    cv::DefineEphemOptions(cli, r);
    const cv::tool::ParseOutcome o = cli.Parse(words);
    CheckOutcome(o);
    if (o.proceed) {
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
      if (r.out.empty() && r.framesDir.empty()) std::abort();
    }
  }
  {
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
