// PINDEX.CVA and PTERMS.CVA from the VSOP87D series (heliocentric, mean
// ecliptic and equinox of date; Bretagnon & Francou 1988) as the npm package
// astronomia ships them (data/vsop87D<planet>.js).
//
// Truncation rule. The table holds at most 2637 terms for Mercury..Neptune
// (the Earth included). Terms are chosen greedily to minimise the worst
// position error over 1800-2200:
//  - Each body's error at a date is the length of its heliocentric position
//    error (r dL cos B, r dB, dR, in AU; the sum of the terms left out) seen
//    from its closest approach to the Earth over the interval (the Earth's
//    error is seen from the closest approach of any planet, since it moves
//    every geocentric place). Its worst value over 2000 dates spread evenly
//    over 1800-2200 is the body's current error.
//  - At each step the body with the largest current error takes its next
//    term in the order of the term's greatest size over the interval,
//    |A| * 0.2^p (times the mean radius for L and B), and its error is
//    updated exactly at the 2000 dates.
// The result is then measured against the full series at 3001 other dates.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "astro/planet_terms.h"
#include "builder.h"

namespace cvbuild {

// The three coordinates (L, B, R) by six powers of tau of one body.
struct VsopBody {
  std::string name;  // as the file names it, e.g. "earth"
  std::array<std::array<std::vector<cv::PlanetaryTerm>, cv::kSeriesPowers>, cv::kSeriesCoordinates>
      series;
  int unusableTerms = 0;  // [NaN, NaN, NaN] placeholders skipped by the parser
  int TermCount() const;
};

// Parses one astronomia data file: a JavaScript module holding one object
// literal with the keys L, B, R (objects keyed "0".."5", each an array of
// [A, B, C] triples), name and type ("D" is required). Comments, trailing
// commas and the surrounding "const m = ...; export default m;" are accepted;
// a term written [NaN, NaN, NaN] (the package's placeholder for a term it lost)
// is skipped and counted in unusableTerms;
// anything else (a number that is not finite, a triple of other than three
// numbers, a power outside 0..5, a duplicate key, a missing coordinate,
// another series type) fails with a one-line reason.
bool ParseVsopJs(const std::string& text, VsopBody& body, std::string& error);

// The ELP/MPP02 series as the same package ships them (data/elpMppDeFull.js):
// the Moon's mean longitude W1 (radians, five coefficients of T^0..T^4) and
// the series L, B (amplitudes in arcseconds) and R (km), objects keyed by the
// power of T "0".."3", each an array of [A, f0, f1, f2, f3, f4] rows for
// A*sin(f0 + f1 T + .. + f4 T^4). Fails with a one-line reason on anything
// else (a missing series, a row of other than six numbers, a power outside
// 0..3).
struct ElpSeries {
  std::string name;
  std::array<double, 5> w1{};
  // [coordinate L/B/R][power]: rows of six numbers.
  std::array<std::array<std::vector<std::array<double, 6>>, 4>, 3> series;
  int TermCount() const;
};
bool ParseElpJs(const std::string& text, ElpSeries& elp, std::string& error);

// Worst errors of the truncated series, measured against the full series.
struct SeriesError {
  int terms = 0;                  // terms kept
  double heliocentricArcsec = 0;  // worst heliocentric direction error
  double radiusAu = 0;            // worst radius error
  double geocentricArcsec = 0;    // worst geocentric direction error (the Sun for the Earth)
};

struct TruncationResult {
  std::array<VsopBody, 9> kept;        // by body number; 0 and 9 empty
  std::array<SeriesError, 9> errors;   // by body number
  int totalTerms = 0;
};

// Chooses at most `capacity` terms from the full series of bodies 1..8
// (full[b], b = 1..8; full[0] unused) by the rule above, over the years
// startYear..endYear with `samples` fitting dates, and measures the result at
// `checkSamples` other dates. Within a series the kept terms stay in the
// order of the source.
TruncationResult TruncateVsop(const std::array<VsopBody, 9>& full, int capacity, double startYear,
                              double endYear, int samples, int checkSamples);

// The file images of a truncated set: index records 0..8 (0 empty) with first
// fields as PTERMS record numbers, and the terms body by body, L0..R5.
void EncodePlanetaryTermFiles(const std::array<VsopBody, 9>& kept, std::string& indexBytes,
                              std::string& termBytes);

}  // namespace cvbuild
