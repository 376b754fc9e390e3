// The chart's colour schemes: the colour of every chart item, the pens and
// brushes of the drawing layers, the star colours and the background, built
// from the settings' colourScheme and its 27 item colours; and the switch of
// the window system's colours into and out of the red night scheme.
//
// Schemes (colourScheme): 0 Colour (each item its own colour), 1 Black on
// White, 2 Red, 3 White on Black. Any other value draws like Colour.
#pragma once

#include <array>
#include <cstddef>

#include "canvas/canvas.h"
#include "settings/settings.h"

namespace cv {

inline constexpr std::size_t kSystemColourCount = 21;
using SystemColourSet = std::array<Colour, kSystemColourCount>;

// The window system's colours for indices 0..20 while the red scheme is
// active: dim red text on black menus, windows and buttons, darker reds for
// captions, borders, highlights and scroll bars; none brighter than the
// chart's red.
extern const SystemColourSet kRedSystemColours;

// The night brightness of the red scheme, percent of full: the chart's
// colours and the red system colours are scaled by it.
inline constexpr int kNightBrightnessSteps[] = {100, 70, 50, 35, 25};

// `c` scaled to `percent` (0..100) of its brightness, rounded to nearest.
Colour DimColour(Colour c, int percent);

// kRedSystemColours scaled to `percent`.
SystemColourSet NightSystemColours(int percent);

// The colour of the marks drawn over the chart in the red scheme (the target
// cross, the zoom rectangle, the separation line, the telescope marker)
// instead of inverting what lies below, which would light them up white or
// cyan: the dim red of the window texts at the night brightness `percent`.
Colour NightMarkColour(int percent);

// What the chart asks of the window system; the application supplies it.
class SystemColourSwitch {
 public:
  virtual ~SystemColourSwitch() = default;
  virtual SystemColourSet Current() = 0;
  virtual void Apply(const SystemColourSet& colours) = 0;
};

// Pens, brushes and colours of one scheme.
struct ChartColours {
  std::array<Colour, kColourCount> scheme{};  // SchemeColours: text and pixel colours
  std::array<Pen, kColourCount> pens{};       // one-pixel solid pen per item
  std::array<Brush, kColourCount> brushes{};  // solid brush per item (Sun, Moon)
  Colour starColour = kWhite;
  Colour faintStarColour = kLightGrey;
  Pen starPen{kWhite};
  Brush starBrush{kWhite};
  Pen blackPen{kBlack};
  Brush blackBrush{kBlack};
  Colour background = kBlack;
  const Pen& PenOf(ColourItem item) const { return pens[static_cast<std::size_t>(item)]; }
  const Brush& BrushOf(ColourItem item) const { return brushes[static_cast<std::size_t>(item)]; }
  Colour ColourOf(ColourItem item) const { return scheme[static_cast<std::size_t>(item)]; }
};

// Drawing state of the colour module (process-wide in the program).
struct ChartColourState {
  ChartColours colours;
  bool gdiObjectsStale = true;        // rebuild at the next drawing
  bool sysColoursRed = false;         // the system colours are the red table
  int nightBrightness = 100;          // red scheme brightness, percent (set gdiObjectsStale)
  int appliedNightBrightness = 100;   // the brightness of the red table applied
  bool systemColoursChanged = false;  // the system colours were just switched
  SystemColourSet savedSystemColours{};
};

// The colours of a scheme (no side effects).
ChartColours MakeChartColours(const Settings& settings);

// Rebuilds the colours for the current scheme, switches the system colours
// into the red table when the red scheme starts (saving them first, once) or
// back when it ends, and clears gdiObjectsStale. `system` may be null (no
// window system colours to switch).
void BuildChartColours(const Settings& settings, ChartColourState& state,
                       SystemColourSwitch* system);

// At shut-down: gives the desktop its colours back when the red scheme is on.
void RestoreSystemColours(ChartColourState& state, SystemColourSwitch* system);

}  // namespace cv
