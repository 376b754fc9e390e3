// Heliocentric positions from the planetary series (VSOP87D, truncated).
#include "astro/heliocentric.h"

#include <cmath>

#include "astro/astro_math.h"
#include "astro/pluto.h"
#include "astro/precise_series.h"

namespace cv {

int PlanetBodyNumber(int callerPlanet) {
  if (callerPlanet < 0 || callerPlanet > 7) return -1;
  const int body = callerPlanet + 1;
  return body > 2 ? body + 1 : body;
}

double SumVsopCoordinate(const PlanetaryTerms& terms, int body, int j, double tau) {
  if (body < 1 || body >= kPlanetIndexRecordCount || j < 0 || j >= kSeriesCoordinates) return 0.0;
  const auto& powers =
      terms.index[static_cast<std::size_t>(body)].series[static_cast<std::size_t>(j)];
  double sum = 0.0;
  double factor = 1.0;
  for (const SeriesSpan& span : powers) {
    const int first = span.first;
    const int count = span.count;
    // A span reaching outside the loaded table (a damaged index) adds nothing.
    if (count > 0 && first >= 0 && first + count <= terms.termCount) {
      double s = 0.0;
      const PlanetaryTerm* term = &terms.terms[static_cast<std::size_t>(first)];
      for (int n = 0; n < count; ++n, ++term) s += term->a * std::cos(term->b + term->c * tau);
      sum += s * factor;
    }
    factor *= tau;
  }
  return sum;
}

SphericalPosition HeliocentricSeries(const PlanetaryTerms& terms, int body, double t) {
  if (body == kBodyPluto) return PlutoHeliocentric(t);
  SphericalPosition out{};
  if (body < 1 || body >= kPlanetIndexRecordCount) return out;
  const double tau = t / 10.0;
  out.longitude = NormalizeRadians(SumVsopCoordinate(terms, body, 0, tau));
  out.latitude = SumVsopCoordinate(terms, body, 1, tau);
  out.distance = SumVsopCoordinate(terms, body, 2, tau);
  return out;
}

SphericalPosition BodyHeliocentric(const PlanetaryTerms& terms, int body, double t) {
  if (terms.precise && body >= 1 && body <= 8) return PreciseHeliocentric(*terms.precise, body, t);
  return HeliocentricSeries(terms, body, t);
}

}  // namespace cv
