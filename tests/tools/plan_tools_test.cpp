// caelvista-plan and caelvista-elements as a user runs them: a list line
// that names nothing is kept and reported, numbers in the JSON are numbers,
// refused element records are reported by line and the rest written, and a
// run that fails leaves an existing orbit file as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "tool_runner.h"

namespace tooltest {
namespace {

TEST(PlanTool, ListWithALineThatNamesNothingAsJson) {
  const char* data = std::getenv("CAELVISTA_DATA");
  if (data == nullptr || !ToolBuilt("caelvista-plan")) GTEST_SKIP() << "needs CAELVISTA_DATA and caelvista-plan";
  TempDir dir("caelvista-plan");
  std::ofstream(dir.Path() / "list.txt") << "M 13\tHercules\nnothing by this name\nJupiter\n";
  const ToolRun run = RunTool("caelvista-plan",
                              {"list.txt", "--data", data, "--local", "2024-06-10T23:00", "--lat", "45",
                               "--lon-west", "-7", "--tz", "-1", "--dst", "--json"},
                              dir.Path(), dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["date"], "2024-06-10");
  ASSERT_EQ(j["objects"].size(), 3u);
  const auto& m13 = j["objects"][0];
  EXPECT_EQ(m13["note"], "Hercules");
  EXPECT_TRUE(m13["observable"].get<bool>());
  EXPECT_TRUE(m13["best_alt_deg"].is_number());
  EXPECT_TRUE(m13["transit"]["local_h"].is_number());
  EXPECT_TRUE(m13["transit"]["jd_ut"].is_number());
  // The local clock is UT + 2 h here (zone -1, daylight saving).
  const std::string utc = m13["transit"]["utc"], local = m13["transit"]["local"];
  EXPECT_EQ(std::stoi(local.substr(11, 2)), (std::stoi(utc.substr(11, 2)) + 2) % 24) << utc << " " << local;
  EXPECT_FALSE(j["objects"][1]["found"].get<bool>());
  EXPECT_EQ(j["objects"][1]["text"], "nothing by this name");
  EXPECT_EQ(j["objects"][1]["message"], "not found");
  EXPECT_TRUE(j["objects"][2]["found"].get<bool>());
  EXPECT_TRUE(j["night"]["astronomical_dusk"]["utc"].is_string());
}

TEST(ElementsTool, RefusedRecordsByLineTheRestWrittenAFailureWritesNothing) {
  if (!ToolBuilt("caelvista-elements")) GTEST_SKIP() << "caelvista-elements is not built";
  TempDir dir("caelvista-elements");
  const std::string ceres =
      "00001    3.33  0.12 K2289 334.32717   73.53163   80.26644   10.58680  0.0786358  0.21407617   2.7666190  0 "
      "MPO000000  7000 120 1801-2022 0.60 M-v 30h MPCLINUX   0000      (1) Ceres              20220101";
  std::string hyperbolic = ceres;
  hyperbolic.replace(70, 9, "1.2000000");
  std::ofstream(dir.Path() / "mpcorb.dat") << ceres << "\n" << hyperbolic << "\n" << ceres.substr(0, 50) << "\n";
  ToolRun run = RunTool("caelvista-elements", {"mpcorb.dat", "--out", "all.orb"}, dir.Path(), dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("mpcorb.dat:2: eccentricity e >= 1"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("mpcorb.dat:3: too short"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 entries written"), std::string::npos) << run.out;
  const std::string written = Slurp(dir.Path() / "all.orb");
  EXPECT_EQ(written.rfind("(1) Ceres\r\nE A 2000 2022.0000 8 9.0000 334.3272 2.76662 0.07864", 0), 0u) << written;
  // An input that cannot be read: the orbit file stays as it was.
  run = RunTool("caelvista-elements", {"mpcorb.dat", "missing.dat", "--out", "all.orb", "--append"}, dir.Path(),
                dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("missing.dat"), std::string::npos) << run.err;
  EXPECT_EQ(Slurp(dir.Path() / "all.orb"), written);
  // --append keeps what was there.
  run = RunTool("caelvista-elements", {"mpcorb.dat", "--out", "all.orb", "--append"}, dir.Path(), dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("2 entries written"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tooltest
