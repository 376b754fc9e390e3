#include "chart/trails.h"

#include <algorithm>

#include "astro/coordinates.h"
#include "chart/layer_bodies.h"
#include "chart/projection.h"
#include "settings/engine_options.h"

namespace cv {

void ResetTrails(TrailHistory& trails) {
  trails.count.fill(0);
  trails.stepPending = false;
}

void ClearTrail(TrailHistory& trails, int slot) {
  if (slot >= 0 && slot < kTrailSlots) trails.count[slot] = 0;
}

int TrailLimit(const Settings& s) { return std::clamp<int>(s.maxTrails, 0, kTrailEntries - 1); }

void RecordTrailHistory(TrailHistory& t, const Settings& s, const BodyPositionCache& bodies,
                        bool planetaryTermsPresent, const DateTime& ut) {
  if (!s.showSolarSystem || !t.stepPending) return;
  const int limit = TrailLimit(s);
  const bool raDec = s.historyRaDec != 0;
  const HorizonOptions options = HorizonOptionsFrom(s);
  auto push = [&](int slot, const BodyPlace& p) {
    if (!p.valid) return;
    const int n = std::clamp(t.count[slot], 0, kTrailEntries - 1);
    if (raDec) {
      auto& ra = t.ra[slot];
      auto& dec = t.dec[slot];
      std::copy_backward(ra.begin(), ra.begin() + n, ra.begin() + n + 1);
      std::copy_backward(dec.begin(), dec.begin() + n, dec.begin() + n + 1);
      ra[0] = static_cast<std::uint16_t>(std::clamp(RaCodeNearest(p.ra), 0, 65535));
      dec[0] = static_cast<std::int16_t>(std::clamp(DecCodeNearest(p.dec), -32768, 32767));
    } else {
      auto& az = t.azimuth[slot];
      auto& alt = t.altitude[slot];
      std::copy_backward(az.begin(), az.begin() + n, az.begin() + n + 1);
      std::copy_backward(alt.begin(), alt.begin() + n, alt.begin() + n + 1);
      const HorizontalCoords h =
          EquatorialToHorizontal(p.ra, p.dec, ut, s.latitude, s.longitude, options);
      az[0] = h.azimuth;
      alt[0] = h.altitude;
    }
    t.count[slot] = std::min(n + 1, limit);
  };
  for (int k = 0; k < static_cast<int>(kPlanetCount); ++k)
    if (s.planetShown[k]) push(k, bodies.planets[k]);
  if (s.showMoon) push(kMoonTrailSlot, bodies.moon);
  if (s.showSun) push(kSunTrailSlot, bodies.sun);
  if (planetaryTermsPresent)
    for (int k = 1; k <= static_cast<int>(kOrbitCount); ++k)
      if (s.orbits[k - 1].enabled) push(k + 9, bodies.orbits[k - 1]);
  t.stepPending = false;
}

void ForEachTrailPosition(const TrailHistory& t, const Settings& s, bool recomputeNeeded, const DateTime& ut,
                          const std::function<void(std::int32_t, std::int32_t)>& place) {
  const int first = recomputeNeeded ? 0 : 1;
  const int limit = TrailLimit(s);
  const bool raDec = s.historyRaDec != 0;
  const HorizonOptions options = HorizonOptionsFrom(s);
  for (int slot = 0; slot < kTrailSlots; ++slot) {
    const int last = std::min({t.count[slot] - 1, limit, kTrailEntries - 1});
    for (int n = first; n <= last; ++n) {
      if (raDec) {
        place(t.ra[slot][n], t.dec[slot][n]);
      } else {
        const EquatorialCoords eq = HorizontalToEquatorial(
            t.azimuth[slot][n], t.altitude[slot][n], ut, s.latitude, s.longitude, options);
        place(RaCodeNearest(eq.ra), DecCodeNearest(eq.dec));
      }
    }
  }
}

void DrawTrails(const LayerContext& c, const TrailHistory& t, bool recomputeNeeded,
                const DateTime& ut) {
  if (!c.settings.trailsOn) return;
  c.canvas.SelectPen(c.colours.PenOf(kColAnimationTrails));
  ForEachTrailPosition(t, c.settings, recomputeNeeded, ut, [&](std::int32_t ra, std::int32_t dec) {
    int x = 0, y = 0;
    if (!BodyPasses(c, ra, dec) || !ProjectPoint(c.view, ra, dec, x, y)) return;
    c.canvas.MoveTo(x - 3, y);
    c.canvas.LineTo(x + 4, y);
    c.canvas.MoveTo(x, y - 3);
    c.canvas.LineTo(x, y + 4);
  });
}

}  // namespace cv
