// The planetary series files PINDEX.CVA and PTERMS.CVA and the in-memory term
// table filled from them at start-up.
//
// PINDEX.CVA: exactly 9 records of 72 bytes, record k for body k (0 unused,
// 1 Mercury .. 8 Neptune; Pluto's record 9 is absent, it has its own series).
// At offset 24*j + 4*p of a record: int16 first term (0-based PTERMS record),
// int16 number of terms, of series (j, p); j = 0 longitude L, 1 latitude B,
// 2 radius R; p = 0..5 the power of tau. A count of 0 or less means no terms.
//
// PTERMS.CVA: records of 24 bytes, three little-endian IEEE doubles A, B, C; the
// term's value is A*cos(B + C*tau), A in radians (L, B) or AU (R), B in
// radians, tau in Julian millennia from J2000.0 (VSOP87, Bretagnon & Francou
// 1988). A body's series follow each other L0..L5, B0..B5, R0..R5.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace cv {

struct PreciseSeries;  // precise_series.h

inline constexpr int kPlanetaryTermCapacity = 2637;       // 63288 bytes of terms
inline constexpr int kPlanetIndexRecordCount = 9;
inline constexpr std::size_t kPlanetIndexRecordSize = 72;  // bytes
inline constexpr std::size_t kPlanetTermRecordSize = 24;   // bytes
inline constexpr int kSeriesCoordinates = 3;               // L, B, R
inline constexpr int kSeriesPowers = 6;                    // tau^0 .. tau^5

struct PlanetaryTerm {
  double a = 0;  // amplitude, radians (L, B) or AU (R)
  double b = 0;  // phase, radians
  double c = 0;  // frequency, radians per Julian millennium
};

// One series (j, p) of one body. In the file `first` is a PTERMS record number;
// after loading it is the 0-based position of the series in the term table.
struct SeriesSpan {
  std::int16_t first = 0;
  std::int16_t count = 0;
};

// One PINDEX record: series[j][p].
struct PlanetIndexRecord {
  std::array<std::array<SeriesSpan, kSeriesPowers>, kSeriesCoordinates> series{};
};

// The loaded planetary series. Heap-allocate it (MakePlanetaryTerms) and keep
// it for the whole run; it is read-only after LoadPlanetaryTerms.
struct PlanetaryTerms {
  std::array<PlanetaryTerm, kPlanetaryTermCapacity> terms{};
  std::array<PlanetIndexRecord, kPlanetIndexRecordCount> index{};
  int termCount = 0;                   // terms in use, 0..kPlanetaryTermCapacity
  bool planetaryTermsPresent = false;  // true only after a complete load
  // The precise series (PRECISE.CVA) when they were loaded; the high-accuracy
  // places use them instead of the table above (LoadPreciseSeries).
  std::shared_ptr<const PreciseSeries> precise;
};

std::unique_ptr<PlanetaryTerms> MakePlanetaryTerms();

// Reads PINDEX.CVA and PTERMS.CVA from `folder` ("" = the current directory).
// Body by body (k = 0..8) it seeks PTERMS.CVA to the record named by the first
// field of index record k, reads every series with a positive count in index
// order into the next free slots, and rewrites each series' first field to its
// position in the table. Returns true when both files were read completely;
// a missing file, a failed seek or read, or more than 2637 terms gives false.
// The result is stored in terms.planetaryTermsPresent; on false the table is
// left empty (termCount 0, index zeroed).
bool LoadPlanetaryTerms(PlanetaryTerms& terms, const std::string& folder = "");

// Parses the two file images (what LoadPlanetaryTerms reads from disk); the
// same rules. A PINDEX image shorter than 9 records fails.
bool LoadPlanetaryTermsFromBytes(PlanetaryTerms& terms, const std::string& indexBytes,
                                 const std::string& termBytes);

// Byte images of the two files, for the catalogue builder and for tests.
// `index` holds the first fields as PTERMS record numbers.
std::string EncodePlanetIndex(const std::array<PlanetIndexRecord, kPlanetIndexRecordCount>& index);
std::string EncodePlanetTerm(const PlanetaryTerm& term);

}  // namespace cv
