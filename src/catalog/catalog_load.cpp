/*
 * Loads each drawing catalogue by reading its whole file as a block of a fixed count of fixed-size
 * records, then decoding each record. LoadDrawingCatalogues loads the five catalogues in a fixed
 * order and stops at the first failure, returning that file's name.
 */
#include "catalog/catalog_load.h"

#include <cstdint>
#include <span>

#include "catalog/catalog_io.h"

namespace cv {
namespace {

// Shared by every loader: Decode turns one record's bytes into a Record. out is replaced only when
// the whole block was read, and it then holds exactly count records.
template <typename Record, typename Decode>
bool LoadRecords(const std::string& folder, const char* fileName, std::size_t recordSize,
                 std::size_t count, Decode decode, std::vector<Record>& out) {
  std::vector<std::uint8_t> block;
  if (!ReadRecordBlock(DataFilePath(folder, fileName), recordSize, count, block)) return false;
  std::vector<Record> records;
  records.reserve(count);
  const std::span<const std::uint8_t> bytes(block);
  for (std::size_t i = 0; i < count; ++i)
    records.push_back(decode(bytes.subspan(i * recordSize, recordSize)));
  out = std::move(records);
  return true;
}

}  // namespace

bool LoadBrightStars(const std::string& folder, std::vector<BrightStarRecord>& out) {
  return LoadRecords(folder, kBrightStarFile, kBrightStarRecordSize, kBrightStarCount,
                     DecodeBrightStarRecord, out);
}

bool LoadDeepSkyObjects(const std::string& folder, std::vector<DeepSkyRecord>& out) {
  return LoadRecords(folder, kDeepSkyFile, kDeepSkyRecordSize, kDeepSkyCount,
                     DecodeDeepSkyRecord, out);
}

bool LoadConstellationFigures(const std::string& folder, std::vector<FigureVertex>& out) {
  return LoadRecords(folder, kFigureFile, kFigureVertexSize, kFigureVertexCount,
                     DecodeFigureVertex, out);
}

bool LoadBoundaries(const std::string& folder, std::vector<BoundarySegment>& out) {
  return LoadRecords(folder, kBoundaryFile, kBoundarySegmentSize, kBoundarySegmentCount,
                     DecodeBoundarySegment, out);
}

bool LoadLabels(const std::string& folder, std::vector<LabelRecord>& out) {
  return LoadRecords(folder, kLabelFile, kLabelRecordSize, kLabelCount, DecodeLabelRecord, out);
}

// Returns nullptr when all five load. On a failure, the lists loaded before it stay filled in out,
// and the failed list and the later ones are left as they were.
const char* LoadDrawingCatalogues(const std::string& folder, DrawingCatalogues& out) {
  if (!LoadBrightStars(folder, out.brightStars)) return kBrightStarFile;
  if (!LoadDeepSkyObjects(folder, out.deepSkyObjects)) return kDeepSkyFile;
  if (!LoadConstellationFigures(folder, out.figures)) return kFigureFile;
  if (!LoadBoundaries(folder, out.boundaries)) return kBoundaryFile;
  if (!LoadLabels(folder, out.labels)) return kLabelFile;
  return nullptr;
}

}  // namespace cv
