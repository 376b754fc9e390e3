#include "info_tool.h"

#include <QImage>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "catalog/catalog_load.h"
#include "catalog/designations.h"
#include "catalog/detail_catalogs.h"
#include "common/instant_place.h"
#include "objinfo/database_search.h"
#include "objinfo/identify.h"
#include "platform/image_file.h"
#include "platform/qt_canvas.h"
#include "text/angle_format.h"
#include "text/latin1.h"
#include "tool_chart.h"

namespace cv {
namespace {

// Name/value pairs printed as "name: value" lines or as one JSON object.
using Fields = std::vector<std::pair<std::string, std::string>>;

std::string TextBlock(const Fields& f) {
  std::string o;
  for (const auto& [name, value] : f) o += name + ": " + value + "\n";
  return o;
}

// The fields as one JSON object: "found" and "mark" are booleans, the rest
// text (UTF-8; a byte that is not UTF-8 is replaced, never thrown on).
using Json = nlohmann::ordered_json;
Json JsonFields(const Fields& f) {
  Json j = Json::object();
  for (const auto& [name, value] : f) {
    if (name == "found" || name == "mark")
      j[name] = value == "true";
    else
      j[name] = value;
  }
  return j;
}

std::string JsonText(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

// The CR LF inside a detail line becomes a plain line break.
std::string Shown(const std::string& latin1) {
  std::string s = Latin1ToUtf8(latin1);
  std::string o;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    o += s[i];
  }
  return o;
}

// What the search reads: the catalogues and their details.
struct LoadedData {
  DrawingCatalogues catalogues;
  DetailCatalogues details;
};

bool LoadData(const std::string& dir, LoadedData& d, std::string& error) {
  if (const char* failed = LoadDrawingCatalogues(dir, d.catalogues)) {
    error = std::string("cannot read ") + failed + " in " + dir;
    return false;
  }
  OpenDetailCatalogues(dir, d.details);
  return true;
}

int RunSearch(const InfoOptions& o, std::string& out, std::string& error) {
  if (!tool::CheckDataFolder(o.render.dataDir, error)) return 1;
  LoadedData d;
  if (!LoadData(o.render.dataDir, d, error)) return 1;
  const SearchCatalogues c{d.catalogues.labels, d.catalogues.brightStars, d.catalogues.deepSkyObjects,
                           &d.details};
  const SearchResult r = DatabaseSearch(o.query, c);
  if (!r.found) {
    out = o.json ? JsonText(JsonFields({{"found", "false"}, {"message", std::string(kSearchFailedText)}}))
                 : std::string(kSearchFailedText) + "\n";
    return 1;
  }
  std::string kind, catalogue, designation;
  switch (r.step) {
    case SearchStep::kMessierLabel:
    case SearchStep::kBrightStarLabel:
    case SearchStep::kConstellationLabel:
      kind = r.step == SearchStep::kMessierLabel       ? "Messier object"
             : r.step == SearchStep::kBrightStarLabel ? "bright star"
                                                       : "constellation";
      catalogue = std::string(kLabelFile) + " record " + std::to_string(r.index);
      designation = LabelShownText(static_cast<std::size_t>(r.index), d.catalogues.labels[r.index]);
      break;
    case SearchStep::kSaoNumber:
    case SearchStep::kHdNumber:
    case SearchStep::kHrNumber: {
      kind = "bright star";
      catalogue = std::string(kBrightStarFile) + " record " + std::to_string(r.index);
      designation = "HR " + std::to_string(r.index + 1);
      BrightStarDetail b;
      if (ReadBrightStarDetail(d.details, r.index, b))
        designation += ", " + StarDesignation(b.name) + ", HD " + std::to_string(b.hdNumber) + ", SAO " +
                       std::to_string(b.saoNumber);
      break;
    }
    case SearchStep::kDeepSkyName: {
      kind = "deep-sky object";
      catalogue = std::string(kDeepSkyFile) + " record " + std::to_string(r.index);
      DeepSkyDetail ds;
      if (ReadDeepSkyDetail(d.details, r.index, ds)) {
        designation = ds.name.Text();
        if (!ds.otherNames.Text().empty()) designation += " (" + ds.otherNames.Text() + ")";
        kind = DeepSkyTypeText(ds.typeCode.Text());
      }
      break;
    }
    case SearchStep::kNone: break;
  }
  const Fields f = {{"found", "true"},
                    {"step", SearchStepWord(r.step)},
                    {"kind", kind},
                    {"catalogue", catalogue},
                    {"designation", Latin1ToUtf8(designation)},
                    {"ra", FormatRaHm(r.target.ra / 2730.0)},
                    {"dec", Latin1ToUtf8(FormatSignedDm(r.target.dec / 364.0))},
                    {"mark", r.target.mark ? "true" : "false"}};
  out = o.json ? JsonText(JsonFields(f)) : TextBlock(f);
  return 0;
}


int RunIdentify(const InfoOptions& o, std::string& out, std::string& error) {
  const RenderOptions& ro = o.render;
  ToolChart chart;
  if (!LoadToolChart(ro, chart, error)) return 1;
  DetailCatalogues details;
  OpenDetailCatalogues(ro.dataDir, details);
  if (!chart.saoOpen) CloseSaoDetail(details);

  QImage image(ro.width, ro.height, QImage::Format_RGB32);
  if (image.isNull()) {
    error = "cannot allocate the image";
    return 1;
  }
  image.fill(Qt::black);
  QtCanvas canvas(image);
  ToolChartDrawing drawing(chart, canvas, image.width(), image.height());
  drawing.Redraw();
  if (!drawing.Steps(ro.steps, ro.stepMinutes, error)) return 1;
  canvas.Flush();
  std::string reason;
  if (o.writeImage && !WriteImagePng(ro.out, image, &reason)) {
    error = "cannot write " + ro.out + ": " + reason;
    return 1;
  }

  const ChartState& state = *chart.state;
  IdentifySources src;
  src.settings = &chart.S();
  src.brightStars = chart.catalogues.brightStars;
  src.deepSky = chart.catalogues.deepSkyObjects;
  src.sao = chart.sao.get();
  src.details = &details;
  src.bodies = &state.bodies;
  src.terms = chart.terms.get();
  src.caches = chart.caches.get();
  src.universalTime = state.universalTime;
  src.localTime = state.localTime;
  const std::vector<int> candidates = CollectCandidates(state.table, o.x, o.y);
  if (candidates.empty()) {
    out = o.json ? JsonText(Json{{"candidates", Json::array()}}) : "no object within 3 pixels\n";
    return 1;
  }
  std::string text;
  Json list = Json::array();
  const int count = static_cast<int>(candidates.size());
  for (int current = 1; current <= count; ++current) {
    const DrawnObject& e = state.table.entries[candidates[current - 1] - 1];
    const CandidateTexts t = IdentifyCandidate(src, e, count - current);
    const Fields f = {{"caption", Shown(t.caption)},
                      {"designation", Shown(t.designation)},
                      {"ra", Shown(t.ra)},
                      {"dec", Shown(t.dec)},
                      {"equinox", t.equinox},
                      {"azimuth", Shown(t.azimuth)},
                      {"altitude", Shown(t.altitude)},
                      {"magnitude", Shown(t.magnitude)},
                      {"detail1", Shown(t.detail1)},
                      {"detail2", Shown(t.detail2)},
                      {"detail3", Shown(t.detail3)},
                      {"more", t.more},
                      {"rise", t.riseLine},
                      {"set", t.setLine},
                      {"x", std::to_string(e.x)},
                      {"y", std::to_string(e.y)}};
    text += (current > 1 ? "\n" : "") + TextBlock(f);
    list.push_back(JsonFields(f));
  }
  out = o.json ? JsonText(Json{{"candidates", list}}) : text;
  return 0;
}

}  // namespace

std::vector<tool::ToolCommand> InfoCommands(InfoOptions& o) {
  return {
      {"search", "TEXT [options]", "what the database search finds for a text (as the Search window)",
       [&o](tool::Cli& cli) {
         o.command = InfoOptions::Command::kSearch;
         cli.AddPositional("TEXT", "a name or number: M31, NGC 224, HR 1708, SAO 40186, HD 34029, Orion", o.query,
                           true);
         cli.AddData(o.render.dataDir, "folder of the catalogue files (default: current folder)");
         cli.AddFlag("--json", "answer as one JSON object", o.json);
         cli.AddNote("Exit status 1 also when nothing is found (the search's failure text is printed).");
         cli.AddExample("caelvista-info search \"NGC 224\" --data data --json");
       }},
      {"identify", "X Y [options]", "what the Identify window shows for a click at pixel X Y of the chart",
       [&o](tool::Cli& cli) {
         o.command = InfoOptions::Command::kIdentify;
         cli.AddPositional("X", "pixel column of the click, 0 at the left", o.xText, true);
         cli.AddPositional("Y", "pixel row of the click, 0 at the top", o.yText, true);
         cli.AddText("--out", "FILE.png", "also save the chart as a PNG image", o.render.out);
         DefineChartOptions(cli, o.render);
         DefineStepOptions(cli, o.render);
         cli.AddFlag("--json", "answer as one JSON object", o.json);
         cli.AddCheck([&o] {
           o.writeImage = !o.render.out.empty();
           std::string error;
           double v = 0;
           for (const auto& [text, out] : {std::pair{&o.xText, &o.x}, std::pair{&o.yText, &o.y}}) {
             if (!ParseBoundedNumber(*text, -99999, 99999, out == &o.x ? "X" : "Y", v, error)) {
               return (out == &o.x ? "X " : "Y ") + *text + ": " + error;
             }
             if (v != std::floor(v)) return (out == &o.x ? "X " : "Y ") + *text + ": not a whole number of pixels";
             *out = static_cast<int>(v);
           }
           return std::string();
         });
         cli.AddNote("The chart is drawn as caelvista-render draws it; exit status 1 also when no object is\n"
                     "within 3 pixels of X Y.");
         cli.AddExample("caelvista-info identify 640 400 --utc \"2024-03-01 21:00\" --data data --json");
       }},
  };
}

std::string InfoUsage() {
  InfoOptions unused;
  return tool::CommandsHelp(kInfoTool, kInfoSummary, InfoCommands(unused));
}

bool ParseInfoArgs(const std::vector<std::string>& args, InfoOptions& o, std::string& error) {
  std::size_t chosen = 0;
  const tool::ParseOutcome outcome = tool::ParseCommands(kInfoTool, kInfoSummary, InfoCommands(o), args, chosen);
  if (!outcome.proceed) {
    error = outcome.text;
    return false;
  }
  o.command = chosen == 0 ? InfoOptions::Command::kSearch : InfoOptions::Command::kIdentify;
  return true;
}

int RunInfo(const InfoOptions& o, std::string& out, std::string& error) {
  return o.command == InfoOptions::Command::kSearch ? RunSearch(o, out, error) : RunIdentify(o, out, error);
}

}  // namespace cv
