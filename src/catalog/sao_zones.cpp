/*
 * Serves SAO star records zone by zone. Running sums of the zone counts in kSaoZoneTable give each
 * zone's first record. AcquireSaoZone reads a whole zone into one of four buffers chosen in turn
 * by `cursor` and tags the buffer with the zone, so asking again for a zone still held needs no
 * read. OpenSaoCatalogue and then AllocateSaoBuffers must run first, since saoAvailable gates
 * every acquisition; ReadSaoStar skips the buffers and reads a single record.
 */
#include "catalog/sao_zones.h"

#include "common/sky_codes.h"

namespace cv {
namespace {

bool ValidZone(int zone) { return zone >= 1 && zone <= kSaoZoneCount; }

// Prefix sums: first[0] = 0, first[1] = 3390, first[2] = 3390 + 3463 = 6853; the last entry is the
// total.
constexpr std::array<std::int32_t, kSaoZoneCount + 1> FirstRecords() {
  std::array<std::int32_t, kSaoZoneCount + 1> first{};
  for (int z = 0; z < kSaoZoneCount; ++z) first[z + 1] = first[z] + kSaoZoneTable[z].stars;
  return first;
}
constexpr auto kFirstRecord = FirstRecords();
static_assert(kFirstRecord[kSaoZoneCount] == static_cast<std::int32_t>(kSaoStarCount));

// The largest zone (30, 11,892 stars) stays under the 12,001 records reserved, so filling a buffer
// never needs more room than AllocateSaoBuffers gave it.
constexpr bool ZonesFitBuffers() {
  for (const auto& z : kSaoZoneTable)
    if (z.stars > static_cast<std::int32_t>(kSaoBufferRecords)) return false;
  return true;
}
static_assert(ZonesFitBuffers());

}  // namespace

std::int32_t SaoZoneStarCount(int zone) {
  return ValidZone(zone) ? kSaoZoneTable[static_cast<std::size_t>(zone - 1)].stars : 0;
}

std::int32_t SaoZoneFirstRecord(int zone) {
  return ValidZone(zone) ? kFirstRecord[static_cast<std::size_t>(zone - 1)] : -1;
}

bool ZoneOverlapsView(int zone, std::int32_t decTop, std::int32_t decBottom, std::int32_t raEast,
                      std::int32_t raWest, bool wraps) {
  if (!ValidZone(zone)) return false;
  const SaoZone& z = kSaoZoneTable[static_cast<std::size_t>(zone - 1)];
  const std::int32_t decMin = DecCodeOfWholeDegrees(z.decFrom);
  const std::int32_t decMax = DecCodeOfWholeDegrees(z.decTo);
  const std::int32_t raMin = RaCodeOfWholeHours(z.raFrom);
  const std::int32_t raMax = RaCodeOfWholeHours(z.raTo);
  // Strict comparisons make boxes that only share an edge count as apart.
  const bool decOk = decMin < decTop && decBottom < decMax;
  // Without wrap the view is raWest..raEast and both ends must overlap; with wrap it is raWest..24
  // h plus 0 h..raEast, so the zone only has to start before raEast or end after raWest.
  const bool raOk = wraps ? (raMin < raEast || raMax > raWest) : (raMin < raEast && raWest < raMax);
  return decOk && raOk;
}

bool OpenSaoCatalogue(const std::string& folder, SaoZoneCache& cache) {
  // Cursor 0 makes the first acquisition fill buffer 1; saoAvailable stays clear until
  // AllocateSaoBuffers.
  cache.cursor = 0;
  cache.saoAvailable = false;
  return cache.file.Open(DataFilePath(folder, kSaoStarFile), kSaoStarRecordSize);
}

void AllocateSaoBuffers(SaoZoneCache& cache) {
  for (auto& b : cache.buffers) {
    b.clear();
    b.reserve(kSaoBufferRecords);
  }
  cache.tags.fill(0);
  // Set only if the open succeeded, so a failed open leaves acquisitions returning 0.
  cache.saoAvailable = cache.file.IsOpen();
}

void CloseSaoCatalogue(SaoZoneCache& cache) {
  cache.file.Close();
  cache.saoAvailable = false;
}

int AcquireSaoZone(SaoZoneCache& cache, int zone) {
  if (!cache.saoAvailable || !ValidZone(zone)) return 0;
  // A zone already held is returned without reading; tag 0 never matches because zones start at 1.
  for (int n = static_cast<int>(kSaoBufferCount); n >= 1; --n)
    if (cache.tags[static_cast<std::size_t>(n - 1)] == zone) return n;

  const int last = static_cast<int>(kSaoBufferCount);
  // Cursor cycles 1, 2, 3, 4, 1; 0 or any out-of-range value restarts at 1, so the buffer filled
  // longest ago is replaced.
  cache.cursor = (cache.cursor >= 1 && cache.cursor < last) ? cache.cursor + 1 : 1;
  const auto slot = static_cast<std::size_t>(cache.cursor - 1);
  const std::int32_t count = SaoZoneStarCount(zone);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * kSaoStarRecordSize);
  auto& buffer = cache.buffers[slot];
  // Emptied before the read, so a failed read leaves the buffer empty as well as untagged.
  buffer.clear();
  if (!cache.file.ReadRecords(SaoZoneFirstRecord(zone), bytes)) {
    cache.tags[slot] = 0;
    cache.saoAvailable = false;
    return 0;
  }
  const std::span<const std::uint8_t> view(bytes);
  // Star i of the zone is decoded from bytes i x 5 onward, keeping file order.
  for (std::int32_t i = 0; i < count; ++i)
    buffer.push_back(DecodeSaoStarRecord(
        view.subspan(static_cast<std::size_t>(i) * kSaoStarRecordSize, kSaoStarRecordSize)));
  cache.tags[slot] = zone;
  return cache.cursor;
}

std::span<const SaoStarRecord> SaoBufferStars(const SaoZoneCache& cache, int buffer) {
  if (buffer < 1 || buffer > static_cast<int>(kSaoBufferCount)) return {};
  const auto slot = static_cast<std::size_t>(buffer - 1);
  // Tag 0 marks an empty or failed buffer, which yields no stars.
  if (cache.tags[slot] == 0) return {};
  return cache.buffers[slot];
}

bool ReadSaoStar(SaoZoneCache& cache, int zone, std::int32_t index, SaoStarRecord& out) {
  // Range checks come before computing the record number; buffers, tags and saoAvailable are not
  // touched.
  if (!ValidZone(zone) || index < 0 || index >= SaoZoneStarCount(zone)) return false;
  std::array<std::uint8_t, kSaoStarRecordSize> bytes{};
  if (!cache.file.ReadRecords(SaoZoneFirstRecord(zone) + index, bytes)) return false;
  out = DecodeSaoStarRecord(bytes);
  return true;
}

}  // namespace cv
