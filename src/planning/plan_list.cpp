/*
 * Turns a list of typed names into planned rows, and builds the "what's up tonight" list. PlanList
 * resolves each non-comment line with ResolveListName and plans it with PlanObject. Both results
 * are memoised by the exact text, so a repeated name costs one lookup and one plan. WhatsUpTonight
 * takes its candidates from TonightCandidates: deep-sky records with readable details, the planets
 * and the enabled orbit entries. It drops fixed objects that can never climb high enough before
 * planning them, keeps the observable and bright ones, and sorts them by transit. RowsAsList turns
 * such rows back into list lines.
 */
#include "planning/plan_list.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "chart/body_positions.h"
#include "common/sky_codes.h"
#include "catalog/detail_catalogs.h"
#include "text/latin1.h"

namespace cv {
namespace {

// rfind starting at position 0 can only match at the very start, so this is a prefix test that
// never scans the rest of the string.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Whether a fixed object can reach the altitude at the latitude at all
// (its altitude at upper culmination is 90 - |latitude - declination|).
bool CanReach(const SkyTarget& t, double latitude, double altitudeDeg) {
  if (t.kind != TargetKind::kFixed) return true;
  // Only fixed targets are tested; moving bodies always pass and are judged by their plan.
  // Example: at latitude 50 and declination -20 the culmination is 90 - 70 = 20 degrees, which is
  // below a 30 degree limit less the one degree margin, so the object is skipped.
  return 90.0 - std::fabs(latitude - t.decDeg) >= altitudeDeg - 1.0;  // a degree for precession
}

}  // namespace

std::vector<PlanRow> PlanList(const NameSources& sources, const PlanningSky& sky, const NightPlan& night,
                              const std::vector<ListLine>& lines, double minAltitudeDeg, double nowJd) {
  std::vector<PlanRow> rows;
  rows.reserve(lines.size());
  // Keyed by the exact text, so "M 31" and "M31" are resolved separately. An empty optional
  // records a failed lookup so that it is not tried again.
  std::map<std::string, std::optional<SkyTarget>> resolved;
  std::map<std::string, ObjectPlan> planned;
  for (const ListLine& line : lines) {
    if (line.comment) continue;
    PlanRow row;
    row.line = line;
    auto it = resolved.find(line.text);
    if (it == resolved.end()) it = resolved.emplace(line.text, ResolveListName(sources, line.text)).first;
    if (it->second) {
      row.found = true;
      row.target = *it->second;
      auto p = planned.find(line.text);
      // The plan is cached beside the resolution, so a name met twice shares one PlanObject
      // result.
      if (p == planned.end())
        p = planned.emplace(line.text, PlanObject(sky, night, row.target, minAltitudeDeg, nowJd)).first;
      row.plan = p->second;
    } else if (line.hasPlace) {
      // A line that brings its own J2000.0 place is planned there only when its text resolves to
      // nothing. These rows are not cached, since two such lines may share a text but not a place.
      row.found = true;
      row.target.name = line.text;
      row.target.type = "object";
      row.target.raHours = line.raHours;
      row.target.decDeg = line.decDeg;
      row.plan = PlanObject(sky, night, row.target, minAltitudeDeg, nowJd);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<SkyTarget> TonightCandidates(const NameSources& sources, double magnitudeLimit) {
  std::vector<SkyTarget> out;
  const SearchCatalogues& c = sources.catalogues;
  for (std::size_t n = 0; n < c.deepSky.size(); ++n) {
    const DeepSkyRecord& d = c.deepSky[n];
    DeepSkyDetail detail;
    // Records without a readable detail are skipped, and so is every record when there is no
    // detail file, because the name and the type code come only from the detail.
    if (!c.details || !ReadDeepSkyDetail(*c.details, static_cast<std::int32_t>(n), detail)) continue;
    const std::string name = Latin1ToUtf8(detail.name.Text());
    const std::string type = detail.typeCode.Text();
    // Magnitude codes at or above the sentinel mean unknown. The magnitude is then NaN, and such
    // an object can only be chosen as a Messier object.
    const bool unknown = d.magCode >= kDeepSkyMagnitudeUnknown;
    const double mag = unknown ? std::nan("") : DeepSkyMagnitude(d.magCode);
    const bool messier = StartsWith(name, "M ");
    const bool bright = !unknown && mag <= magnitudeLimit;
    const bool ngcIc = StartsWith(name, "NGC") || StartsWith(name, "IC");
    // A digit 2 to 9 followed by "STAR" marks a double star: "2STAR" passes, while "1STAR" and
    // "STAR" do not.
    const bool dbl = type.size() >= 5 && type.substr(1) == "STAR" && type[0] >= '2' && type[0] <= '9';
    // Messier objects are always kept. NGC, IC and double-star entries are kept only when their
    // known magnitude is within the limit.
    if (!(messier || (bright && (ngcIc || dbl)))) continue;
    SkyTarget t;
    t.kind = TargetKind::kFixed;
    t.name = name;
    t.type = dbl ? "double star" : DeepSkyTypeWord(d.category);
    t.raHours = HoursFromRaCode(d.ra);
    t.decDeg = DegreesFromDecCode(d.dec);
    t.magnitude = mag;
    out.push_back(std::move(t));
  }
  // Planets and enabled orbits are added with no magnitude test; WhatsUpTonight filters them by
  // the magnitude in their plan.
  for (int k = 0; k < static_cast<int>(kPlanetCount); ++k) {
    SkyTarget t;
    t.kind = TargetKind::kPlanet;
    t.planet = k;
    t.name = kPlanetNames[k];
    t.type = "planet";
    out.push_back(std::move(t));
  }
  for (const OrbitEntry& e : sources.orbits) {
    if (e.enabled == 0) continue;
    SkyTarget t;
    t.kind = TargetKind::kOrbit;
    t.orbit = e;
    t.name = Latin1ToUtf8(e.name.Text());
    t.type = e.isAsteroid ? "asteroid" : "comet";
    out.push_back(std::move(t));
  }
  return out;
}

std::vector<PlanRow> WhatsUpTonight(const NameSources& sources, const PlanningSky& sky, const NightPlan& night,
                                    const TonightOptions& options, double nowJd) {
  std::vector<PlanRow> rows;
  // Without astronomical darkness no candidate is even planned.
  if (!night.HasDarkness()) return rows;
  for (SkyTarget& t : TonightCandidates(sources, options.magnitudeLimit)) {
    // Cheap culmination test first, so fixed objects that cannot reach the altitude skip the
    // costly PlanObject call.
    if (!CanReach(t, sky.observer.latitude, options.minAltitudeDeg)) continue;
    PlanRow row;
    row.plan = PlanObject(sky, night, t, options.minAltitudeDeg, nowJd);
    if (!row.plan.computed || !row.plan.observable) continue;
    const double mag = row.plan.magnitude;
    // A finite magnitude must be within the limit. Without one, only names starting "M " stay.
    if (std::isfinite(mag) ? mag > options.magnitudeLimit : !StartsWith(t.name, "M ")) continue;
    row.found = true;
    row.line.text = t.name;
    row.target = std::move(t);
    rows.push_back(std::move(row));
  }
  // By transit time; objects without one (circumpolar and moving bodies
  // far north) by their best time.
  const auto key = [](const PlanRow& r) { return r.plan.transit.value_or(r.plan.bestJd.value_or(0.0)); };
  // The stable sort keeps candidate order for equal keys. A row with neither a transit nor a best
  // time gets key 0 and sorts first.
  std::stable_sort(rows.begin(), rows.end(), [&](const PlanRow& a, const PlanRow& b) { return key(a) < key(b); });
  return rows;
}

std::vector<ListLine> RowsAsList(const std::vector<PlanRow>& rows) {
  std::vector<ListLine> out;
  // Only text and note are kept, line number 0 marks lines made in the program, and no place is
  // carried over.
  for (const PlanRow& r : rows) out.push_back({r.line.text, r.line.note, 0, false});
  return out;
}

}  // namespace cv
