// The shared command line in process: how words become values, and the one
// line each refusal gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_cli.h"

namespace cv::tool {
namespace {

struct Parsed {
  ParseOutcome outcome;
  InstantArg instant;
  PlaceArgs place;
  std::string data, settings;
  std::vector<std::string> files;
};

Parsed ParseWith(const std::vector<std::string>& args) {
  Parsed p;
  Cli cli("caelvista-test", "a tool with the common options");
  cli.AddInstant(p.instant);
  cli.AddPlace(p.place);
  cli.AddData(p.data);
  cli.AddSettings(p.settings);
  cli.AddPositionalRest("FILE", "files", p.files);
  p.outcome = cli.Parse(args);
  return p;
}

TEST(ToolCli, WordsBecomeValues) {
  Parsed p = ParseWith({"--utc=-4713-01-01T12:00", "--lat", "-33.87", "--lon-west=-151.21", "--tz", "-10",
                        "--dst", "--data", "d", "a", "b"});
  ASSERT_TRUE(p.outcome.proceed) << p.outcome.text;
  EXPECT_EQ(p.instant.time, (DateTime{-4713, 1, 1, 12, 0}));
  EXPECT_FALSE(p.instant.isLocal);
  EXPECT_DOUBLE_EQ(*p.place.latitude, -33.87);
  EXPECT_DOUBLE_EQ(*p.place.longitudeWest, -151.21);
  EXPECT_DOUBLE_EQ(*p.place.timeZone, -10);
  EXPECT_TRUE(p.place.daylightSaving);
  EXPECT_EQ(p.data, "d");
  EXPECT_EQ(p.files, (std::vector<std::string>{"a", "b"}));

  p = ParseWith({"--local", "2024-03-01 21:30:15", "--", "--lat"});
  ASSERT_TRUE(p.outcome.proceed) << p.outcome.text;
  EXPECT_EQ(p.instant.time, (DateTime{2024, 3, 1, 21, 30}));
  EXPECT_TRUE(p.instant.isLocal);
  EXPECT_FALSE(p.place.latitude.has_value()) << "words after -- are files";
  EXPECT_EQ(p.files, (std::vector<std::string>{"--lat"}));
}

TEST(ToolCli, RefusalsAreOneLineWithStatusTwo) {
  const struct {
    std::vector<std::string> args;
    std::string text;
  } cases[] = {
      {{"--lat", "91"}, "--lat 91: latitude must be within -90..90"},
      {{"--lat=abc"}, "--lat abc: not a number"},
      {{"--tz"}, "--tz needs a value (HOURS)"},
      {{"--utc", "2024-01-01T00:00", "--utc", "2024-01-02T00:00"}, "--utc given more than once"},
      {{"--utc", "2024-01-01T00:00", "--local", "2024-01-01T00:00"}, "give --utc or --local, not both"},
      {{"--nope"}, "unknown option --nope (caelvista-test --help lists the options)"},
      {{"--data", ""}, "--data: must not be empty"},
      {{"--utc", "2024-02-30\n00:00"}, "--utc 2024-02-30 00:00: wants YYYY-MM-DDTHH:MM[:SS] or \"YYYY-MM-DD HH:MM[:SS]\""},
      {{"--bad\x1b[2J"}, "unknown option --bad?[2J (caelvista-test --help lists the options)"},
  };
  for (const auto& c : cases) {
    const Parsed p = ParseWith(c.args);
    EXPECT_FALSE(p.outcome.proceed) << c.text;
    EXPECT_EQ(p.outcome.exitCode, 2) << c.text;
    EXPECT_EQ(p.outcome.text, c.text);
  }
}

TEST(ToolCli, HelpAndVersionStopWithStatusZero) {
  for (const std::string word : {"--help", "-h"}) {
    const Parsed p = ParseWith({"--lat", "91", word});
    EXPECT_FALSE(p.outcome.proceed);
    EXPECT_EQ(p.outcome.exitCode, 0);
    EXPECT_EQ(p.outcome.text.rfind("usage: caelvista-test [options] [FILE...]\n", 0), 0u) << p.outcome.text;
  }
  const Parsed v = ParseWith({"--version"});
  EXPECT_EQ(v.outcome.exitCode, 0);
  EXPECT_EQ(v.outcome.text, std::string("caelvista-test ") + Version() + "\n");
}

}  // namespace
}  // namespace cv::tool
