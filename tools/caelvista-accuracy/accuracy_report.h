// caelvista-accuracy: how far the low-accuracy planets (mean elements of
// 1990) stand from the high-accuracy series over a span of years.
#pragma once

#include <array>
#include <string>

#include "astro/planet_terms.h"

namespace cv {

// Separation of the two methods' places of one planet (geocentric, equinox
// of date, no nutation, aberration, light time or parallax) over the span.
struct PlanetMethodError {
  double medianArcmin = 0;     // median angular separation, arcminutes
  double maxArcmin = 0;        // largest separation, arcminutes
  int maxYear = 0;             // the year of the largest
  double maxMagnitude = 0;     // largest |magnitude difference|
};

// Planets 0 Mercury .. 7 Pluto, sampled every `stepDays` days from January 1
// of firstYear to January 1 of lastYear (UT). The terms must hold the
// series of the planets and the Earth.
std::array<PlanetMethodError, 8> MeasureLowAccuracy(const PlanetaryTerms& terms, int firstYear,
                                                     int lastYear, double stepDays);

// The report as text, one planet a line.
std::string LowAccuracyReport(const std::array<PlanetMethodError, 8>& errors, int firstYear,
                              int lastYear);

}  // namespace cv
