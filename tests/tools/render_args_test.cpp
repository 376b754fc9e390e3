// caelvista-render's own options through the shared command line: the image
// size, the steps, and the instant copied where the tools sharing them read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_tool.h"

namespace cv {
namespace {

TEST(RenderArgs, SizesAndStepsKeepTheirRanges) {
  const struct {
    std::vector<std::string> args;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {{"--size", "1x16384"}, nullptr},
      {{"--size", "0x10"}, "--size 0x10: width must be within 1..16384"},
      {{"--size", "16385x10"}, "--size 16385x10: width must be within 1..16384"},
      {{"--size", "10x16385"}, "--size 10x16385: height must be within 1..16384"},
      {{"--size", "1e3x5"}, "--size 1e3x5: wants WxH in whole pixels, as 1280x800"},
      {{"--size", "-5x5"}, "--size -5x5: wants WxH in whole pixels, as 1280x800"},
      {{"--size", "100"}, "--size 100: wants WxH in whole pixels, as 1280x800"},
      {{"--steps", "10001"}, "--steps 10001: steps must be within 0..10000"},
      {{"--step-minutes", "1.5"}, "--step-minutes 1.5: not a whole number"},
      {{"--frames", "f"}, "--frames needs --steps 1..10000"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--out", "a.png"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RenderOptions o;
    std::string error;
    EXPECT_EQ(ParseRenderArgs(args, o, error), c.refusal == nullptr) << c.args.back() << ": " << error;
    if (c.refusal != nullptr) {
      EXPECT_EQ(error, c.refusal);
    }
  }
}

TEST(RenderArgs, InstantLandsInUtcOrLocal) {
  RenderOptions o;
  std::string error;
  ASSERT_TRUE(ParseRenderArgs({"--out", "a.png", "--utc", "2024-03-01 21:05:40"}, o, error)) << error;
  EXPECT_EQ(o.utc, (DateTime{2024, 3, 1, 21, 5}));
  EXPECT_FALSE(o.local.has_value());
  RenderOptions l;
  ASSERT_TRUE(ParseRenderArgs({"--out", "a.png", "--local", "1582-10-04T23:59", "--tz", "-1"}, l, error)) << error;
  EXPECT_EQ(l.local, (DateTime{1582, 10, 4, 23, 59}));
  EXPECT_FALSE(l.utc.has_value());
  EXPECT_EQ(l.place.timeZone, -1.0);
}

}  // namespace
}  // namespace cv
