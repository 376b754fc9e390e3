/*
 * Draws three groups of text labels, all taken from one span of label records: constellation
 * names, Messier numbers and bright-star names. Each public function first checks its own
 * settings. It then hands DrawGroup a slice of the span, a colour, a text alignment and a vertical
 * offset. DrawGroup filters each record with LabelPasses for the current projection, projects it
 * and writes the record's shown text.
 */
#include "chart/layer_labels.h"

#include <string>

#include "chart/projection.h"

namespace cv {
namespace {

// A record passes when it survives its projection mode's filter and ProjectPoint succeeds; (x, y)
// then holds its pixel position. In an orthographic view no label passes at all unless
// labelsWhenZoomedOut is set.
bool LabelPasses(const LayerContext& c, const LabelRecord& r, int& x, int& y) {
  switch (c.view.mode) {
    case ProjectionMode::kEquirectangular:
      if (!PassesWideRaWindow(c.box, r.ra)) return false;
      break;
    case ProjectionMode::kNorthPolar:
    case ProjectionMode::kSouthPolar:
      if (!PassesHemisphere(c.view.mode, r.dec)) return false;
      break;
    case ProjectionMode::kOrthographic:
      if (!c.settings.labelsWhenZoomedOut) return false;
      if (r.dec < c.box.decBottom || r.dec > c.box.decTop) return false;
      break;
  }
  return ProjectPoint(c.view, r.ra, r.dec, x, y);
}

// The loop stops at the end of the slice or the end of the span, whichever comes first, so a span
// shorter than the group's constant range is never read past its end. Records whose shown text is
// empty are skipped.
void DrawGroup(const LayerContext& c, std::span<const LabelRecord> labels, std::size_t first,
               std::size_t count, ColourItem colour, unsigned align, int dy) {
  c.canvas.SetTextColour(c.colours.ColourOf(colour));
  c.canvas.SetTextAlign(align);
  std::string text;
  for (std::size_t i = first; i < first + count && i < labels.size(); ++i) {
    int x = 0, y = 0;
    if (!LabelPasses(c, labels[i], x, y)) continue;
    text = LabelShownText(i, labels[i]);
    if (!text.empty()) c.canvas.TextOut(x, y + dy, text);
  }
}

}  // namespace

void DrawConstellationLabels(const LayerContext& c, std::span<const LabelRecord> labels) {
  const Settings& s = c.settings;
  if (!s.showLabels || !s.showLines || !s.labelConstellations) return;
  if (!s.lineConstellations && !s.lineBoundaries) return;
  // The text is top-aligned and raised by half a line, which centres it vertically on the point:
  // with lineHeight 14 the top sits 7 pixels above the point.
  DrawGroup(c, labels, kConstellationLabelFirst, kConstellationLabelCount,
            kColConstellationLabels, kTaCenter | kTaTop, -(c.lineHeight / 2));
}

void DrawMessierLabels(const LayerContext& c, std::span<const LabelRecord> labels) {
  const Settings& s = c.settings;
  if (!s.showLabels || !s.labelMessier || !s.showDeepSky) return;
  // Bottom-aligned and raised 5 pixels, so the number sits just above the object.
  DrawGroup(c, labels, kMessierLabelFirst, kMessierLabelCount, kColMessierLabels,
            kTaCenter | kTaBottom, -5);
}

void DrawStarNameLabels(const LayerContext& c, std::span<const LabelRecord> labels) {
  const Settings& s = c.settings;
  if (!s.showLabels || !s.labelBrightStars || !s.showStars) return;
  // Bottom-aligned 2 pixels above the star, closer than the Messier numbers.
  DrawGroup(c, labels, kStarNameLabelFirst, kStarNameLabelCount, kColBrightStarLabels,
            kTaCenter | kTaBottom, -2);
}

}  // namespace cv
