// An observing list planned for a night, and "what's up tonight": the
// bright objects of the catalogues that are well placed in the dark hours.
#pragma once

#include <optional>
#include <vector>

#include "planning/list_resolve.h"
#include "planning/night_plan.h"
#include "planning/observing_list.h"

namespace cv {

struct PlanRow {
  ListLine line;
  bool found = false;  // false: the line names nothing ("not found")
  SkyTarget target;
  ObjectPlan plan;
};

// Every line of the list, in list order: comments are left out, a line that
// names nothing is kept with found = false. A name met twice is resolved
// once.
std::vector<PlanRow> PlanList(const NameSources& sources, const PlanningSky& sky, const NightPlan& night,
                              const std::vector<ListLine>& lines, double minAltitudeDeg, double nowJd);

struct TonightOptions {
  double minAltitudeDeg = 30.0;   // above this while the sky is dark
  double magnitudeLimit = 10.0;   // and at least this bright
};

// The candidates of "what's up tonight": the Messier objects, the NGC and IC
// objects brighter than the limit, the double stars the deep-sky catalogue
// marks, the planets, and the enabled comets and asteroids of `orbits`.
// Their names: "M 31", "NGC 7000", the planet's name, the entry's name.
std::vector<SkyTarget> TonightCandidates(const NameSources& sources, double magnitudeLimit);

// The candidates that are observable (above the altitude at some moment of
// astronomical darkness) and at least as bright as the limit (a Messier
// object of unknown magnitude counts as bright enough), sorted by transit
// time. Without astronomical darkness the answer is empty.
std::vector<PlanRow> WhatsUpTonight(const NameSources& sources, const PlanningSky& sky, const NightPlan& night,
                                    const TonightOptions& options, double nowJd);

// The rows as an observing list (name, and the transit as a note).
std::vector<ListLine> RowsAsList(const std::vector<PlanRow>& rows);

}  // namespace cv
