// A small sky for chart tests: a few dozen real bright stars (the Pleiades,
// Orion, the Plough, Polaris, ...), a handful of deep-sky objects, the Orion
// figure, a few boundary segments and labels, and some SAO stars around the
// Pleiades, written in the drawing catalogues' formats into a folder. The
// records the catalogues must hold beyond these are fillers that never draw
// in the views the tests use (faint stars at the south pole, deep-sky
// category 0, pen-ups, empty labels).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "astro/epoch_cache.h"
#include "astro/planet_terms.h"
#include "catalog/catalog_load.h"
#include "catalog/catalog_records.h"
#include "catalog/sao_zones.h"
#include "catalog/sine_table.h"
#include "chart/body_positions.h"
#include "chart/render_chart.h"

namespace cv::fixture {

inline std::int32_t RaH(int h, int m, double s) {
  return static_cast<std::int32_t>((h + m / 60.0 + s / 3600.0) * 2730.0 + 0.5);
}
inline std::int32_t DecD(int sign, int d, int m, double s) {
  const double v = sign * (d + m / 60.0 + s / 3600.0) * 364.0;
  return static_cast<std::int32_t>(v < 0 ? v - 0.5 : v + 0.5);
}
inline std::uint8_t MagCode(double magnitude) {
  return static_cast<std::uint8_t>((magnitude + 2.0) * 20.0 + 0.5);
}

struct NamedStar {
  const char* name;
  std::int32_t ra, dec;
  double magnitude;
};

// Bright stars; their record index in YBSC1.CVA is their position here.
inline const std::vector<NamedStar>& Stars() {
  static const std::vector<NamedStar> stars = {
      {"Alcyone", RaH(3, 47, 29), DecD(1, 24, 6, 18), 2.87},
      {"Atlas", RaH(3, 49, 10), DecD(1, 24, 3, 12), 3.62},
      {"Electra", RaH(3, 44, 53), DecD(1, 24, 6, 48), 3.70},
      {"Maia", RaH(3, 45, 50), DecD(1, 24, 22, 4), 3.87},
      {"Merope", RaH(3, 46, 20), DecD(1, 23, 56, 54), 4.18},
      {"Taygeta", RaH(3, 45, 12), DecD(1, 24, 28, 2), 4.30},
      {"Pleione", RaH(3, 49, 11), DecD(1, 24, 8, 12), 5.05},
      {"Aldebaran", RaH(4, 35, 55), DecD(1, 16, 30, 33), 0.87},
      {"Betelgeuse", RaH(5, 55, 10), DecD(1, 7, 24, 25), 0.45},
      {"Rigel", RaH(5, 14, 32), DecD(-1, 8, 12, 6), 0.18},
      {"Bellatrix", RaH(5, 25, 8), DecD(1, 6, 20, 59), 1.64},
      {"Alnitak", RaH(5, 40, 46), DecD(-1, 1, 56, 34), 1.77},
      {"Alnilam", RaH(5, 36, 13), DecD(-1, 1, 12, 7), 1.69},
      {"Mintaka", RaH(5, 32, 0), DecD(-1, 0, 17, 57), 2.23},
      {"Saiph", RaH(5, 47, 45), DecD(-1, 9, 40, 11), 2.07},
      {"Polaris", RaH(2, 31, 49), DecD(1, 89, 15, 51), 1.98},
      {"Sirius", RaH(6, 45, 9), DecD(-1, 16, 42, 58), -1.46},
      {"Vega", RaH(18, 36, 56), DecD(1, 38, 47, 1), 0.03},
      {"Dubhe", RaH(11, 3, 44), DecD(1, 61, 45, 3), 1.79},
      {"Merak", RaH(11, 1, 50), DecD(1, 56, 22, 57), 2.37},
      {"Phecda", RaH(11, 53, 50), DecD(1, 53, 41, 41), 2.44},
      {"Megrez", RaH(12, 15, 26), DecD(1, 57, 1, 57), 3.31},
      {"Alioth", RaH(12, 54, 2), DecD(1, 55, 57, 35), 1.77},
      {"Mizar", RaH(13, 23, 56), DecD(1, 54, 55, 31), 2.27},
      {"Alkaid", RaH(13, 47, 32), DecD(1, 49, 18, 48), 1.86},
      {"Kochab", RaH(14, 50, 42), DecD(1, 74, 9, 20), 2.08},
      {"Schedar", RaH(0, 40, 30), DecD(1, 56, 32, 14), 2.24},
      {"Caph", RaH(0, 9, 11), DecD(1, 59, 8, 59), 2.28},
      {"Alpheratz", RaH(0, 8, 23), DecD(1, 29, 5, 26), 2.06},
      {"Algenib", RaH(0, 13, 14), DecD(1, 15, 11, 1), 2.83},
      {"Markab", RaH(23, 4, 46), DecD(1, 15, 12, 19), 2.49},
  };
  return stars;
}

inline int StarIndex(const char* name) {
  const auto& s = Stars();
  for (std::size_t i = 0; i < s.size(); ++i)
    if (std::string(s[i].name) == name) return static_cast<int>(i);
  return -1;
}

struct DeepSky {
  std::int32_t ra, dec;
  std::uint8_t magCode, category;
};
inline const std::vector<DeepSky>& DeepSkyObjects() {
  static const std::vector<DeepSky> objects = {
      {RaH(3, 47, 0), DecD(1, 24, 7, 0), 16, 3},    // M45 open cluster
      {RaH(5, 35, 17), DecD(-1, 5, 23, 28), 40, 4}, // M42 nebula
      {RaH(0, 42, 44), DecD(1, 41, 16, 9), 34, 1},  // M31 galaxy
      {RaH(16, 41, 41), DecD(1, 36, 27, 35), 58, 2},// M13 globular
      {RaH(18, 53, 35), DecD(1, 33, 1, 45), 88, 5}, // M57 planetary
      {RaH(3, 50, 0), DecD(1, 23, 0, 0), 200, 6},   // unknown magnitude, "other"
      {RaH(3, 52, 0), DecD(1, 24, 40, 0), 50, 7},   // category 7: never drawn
  };
  return objects;
}

inline void Put16(std::vector<std::uint8_t>& b, std::int32_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

inline void WriteFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(p.string().c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// SAO stars of zone 14 (3..6 h, +15..+45): a loose grid of faint stars around
// the Pleiades, magnitudes 7.0 to 9.5; other zones hold fillers.
inline std::vector<StarRecord> PleiadesSaoStars() {
  std::vector<StarRecord> stars;
  for (int i = 0; i < 40; ++i) {
    StarRecord r;
    r.ra = static_cast<RaCode>(RaH(3, 40, 0) + (i % 8) * 120);
    r.dec = static_cast<DecCode>(DecD(1, 23, 30, 0) + (i / 8) * 150 + (i % 3) * 20);
    r.magCode = MagCode(7.0 + (i % 6) * 0.5);
    stars.push_back(r);
  }
  return stars;
}

// Writes the catalogue files into `dir` (created when missing). With sao, also
// SAO1.CVA.
inline void WriteFixtureSky(const std::filesystem::path& dir, bool sao = true) {
  std::filesystem::create_directories(dir);
  std::vector<std::uint8_t> b;
  for (std::size_t i = 0; i < kBrightStarCount; ++i) {
    if (i < Stars().size()) {
      Put16(b, Stars()[i].ra);
      Put16(b, Stars()[i].dec);
      b.push_back(MagCode(Stars()[i].magnitude));
    } else {
      Put16(b, 0);
      Put16(b, -32760);
      b.push_back(255);
    }
  }
  WriteFile(dir / kBrightStarFile, b);
  b.clear();
  for (std::size_t i = 0; i < kDeepSkyCount; ++i) {
    const bool real = i < DeepSkyObjects().size();
    const DeepSky d = real ? DeepSkyObjects()[i] : DeepSky{0, -32760, 200, 0};
    Put16(b, d.ra);
    Put16(b, d.dec);
    b.push_back(d.magCode);
    b.push_back(d.category);
  }
  WriteFile(dir / kDeepSkyFile, b);
  b.clear();
  // Orion: shoulders, belt, feet.
  const char* figure[] = {"Betelgeuse", "Bellatrix", nullptr, "Betelgeuse", "Alnitak", "Alnilam",
                          "Mintaka", "Bellatrix", nullptr, "Alnitak", "Saiph", nullptr, "Mintaka",
                          "Rigel", nullptr, "Dubhe", "Merak", "Phecda", "Megrez", "Alioth", "Mizar",
                          "Alkaid", nullptr, "Megrez", "Dubhe"};
  std::size_t n = 0;
  for (const char* name : figure) {
    if (name == nullptr) {
      Put16(b, 65535);
      Put16(b, 0);
    } else {
      const NamedStar& s = Stars()[StarIndex(name)];
      Put16(b, s.ra);
      Put16(b, s.dec);
    }
    ++n;
  }
  for (; n < kFigureVertexCount; ++n) {
    Put16(b, 65535);
    Put16(b, 0);
  }
  WriteFile(dir / kFigureFile, b);
  b.clear();
  // Boundary of Taurus/Orion-like segments along 4h..6h at +10 degrees.
  for (std::size_t i = 0; i < kBoundarySegmentCount; ++i) {
    if (i < 8) {
      Put16(b, RaH(4, 0, 0) + static_cast<std::int32_t>(i) * 682);
      Put16(b, DecD(1, 10, 0, 0));
      Put16(b, RaH(4, 0, 0) + static_cast<std::int32_t>(i + 1) * 682);
      Put16(b, DecD(1, 10, 0, 0));
    } else {
      Put16(b, 0);
      Put16(b, -32760);
      Put16(b, 0);
      Put16(b, -32760);
    }
  }
  WriteFile(dir / kBoundaryFile, b);
  b.clear();
  for (std::size_t i = 0; i < kLabelCount; ++i) {
    LabelRecord r;
    r.dec = -32760;
    if (i == 0) {
      r.ra = static_cast<RaCode>(RaH(5, 30, 0));
      r.dec = static_cast<DecCode>(DecD(1, 3, 0, 0));
      r.text.Set("Orion");
    } else if (i == kMessierLabelFirst + 44) {  // M45
      r.ra = static_cast<RaCode>(RaH(3, 47, 0));
      r.dec = static_cast<DecCode>(DecD(1, 24, 7, 0));
      r.text.Set("45");
    } else if (i == kStarNameLabelFirst) {
      r.ra = static_cast<RaCode>(Stars()[StarIndex("Betelgeuse")].ra);
      r.dec = static_cast<DecCode>(Stars()[StarIndex("Betelgeuse")].dec);
      r.text.Set("Betelgeuse");
    } else if (i == kStarNameLabelFirst + 1) {
      r.ra = static_cast<RaCode>(Stars()[StarIndex("Polaris")].ra);
      r.dec = static_cast<DecCode>(Stars()[StarIndex("Polaris")].dec);
      r.text.Set("Polaris");
    }
    const auto bytes = EncodeLabelRecord(r);
    b.insert(b.end(), bytes.begin(), bytes.end());
  }
  WriteFile(dir / kLabelFile, b);
  b.clear();
  const auto sine = EncodeSineTable(ComputeSineTable());
  WriteFile(dir / kSineTableFile, std::vector<std::uint8_t>(sine.begin(), sine.end()));
  if (!sao) return;
  const std::vector<StarRecord> pleiades = PleiadesSaoStars();
  for (int zone = 1; zone <= kSaoZoneCount; ++zone) {
    const int count = SaoZoneStarCount(zone);
    for (int j = 0; j < count; ++j) {
      StarRecord r{0, -32760, 255};
      if (zone == 14 && j < static_cast<int>(pleiades.size())) r = pleiades[j];
      Put16(b, r.ra);
      Put16(b, r.dec);
      b.push_back(r.magCode);
    }
  }
  WriteFile(dir / kSaoStarFile, b);
}

// A sky folder loaded as start-up loads it: the five resident catalogues, the
// SAO zones with their buffers, and an engine without planetary series (the
// low-accuracy methods).
struct LoadedSky {
  DrawingCatalogues catalogues;
  std::unique_ptr<SaoZoneCache> sao = std::make_unique<SaoZoneCache>();
  std::unique_ptr<PlanetaryTerms> terms = MakePlanetaryTerms();
  std::unique_ptr<EpochCaches> caches = std::make_unique<EpochCaches>();

  // False when a catalogue is missing or short.
  bool Load(const std::string& folder) {
    if (LoadDrawingCatalogues(folder, catalogues) != nullptr || !OpenSaoCatalogue(folder, *sao))
      return false;
    AllocateSaoBuffers(*sao);
    return true;
  }
  BodyEngine Engine() const { return BodyEngine{*terms, *caches}; }
  ChartCatalogues Catalogues() const { return ChartCatalogues::From(catalogues, sao.get()); }
};

}  // namespace cv::fixture
