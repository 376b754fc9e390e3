/*
 * Builds each scheme's item colours, pens and brushes, dims them for the red scheme's night
 * brightness, and switches the window system's colours into the red table and back.
 * ChartColourState carries the switch between calls. The desktop colours are saved only when the
 * red table first goes on, and brightness changes reapply the table. Leaving the scheme, or
 * calling RestoreSystemColours, puts the saved set back.
 */
#include "chart/colours.h"

namespace cv {

// Dim red on black: the menus, dialogs and panel stay darker than the chart's
// red so they do not spoil dark adaptation.
const SystemColourSet kRedSystemColours = {
    MakeColour(40, 0, 0),   // 0 scroll bar
    kBlack,                 // 1 background
    MakeColour(90, 0, 0),   // 2 active caption
    kBlack,                 // 3 inactive caption
    kBlack,                 // 4 menu
    kBlack,                 // 5 window
    MakeColour(60, 0, 0),   // 6 window frame
    MakeColour(170, 0, 0),  // 7 menu text
    MakeColour(170, 0, 0),  // 8 window text
    MakeColour(170, 0, 0),  // 9 caption text
    MakeColour(60, 0, 0),   // 10 active border
    MakeColour(40, 0, 0),   // 11 inactive border
    kBlack,                 // 12 application workspace
    MakeColour(90, 0, 0),   // 13 highlight
    MakeColour(200, 0, 0),  // 14 highlighted text
    kBlack,                 // 15 button face
    MakeColour(70, 0, 0),   // 16 button shadow
    MakeColour(90, 0, 0),   // 17 grey text
    MakeColour(170, 0, 0),  // 18 button text
    MakeColour(110, 0, 0),  // 19 inactive caption text
    MakeColour(40, 0, 0),   // 20 button highlight
};

Colour DimColour(Colour c, int percent) {
  // Each channel rounds to nearest: 170 at 35 percent gives (5950 + 50) / 100 = 60.
  percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  auto dim = [percent](std::uint8_t v) { return static_cast<std::uint8_t>((v * percent + 50) / 100); };
  return MakeColour(dim(c.red), dim(c.green), dim(c.blue));
}

SystemColourSet NightSystemColours(int percent) {
  SystemColourSet set = kRedSystemColours;
  for (Colour& c : set) c = DimColour(c, percent);
  return set;
}

// Entry 8 is the window text colour, so the marks match the dimmed window texts.
Colour NightMarkColour(int percent) { return NightSystemColours(percent)[8]; }

namespace {

// The background and the black pen and brush are left undimmed.
void DimChart(ChartColours& c, int percent) {
  for (std::size_t i = 0; i < kColourCount; ++i) {
    c.scheme[i] = DimColour(c.scheme[i], percent);
    c.pens[i].colour = DimColour(c.pens[i].colour, percent);
    c.brushes[i].colour = DimColour(c.brushes[i].colour, percent);
  }
  c.starColour = DimColour(c.starColour, percent);
  c.faintStarColour = DimColour(c.faintStarColour, percent);
  c.starPen.colour = DimColour(c.starPen.colour, percent);
  c.starBrush.colour = DimColour(c.starBrush.colour, percent);
}

}  // namespace


ChartColours MakeChartColours(const Settings& s) {
  ChartColours c;
  Colour all = kBlack;
  bool itemColours = false;
  switch (s.colourScheme) {
    case 1:
      all = kBlack;
      c.starColour = c.faintStarColour = kBlack;
      break;
    case 2:
      all = kRed;
      c.starColour = c.faintStarColour = kRed;
      break;
    case 3:
      all = kWhite;
      c.starColour = c.faintStarColour = kWhite;
      break;
    default:
      itemColours = true;
      c.starColour = kWhite;
      c.faintStarColour = kLightGrey;
      break;
  }
  for (std::size_t i = 0; i < kColourCount; ++i) {
    // Schemes 1 to 3 give every item the one colour; only the default path reads the settings'
    // item colours.
    Colour colour = itemColours ? s.colours[i] : all;
    colour.spare = 0;
    c.scheme[i] = colour;
    c.pens[i] = Pen{colour, 1, PenStyle::kSolid};
    c.brushes[i] = Brush{colour, false};
  }
  c.starPen = Pen{c.starColour, 1, PenStyle::kSolid};
  c.starBrush = Brush{c.starColour, false};
  // Only Black on White draws on white.
  c.background = s.colourScheme == 1 ? kWhite : kBlack;
  return c;
}

void BuildChartColours(const Settings& s, ChartColourState& state, SystemColourSwitch* system) {
  state.colours = MakeChartColours(s);
  const int brightness = state.nightBrightness;
  if (s.colourScheme == 2 && brightness < 100) DimChart(state.colours, brightness);
  if (s.colourScheme == 2) {
    // The table is reapplied when the red scheme starts or the brightness differs from the table
    // last applied; otherwise the system colours are left alone.
    if (!state.sysColoursRed || state.appliedNightBrightness != brightness) {
      if (system) {
        // The colours are saved only on entry: afterwards the current colours are the red table,
        // and saving again would lose the desktop's own colours.
        if (!state.sysColoursRed) state.savedSystemColours = system->Current();
        system->Apply(NightSystemColours(brightness));
        state.systemColoursChanged = true;
      }
      // These are set even with a null system, so the switch state follows the scheme either way.
      state.sysColoursRed = true;
      state.appliedNightBrightness = brightness;
    }
  } else if (state.sysColoursRed) {
    if (system) {
      system->Apply(state.savedSystemColours);
      state.systemColoursChanged = true;
    }
    state.sysColoursRed = false;
  }
  state.gdiObjectsStale = false;
}

void RestoreSystemColours(ChartColourState& state, SystemColourSwitch* system) {
  // With a null system the flag is still cleared; systemColoursChanged is not set here.
  if (!state.sysColoursRed) return;
  if (system) system->Apply(state.savedSystemColours);
  state.sysColoursRed = false;
}

}  // namespace cv
