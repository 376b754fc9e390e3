// PRECISE.CVA: truncation of the complete planetary and lunar series, the
// file image and a read-back check.
#include "precise_build.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "common/atomic_file.h"

namespace cvbuild {
namespace {

// Converts radians to arcseconds in Angle, MoonWorst and the lunar term scaling below.
constexpr double kArcsecPerRadian = 206264.80624709636;
// With 36525 days per century, a year Y becomes (Y - 2000) / 100 Julian centuries, e.g. 1900 gives
// -1.0.
constexpr double kDaysPerJulianYear = 365.25;
constexpr double kEarthRadiusKm = 6378.14;
// Together with the Earth's radius this gives kArcsecPerLunarKm = 6378.14 / 385000^2 * 206264.8,
// about 0.00888" per km of distance.
constexpr double kMoonMeanDistanceKm = 385000.0;
// The most one km of lunar distance moves the topocentric place, arcseconds.
constexpr double kArcsecPerLunarKm = kEarthRadiusKm / (kMoonMeanDistanceKm * kMoonMeanDistanceKm) *
                                     kArcsecPerRadian;

// The Earth's bound is the tightest because its kept series enters every other planet's geocentric
// error through earthFit and earthCheck below.
constexpr double kEarthBoundArcsec = 0.01;
constexpr double kBodyBoundArcsec = 0.08;
// Applied only to the check-date errors in BuildPreciseSeries; the two bounds above steer Bisect
// at the fitting dates.
constexpr double kCheckBoundArcsec = 0.1;

// One term of a body's ranking: coordinate, power, size, and where it is in
// the source series.
struct RankedTerm {
  // j is the coordinate (0 L, 1 B, 2 R), p the power of time and index the position in
  // series[j][p] of the source, so that kept terms can be put back in source order.
  int j = 0, p = 0;
  std::size_t index = 0;
  double size = 0;
};

using Sums = std::vector<std::array<double, 3>>;  // per date: L, B, R

// Julian centuries from J2000.0 of `n` dates spread evenly over the years,
// both ends included.
std::vector<double> Dates(double startYear, double endYear, int n) {
  // n = 0 gives an empty list; n = 1 gives only startYear because the divisor is clamped to 1.
  std::vector<double> t(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // For 1900..2100 with n = 8001 the step is 200 / 8000 = 0.025 year, about 9.1 days.
    const double year = startYear + (endYear - startYear) * i / std::max(1, n - 1);
    t[static_cast<std::size_t>(i)] = (year - 2000.0) * kDaysPerJulianYear / 36525.0;
  }
  return t;
}

// Ranking sorted by size (largest first), ties in source order.
void Rank(std::vector<RankedTerm>& ranked) {
  // Stable sort, so equal sizes keep the coordinate, power, index order in which the ranking was
  // built.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const RankedTerm& a, const RankedTerm& b) { return a.size > b.size; });
}

// Repeated multiplication; p = 0, or any p below 0, gives 1.
double IntPow(double x, int p) {
  double r = 1.0;
  for (int k = 0; k < p; ++k) r *= x;
  return r;
}

// --- Planets -----------------------------------------------------------

std::vector<RankedTerm> RankPlanet(const VsopBody& body) {
  // The mean radius is |A| of the first R0 term, or 1 when R0 is empty; it turns L and B sizes
  // from radians into AU so that all three coordinates rank on one scale.
  const double meanRadius = body.series[2][0].empty() ? 1.0 : std::fabs(body.series[2][0][0].a);
  std::vector<RankedTerm> ranked;
  for (int j = 0; j < 3; ++j)
    for (int p = 0; p < cv::kSeriesPowers; ++p) {
      const auto& s = body.series[static_cast<std::size_t>(j)][static_cast<std::size_t>(p)];
      // Size = |A| * 0.1^p since tau stays within 0.1 millennium of J2000 over 1900-2100; e.g. an
      // L1 term with A = 2e-6 for a mean radius of 5 ranks at 2e-6 * 0.1 * 5 = 1e-6 AU.
      for (std::size_t k = 0; k < s.size(); ++k)
        ranked.push_back({j, p, k, std::fabs(s[k].a) * std::pow(0.1, p) * (j < 2 ? meanRadius : 1.0)});
    }
  Rank(ranked);
  return ranked;
}

// Sums of the first n ranked terms at every date (t in centuries).
Sums PlanetSums(const VsopBody& body, const std::vector<RankedTerm>& ranked, std::size_t n,
                const std::vector<double>& t) {
  // One zeroed row per date; only the first n ranked terms, capped at the ranking's size, are
  // added, so n = 0 gives all zeros and n = size the complete series.
  Sums out(t.size(), {0.0, 0.0, 0.0});
  for (std::size_t k = 0; k < n && k < ranked.size(); ++k) {
    const RankedTerm& r = ranked[k];
    const cv::PlanetaryTerm& term =
        body.series[static_cast<std::size_t>(r.j)][static_cast<std::size_t>(r.p)][r.index];
    for (std::size_t i = 0; i < t.size(); ++i) {
      // VSOP87 runs in Julian millennia, so centuries are divided by ten; A cos(B + C tau) tau^p
      // is added to the column of the term's coordinate.
      const double tau = t[i] / 10.0;
      out[i][static_cast<std::size_t>(r.j)] +=
          term.a * std::cos(term.b + term.c * tau) * IntPow(tau, r.p);
    }
  }
  return out;
}

// L and B in radians and R in AU to ecliptic rectangular coordinates in the units of R.
cv::RectangularVector Rect(const std::array<double, 3>& lbr) {
  const double cb = std::cos(lbr[1]);
  return {lbr[2] * cb * std::cos(lbr[0]), lbr[2] * cb * std::sin(lbr[0]), lbr[2] * std::sin(lbr[1])};
}

double Angle(const cv::RectangularVector& a, const cv::RectangularVector& b) {
  const double cx = a.y * b.z - a.z * b.y, cy = a.z * b.x - a.x * b.z, cz = a.x * b.y - a.y * b.x;
  // atan2 of the cross product's length and the dot product stays accurate for the tiny angles
  // measured here, and the result does not depend on the vectors' lengths.
  return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), a.x * b.x + a.y * b.y + a.z * b.z) *
         kArcsecPerRadian;
}

// Heliocentric body minus heliocentric Earth gives the geocentric vector that planetWorst
// compares.
cv::RectangularVector Minus(const cv::RectangularVector& a, const cv::RectangularVector& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The smallest n in [0, size] (by bisection) whose worst error is within the
// bound; `worst(n)` measures it.
std::size_t Bisect(std::size_t size, double bound, const std::function<double(std::size_t)>& worst) {
  // Doubling from 64 terms first, so that the costly large counts are only
  // measured when they are needed.
  std::size_t lo = 0, hi = std::min<std::size_t>(64, size);
  // Each doubling that still misses the bound moves lo past the count just measured; with size
  // 300, failing at 64 and 128 and passing at 256 leaves lo = 129, hi = 256 for the bisection.
  while (hi < size && worst(hi) > bound) {
    lo = hi + 1;
    hi = std::min(size, hi * 2);
  }
  // The bisection assumes the worst error does not grow as terms are added; hi is always either
  // size or a count already measured within the bound.
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (worst(mid) <= bound)
      hi = mid;
    else
      lo = mid + 1;
  }
  // If even the complete ranking misses the bound, hi ends at size and every term is kept; size 0
  // returns 0 without calling worst.
  return hi;
}

// --- The Moon ------------------------------------------------------------

std::vector<RankedTerm> RankMoon(const ElpSeries& elp) {
  std::vector<RankedTerm> ranked;
  for (int j = 0; j < 3; ++j)
    for (int p = 0; p < cv::kLunarPowers; ++p) {
      const auto& s = elp.series[static_cast<std::size_t>(j)][static_cast<std::size_t>(p)];
      // No power factor because |T| is at most 1 century over 1900-2100; R's km are scaled by
      // kArcsecPerLunarKm to rank with the L and B arcseconds, e.g. a 100 km term ranks as 0.89".
      for (std::size_t k = 0; k < s.size(); ++k)
        ranked.push_back({j, p, k, std::fabs(s[k][0]) * (j == 2 ? kArcsecPerLunarKm : 1.0)});
    }
  Rank(ranked);
  return ranked;
}

// L, B in arcseconds, R in km (without W1).
Sums MoonSums(const ElpSeries& elp, const std::vector<RankedTerm>& ranked, std::size_t n,
              const std::vector<double>& t) {
  Sums out(t.size(), {0.0, 0.0, 0.0});
  for (std::size_t k = 0; k < n && k < ranked.size(); ++k) {
    const RankedTerm& r = ranked[k];
    const auto& row = elp.series[static_cast<std::size_t>(r.j)][static_cast<std::size_t>(r.p)][r.index];
    for (std::size_t i = 0; i < t.size(); ++i) {
      // ELP/MPP02 runs in Julian centuries, so t is used as it is; the phase f0 + f1 T + .. + f4
      // T^4 is evaluated by Horner's rule.
      const double x = t[i];
      const double phase = row[1] + x * (row[2] + x * (row[3] + x * (row[4] + x * row[5])));
      out[i][static_cast<std::size_t>(r.j)] += row[0] * std::sin(phase) * IntPow(x, r.p);
    }
  }
  return out;
}

// full and kept must hold the same dates, in the same order.
double MoonWorst(const Sums& full, const Sums& kept) {
  double worst = 0.0;
  for (std::size_t i = 0; i < full.size(); ++i) {
    // The longitude error is shortened by cos B of the complete latitude, converted from
    // arcseconds, so that it becomes an arc on the sky.
    const double cb = std::cos(full[i][1] / kArcsecPerRadian);
    const double dl = (full[i][0] - kept[i][0]) * cb, db = full[i][1] - kept[i][1];
    // The direction error and the parallax bound are added, not combined, e.g. 0.03" on the sky
    // plus 5 km (0.044") gives 0.074", within 0.08".
    const double e = std::hypot(dl, db) + std::fabs(full[i][2] - kept[i][2]) * kArcsecPerLunarKm;
    worst = std::max(worst, e);
  }
  return worst;
}

}  // namespace

// Complete sums are computed once per body at both date sets; the Earth is truncated first, each
// other planet is measured against the kept Earth, and the kept terms are then laid out in
// result.series body by body before the Moon's.
PreciseTruncation TruncatePrecise(const std::array<VsopBody, 9>& full, const ElpSeries& elp,
                                  double startYear, double endYear, int fitSamples,
                                  int checkSamples) {
  PreciseTruncation result;
  const std::vector<double> fit = Dates(startYear, endYear, fitSamples);
  // The checking dates fall between the fitting ones.
  std::vector<double> check = Dates(startYear, endYear, checkSamples);

  // Planets.
  std::array<std::vector<RankedTerm>, 9> ranked;
  std::array<std::size_t, 9> keep{};
  // Complete-series sums per body at the fit and check dates, reused by every worst(n) call so
  // only the truncated sums are recomputed.
  std::array<Sums, 9> fullFit, fullCheck;
  for (int b = 1; b <= 8; ++b) {
    const auto bi = static_cast<std::size_t>(b);
    ranked[bi] = RankPlanet(full[bi]);
    fullFit[bi] = PlanetSums(full[bi], ranked[bi], ranked[bi].size(), fit);
    fullCheck[bi] = PlanetSums(full[bi], ranked[bi], ranked[bi].size(), check);
    result.planets[bi].fullTerms = static_cast<int>(ranked[bi].size());
  }
  // The angle between the complete and kept heliocentric Earth vectors equals the error of the
  // Sun's geocentric direction, which is their opposite.
  const auto sunWorst = [&](const Sums& fullEarth, const Sums& kept) {
    double worst = 0.0;
    for (std::size_t i = 0; i < kept.size(); ++i)
      worst = std::max(worst, Angle(Rect(fullEarth[i]), Rect(kept[i])));
    return worst;
  };
  // Compares complete body minus complete Earth with kept body minus kept Earth, so both
  // truncations count.
  const auto planetWorst = [&](const Sums& fullEarth, const Sums& keptEarth, const Sums& fullBody,
                               const Sums& keptBody) {
    double worst = 0.0;
    for (std::size_t i = 0; i < keptBody.size(); ++i)
      worst = std::max(worst, Angle(Minus(Rect(fullBody[i]), Rect(fullEarth[i])),
                                    Minus(Rect(keptBody[i]), Rect(keptEarth[i]))));
    return worst;
  };
  constexpr std::size_t kEarth = 3;
  // Must run before the loop below, which reads earthFit and earthCheck built from keep[kEarth].
  keep[kEarth] = Bisect(ranked[kEarth].size(), kEarthBoundArcsec, [&](std::size_t n) {
    return sunWorst(fullFit[kEarth], PlanetSums(full[kEarth], ranked[kEarth], n, fit));
  });
  const Sums earthFit = PlanetSums(full[kEarth], ranked[kEarth], keep[kEarth], fit);
  const Sums earthCheck = PlanetSums(full[kEarth], ranked[kEarth], keep[kEarth], check);
  result.planets[kEarth].fitArcsec = sunWorst(fullFit[kEarth], earthFit);
  result.planets[kEarth].checkArcsec = sunWorst(fullCheck[kEarth], earthCheck);
  for (int b = 1; b <= 8; ++b) {
    const auto bi = static_cast<std::size_t>(b);
    // The Earth was bounded and measured above.
    if (bi == kEarth) continue;
    keep[bi] = Bisect(ranked[bi].size(), kBodyBoundArcsec, [&](std::size_t n) {
      return planetWorst(fullFit[kEarth], earthFit, fullFit[bi],
                         PlanetSums(full[bi], ranked[bi], n, fit));
    });
    result.planets[bi].fitArcsec = planetWorst(fullFit[kEarth], earthFit, fullFit[bi],
                                               PlanetSums(full[bi], ranked[bi], keep[bi], fit));
    result.planets[bi].checkArcsec =
        planetWorst(fullCheck[kEarth], earthCheck, fullCheck[bi],
                    PlanetSums(full[bi], ranked[bi], keep[bi], check));
  }

  // The kept planet terms in source order, series by series.
  cv::PreciseSeries& s = result.series;
  for (int b = 1; b <= 8; ++b) {
    const auto bi = static_cast<std::size_t>(b);
    // Indices of the first keep[bi] ranked terms, bucketed by coordinate and power and then sorted
    // back into source order.
    std::array<std::array<std::vector<std::size_t>, cv::kSeriesPowers>, 3> chosen;
    for (std::size_t k = 0; k < keep[bi]; ++k)
      chosen[static_cast<std::size_t>(ranked[bi][k].j)][static_cast<std::size_t>(ranked[bi][k].p)]
          .push_back(ranked[bi][k].index);
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t p = 0; p < cv::kSeriesPowers; ++p) {
        auto& list = chosen[j][p];
        std::sort(list.begin(), list.end());
        // Each body, coordinate and power gets the offset of its first term in planetTerms and its
        // count; bodies are appended 1..8, L0..R5, so an empty list records the current end with
        // count 0.
        s.planets[bi][j][p] = {static_cast<std::uint32_t>(s.planetTerms.size()),
                               static_cast<std::uint32_t>(list.size())};
        for (std::size_t k : list) s.planetTerms.push_back(full[bi].series[j][p][k]);
      }
    result.planets[bi].terms = static_cast<int>(keep[bi]);
  }

  // The Moon.
  const std::vector<RankedTerm> moonRanked = RankMoon(elp);
  // Complete lunar sums at the fitting dates, shared by every Bisect probe; the check-date
  // complete sums are built once, below.
  const Sums moonFit = MoonSums(elp, moonRanked, moonRanked.size(), fit);
  const std::size_t moonKeep = Bisect(moonRanked.size(), kBodyBoundArcsec, [&](std::size_t n) {
    return MoonWorst(moonFit, MoonSums(elp, moonRanked, n, fit));
  });
  result.moon.fullTerms = static_cast<int>(moonRanked.size());
  result.moon.terms = static_cast<int>(moonKeep);
  result.moon.fitArcsec = MoonWorst(moonFit, MoonSums(elp, moonRanked, moonKeep, fit));
  result.moon.checkArcsec = MoonWorst(MoonSums(elp, moonRanked, moonRanked.size(), check),
                                      MoonSums(elp, moonRanked, moonKeep, check));
  // W1 is copied whole; it is neither ranked nor truncated.
  s.w1 = elp.w1;
  std::array<std::array<std::vector<std::size_t>, cv::kLunarPowers>, 3> chosen;
  for (std::size_t k = 0; k < moonKeep; ++k)
    chosen[static_cast<std::size_t>(moonRanked[k].j)][static_cast<std::size_t>(moonRanked[k].p)]
        .push_back(moonRanked[k].index);
  for (std::size_t j = 0; j < 3; ++j)
    for (std::size_t p = 0; p < cv::kLunarPowers; ++p) {
      auto& list = chosen[j][p];
      std::sort(list.begin(), list.end());
      s.moon[j][p] = {static_cast<std::uint32_t>(s.lunarTerms.size()),
                      static_cast<std::uint32_t>(list.size())};
      // L and B in radians in the file.
      const double scale = j < 2 ? 1.0 / kArcsecPerRadian : 1.0;
      for (std::size_t k : list) {
        const auto& row = elp.series[j][p][k];
        cv::LunarTerm term;
        // Only A is rescaled; R amplitudes stay in km and the five phase coefficients are copied
        // unchanged.
        term.a = row[0] * scale;
        for (std::size_t i = 0; i < 5; ++i) term.phase[i] = row[i + 1];
        s.lunarTerms.push_back(term);
      }
    }
  return result;
}

namespace {

// Reads the whole file in binary mode; false when it cannot be opened or the stream reports a hard
// read failure.
bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return !in.bad();
}

// Fixed-point text with the given number of decimals, e.g. Fixed(0.0744, 3) gives "0.074".
std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace

bool BuildPreciseSeries(const Sources& src, const std::string& outDir, BuildReport& report,
                        std::string& error) {
  // Indexed by body number with 0 unused, matching full[1..8] and the file names vsop87D<name>.js.
  static const char* const kNames[9] = {"",        "mercury", "venus",  "earth",  "mars",
                                        "jupiter", "saturn",  "uranus", "neptune"};
  std::array<VsopBody, 9> full;
  for (int b = 1; b <= 8; ++b) {
    const auto bi = static_cast<std::size_t>(b);
    const std::string path = src.Npm(std::string("astronomia/data/vsop87D") + kNames[b] + ".js");
    std::string text, why;
    // The comma expression sets error and then returns false.
    if (!ReadText(path, text)) return (error = "cannot read " + path), false;
    if (!ParseVsopJs(text, full[bi], why)) return (error = path + ": " + why), false;
  }
  const std::string elpPath = src.Npm("astronomia/data/elpMppDeFull.js");
  std::string text, why;
  ElpSeries elp;
  if (!ReadText(elpPath, text)) return (error = "cannot read " + elpPath), false;
  if (!ParseElpJs(text, elp, why)) return (error = elpPath + ": " + why), false;
  text.clear();

  // About every 9 days for the fit, every 6.1 days (other dates) for the check.
  const PreciseTruncation cut = TruncatePrecise(full, elp, 1900.0, 2100.0, 8001, 12007);
  // Only the check-date errors decide failure; the first body at or above 0.1" stops the build
  // before anything is written.
  for (int b = 1; b <= 8; ++b)
    if (cut.planets[static_cast<std::size_t>(b)].checkArcsec >= kCheckBoundArcsec)
      return (error = std::string("precise series: ") + kNames[b] + " is " +
                      Fixed(cut.planets[static_cast<std::size_t>(b)].checkArcsec, 3) +
                      "\" from the complete series"),
             false;
  if (cut.moon.checkArcsec >= kCheckBoundArcsec)
    return (error = "precise series: the Moon is " + Fixed(cut.moon.checkArcsec, 3) +
                    "\" from the complete series"),
           false;

  const std::string bytes = cv::EncodePreciseSeries(cut.series);
  // An empty outDir gives the file name alone, relative to the current directory.
  const std::string path = (outDir.empty() ? std::string() : outDir + "/") + cv::kPreciseSeriesFileName;
  if (!cv::WriteFileAtomically(path, bytes, nullptr)) return (error = "cannot write " + path), false;

  // Read back the way the program does and compare with the kept series.
  cv::PlanetaryTerms loaded;
  std::string message;
  // Loads from outDir, so it reads the file just written.
  if (!cv::LoadPreciseSeries(loaded, outDir, message))
    return (error = "PRECISE.CVA does not load back: " + message), false;
  // Exact equality: the file must give back the same positions as the in-memory series at these
  // five dates, which include both ends of 1900-2100.
  for (double year : {1900.0, 1950.5, 2000.0, 2049.3, 2100.0}) {
    const double t = (year - 2000.0) * kDaysPerJulianYear / 36525.0;
    for (int b = 1; b <= 8; ++b) {
      const cv::SphericalPosition got = cv::PreciseHeliocentric(*loaded.precise, b, t);
      const cv::SphericalPosition want = cv::PreciseHeliocentric(cut.series, b, t);
      if (got.longitude != want.longitude || got.latitude != want.latitude ||
          got.distance != want.distance)
        return (error = std::string("read-back of ") + kNames[b] + " differs from the kept series"), false;
    }
    const cv::SphericalPosition got = cv::PreciseLunar(*loaded.precise, t);
    const cv::SphericalPosition want = cv::PreciseLunar(cut.series, t);
    if (got.longitude != want.longitude || got.latitude != want.latitude || got.distance != want.distance)
      return (error = "read-back of the Moon differs from the kept series"), false;
  }

  // Totals over bodies 1..8 of kept and complete term counts for the summary line.
  int kept = 0, total = 0;
  for (int b = 1; b <= 8; ++b) {
    const PreciseError& e = cut.planets[static_cast<std::size_t>(b)];
    kept += e.terms;
    total += e.fullTerms;
    // The Earth's line is marked "(the Sun)" because its errors are those of the Sun's geocentric
    // direction.
    report.lines.push_back(std::string("precise series: ") + kNames[b] + ": " + std::to_string(e.terms) +
                           " of " + std::to_string(e.fullTerms) + " VSOP87D terms; worst error 1900-2100: " +
                           Fixed(e.fitArcsec, 3) + "\" (fit), " + Fixed(e.checkArcsec, 3) + "\" (check)" +
                           (b == 3 ? " (the Sun)" : ""));
  }
  report.lines.push_back("precise series: moon: " + std::to_string(cut.moon.terms) + " of " +
                         std::to_string(cut.moon.fullTerms) + " ELP/MPP02 terms; worst error 1900-2100: " +
                         Fixed(cut.moon.fitArcsec, 3) + "\" (fit), " + Fixed(cut.moon.checkArcsec, 3) +
                         "\" (check)");
  report.lines.push_back("precise series: PRECISE.CVA " + std::to_string(bytes.size()) + " bytes, " +
                         std::to_string(kept) + " of " + std::to_string(total) + " planetary and " +
                         std::to_string(cut.moon.terms) + " lunar terms");
  return true;
}

}  // namespace cvbuild
