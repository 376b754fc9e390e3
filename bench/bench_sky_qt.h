// The sky session the chart benchmarks draw: the real data when
// CAELVISTA_DATA names a folder holding it, else synthetic catalogues of the
// real sizes (stars spread over the sphere with a realistic count per
// magnitude, and an SAO file of the real zone sizes in a temporary folder).
#pragma once

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "catalog/catalog_load.h"
#include "catalog/sao_zones.h"
#include "chart/render_chart.h"
#include "common/sky_codes.h"
#include "session/sky_session.h"

namespace cv::bench {

using Sky = SkySession;

// Writes the low byte, then the high byte, so 0x1234 goes out as 0x34 then 0x12; bits above the
// sixteenth are dropped.
inline void Put16(std::FILE* f, int v) {
  std::fputc(v & 0xFF, f);
  std::fputc((v >> 8) & 0xFF, f);
}

// The fixed seed gives every run the same sky. Records are appended to the catalogues, so the
// caller clears them first.
inline void BuildSyntheticSky(SkyData& sky, const std::filesystem::path& dir) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  // Uniform in the sine of the declination, so the points spread evenly over the sphere's area: u
  // = 0.5 gives 0 degrees and u = 1 gives +90.
  auto randomDec = [&] { return std::asin(2 * u(rng) - 1) * 180 / 3.14159265358979; };
  // Maps a magnitude to (m + 2) * 20, clamped to one byte: 6.5 gives 170, and anything fainter
  // than 10.75 gives 255.
  auto magCode = [](double m) { return static_cast<std::uint8_t>(std::clamp((m + 2) * 20, 0.0, 255.0)); };
  // Magnitudes are 6.5 + 2 log10(u): u = 1 gives 6.5 and u = 0.1 gives 4.5, so each 2 magnitudes
  // brighter is ten times rarer. The 1e-4 floor stops at -1.5.
  for (std::size_t i = 0; i < kBrightStarCount; ++i)
    sky.catalogues.brightStars.push_back(
        {static_cast<RaCode>(u(rng) * (kRaCodeFullCircle - 1)),
         static_cast<DecCode>(DecCodeTruncated(randomDec())),
         magCode(6.5 + 2 * std::log10(std::max(u(rng), 1e-4)))});
  for (std::size_t i = 0; i < kDeepSkyCount; ++i)
    sky.catalogues.deepSkyObjects.push_back(
        {static_cast<RaCode>(u(rng) * (kRaCodeFullCircle - 1)),
         static_cast<DecCode>(DecCodeTruncated(randomDec())), static_cast<std::uint8_t>(80 + u(rng) * 100),
         static_cast<std::uint8_t>(1 + i % 6)});
  // Every sixth vertex, starting with the first, lifts the pen, so each figure is a run of five
  // vertices.
  for (std::size_t i = 0; i < kFigureVertexCount; ++i)
    sky.catalogues.figures.push_back(
        i % 6 == 0 ? FigureVertex{kFigurePenUp, 0}
                   : FigureVertex{static_cast<RaCode>(u(rng) * (kRaCodeFullCircle - 1)),
                                  static_cast<DecCode>(DecCodeTruncated(randomDec()))});
  for (std::size_t i = 0; i < kBoundarySegmentCount; ++i) {
    // RA stays under 65000, so the segment's end, 400 codes further east at the same declination,
    // is at most 65400.
    const auto ra = static_cast<RaCode>(u(rng) * 65000);
    const auto dec = static_cast<DecCode>(DecCodeTruncated(randomDec()));
    sky.catalogues.boundaries.push_back({ra, dec, static_cast<RaCode>(ra + 400), dec});
  }
  for (std::size_t i = 0; i < kLabelCount; ++i) {
    LabelRecord r;
    r.ra = static_cast<RaCode>(u(rng) * (kRaCodeFullCircle - 1));
    r.dec = static_cast<DecCode>(DecCodeTruncated(randomDec()));
    // Gives 89 "Constellation" labels, 110 "42" labels, and "Starname" for the rest.
    r.text.Set(i < 89 ? "Constellation" : i < 199 ? "42" : "Starname");
    sky.catalogues.labels.push_back(r);
  }
  std::filesystem::create_directories(dir);
  std::FILE* f = std::fopen((dir / kSaoStarFile).string().c_str(), "wb");
  for (int zone = 1; zone <= kSaoZoneCount; ++zone) {
    const SaoZone& z = kSaoZoneTable[zone - 1];
    // Each star in a zone has a uniform RA within the zone and a declination uniform in sine
    // between the zone's bounds. Each record is two 16-bit codes and one magnitude byte.
    for (int j = 0; j < z.stars; ++j) {
      const double raHours = z.raFrom + u(rng) * (z.raTo - z.raFrom);
      const double sinLo = std::sin(z.decFrom * 3.14159265358979 / 180);
      const double sinHi = std::sin(z.decTo * 3.14159265358979 / 180);
      const double dec = std::asin(sinLo + u(rng) * (sinHi - sinLo)) * 180 / 3.14159265358979;
      // The min stops an RA at the zone's upper limit from becoming the full-circle code.
      Put16(f, std::min(RaCodeTruncated(raHours), kRaCodeFullCircle - 1));
      Put16(f, DecCodeTruncated(dec));
      // SAO magnitudes are 9.5 + 2 log10(u), floored at 6.0: u = 0.1 gives 7.5.
      std::fputc(magCode(std::max(6.0, 9.5 + 2 * std::log10(std::max(u(rng), 1e-4)))), f);
    }
  }
  std::fclose(f);
}

// The sky shared by the benchmarks of one program; `use` names its synthetic
// catalogue folder and the line saying which catalogues were used.
inline Sky& SharedSky(const std::string& use) {
  // Built on the first call only. A later call with another `use` gets the same sky, and it is
  // never deleted.
  static Sky* sky = [&use] {
    auto* s = new Sky;
    const char* data = std::getenv("CAELVISTA_DATA");
    bool real = false;
    if (data != nullptr) {
      SessionDescription description;
      description.dataFolder = data;
      std::string error;
      real = s->Load(description, error);
    }
    if (!real) {
      SkyData& d = s->Data();
      // Empties whatever a failed Load left behind, because BuildSyntheticSky appends.
      d.catalogues = DrawingCatalogues{};
      const auto dir = std::filesystem::temp_directory_path() / ("caelvista_bench_" + use);
      BuildSyntheticSky(d, dir);
      d.extendedStars = OpenSaoCatalogue(dir.string(), *d.sao);
      if (d.extendedStars) AllocateSaoBuffers(*d.sao);
    }
    std::fprintf(stderr, "%s bench: %s catalogues\n", use.c_str(), real ? "real" : "synthetic");
    return s;
  }();
  return *sky;
}

// The offscreen application the canvases need, made once.
inline QGuiApplication& App(const std::string& programName) {
  // These are static because the application keeps argc and argv for its whole life; only the
  // first caller's program name is used.
  static int argc = 1;
  static std::string name = programName;
  static char* argv[] = {name.data(), nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

}  // namespace cv::bench
