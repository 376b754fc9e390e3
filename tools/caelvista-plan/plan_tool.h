// caelvista-plan: an observing list planned for a night, or what's up
// tonight, as a table, CSV or JSON.
#pragma once

#include <string>
#include <vector>

#include "planning/plan_list.h"
#include "tool_cli.h"

namespace cv {

struct PlanRequest {
  std::string listPath;        // LIST
  bool tonight = false;        // --tonight
  double minAltitudeDeg = 30;  // --min-alt
  double magnitudeLimit = 10;  // --mag-limit
  tool::InstantArg instant;    // --utc / --local: "now" (default: the system clock)
  tool::PlaceArgs place;       // --lat --lon-west --tz --dst
  std::string settingsPath;    // --settings
  std::string dataDir;         // --data
  std::string orbitsPath;      // --orbits: an orbit file of any length
  std::string saveListPath;    // --save-list
  bool csv = false, json = false;
};

void DefinePlanOptions(tool::Cli& cli, PlanRequest& request);

// What a run prints and its exit status (0 done, 1 a file could not be read
// or written).
struct PlanOutput {
  int status = 0;
  std::string text;   // stdout
  std::string error;  // one line for stderr when status is 1
};

PlanOutput RunPlan(const PlanRequest& request);

// The reports of a planned night (for tests): the table, CSV and JSON.
struct PlanReport {
  PlanningSky sky;
  NightPlan night;
  std::vector<PlanRow> rows;
  double nowJd = 0;
};
std::string PlanTable(const PlanReport& report);
std::string PlanCsv(const PlanReport& report);
std::string PlanJson(const PlanReport& report);

}  // namespace cv
