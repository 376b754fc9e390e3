// PRECISE.CVA from the complete VSOP87D series and the ELP/MPP02 series
// (DE405 constants) of the npm package astronomia.
//
// Truncation rule. Each body's terms are ranked by their greatest size over
// 1900-2100: |A| * 0.1^p for the planets (tau up to 0.1 millennium; L and B
// times the body's mean distance, so every size is in AU), |A| * 1^p for the
// Moon (L and B in arcseconds, R in km times 0.00888"/km, the most a change of
// distance moves the topocentric place). A body keeps the first n terms of
// its ranking, n the smallest that bisection finds with the worst error, at
// evenly spread dates over 1900-2100, within the body's bound:
//  - the Earth first: the Sun's geocentric place within 0.01";
//  - each planet, with the Earth as kept: its geocentric place within 0.08";
//  - the Moon: longitude, latitude and the distance's parallax within 0.08".
// The result is measured again against the complete series at other dates
// (a finer grid), and the build fails if any body is then 0.1" or more off.
#pragma once

#include <array>
#include <string>

#include "astro/precise_series.h"
#include "builder.h"
#include "planet_terms_build.h"

namespace cvbuild {

struct PreciseError {
  int terms = 0;        // kept
  int fullTerms = 0;    // in the complete series
  double fitArcsec = 0;    // worst error at the fitting dates
  double checkArcsec = 0;  // worst error at the checking dates
};

struct PreciseTruncation {
  cv::PreciseSeries series;
  std::array<PreciseError, 9> planets;  // by body number 1..8
  PreciseError moon;
};

// Truncates the complete series by the rule above with `fitSamples` and
// `checkSamples` dates over [startYear, endYear]. full[1..8]: the planets.
PreciseTruncation TruncatePrecise(const std::array<VsopBody, 9>& full, const ElpSeries& elp,
                                  double startYear, double endYear, int fitSamples,
                                  int checkSamples);

}  // namespace cvbuild
