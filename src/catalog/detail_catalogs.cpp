/*
 * Opens the three detail files and reads single records from them, each reader checking its open
 * flag before touching the file. A read decodes from a zeroed local buffer and assigns `out` only
 * after the read succeeds, so a failed read leaves `out` as it was.
 */
#include "catalog/detail_catalogs.h"

#include <array>

#include "catalog/sao_zones.h"

namespace cv {

// Each file is opened on its own, so one missing file does not stop the other two from opening.
void OpenDetailCatalogues(const std::string& folder, DetailCatalogues& dc) {
  dc.brightStarDetailOpen =
      dc.brightStarFile.Open(DataFilePath(folder, kBrightStarDetailFile), kBrightStarDetailSize);
  dc.saoDetailOpen = dc.saoFile.Open(DataFilePath(folder, kSaoStarDetailFile), kSaoStarDetailSize);
  dc.deepSkyDetailOpen =
      dc.deepSkyFile.Open(DataFilePath(folder, kDeepSkyDetailFile), kDeepSkyDetailSize);
}

void CloseSaoDetail(DetailCatalogues& dc) {
  dc.saoFile.Close();
  // Clearing the flag makes every later ReadSaoStarDetail return false at once.
  dc.saoDetailOpen = false;
}

bool ReadBrightStarDetail(DetailCatalogues& dc, std::int32_t n, BrightStarDetail& out) {
  if (!dc.brightStarDetailOpen) return false;
  std::array<std::uint8_t, kBrightStarDetailSize> bytes{};
  if (!dc.brightStarFile.ReadRecords(n, bytes)) return false;
  out = DecodeBrightStarDetail(bytes);
  return true;
}

bool ReadSaoStarDetail(DetailCatalogues& dc, int zone, std::int32_t i, SaoStarDetail& out) {
  if (!dc.saoDetailOpen) return false;
  if (i < 0 || i >= SaoZoneStarCount(zone)) return false;  // also rejects a bad zone
  std::array<std::uint8_t, kSaoStarDetailSize> bytes{};
  if (!dc.saoFile.ReadRecords(SaoZoneFirstRecord(zone) + i, bytes)) return false;
  out = DecodeSaoStarDetail(bytes);
  return true;
}

bool ReadDeepSkyDetail(DetailCatalogues& dc, std::int32_t n, DeepSkyDetail& out) {
  if (!dc.deepSkyDetailOpen) return false;
  std::array<std::uint8_t, kDeepSkyDetailSize> bytes{};
  if (!dc.deepSkyFile.ReadRecords(n, bytes)) return false;
  out = DecodeDeepSkyDetail(bytes);
  return true;
}

}  // namespace cv
