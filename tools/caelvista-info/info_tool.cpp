/*
 * Implements the three caelvista-info commands: search, suggest and identify. Each run loads a
 * SkySession from the render options. Search and suggest then build a SearchIndex over the
 * session's catalogues and names. Identify draws the chart into an offscreen QImage and looks up
 * what was drawn near the clicked pixel. Every command turns its findings into name/value Fields
 * or JSON, writes the report to `out` and returns the exit code. InfoCommands fills one shared
 * InfoOptions through the Cli callbacks, and InfoCommandAt maps the chosen command's position back
 * to its enum, so the two must list the commands in the same order.
 */
#include "info_tool.h"

#include <QImage>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "catalog/catalog_load.h"
#include "catalog/designations.h"
#include "catalog/detail_catalogs.h"
#include "catalog/name_list.h"
#include "clock/site_clock.h"
#include "common/instant_place.h"
#include "objinfo/database_search.h"
#include "objinfo/identify.h"
#include "objinfo/search_index.h"
#include "platform/image_file.h"
#include "platform/qt_canvas.h"
#include "session/sky_session.h"
#include "text/angle_format.h"
#include "text/latin1.h"

namespace cv {
namespace {

// Name/value pairs printed as "name: value" lines or as one JSON object.
using Fields = std::vector<std::pair<std::string, std::string>>;

// One "name: value" line per pair, in the given order; an empty list gives an empty string.
std::string TextBlock(const Fields& f) {
  std::string o;
  for (const auto& [name, value] : f) o += name + ": " + value + "\n";
  return o;
}

// The fields as one JSON object: "found" and "mark" are booleans, the rest
// text (UTF-8; a byte that is not UTF-8 is replaced, never thrown on).
using Json = nlohmann::ordered_json;
// ordered_json keeps insertion order, so keys come out in Fields order. Only the exact text "true"
// becomes true for "found" and "mark"; any other text gives false. A repeated name overwrites the
// earlier value in place.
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

// Indent -1 prints the object compactly on one line; the replace handler keeps dump from throwing
// on invalid UTF-8.
std::string JsonText(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

// The CR LF inside a detail line becomes a plain line break.
std::string Shown(const std::string& latin1) {
  // Converted to UTF-8 first, so the scan below works on the converted bytes. Example: "a\r\nb"
  // becomes "a\nb", while a lone "\r" with no "\n" after it is kept.
  std::string s = Latin1ToUtf8(latin1);
  std::string o;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    o += s[i];
  }
  return o;
}

// Orbit entry names of the settings (empty for an entry not enabled).
std::vector<std::string> OrbitNames(const Settings& s) {
  std::vector<std::string> names;
  // One slot per settings entry, including disabled ones, so positions line up with s.orbits,
  // whose index PlaceMoving passes with o.number.
  for (const OrbitEntry& e : s.orbits) names.push_back(e.enabled != 0 ? e.name.Text() : std::string());
  return names;
}

// The name index of the loaded chart data (and NAMES.CVA when present).
std::unique_ptr<SearchIndex> MakeIndex(SkySession& session, const std::string& dir) {
  std::vector<CommonName> names;
  // The result of LoadNameList is not checked: without the file `names` stays empty and the index
  // holds only the catalogue names.
  LoadNameList(dir, names);
  SkyData& d = session.Data();
  SearchSources src;
  src.labels = d.catalogues.labels;
  src.brightStars = d.catalogues.brightStars;
  src.deepSky = d.catalogues.deepSkyObjects;
  // The details are passed by pointer while the rest is copied, so the session must outlive the
  // returned index; callers declare the index after the session.
  src.details = &d.details;
  src.commonNames = names;
  src.orbitNames = OrbitNames(session.S());
  return std::make_unique<SearchIndex>(src);
}

// The place of a moving object at the chart's time (as the window centres on
// it); false when it has none.
bool PlaceMoving(SkySession& session, const SearchObject& o, BodyPlace& place) {
  const Settings& s = session.S();
  // With manual time the settings' date and clock are read as site local time and converted to UT;
  // otherwise the system's UT clock is used.
  const DateTime ut = s.manualTime
                         ? SiteLocalToUniversal(s, DateTime{s.timeYear, s.timeMonth, s.timeDay, s.timeHour, s.timeMinute})
                         : SystemUniversalTime();
  const BodyQuery q = BodyQueryFrom(s, ut);
  const BodyEngine& engine = session.Engine();
  switch (o.kind) {
    case SearchObjectKind::kSun: return ComputeSunPlace(place, q, engine);
    case SearchObjectKind::kMoon: return ComputeMoonPlace(place, q, engine);
    case SearchObjectKind::kPlanet: return ComputePlanetPlace(place, o.number, q, engine);
    case SearchObjectKind::kOrbit:
      // Comet and asteroid places need the planetary terms; without them this returns false before
      // any orbit computation.
      return session.PlanetaryTermsPresent() && ComputeOrbitPlace(place, o.number, s.orbits, q, engine);
    // Non-moving kinds have no computed place here.
    default: return false;
  }
}

const char* KindWord(SearchObjectKind k) {
  switch (k) {
    case SearchObjectKind::kSun: return "Sun";
    case SearchObjectKind::kMoon: return "Moon";
    case SearchObjectKind::kPlanet: return "planet";
    case SearchObjectKind::kOrbit: return "comet/asteroid";
    case SearchObjectKind::kConstellation: return "constellation";
    case SearchObjectKind::kMessier: return "Messier object";
    case SearchObjectKind::kBrightStar: return "bright star";
    case SearchObjectKind::kDeepSky: return "deep-sky object";
  }
  // Reached only for an enumerator not listed above, which then shows as an empty kind.
  return "";
}

std::string CatalogueOf(const SearchObject& o) {
  switch (o.kind) {
    case SearchObjectKind::kConstellation:
    case SearchObjectKind::kMessier: return std::string(kLabelFile) + " record " + std::to_string(o.number);
    case SearchObjectKind::kBrightStar:
      // A bright star with a negative number has no record in the bright-star file, so only the
      // label file is named.
      return o.number < 0 ? std::string(kLabelFile) : std::string(kBrightStarFile) + " record " + std::to_string(o.number);
    case SearchObjectKind::kDeepSky: return std::string(kDeepSkyFile) + " record " + std::to_string(o.number);
    case SearchObjectKind::kOrbit: return "settings orbit entry " + std::to_string(o.number);
    default: return "solar system";
  }
}

// Exit code 1 also covers "not found"; in that case `out` still holds the search's failure text,
// in JSON form if requested.
int RunSearch(const InfoOptions& o, std::string& out, std::string& error) {
  SkySession session;
  if (!session.Load(SessionOf(o.render), error)) return 1;
  const std::unique_ptr<SearchIndex> index = MakeIndex(session, o.render.dataDir);
  SkyData& d = session.Data();
  const SearchCatalogues c{d.catalogues.labels, d.catalogues.brightStars, d.catalogues.deepSkyObjects,
                           &d.details, index.get()};
  const SearchResult r = FindObject(o.query, c);
  if (!r.found) {
    out = o.json ? JsonText(JsonFields({{"found", "false"}, {"message", std::string(kSearchFailedText)}}))
                 : std::string(kSearchFailedText) + "\n";
    return 1;
  }
  std::string kind, catalogue, designation, designationUtf8;
  // The stored target coordinates are scaled by fixed divisors into the hour and degree values
  // printed below. The kName case replaces both for a moving object.
  double raHours = r.target.ra / 2730.0, decDeg = r.target.dec / 364.0;
  switch (r.step) {
    case SearchStep::kMessierLabel:
    case SearchStep::kBrightStarLabel:
    case SearchStep::kConstellationLabel:
      kind = r.step == SearchStep::kMessierLabel       ? "Messier object"
             : r.step == SearchStep::kBrightStarLabel ? "bright star"
                                                       : "constellation";
      catalogue = std::string(kLabelFile) + " record " + std::to_string(r.index);
      // The label record supplies the designation, in Latin-1; it is converted to UTF-8 when the
      // fields are built.
      designation = LabelShownText(static_cast<std::size_t>(r.index), d.catalogues.labels[r.index]);
      break;
    case SearchStep::kSaoNumber:
    case SearchStep::kHdNumber:
    case SearchStep::kHrNumber: {
      kind = "bright star";
      catalogue = std::string(kBrightStarFile) + " record " + std::to_string(r.index);
      // r.index is a zero-based record number, so record 1707 is shown as "HR 1708". The HD and
      // SAO numbers are added only when the detail record can be read.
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
        // When the deep-sky detail record is readable, its type text replaces the generic kind
        // word.
        kind = DeepSkyTypeText(ds.typeCode.Text());
      }
      break;
    }
    case SearchStep::kName: {
      const SearchObject& obj = *r.object;
      kind = KindWord(obj.kind);
      catalogue = CatalogueOf(obj);
      // Index names are already UTF-8, so this field is used as-is and the Latin-1 `designation`
      // is skipped below.
      designationUtf8 = obj.name + (obj.detail.empty() ? "" : " (" + obj.detail + ")");
      if (obj.moving) {
        BodyPlace place;
        // A moving object needs a finite place at the chart's time. Failing that ends the run with
        // an error rather than printing stale coordinates.
        if (!PlaceMoving(session, obj, place) || !std::isfinite(place.ra) || !std::isfinite(place.dec)) {
          error = obj.name + " has no place at the chart's time";
          return 1;
        }
        raHours = place.ra;
        decDeg = place.dec;
      }
      break;
    }
    // No case fills the fields here, so kind, catalogue and designation stay empty.
    case SearchStep::kNone: break;
  }
  // "found" and "mark" carry the text "true" or "false" so that JsonFields can turn them into
  // booleans.
  const Fields f = {{"found", "true"},
                    {"step", SearchStepWord(r.step)},
                    {"kind", kind},
                    {"catalogue", catalogue},
                    {"designation", designationUtf8.empty() ? Latin1ToUtf8(designation) : designationUtf8},
                    {"ra", FormatRaHm(raHours)},
                    {"dec", Latin1ToUtf8(FormatSignedDm(decDeg))},
                    {"mark", r.target.mark ? "true" : "false"}};
  out = o.json ? JsonText(JsonFields(f)) : TextBlock(f);
  return 0;
}

int RunSuggest(const InfoOptions& o, std::string& out, std::string& error) {
  SkySession session;
  if (!session.Load(SessionOf(o.render), error)) return 1;
  const std::unique_ptr<SearchIndex> index = MakeIndex(session, o.render.dataDir);
  // o.limit is set from --limit by the suggest command's check; the Cli bounds it to 1..200.
  const std::vector<Suggestion> list = index->Suggest(o.query, static_cast<std::size_t>(o.limit));
  // The match kind indexes this table by its integer value, so 0 reads "exact", 1 "prefix" and 2
  // "word".
  static const char* const kMatch[] = {"exact", "prefix", "word"};
  Json items = Json::array();
  std::string text;
  for (const Suggestion& s : list) {
    Json j = Json::object();
    j["name"] = s.object.name;
    j["detail"] = s.object.detail;
    j["kind"] = KindWord(s.object.kind);
    j["match"] = kMatch[static_cast<int>(s.match)];
    // Magnitudes of 90 or more are left out of the JSON. The others are rounded to two decimals:
    // 3.456 becomes 345.6, then 346, then 3.46.
    if (s.object.magnitude < 90) j["magnitude"] = std::round(s.object.magnitude * 100) / 100;
    items.push_back(j);
    text += s.object.name + (s.object.detail.empty() ? "" : "  (" + s.object.detail + ")") + "\n";
  }
  if (o.json) {
    out = JsonText(Json{{"text", o.query}, {"suggestions", items}});
  } else {
    out = list.empty() ? std::string("no suggestion\n") : text;
  }
  // An empty list gives exit code 1 in both output forms; the JSON still carries the query and an
  // empty array.
  return list.empty() ? 1 : 0;
}

int RunIdentify(const InfoOptions& o, std::string& out, std::string& error) {
  const RenderOptions& ro = o.render;
  SkySession session;
  if (!session.Load(SessionOf(ro), error)) return 1;
  // The look options are applied before drawing so that the chart matches what caelvista-render
  // would draw.
  ApplyLook(ro, session);

  QImage image(ro.width, ro.height, QImage::Format_RGB32);
  if (image.isNull()) {
    error = "cannot allocate the image";
    return 1;
  }
  image.fill(Qt::black);
  QtCanvas canvas(image);
  ChartPicture drawing(session, canvas, image.width(), image.height());
  drawing.Redraw();
  // Redraw draws the chart at its time, and Steps then applies the requested time steps. Flush
  // completes the canvas before the image is saved or read.
  if (!drawing.Steps(ro.steps, ro.stepMinutes, error)) return 1;
  canvas.Flush();
  std::string reason;
  // The PNG is written before the lookup, so it is saved even when no object is found at X Y.
  if (o.writeImage && !WriteImagePng(ro.out, image, &reason)) {
    error = "cannot write " + ro.out + ": " + reason;
    return 1;
  }

  const ChartState& state = session.Chart();
  const IdentifySources src = session.IdentifyFrom();
  // The candidate lookup reads the session's chart table only after the chart and its steps are
  // drawn.
  const std::vector<int> candidates = CollectCandidates(state.table, o.x, o.y);
  if (candidates.empty()) {
    out = o.json ? JsonText(Json{{"candidates", Json::array()}}) : "no object within 3 pixels\n";
    return 1;
  }
  std::string text;
  Json list = Json::array();
  const int count = static_cast<int>(candidates.size());
  // The candidates hold one-based entry numbers, hence the -1 when indexing the table.
  // IdentifyCandidate receives how many candidates remain after this one: with 3 candidates it
  // gets 2, 1 and 0.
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
    // In the text form, a blank line separates the candidates' blocks.
    text += (current > 1 ? "\n" : "") + TextBlock(f);
    list.push_back(JsonFields(f));
  }
  out = o.json ? JsonText(Json{{"candidates", list}}) : text;
  return 0;
}

// The settings (comet/asteroid names; with `withTime` the time and place of
// the moving bodies) and the data folder of search and suggest.
void DefineSearchOptions(tool::Cli& cli, InfoOptions& o, bool withTime) {
  if (withTime) {
    cli.AddInstant(o.render.instant);
    cli.AddPlace(o.render.place);
  }
  cli.AddSettings(o.render.settingsFile);
  cli.AddData(o.render.dataDir, "folder of the catalogue files (default: current folder, else the installed data)");
  // Both times are cleared first, so a run without an instant leaves neither set. For suggest
  // (withTime false) the instant is never filled and both stay reset.
  cli.AddCheck([&o] {
    o.render.utc.reset();
    o.render.local.reset();
    // A local instant goes to render.local and any other to render.utc, so at most one of them is
    // set.
    if (o.render.instant.time) (o.render.instant.isLocal ? o.render.local : o.render.utc) = o.render.instant.time;
    return std::string();
  });
}

}  // namespace

// Each callback captures `o` by reference, so `o` must outlive parsing. The order search, suggest,
// identify is what InfoCommandAt assumes.
std::vector<tool::ToolCommand> InfoCommands(InfoOptions& o) {
  return {
      {"search", "TEXT [options]", "what the Search window finds for a text",
       [&o](tool::Cli& cli) {
         o.command = InfoOptions::Command::kSearch;
         cli.AddPositional("TEXT",
                           "a name or number: M31, NGC 224, HR 1708, SAO 40186, HD 34029, Orion, Orion Nebula, "
                           "alpha Lyrae, 58 Ori, Jupiter",
                           o.query, true);
         DefineSearchOptions(cli, o, true);
         cli.AddFlag("--json", "answer as one JSON object", o.json);
         cli.AddNote("The old database search is tried first (labels, HR/HD/SAO numbers, deep-sky names); when\n"
                     "it finds nothing, the best name of the name index (step \"name\"). The Sun, the Moon,\n"
                     "the planets and comets/asteroids are placed for the chart's time. Exit status 1 also\n"
                     "when nothing is found (the search's failure text is printed).");
         cli.AddExample("caelvista-info search \"NGC 224\" --data data --json");
       }},
      {"suggest", "TEXT [options]", "the suggestions the Search window lists for a text, best first",
       [&o](tool::Cli& cli) {
         o.command = InfoOptions::Command::kSuggest;
         cli.AddPositional("TEXT", "the text typed so far: orion n, alp, m3", o.query, true);
         DefineSearchOptions(cli, o, false);
         cli.AddNumber("--limit", "N", "at most N suggestions, 1..200 (default 20)", 1, 200, o.limitValue);
         cli.AddFlag("--json", "answer as one JSON object with the list", o.json);
         cli.AddCheck([&o] {
           o.limit = static_cast<int>(o.limitValue);
           return std::string();
         });
         cli.AddNote("Names match when the text (letter case, spaces and accents ignored) is the whole name,\n"
                     "its beginning or the beginning of a later word; exact first, then prefix, then word,\n"
                     "each better-known and brighter first. Exit status 1 when nothing matches.");
         cli.AddExample("caelvista-info suggest \"orion n\" --data data --json");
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
           // Each pass fills one of x or y from its typed text; `out` tells which, both for the
           // target and for the "X" or "Y" in messages.
           double v = 0;
           for (const auto& [text, out] : {std::pair{&o.xText, &o.x}, std::pair{&o.yText, &o.y}}) {
             if (!ParseBoundedNumber(*text, -99999, 99999, out == &o.x ? "X" : "Y", v, error)) {
               return (out == &o.x ? "X " : "Y ") + *text + ": " + error;
             }
             // Fractions are rejected: "12.5" parses, but 12.5 differs from floor(12.5), which is
             // 12, so the check returns "X 12.5: not a whole number of pixels".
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

// Positions follow InfoCommands: 0 is search, 1 is suggest, and any other value is identify.
InfoOptions::Command InfoCommandAt(std::size_t chosen) {
  return chosen == 0 ? InfoOptions::Command::kSearch
         : chosen == 1 ? InfoOptions::Command::kSuggest
                       : InfoOptions::Command::kIdentify;
}

std::string InfoUsage() {
  // These options are only a target for the callbacks; building the help text does not parse
  // anything into them.
  InfoOptions unused;
  return tool::CommandsHelp(kInfoTool, kInfoSummary, InfoCommands(unused));
}

bool ParseInfoArgs(const std::vector<std::string>& args, InfoOptions& o, std::string& error) {
  std::size_t chosen = 0;
  // `chosen` receives the position of the command named in `args` within InfoCommands(o).
  const tool::ParseOutcome outcome = tool::ParseCommands(kInfoTool, kInfoSummary, InfoCommands(o), args, chosen);
  if (!outcome.proceed) {
    error = outcome.text;
    return false;
  }
  o.command = InfoCommandAt(chosen);
  return true;
}

int RunInfo(const InfoOptions& o, std::string& out, std::string& error) {
  switch (o.command) {
    case InfoOptions::Command::kSearch: return RunSearch(o, out, error);
    case InfoOptions::Command::kSuggest: return RunSuggest(o, out, error);
    case InfoOptions::Command::kIdentify: break;
  }
  // kIdentify breaks out of the switch, so identify also handles any value not matched above.
  return RunIdentify(o, out, error);
}

}  // namespace cv
