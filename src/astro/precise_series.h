// The precise series file PRECISE.CVA: the planets' VSOP87D series
// (heliocentric, mean ecliptic and equinox of date; Bretagnon & Francou 1988)
// and the Moon's ELP/MPP02 series with the constants fitted to DE405
// (Chapront & Francou 2003), each truncated by the catalogue builder so that
// the places stay within 0.1" of the complete series over 1900-2100.
//
// Layout (little-endian; the README lists the same offsets):
//   0   8  magic "CVPREC01"
//   8   4  u32 format version (1)
//  12   4  u32 P, planet series records
//  16   4  u32 NP, planet terms
//  20   4  u32 M, lunar series records
//  24   4  u32 NM, lunar terms
//  28   4  u32 CRC-32 (ISO-HDLC, as zlib's crc32) of every byte from offset 32
//  32  40  five doubles: the Moon's mean longitude W1, radians, T^0..T^4
//  72  8P  planet series: u8 body 1..8, u8 coordinate 0 L/1 B/2 R,
//          u8 power 0..5 (of tau), u8 0, u32 term count
//      8M  lunar series: u8 coordinate 0 L/1 B/2 R, u8 power 0..3 (of T),
//          u8 0, u8 0, u32 term count
//     24NP planet terms: doubles A, B, C; A*cos(B + C*tau), A in radians
//          (L, B) or AU (R), tau Julian millennia of TT from J2000.0
//     48NM lunar terms: doubles A, f0..f4; A*sin(f0 + f1 T + .. + f4 T^4),
//          A in radians (L, B) or km (R), T Julian centuries of TT
// Series records are in increasing (body, coordinate, power) order, each key
// at most once with at least one term, and the terms follow in the records'
// order. Every body 1..8
// and the Moon must have their L0, B0 and R0 series.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "astro/coordinates.h"  // SphericalPosition
#include "astro/planet_terms.h"  // PlanetaryTerm, kSeriesCoordinates, kSeriesPowers

namespace cv {

inline constexpr const char* kPreciseSeriesFileName = "PRECISE.CVA";
inline constexpr std::size_t kPreciseHeaderSize = 72;
inline constexpr std::size_t kPreciseSeriesRecordSize = 8;
inline constexpr std::size_t kPreciseLunarTermSize = 48;
inline constexpr int kLunarPowers = 4;  // T^0 .. T^3
// Far beyond the complete theories (31,577 planetary and 35,901 lunar terms).
inline constexpr std::uint32_t kPreciseMaxTerms = 400000;

struct LunarTerm {
  double a = 0;                      // radians (L, B) or km (R)
  std::array<double, 5> phase{};     // radians, T^0..T^4
};

// A series' terms: [first, first + count) of its body's term list.
struct PreciseSpan {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

struct PreciseSeries {
  // Planets: body 1..8 (0 unused), [coordinate][power].
  std::vector<PlanetaryTerm> planetTerms;
  std::array<std::array<std::array<PreciseSpan, kSeriesPowers>, kSeriesCoordinates>, 9> planets{};
  // The Moon.
  std::array<double, 5> w1{};
  std::vector<LunarTerm> lunarTerms;
  std::array<std::array<PreciseSpan, kLunarPowers>, kSeriesCoordinates> moon{};
};

// Parses a file image; on failure `error` says why ("truncated: ...",
// "not a precise series file", "checksum mismatch", ...) and nothing is kept.
std::unique_ptr<PreciseSeries> ParsePreciseSeries(const std::string& bytes, std::string& error);

// Reads PRECISE.CVA from `folder` into terms.precise. A missing file leaves
// terms.precise empty and `message` empty; a file that cannot be used leaves
// it empty with `message` naming the file and the reason. True when loaded.
bool LoadPreciseSeries(PlanetaryTerms& terms, const std::string& folder, std::string& message);

// The file image of a series set (the builder writes it; tests damage it).
std::string EncodePreciseSeries(const PreciseSeries& series);

// CRC-32 (ISO-HDLC) of a byte range.
std::uint32_t Crc32(const char* data, std::size_t size);

// Heliocentric L (radians, [0, 2pi)), B (radians), R (AU) of body 1..8 at T
// Julian centuries of TT from J2000.0, mean ecliptic and equinox of date (the
// equinox moved on by the IAU 2000 precession rate, as the Moon's).
// Any other body gives (0, 0, 0).
SphericalPosition PreciseHeliocentric(const PreciseSeries& series, int body, double t);

// The Moon's geocentric longitude, latitude (radians) and distance (km) at T,
// mean ecliptic and equinox of date: the series' longitude from the fixed
// departure point plus the general precession in longitude p_A (the
// IAU 2006 rate, as the theory's authors advise).
SphericalPosition PreciseLunar(const PreciseSeries& series, double t);

}  // namespace cv
