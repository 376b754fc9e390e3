// Cost per call of the transforms on the chart's hot paths: precession of
// catalogue positions, equatorial -> horizontal conversion of every drawn
// object, nutation per epoch, and the time conversions behind them.
#include <benchmark/benchmark.h>

#include <array>

#include "astro/aberration.h"
#include "astro/astro_math.h"
#include "astro/coordinates.h"
#include "astro/nutation.h"
#include "astro/precession.h"
#include "astro/refraction.h"
#include "astro/time_scales.h"

namespace {

// The fixed UT used by the horizontal, sidereal and time-zone benchmarks below.
const cv::DateTime kUt{1987, 4, 10, 19, 21};

// Positions spread over the sky so that no branch is favoured.
struct Star {
  double ra, dec;
};
// ra is in hours (later scaled by 15 to degrees) and dec is in degrees. ra = (i*37 mod 240)/10
// spans 0.0..23.9, and dec = (i*53 mod 178) - 88.5 spans -88.5..+88.5. For example, i = 5 gives
// 185/10 = 18.5 h and 87 - 88.5 = -1.5°.
std::array<Star, 256> MakeStars() {
  std::array<Star, 256> stars{};
  for (std::size_t i = 0; i < stars.size(); ++i) {
    stars[i].ra = static_cast<double>(i * 37 % 240) / 10.0;
    stars[i].dec = static_cast<double>(i * 53 % 178) - 88.5;
  }
  return stars;
}
const std::array<Star, 256> kStars = MakeStars();

void BM_Precess(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    // Precess receives copies, so the table holds the same inputs on every pass.
    double ra = kStars[i].ra, dec = kStars[i].dec;
    cv::Precess(ra, dec, 2000.0, 2026.5);
    benchmark::DoNotOptimize(ra);
    benchmark::DoNotOptimize(dec);
    // Masking with 255 cycles i through 0..255. This works only because the table has exactly 256
    // entries, a power of two.
    i = (i + 1) & 255;
  }
}
BENCHMARK(BM_Precess);

void BM_EquatorialToHorizontal(benchmark::State& state) {
  cv::HorizonOptions options;
  // Bit 0 of the argument turns on refraction and bit 1 turns on precession to the display epoch.
  // Argument 3 sets both.
  options.refraction = state.range(0) & 1;
  options.precessToDisplay = state.range(0) & 2;
  std::size_t i = 0;
  for (auto _ : state) {
    const cv::HorizontalCoords h =
        cv::EquatorialToHorizontal(kStars[i].ra, kStars[i].dec, kUt, 38.92, 77.07, options);
    benchmark::DoNotOptimize(h);
    i = (i + 1) & 255;
  }
}
// 0: plain, 1: refraction, 3: refraction and precession to the display epoch.
BENCHMARK(BM_EquatorialToHorizontal)->Arg(0)->Arg(1)->Arg(3);

void BM_HorizontalToEquatorial(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const cv::EquatorialCoords c =
        cv::HorizontalToEquatorial(kStars[i].ra * 15.0, kStars[i].dec, kUt, 38.92, 77.07, {});
    benchmark::DoNotOptimize(c);
    i = (i + 1) & 255;
  }
}
BENCHMARK(BM_HorizontalToEquatorial);

void BM_Nutation(benchmark::State& state) {
  double t = -0.127296372348;
  for (auto _ : state) {
    const cv::NutationAngles n = cv::Nutation(t);
    benchmark::DoNotOptimize(n);
    // The small step changes each call's input while keeping t nearly fixed; a million iterations
    // move it by only 0.001.
    t += 1e-9;
  }
}
BENCHMARK(BM_Nutation);

void BM_MeanObliquity(benchmark::State& state) {
  double t = 0.25;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cv::MeanObliquity(t));
    t += 1e-9;
  }
}
BENCHMARK(BM_MeanObliquity);

void BM_Aberration(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    // The hour and degree table is converted to radians before the call. Aberration then updates
    // ra and dec, which are kept live afterwards.
    double ra = cv::DegToRad(kStars[i].ra * 15.0), dec = cv::DegToRad(kStars[i].dec);
    cv::Aberration(0.25, 0.409, 2, ra, dec);
    benchmark::DoNotOptimize(ra);
    benchmark::DoNotOptimize(dec);
    i = (i + 1) & 255;
  }
}
BENCHMARK(BM_Aberration);

void BM_HorizonCircle(benchmark::State& state) {
  // HorizonCircle refills both arrays on every call. They hold one entry per horizon point.
  std::array<std::uint16_t, cv::kHorizonCirclePoints> ra{};
  std::array<std::int32_t, cv::kHorizonCirclePoints> dec{};
  cv::HorizonOptions options{true, true};
  for (auto _ : state) {
    cv::HorizonCircle(kUt, 38.92, 77.07, options, ra, dec);
    benchmark::DoNotOptimize(ra.data());
    benchmark::DoNotOptimize(dec.data());
  }
}
BENCHMARK(BM_HorizonCircle);

void BM_GreenwichSiderealHours(benchmark::State& state) {
  cv::DateTime ut = kUt;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cv::GreenwichSiderealHours(ut));
    // Only the minute advances, wrapping 59 to 0, so the inputs cycle through 60 valid instants
    // within one hour.
    ut.minute = static_cast<std::int16_t>((ut.minute + 1) % 60);
  }
}
BENCHMARK(BM_GreenwichSiderealHours);

void BM_LocalToUniversal(benchmark::State& state) {
  cv::DateTime local = kUt;
  for (auto _ : state) {
    const cv::DateTime ut = cv::LocalToUniversal(local, 5.0, true);
    benchmark::DoNotOptimize(ut);
    // The same minute cycle keeps every local time valid. The zone offset and the daylight flag
    // stay fixed.
    local.minute = static_cast<std::int16_t>((local.minute + 1) % 60);
  }
}
BENCHMARK(BM_LocalToUniversal);

void BM_AngularSeparation(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        cv::AngularSeparation(kStars[i].ra, kStars[i].dec, kStars[(i + 1) & 255].ra, kStars[(i + 1) & 255].dec));
    i = (i + 1) & 255;
  }
}
BENCHMARK(BM_AngularSeparation);

}  // namespace
