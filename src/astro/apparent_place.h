// Apparent places of the Sun, the Moon and the planets as the chart draws
// them: the choice between the high- and low-accuracy methods, and the
// correction chain of the high-accuracy methods in its fixed order:
//   geometric place (planetary series / lunar theory; the precise series of
//   precise_series.h when they were loaded), light time (planets),
//   nutation, aberration (Sun and planets), parallax, precession to J2000.0.
// The low-accuracy methods (sun.h, moon.h, planets_low.h) apply no nutation,
// aberration or light time, parallax only to the Moon, and precess from the
// equinox of date (their mean motions are tropical, so they give places of date).
//
// The caller resolves the options once (SolarSystemOptionsFrom), the observer
// (ObserverFrom) and the instant (InstantFromUt: UT for the Earth's rotation,
// TT for the theories); the per-instant values come from the epoch caches,
// which the caller invalidates whenever the instant or place changes (once
// per chart drawing).
//
// References: J. Meeus, Astronomical Algorithms (1991), chapters 21-23, 25,
// 32, 39, 40, 45 (apparent place, planets, Moon, parallax).
// Units at the interfaces: right ascension hours [0, 24), declination
// degrees; latitude degrees north positive, longitude degrees WEST positive.
#pragma once

#include "astro/epoch_cache.h"
#include "astro/moon.h"
#include "astro/observer.h"
#include "astro/planet_physical.h"
#include "astro/planet_terms.h"
#include "astro/sun.h"
#include "astro/time_scales.h"

namespace cv {

// Light time per AU, in Julian centuries (0.0057755183 day).
inline constexpr double kLightTimeCenturiesPerAu = 1.58125073238e-07;
// Earth's equatorial radius in AU (sine of the horizontal parallax at 1 AU).
inline constexpr double kEarthRadiusAu = 4.263451511677259e-05;

// Ecliptical longitude and latitude (radians, in place) from the mean
// ecliptic and equinox of tFrom to those of tTo (Julian centuries from
// J2000.0), Meeus ch. 20 (eq. 20.5-20.7 of the first edition). Used where a
// position of one frame meets positions of another: Pluto's series (J2000.0)
// beside the Earth's (of date), and the Sun of date for the orbits (J2000.0).
void PrecessEcliptic(double tFrom, double tTo, double& lambda, double& beta);

// Whether the high-accuracy methods answer: options.highAccuracy is set and
// the planetary series were loaded.
bool UsesHighAccuracy(const SolarSystemOptions& options, const PlanetaryTerms& terms);

// The theory behind a body's place under the options and the loaded series,
// as Identify and caelvista-ephem name it: body -2 the Sun, -1 the Moon,
// 0..7 Mercury..Pluto (the planet numbers of PlanetPosition).
inline constexpr const char* kTheoryMeanElements = "mean elements";
inline constexpr const char* kTheoryVsopTruncated = "VSOP87D 2637 terms";
inline constexpr const char* kTheoryVsopPrecise = "VSOP87D complete (0.1\")";
inline constexpr const char* kTheoryLunarTruncated = "ELP-2000/82 120 terms";
inline constexpr const char* kTheoryLunarPrecise = "ELP/MPP02 DE405 (0.1\")";
inline constexpr const char* kTheoryPluto = "Pluto series 1885-2099";
const char* PlaceTheory(const SolarSystemOptions& options, const PlanetaryTerms& terms, int body);

// The Sun's place at the instant for the observer (latitude, longitude):
// distance in AU, diameter in degrees. High accuracy: the Earth's series at
// the instant's TT; nutation, obliquity (TT) and sidereal angle (UT) from the
// Sun/Moon epoch cache (filled on first use).
SunPlace SunPosition(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                     EpochCaches& caches, const Instant& instant, const Observer& observer);

// The Moon's place: distance in km, diameter and horizontal parallax in
// degrees, phase angle from the low-accuracy theory. High accuracy: the
// lunar series at the instant's TT, nutation from the Sun/Moon cache, no
// aberration, the rigorous topocentric correction (hour angle of UT).
MoonPlace MoonPosition(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                       EpochCaches& caches, const Instant& instant, const Observer& observer);

// The place of planet 0 Mercury .. 7 Pluto: distance in AU, diameter in
// arcseconds. High accuracy (Mercury..Neptune): the planet's series at the TT
// of the planet epoch cache, seen from the cached Earth, one light-time pass,
// nutation, aberration, first-order parallax; Saturn's ring in the magnitude.
// Pluto uses its own series with freshly computed epoch values on every
// call; as its series is referred to J2000.0, its heliocentric place is first
// precessed to the ecliptic of date, where the Earth's series lies; outside
// the series' years the place carries outsideSeriesRange. A planet number
// outside 0..7 gives a zero place.
PlanetPlace PlanetPosition(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                           EpochCaches& caches, const Instant& instant, int planet,
                           const Observer& observer);

// The high-accuracy chains themselves (the entry points above call them when
// UsesHighAccuracy holds). They need the Earth's series in `terms`.
SunPlace HighAccuracySun(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                         EpochCaches& caches, const Instant& instant, const Observer& observer);
// The Moon from the precise series when `terms` holds them, else from the
// truncated lunar theory.
MoonPlace HighAccuracyMoon(const SolarSystemOptions& options, EpochCaches& caches,
                           const Instant& instant, const Observer& observer,
                           const PlanetaryTerms* terms = nullptr);
// body: 1, 2, 4..9 (heliocentric.h numbering).
PlanetPlace HighAccuracyPlanet(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                               EpochCaches& caches, const Instant& instant, int body,
                               const Observer& observer);

}  // namespace cv
