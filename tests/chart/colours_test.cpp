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

}  // namespace
}  // namespace cv
