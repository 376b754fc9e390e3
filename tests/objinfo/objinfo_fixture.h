// The chart tests' small sky plus detail files for some of its objects, in a
// temporary folder, loaded the way start-up loads them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog_fixture.h"
#include "catalog/catalog_load.h"
#include "catalog/detail_catalogs.h"
#include "catalog/detail_records.h"
#include "catalog/sao_zones.h"
#include "chart/chart_fixture.h"

namespace cv::objinfo_test {

// Published data of a few fixture objects (Yale Bright Star Catalogue, SAO,
// NGC/IC): Betelgeuse is HR 2061, HD 39801, SAO 113271, M1-2 Ia-Iab,
// B-V +1.85, proper motion +0.027" / +0.011"; Polaris HD 8890, SAO 308.
inline BrightStarDetail Betelgeuse() {
  BrightStarDetail d;
  d.name.Set(" 58Alp Ori");
  d.hdNumber = 39801;
  d.saoNumber = 113271;
  d.colourIndex = 1.85f;
  d.spectralType.Set("M1-M2Ia-Iab");
  d.properMotionRa = 0.027f;
  d.properMotionDec = 0.011f;
  return d;
}
inline BrightStarDetail Polaris() {
  BrightStarDetail d;
  d.name.Set("  1Alp UMi");
  d.hdNumber = 8890;
  d.saoNumber = 308;
  d.colourIndex = 0.60f;
  d.spectralType.Set("F7:Ib-IIv SB");
  d.properMotionRa = 0.038f;
  d.properMotionDec = -0.015f;
  return d;
}
inline DeepSkyDetail Andromeda() {
  DeepSkyDetail d;
  d.name.Set("M 31");
  d.otherNames.Set("NGC 224, UGC 454");
  d.typeCode.Set("GALXY");
  d.description.Set("eB,eL,vmE,N=*");
  d.size.Set("185x75'");
  d.classification.Set("Sb");
  return d;
}

struct FixtureData {
  cv::testing::TempDataFolder folder;
  DrawingCatalogues catalogues;
  std::unique_ptr<SaoZoneCache> sao = std::make_unique<SaoZoneCache>();
  DetailCatalogues details;
};

// Writes the sky and the detail files (sized like the real ones; records not
// set here are blank). `saoDetailNumber`: SAO number of zone 14's first star.
// `detailFiles`: false leaves the three detail files out.
inline void WriteDetails(const std::string& dir) {
  using cv::testing::MakeRecords;
  using cv::testing::WriteBytes;
  const int betelgeuse = fixture::StarIndex("Betelgeuse");
  const int polaris = fixture::StarIndex("Polaris");
  WriteBytes(dir + "/" + kBrightStarDetailFile,
             MakeRecords<kBrightStarDetailSize>(kBrightStarDetailCount, [&](std::size_t i) {
               if (static_cast<int>(i) == betelgeuse) return EncodeBrightStarDetail(Betelgeuse());
               if (static_cast<int>(i) == polaris) return EncodeBrightStarDetail(Polaris());
               return EncodeBrightStarDetail(BrightStarDetail{});
             }));
  const std::int32_t zone14 = SaoZoneFirstRecord(14);
  WriteBytes(dir + "/" + kSaoStarDetailFile,
             MakeRecords<kSaoStarDetailSize>(kSaoStarDetailCount, [&](std::size_t i) {
               SaoStarDetail d;
               if (static_cast<std::int32_t>(i) == zone14) {
                 d.saoNumber = 76131;
                 d.spectralType.Set("B8");
               }
               return EncodeSaoStarDetail(d);
             }));
  WriteBytes(dir + "/" + kDeepSkyDetailFile,
             MakeRecords<kDeepSkyDetailSize>(kDeepSkyDetailCount, [&](std::size_t i) {
               DeepSkyDetail d;
               if (i == 0) {
                 d.name.Set("M 45");
                 d.typeCode.Set("OPNCL");
                 d.size.Set("1");  // too short to show
               } else if (i == 2) {
                 d = Andromeda();
               } else if (i == 5) {
                 d.name.Set("NGC 1435");
                 d.otherNames.Set("HR0");  // reached only after the HR step gives up
                 d.typeCode.Set("BRTNB");
               } else if (i == 3) {
                 d.name.Set("M 13");
                 d.otherNames.Set("SAO");  // reached by "SAO" alone
                 d.typeCode.Set("GLOCL");
               } else if (i == 4) {
                 d.name.Set("M 57");
                 d.otherNames.Set("Betelgeuse");  // a star label wins over it
                 d.typeCode.Set("PLNNB");
               }
               return EncodeDeepSkyDetail(d);
             }));
}

inline std::unique_ptr<FixtureData> LoadFixture(bool detailFiles = true) {
  auto f = std::make_unique<FixtureData>();
  fixture::WriteFixtureSky(f->folder.Path());
  if (detailFiles) WriteDetails(f->folder.Path());
  EXPECT_EQ(LoadDrawingCatalogues(f->folder.Path(), f->catalogues), nullptr);
  // Messier labels hold a space and the number, as in the real label file.
  if (f->catalogues.labels.size() == kLabelCount)
    f->catalogues.labels[kMessierLabelFirst + 44].text.Set(" 45");
  if (OpenSaoCatalogue(f->folder.Path(), *f->sao)) AllocateSaoBuffers(*f->sao);
  OpenDetailCatalogues(f->folder.Path(), f->details);
  return f;
}

// The real data folder, when present (CAELVISTA_DATA or /work/data).
inline std::string RealDataFolder() {
  const char* env = std::getenv("CAELVISTA_DATA");
  const std::string dir = env != nullptr ? env : "/work/data";
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(dir) / kBrightStarDetailFile, ec) ? dir : "";
}

}  // namespace cv::objinfo_test
