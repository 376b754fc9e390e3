// Colour schemes and the switch of the system colours in the red scheme.
#include "chart/colours.h"

#include <gtest/gtest.h>

namespace cv {
namespace {

Settings WithScheme(std::uint8_t scheme) {
  Settings s;
  for (std::size_t i = 0; i < kColourCount; ++i)
    s.colours[i] = ColourRef{static_cast<std::uint8_t>(10 + i), 20, 30, 7};
  s.colourScheme = scheme;
  return s;
}

TEST(ChartColours, SchemesColourEveryItem) {
  struct Case {
    std::uint8_t scheme;
    Colour item0, star, faint, background;
  } cases[] = {
      {0, MakeColour(10, 20, 30), kWhite, kLightGrey, kBlack},
      {1, kBlack, kBlack, kBlack, kWhite},
      {2, kRed, kRed, kRed, kBlack},
      {3, kWhite, kWhite, kWhite, kBlack},
      {200, MakeColour(10, 20, 30), kWhite, kLightGrey, kBlack},  // unknown: item colours
  };
  for (const Case& c : cases) {
    const ChartColours k = MakeChartColours(WithScheme(c.scheme));
    EXPECT_EQ(k.scheme[0], c.item0) << int(c.scheme);
    EXPECT_EQ(k.PenOf(kColConstellationLines).colour,
              c.scheme == 0 || c.scheme == 200 ? MakeColour(17, 20, 30) : c.item0);
    EXPECT_EQ(k.BrushOf(kColMoon).colour, k.scheme[kColMoon]);
    EXPECT_EQ(k.starColour, c.star);
    EXPECT_EQ(k.faintStarColour, c.faint);
    EXPECT_EQ(k.starPen.colour, c.star);
    EXPECT_EQ(k.starBrush.colour, c.star);
    EXPECT_EQ(k.background, c.background);
  }
}

class FakeDesktop : public SystemColourSwitch {
 public:
  SystemColourSet colours{};
  int applied = 0;
  FakeDesktop() {
    for (std::size_t i = 0; i < kSystemColourCount; ++i)
      colours[i] = MakeColour(static_cast<std::uint8_t>(i), 100, 200);
  }
  SystemColourSet Current() override { return colours; }
  void Apply(const SystemColourSet& c) override {
    colours = c;
    ++applied;
  }
};

TEST(ChartColours, RedSchemeSavesOnceAndRestoresExactly) {
  FakeDesktop desktop;
  const SystemColourSet original = desktop.colours;
  ChartColourState state;
  BuildChartColours(WithScheme(2), state, &desktop);
  EXPECT_TRUE(state.sysColoursRed);
  EXPECT_TRUE(state.systemColoursChanged);
  EXPECT_EQ(desktop.colours, kRedSystemColours);
  EXPECT_FALSE(state.gdiObjectsStale);
  state.systemColoursChanged = false;
  // Red again (and redraws in red) must not save the red table as "original".
  BuildChartColours(WithScheme(2), state, &desktop);
  BuildChartColours(WithScheme(2), state, &desktop);
  EXPECT_FALSE(state.systemColoursChanged);
  EXPECT_EQ(desktop.applied, 1);
  BuildChartColours(WithScheme(0), state, &desktop);
  EXPECT_EQ(desktop.colours, original);
  EXPECT_TRUE(state.systemColoursChanged);
  EXPECT_FALSE(state.sysColoursRed);
  // Leaving the program in red gives the desktop its colours back.
  BuildChartColours(WithScheme(2), state, &desktop);
  RestoreSystemColours(state, &desktop);
  EXPECT_EQ(desktop.colours, original);
}


// Night mode: the windows' reds stay dimmer than the chart's red, and the
// brightness steps scale the chart and the windows together; the original
// colours come back whole after dimming.
TEST(ChartColours, NightBrightnessDimsChartAndWindowsTogether) {
  const Colour chartRed = MakeChartColours(WithScheme(2)).starColour;
  for (const Colour& c : kRedSystemColours) {
    EXPECT_LE(c.red, chartRed.red);
    EXPECT_EQ(c.green, 0);
    EXPECT_EQ(c.blue, 0);
  }
  // Menu text (7) is readable on the menu (4): a clear step apart.
  EXPECT_GE(kRedSystemColours[7].red - kRedSystemColours[4].red, 100);
  // 50% of 255 is 127.5, rounded to 128; 35% of 170 is 59.5 -> 60.
  EXPECT_EQ(DimColour(MakeColour(255, 0, 0), 50), MakeColour(128, 0, 0));
  EXPECT_EQ(DimColour(MakeColour(170, 0, 0), 35), MakeColour(60, 0, 0));
  EXPECT_EQ(DimColour(MakeColour(255, 255, 255), 100), MakeColour(255, 255, 255));

  FakeDesktop desktop;
  const SystemColourSet original = desktop.colours;
  ChartColourState state;
  state.nightBrightness = 50;
  BuildChartColours(WithScheme(2), state, &desktop);
  EXPECT_EQ(state.colours.starColour, MakeColour(128, 0, 0));
  EXPECT_EQ(state.colours.PenOf(kColConstellationLines).colour, MakeColour(128, 0, 0));
  EXPECT_EQ(desktop.colours[7], MakeColour(85, 0, 0));  // 170 x 50%
  // A brightness change reapplies the windows' table without saving it.
  state.nightBrightness = 100;
  BuildChartColours(WithScheme(2), state, &desktop);
  EXPECT_EQ(desktop.colours, kRedSystemColours);
  EXPECT_EQ(state.colours.starColour, chartRed);
  BuildChartColours(WithScheme(0), state, &desktop);
  EXPECT_EQ(desktop.colours, original);
  // Other schemes ignore the night brightness.
  state.nightBrightness = 25;
  BuildChartColours(WithScheme(3), state, &desktop);
  EXPECT_EQ(state.colours.starColour, MakeChartColours(WithScheme(3)).starColour);
}

}  // namespace
}  // namespace cv
