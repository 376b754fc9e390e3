// The layers of the modern chart (chart/modern_chart.h) and what they share
// during one drawing.
#pragma once

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "chart/body_positions.h"
#include "catalog/catalog_records.h"
#include "chart/chart_view.h"
#include "chart/drawn_objects.h"
#include "chart/label_placement.h"
#include "chart/modern_chart.h"
#include "catalog/sao_zones.h"
#include "canvas/smooth_canvas.h"
#include "chart/sky_projection.h"
#include "settings/settings.h"

namespace cv {

// What a label names, beside its request.
struct LabelSubject {
  std::string text;
  std::string kind;
  int index = 0;
  Colour colour = kWhite;
  double size = 12;  // text pixel size
};

// Where a drawn object stands, for its label (x NaN: not drawn).
struct DrawnPlace {
  double x = NAN, y = NAN, radius = 0, magnitude = 0;
};

struct ModernContext {
  SmoothCanvas& canvas;
  const Settings& settings;
  const SkyView& view;
  const MagnitudeLimits& limits;
  DrawnObjectTable& table;
  ModernSky& sky;
  // Collected while drawing, placed at the end.
  std::vector<LabelRequest> requests;
  std::vector<LabelSubject> subjects;
  std::vector<LabelObstacle> symbols;
  std::vector<DrawnPlace> drawnStars;    // per bright-star record
  std::vector<DrawnPlace> drawnDeepSky;  // per deep-sky record
  SkyVector zenith{0, 0, 1};
  bool horizonShown = false;
  int scheme = 0;       // colourScheme: 1 black on white, 2 red
  double reach = 179;   // degrees from the centre that can be on the chart
  double reachCos = -1; // its cosine

  // The scheme's version of a colour.
  Colour Tone(Colour c) const;
  // Pixels of a point near enough to the chart to matter.
  bool Project(const SkyVector& p, double& x, double& y) const;
  // 1 above the horizon, less below it (when the horizon is shown).
  double Dim(const SkyVector& p) const;
  void Line(PointF a, PointF b, double width, Colour colour, double alpha) const;
  void AskLabel(const LabelRequest& r, LabelSubject subject) {
    requests.push_back(r);
    subjects.push_back(std::move(subject));
  }
};

void DrawModernStars(ModernContext& c, std::span<const BrightStarRecord> stars, SaoZoneCache* sao);
void DrawModernDeepSky(ModernContext& c, std::span<const DeepSkyRecord> objects);
void DrawModernBodies(ModernContext& c, const BodyPositionCache& bodies, bool planetaryTermsPresent);
// Places and draws every label asked for (and the constellation and star
// names of the label catalogue).
void DrawModernLabels(ModernContext& c, std::span<const LabelRecord> labels, const BodyPositionCache& bodies);

}  // namespace cv
