// The SAO star catalogue SAO1.CVA, read zone by zone while drawing.
//
// The file holds 245,654 star records (catalog_records.h, 5 bytes each)
// grouped by 42 zones, zone 1 first; the i-th star (0-based) of zone z is
// record SaoZoneFirstRecord(z) + i. Each zone is a box of right ascension in
// whole hours and declination in whole degrees (kSaoZoneTable). Only zones
// whose boxes overlap the view are read, into four rotating buffers of room
// 12,001 records each; the file stays open while the program runs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "catalog/catalog_io.h"
#include "catalog/catalog_records.h"

namespace cv {

struct SaoZone {
  std::int32_t stars;    // records of the zone
  std::int32_t raFrom;   // box edges, hours (0..24)
  std::int32_t raTo;
  std::int32_t decFrom;  // box edges, degrees (-90..+90)
  std::int32_t decTo;
};

inline constexpr int kSaoZoneCount = 42;
inline constexpr std::size_t kSaoBufferCount = 4;
inline constexpr std::size_t kSaoBufferRecords = 12001;  // room of one buffer

// Zone z (1..42) is kSaoZoneTable[z - 1].
inline constexpr std::array<SaoZone, kSaoZoneCount> kSaoZoneTable = {{
    {3390, 0, 2, -15, 15},    {3463, 2, 4, -15, 15},    {4910, 4, 6, -15, 15},
    {7836, 6, 8, -15, 15},    {5206, 8, 10, -15, 15},   {3416, 10, 12, -15, 15},
    {3148, 12, 14, -15, 15},  {3389, 14, 16, -15, 15},  {4026, 16, 18, -15, 15},
    {6238, 18, 20, -15, 15},  {5410, 20, 22, -15, 15},  {3673, 22, 24, -15, 15},
    {6283, 0, 3, 15, 45},     {6579, 3, 6, 15, 45},     {7634, 6, 9, 15, 45},
    {4473, 9, 12, 15, 45},    {4371, 12, 15, 15, 45},   {5741, 15, 18, 15, 45},
    {11104, 18, 21, 15, 45},  {7546, 21, 24, 15, 45},   {7389, 0, 4, 45, 75},
    {5234, 4, 8, 45, 75},     {4087, 8, 12, 45, 75},    {3975, 12, 16, 45, 75},
    {6039, 16, 20, 45, 75},   {8762, 20, 24, 45, 75},   {7579, 0, 24, 75, 90},
    {4942, 0, 3, -45, -15},   {6692, 3, 6, -45, -15},   {11892, 6, 9, -45, -15},
    {8447, 9, 12, -45, -15},  {7174, 12, 15, -45, -15}, {8362, 15, 18, -45, -15},
    {8825, 18, 21, -45, -15}, {5582, 21, 24, -45, -15}, {3035, 0, 4, -75, -45},
    {4465, 4, 8, -75, -45},   {7120, 8, 12, -75, -45},  {6866, 12, 16, -75, -45},
    {6113, 16, 20, -75, -45}, {3536, 20, 24, -75, -45}, {1702, 0, 24, -90, -75},
}};

// Stars in zone z; 0 for a zone outside 1..42.
std::int32_t SaoZoneStarCount(int zone);
// Record number of the first star of zone z (the counts of zones 1..z-1);
// -1 for a zone outside 1..42.
std::int32_t SaoZoneFirstRecord(int zone);

// True when zone's box may hold stars inside the view box. decTop/decBottom
// are DecCodes, raEast/raWest RaCodes (raEast may be 65520 = 24 h). Without
// wrap the view covers raWest..raEast; with wrap it covers raWest..24 h and
// 0 h..raEast. Ranges must share interior points: boxes that only touch at an
// edge do not overlap. False for a zone outside 1..42.
bool ZoneOverlapsView(int zone, std::int32_t decTop, std::int32_t decBottom, std::int32_t raEast,
                      std::int32_t raWest, bool wraps);

// The open SAO catalogue and its zone buffers.
struct SaoZoneCache {
  RecordFile file;
  std::array<std::vector<SaoStarRecord>, kSaoBufferCount> buffers;  // buffer n is [n - 1]
  std::array<int, kSaoBufferCount> tags{};  // zone held by each buffer, 0 = empty
  int cursor = 0;                           // buffer filled last (1..4), 0 = none yet
  // Set when the file is open and the buffers allocated; cleared for good by
  // the first failed zone read.
  bool saoAvailable = false;
};

// Opens SAO1.CVA in the data folder and leaves it open; sets the cursor to 0.
// True when the file opened. Start-up then calls AllocateSaoBuffers, or
// CloseSaoCatalogue when memory is short.
bool OpenSaoCatalogue(const std::string& folder, SaoZoneCache& cache);
// Gives the four buffers their room, empties their tags, and sets
// saoAvailable when the file is open.
void AllocateSaoBuffers(SaoZoneCache& cache);
// Closes the file and clears saoAvailable.
void CloseSaoCatalogue(SaoZoneCache& cache);

// The buffer (1..4) that holds zone's records, reading the zone into the next
// buffer in rotation when no buffer holds it. 0 when saoAvailable is clear,
// the zone is outside 1..42, or the read fails; a failed read empties that
// buffer and clears saoAvailable, so no zone is served afterwards even when
// the file becomes readable again. Use the zone's stars before acquiring
// another zone: a later acquisition may reuse the buffer.
int AcquireSaoZone(SaoZoneCache& cache, int zone);

// The stars held by buffer 1..4 (empty for any other number or an empty
// buffer).
std::span<const SaoStarRecord> SaoBufferStars(const SaoZoneCache& cache, int buffer);

// Reads the single star `index` (0-based) of `zone` from the open file.
// False when the file is closed, zone or index is out of range, or the read
// fails; saoAvailable is left to the caller.
bool ReadSaoStar(SaoZoneCache& cache, int zone, std::int32_t index, SaoStarRecord& out);

}  // namespace cv
