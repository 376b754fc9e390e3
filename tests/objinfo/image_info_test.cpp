#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "astro/planet_terms.h"
#include "catalog/catalog_fixture.h"
#include "objinfo/image_files.h"
#include "objinfo/info_dialogs.h"

namespace cv {
namespace {

using testing::TempDataFolder;

void Touch(const std::string& path, bool executable = false) {
  std::ofstream(path) << "#!/bin/sh\nexit 0\n";
  if (executable)
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

TEST(ImageFiles, ExtensionsInOrderAndTheDirectoryAsPlainPrefix) {
  TempDataFolder dir;
  const std::string d = dir.Path() + "/";
  EXPECT_FALSE(FindImageFile(d, "M31").has_value());
  Touch(d + "M31.BMP");
  EXPECT_EQ(FindImageFile(d, "M31"), d + "M31.BMP");
  Touch(d + "M31.GIF");  // GIF is tried before BMP
  EXPECT_EQ(FindImageFile(d, "M31"), d + "M31.GIF");
  Touch(d + "Mars.png");
  EXPECT_EQ(FindImageFile(d, "Mars"), d + "Mars.png");
  Touch(d + "NGC224.gif");
  EXPECT_EQ(FindImageFile(d, "NGC224"), d + "NGC224.gif");
  // Without the trailing separator the names run on: nothing is found.
  EXPECT_FALSE(FindImageFile(dir.Path(), "M31").has_value());
  EXPECT_FALSE(FindImageFile(d, "").has_value());
  EXPECT_FALSE(FindImageFile(d, "../M31").has_value());
  EXPECT_FALSE(FindImageFile("/no/such/folder/", "M31").has_value());
}

TEST(ImageFiles, ViewerAvailability) {
  TempDataFolder dir;
  const std::string plain = dir.File("viewer.txt");
  const std::string script = dir.File("my viewer");
  Touch(plain);
  Touch(script, true);
  EXPECT_FALSE(ImageViewerAvailable(dir.File("missing")));
  EXPECT_FALSE(ImageViewerAvailable(plain));       // not executable
  EXPECT_FALSE(ImageViewerAvailable(dir.Path()));  // a folder
  EXPECT_TRUE(ImageViewerAvailable(script));
  EXPECT_TRUE(ImageViewerAvailable("sh"));  // found on PATH
  EXPECT_FALSE(ImageViewerAvailable("no-such-viewer-program"));
  EXPECT_FALSE(ImageViewerAvailable(""));
  const ViewerCommand c = ImageViewerCommand(script, "/a b/it's M31.GIF");
  EXPECT_EQ(c.program, script);
  EXPECT_EQ(c.arguments, (std::vector<std::string>{"/a b/it's M31.GIF"}));
}

TEST(InfoDialogs, JulianDayAndSiderealTime) {
  Settings s{};
  s.longitude = 0;
  // J2000.0 is JD 2451545.0; Meeus, Astronomical Algorithms, example 12.a:
  // 1987 April 10, 0h UT, mean sidereal time at Greenwich 13h10m46.3668s.
  EXPECT_EQ(JulianDateTexts(s, DateTime{2000, 1, 1, 12, 0}).at(3), "2451545.0000");
  const auto t = JulianDateTexts(s, DateTime{1987, 4, 10, 0, 0});
  EXPECT_EQ(t.at(3), "2446895.5000");
  EXPECT_EQ(t.at(4), "13:11");
  // 75 degrees west: 5 hours earlier.
  s.longitude = 75;
  EXPECT_EQ(JulianDateTexts(s, DateTime{1987, 4, 10, 0, 0}).at(4), "08:11");
  s.longitude = NAN;
  EXPECT_EQ(JulianDateTexts(s, DateTime{1987, 4, 10, 0, 0}).at(4).size(), 5u);
}

int Minutes(const std::string& line) {
  const auto colon = line.rfind(':');
  if (colon == std::string::npos || colon < 2) return -1;
  return std::stoi(line.substr(colon - 2, 2)) * 60 + std::stoi(line.substr(colon + 1, 2));
}

TEST(InfoDialogs, SunAndMoonDataLines) {
  Settings s{};
  s.latitude = 51.4769;  // Greenwich
  s.longitude = 0;
  s.timeZone = 0;
  s.clock24h = 1;
  s.refraction = 1;  // almanac times include refraction
  auto terms = MakePlanetaryTerms();
  auto caches = std::make_unique<EpochCaches>();
  // 2024 June 21 at Greenwich (UT): sunrise 03:43, sunset 20:21; civil dawn
  // 02:58 (published almanac values); astronomical twilight lasts all night.
  const auto t = SunMoonTexts(s, terms.get(), caches.get(), DateTime{2024, 6, 21, 12, 0});
  ASSERT_EQ(t.at(3).rfind("Rises at ", 0), 0u) << t.at(3);
  EXPECT_NEAR(Minutes(t.at(3)), 3 * 60 + 43, 3) << t.at(3);
  EXPECT_NEAR(Minutes(t.at(4)), 20 * 60 + 21, 3) << t.at(4);
  EXPECT_EQ(t.at(7).rfind("Begins at ", 0), 0u) << t.at(7);
  // The twilight horizon also carries the refraction option: a looser bound.
  EXPECT_NEAR(Minutes(t.at(7)), 2 * 60 + 58, 12) << t.at(7);
  EXPECT_EQ(t.at(11), "Always in Twilight");
  EXPECT_EQ(t.at(12), "");
  EXPECT_FALSE(t.at(5).empty());
  // Without the engine the Sun lines stay empty; the Moon is still answered.
  const auto bare = SunMoonTexts(s, nullptr, nullptr, DateTime{2024, 6, 21, 12, 0});
  EXPECT_EQ(bare.at(3), "");
  EXPECT_FALSE(bare.at(5).empty());
}

}  // namespace
}  // namespace cv
