// The detail catalogues YBSC2.CVA, SAO2.CVA and SAC2.CVA, opened once at
// start-up and read one record at a time when an object is identified or
// searched for. Each file is optional: a missing one only removes the details
// it would supply. No record is cached between reads.
#pragma once

#include <cstdint>
#include <string>

#include "catalog/catalog_io.h"
#include "catalog/detail_records.h"

namespace cv {

struct DetailCatalogues {
  RecordFile brightStarFile;
  RecordFile saoFile;
  RecordFile deepSkyFile;
  // Each set when its file was opened at start-up.
  bool brightStarDetailOpen = false;
  bool saoDetailOpen = false;
  bool deepSkyDetailOpen = false;
};

// Opens the three files of the data folder ("." when empty) and sets the
// flags. A file that cannot be opened leaves its flag false; nothing is shown.
void OpenDetailCatalogues(const std::string& folder, DetailCatalogues& dc);

// Closes SAO2.CVA and clears saoDetailOpen (when the SAO drawing catalogue is
// given up at start-up).
void CloseSaoDetail(DetailCatalogues& dc);

// Record n (0-based bright-star index; the star is HR n + 1). False at once
// when the file is not open; false when n is negative or the read fails (the
// file stays open, so the next read tries again).
bool ReadBrightStarDetail(DetailCatalogues& dc, std::int32_t n, BrightStarDetail& out);

// The star at 0-based position i of SAO zone z (1..42): record
// SaoZoneFirstRecord(z) + i. False when the file is not open, z or i lies
// outside the zone table, or the read fails.
bool ReadSaoStarDetail(DetailCatalogues& dc, int zone, std::int32_t i, SaoStarDetail& out);

// Record n (0-based deep-sky index). As ReadBrightStarDetail.
bool ReadDeepSkyDetail(DetailCatalogues& dc, std::int32_t n, DeepSkyDetail& out);

}  // namespace cv
