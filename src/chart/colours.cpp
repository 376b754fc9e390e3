#include "chart/colours.h"

namespace cv {

const SystemColourSet kRedSystemColours = {
    kRed,    // 0 scroll bar
    kBlack,  // 1 background
    kRed,    // 2 active caption
    kBlack,  // 3 inactive caption
    kRed,    // 4 menu
    kRed,    // 5 window
    kBlack,  // 6 window frame
    kBlack,  // 7 menu text
    kBlack,  // 8 window text
    kBlack,  // 9 caption text
    kRed,    // 10 active border
    kRed,    // 11 inactive border
    kRed,    // 12 application workspace
    kBlack,  // 13 highlight
    kRed,    // 14 highlighted text
    kBlack,  // 15 button face
    kRed,    // 16 button shadow
    kBlack,  // 17 grey text
    kRed,    // 18 button text
    kRed,    // 19 inactive caption text
    kBlack,  // 20 button highlight
};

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
    Colour colour = itemColours ? s.colours[i] : all;
    colour.spare = 0;
    c.scheme[i] = colour;
    c.pens[i] = Pen{colour, 1, PenStyle::kSolid};
    c.brushes[i] = Brush{colour, false};
  }
  c.starPen = Pen{c.starColour, 1, PenStyle::kSolid};
  c.starBrush = Brush{c.starColour, false};
  c.background = s.colourScheme == 1 ? kWhite : kBlack;
  return c;
}

void BuildChartColours(const Settings& s, ChartColourState& state, SystemColourSwitch* system) {
  state.colours = MakeChartColours(s);
  if (s.colourScheme == 2) {
    if (!state.sysColoursRed) {
      state.sysColoursRed = true;
      if (system) {
        state.savedSystemColours = system->Current();
        system->Apply(kRedSystemColours);
        state.systemColoursChanged = true;
      }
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
  if (!state.sysColoursRed) return;
  if (system) system->Apply(state.savedSystemColours);
  state.sysColoursRed = false;
}

}  // namespace cv
