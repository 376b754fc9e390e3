// The solar-system layers: the Sun, the Moon with its phase, the planets with
// their symbols and the comets and asteroids of the orbit list, with labels,
// each entered in the table of drawn objects.
#pragma once

#include <cstdint>

#include "chart/body_positions.h"
#include "chart/layer_context.h"

namespace cv {

// Body culling: equirectangular views take bodies within 20 minutes of RA of
// the box (the declination is not tested); polar views the bodies of their
// hemisphere; orthographic views bodies within the box's declinations and on
// the visible hemisphere. Codes: nearest(ra x 2730), nearest(dec x 364).
bool BodyPasses(const LayerContext& c, std::int32_t ra, std::int32_t dec);

// Hours reduced into (-24, 24) by whole turns; 0 when not a finite number.
double ReduceHours(double hours);

// The 12-pixel mark of small bodies, in a colour.
void DrawPointPattern(Canvas& canvas, int x, int y, Colour colour);

// The pixel symbol of planet 0 Mercury .. 7 Pluto in a colour.
void DrawPlanetSymbol(Canvas& canvas, int planet, int x, int y, Colour colour);

// The terminator of a Moon disc of half-width w and half-height h at (x, y):
// half of the terminator ellipse, one pixel beside the centre, on the side
// the phase angle (degrees; 0 when it is not a finite number) puts it, or a
// straight line where no arc fits. Answers the angle in [0, 360) and the
// ellipse's half-width.
struct Terminator {
  double angle = 0.0;
  int halfWidth = 0;
};
Terminator DrawTerminator(Canvas& canvas, int x, int y, int w, int h, double phaseAngle, bool flipHorizontal);

// The Moon's disc of half-width w and half-height h at (x, y), with the dark
// part of phase angle A (degrees) shaded when the disc is 20 or more pixels
// high (hd = its full height). Exposed for tests.
void DrawMoonDisc(const LayerContext& c, int x, int y, int w, int h, int hd, double phaseAngle);

// With showSolarSystem: the Sun (showSun) and the Moon (showMoon) from the
// cache.
void DrawSunAndMoon(const LayerContext& c, const BodyPositionCache& bodies);
// With showSolarSystem: planets with planetShown[k].
void DrawPlanets(const LayerContext& c, const BodyPositionCache& bodies);
// With showSolarSystem and the planetary terms present: enabled orbit entries.
void DrawCometsAndAsteroids(const LayerContext& c, const BodyPositionCache& bodies,
                            bool planetaryTermsPresent);

}  // namespace cv
