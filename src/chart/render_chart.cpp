/*
 * Draws one chart frame and wraps it in the window's paint sequence. PaintChart rebuilds stale
 * colours, advances the time context through SetStoredClock and UpdateTimeContext, picks a canvas,
 * and calls RenderChart unless the off-screen bitmap is still current. RenderChart works on its
 * own copy of the settings: it follows a locked target, derives the centre's azimuth and altitude,
 * refreshes stale positions, and draws either the modern look or the classic layers in a fixed
 * order. The settled view comes back in RenderResult, and PaintChart stores it with
 * StoreSettledView. ChartSkyAt and ChartPixelOf convert between pixels and sky codes in whichever
 * look is drawn.
 */
#include "chart/render_chart.h"

#include <algorithm>
#include <cmath>

#include "astro/coordinates.h"
#include "astro/time_scales.h"
#include "clock/site_clock.h"
#include "common/calendar.h"
#include "chart/layer_bodies.h"
#include "chart/layer_context.h"
#include "chart/layer_deepsky.h"
#include "chart/layer_ecliptic.h"
#include "chart/layer_grid.h"
#include "chart/layer_labels.h"
#include "chart/layer_lines.h"
#include "chart/layer_stars.h"
#include "chart/layer_telescope.h"
#include "chart/modern_chart.h"
#include "chart/projection.h"
#include "settings/engine_options.h"

namespace cv {
namespace {

// RA is wrapped into the circle and Dec is clamped to the poles, so any hours or degrees give
// valid codes.
void CentreOn(Settings& s, double raHours, double decDegrees) {
  s.centreRa = RaCodeNearestWrapped(raHours);
  s.centreDec = DecCodeNearestClamped(decDegrees);
}

// Moves the centre to the followed target of a locked view.
void FollowLock(DrawingMode mode, Settings& s, const ChartState& state, const BodyEngine* engine) {
  // An animation step follows every lock mode, and a clock tick follows only mode 1; a redraw or
  // repaint never moves the centre.
  const bool step = mode == DrawingMode::kAnimationStep && s.lockMode != 0;
  const bool clock = mode == DrawingMode::kClockUpdate && s.lockMode == 1;
  if (!step && !clock) return;
  const DateTime& ut = state.universalTime;
  const BodyQuery q = BodyQueryFrom(s, ut);
  BodyPlace p;
  switch (s.lockMode) {
    // Mode 1 keeps a fixed azimuth and altitude: turning them back into RA and Dec at the current
    // UT moves the centre as the sky turns.
    case 1: {
      const EquatorialCoords eq = HorizontalToEquatorial(s.centreAz, s.centreAlt, ut, s.latitude,
                                                         s.longitude, HorizonOptionsFrom(s));
      CentreOn(s, eq.ra, eq.dec);
      return;
    }
    case 2:
      if (engine && ComputeSunPlace(p, q, *engine)) CentreOn(s, p.ra, p.dec);
      return;
    case 3:
      if (engine && ComputeMoonPlace(p, q, *engine)) CentreOn(s, p.ra, p.dec);
      return;
    case 4:
      if (!engine) return;
      // Values below kPlanetCount are planets, and 10..59 select orbit element lockObject - 9, so
      // 10 is element 1; any other value leaves the centre where it was.
      if (s.lockObject < kPlanetCount) {
        if (ComputePlanetPlace(p, s.lockObject, q, *engine)) CentreOn(s, p.ra, p.dec);
      } else if (s.lockObject >= 10 && s.lockObject <= 59) {
        if (ComputeOrbitPlace(p, s.lockObject - 9, s.orbits, q, *engine)) CentreOn(s, p.ra, p.dec);
      }
      return;
    default:
      return;
  }
}

bool BodiesNeedRefresh(const Settings& s, const ChartState& state, bool termsPresent) {
  // Horizon and zenith are checked before the solar-system switch, so they refresh even when the
  // solar system is hidden; one stale shown item is enough.
  if (s.showLines && ((s.lineHorizon && state.horizon.horizonStale) ||
                      (s.pointZenith && state.horizon.zenithStale)))
    return true;
  if (!s.showSolarSystem) return false;
  if (s.showSun && state.bodies.sun.stale) return true;
  if (s.showMoon && state.bodies.moon.stale) return true;
  for (std::size_t k = 0; k < kPlanetCount; ++k)
    if (s.planetShown[k] && state.bodies.planets[k].stale) return true;
  if (termsPresent)
    for (std::size_t k = 0; k < kOrbitCount; ++k)
      if (s.orbits[k].enabled && state.bodies.orbits[k].stale) return true;
  return false;
}

}  // namespace

bool DrawsModern(const ChartState& state, Canvas& canvas) {
  return state.look == ChartLook::kModern && state.modern != nullptr && canvas.Smooth() != nullptr;
}

void ChartSkyAt(const ChartState& state, const PixelRect& rect, const Settings& s, const SineTable& sines, int x,
                int y, std::int32_t& ra, std::int32_t& dec) {
  // The modern look unprojects in radians, so the result is converted to codes with RA wrapped and
  // Dec clamped; the classic path applies the view's flips.
  if (state.look == ChartLook::kModern && state.modern) {
    const SkyView v = MakeModernView(rect, s, state.universalTime);
    double r = 0, d = 0;
    UnprojectSky(v, x, y, r, d);
    ra = RaCodeNearestWrappedFromRadians(r);
    dec = DecCodeNearestClampedFromRadians(d);
    return;
  }
  UnprojectPoint(MakeChartView(rect, s, sines), x, y, true, ra, dec);
}

bool ChartPixelOf(const ChartState& state, const PixelRect& rect, const Settings& s, const SineTable& sines,
                  std::int32_t ra, std::int32_t dec, int& x, int& y) {
  if (state.look == ChartLook::kModern && state.modern) {
    const SkyView v = MakeModernView(rect, s, state.universalTime);
    double px = 0, py = 0;
    if (!ProjectSky(v, RadiansFromRaCode(ra), RadiansFromDecCode(dec), px, py)) return false;
    // The negated test also rejects NaN, which fails every comparison, before lround is called.
    if (!(std::fabs(px) < 1e6 && std::fabs(py) < 1e6)) return false;
    x = static_cast<int>(std::lround(px));
    y = static_cast<int>(std::lround(py));
    return rect.Contains(x, y);
  }
  // The rectangle is tested only for a visible point; a far-side point returns false and leaves x
  // and y unchanged.
  return ProjectPoint(MakeChartView(rect, s, sines), ra, dec, x, y) && rect.Contains(x, y);
}

ChartCatalogues ChartCatalogues::From(const DrawingCatalogues& c, SaoZoneCache* sao,
                                      const SineTable* sines) {
  ChartCatalogues k;
  k.brightStars = c.brightStars;
  k.deepSky = c.deepSkyObjects;
  k.figures = c.figures;
  k.boundaries = c.boundaries;
  k.labels = c.labels;
  k.sao = sao;
  k.sines = sines;
  return k;
}

void StoreSettledView(const SettledView& v, Settings& s) {
  s.centreRa = v.centreRa;
  s.centreDec = v.centreDec;
  s.centreAz = v.centreAz;
  s.centreAlt = v.centreAlt;
  s.fieldSize = v.fieldSize;
}

DateTime ChartLocalTime(const Settings& s, const DateTime& systemUtc) {
  const DateTime stored{s.timeYear, s.timeMonth, s.timeDay, s.timeHour, s.timeMinute};
  if (s.manualTime || !YearInRange(systemUtc.year)) return stored;
  // A clock outside the accepted years leaves the stored time (the timer says so).
  const DateTime local = SiteUniversalToLocal(s, systemUtc);
  // Converting to local time can cross into a year outside the range, for example at the end of
  // the last accepted year, so the result is checked again.
  return YearInRange(local.year) ? local : stored;
}

void SetStoredClock(Settings& s, const DateTime& systemUtc) {
  if (!s.manualTime) {
    const DateTime local = ChartLocalTime(s, systemUtc);
    s.timeYear = local.year;
    s.timeMonth = local.month;
    s.timeDay = local.day;
    s.timeHour = local.hour;
    s.timeMinute = local.minute;
  }
  // This runs even with manual time, so the daylight-saving flag follows the stored time either
  // way.
  SyncDaylightSaving(s);
}

void UpdateTimeContext(const Settings& s, ChartState& state, const DateTime& systemUtc,
                       const BodyEngine* engine) {
  state.localTime = ChartLocalTime(s, systemUtc);
  state.universalTime = SiteLocalToUniversal(s, state.localTime);
  state.horizon.MarkStale();
  state.bodies.MarkAllStale();
  if (engine) InvalidateEpochCaches(engine->caches);
  // Everything that depends on the time is now marked stale, so the request is met and the flag is
  // cleared.
  state.positionsStale = false;
}

RenderResult RenderChart(Canvas& canvas, const PixelRect& rect, DrawingMode mode,
                         const Settings& settings, ChartState& state, const ChartCatalogues& cats,
                         const BodyEngine* engine, PositionRefreshObserver* observer) {
  // The drawing's own copy, which the view set-up below settles.
  Settings s = settings;
  const DateTime& ut = state.universalTime;
  // The lock is applied before the azimuth and altitude are derived, so they describe the
  // re-centred view.
  FollowLock(mode, s, state, engine);
  {
    const HorizontalCoords h =
        EquatorialToHorizontal(HoursFromRaCode(s.centreRa), DegreesFromDecCode(s.centreDec), ut,
                               s.latitude, s.longitude, HorizonOptionsFrom(s));
    s.centreAz = h.azimuth;
    s.centreAlt = h.altitude;
  }
  // The field is clamped before MakeChartView, so the view and the magnitude limits both see the
  // clamped value.
  s.fieldSize = ClampFieldSize(s.fieldSize);
  const bool saoAvailable = cats.sao != nullptr && cats.sao->saoAvailable;
  const bool termsPresent = engine != nullptr && engine->terms.planetaryTermsPresent;

  RenderResult r;
  r.view = MakeChartView(rect, s, cats.Sines());
  r.limits = ComputeMagnitudeLimits(s.fieldSize, s.starMagLimit, s.deepSkyMagLimit,
                                    s.autoStellarLimit != 0, saoAvailable);
  // 1. The view box.
  r.box = ComputeViewBox(r.view);
  // 2. Positions that are stale and shown.
  if (BodiesNeedRefresh(s, state, termsPresent)) {
    if (observer) observer->ComputingPositions(true);
    RefreshHorizon(state.horizon, s, ut);
    if (engine) RefreshBodyPositions(state.bodies, s, *engine, ut);
    if (observer) observer->ComputingPositions(false);
  }
  // The view this drawing settles on, whichever look draws it.
  r.settled = SettledView{s.centreRa, s.centreDec, s.centreAz, s.centreAlt, s.fieldSize};
  // The modern look draws in one call and returns early, but it still records the trail point, as
  // the classic path does at its end.
  if (DrawsModern(state, canvas)) {
    const ModernFrame frame{s, r.limits, cats, state.bodies, state.trails, ut, state.recomputeNeeded, termsPresent};
    DrawModernChart(*canvas.Smooth(), rect, frame, *state.modern, state.table);
    r.view.shownField = r.view.fieldSize;
    RecordTrailHistory(state.trails, s, state.bodies, termsPresent, ut);
    return r;
  }
  const LayerContext c{canvas, s, r.view, r.box, r.limits, state.colours.colours, state.table,
                       state.lineHeight};
  // 3. Background.
  canvas.FillRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1,
                  s.colourScheme == 1 ? kWhite : kBlack);
  // 4, 5. Grid and figures under the stars.
  DrawGrid(c);
  DrawConstellationFigures(c, cats.figures);
  // 6, 7. The point objects, entered afresh.
  state.table.Clear();
  // The drawn-object table was emptied just above, so after this drawing it holds only objects
  // entered from here on.
  DrawBrightStars(c, cats.brightStars);
  DrawDeepSkyObjects(c, cats.deepSky);
  DrawSaoStars(c, cats.sao);
  // 8, 9.
  DrawGridLabels(c);
  DrawSunAndMoon(c, state.bodies);
  // 10.
  DrawCelestialPoles(c);
  DrawEcliptic(c);
  DrawConstellationBoundaries(c, cats.boundaries);
  DrawHorizon(c, state.horizon);
  DrawZenith(c, state.horizon);
  DrawConstellationLabels(c, cats.labels);
  DrawEclipticLabels(c);
  DrawMessierLabels(c, cats.labels);
  DrawStarNameLabels(c, cats.labels);
  DrawTrails(c, state.trails, state.recomputeNeeded, ut);
  DrawPlanets(c, state.bodies);
  DrawCometsAndAsteroids(c, state.bodies, termsPresent);
  DrawTelescopeFieldMarks(c);
  // Trail point of the step just drawn.
  RecordTrailHistory(state.trails, s, state.bodies, termsPresent, ut);
  return r;
}

void PaintChart(DrawingMode mode, ChartWindow& window, Settings& s, ChartState& state,
                const ChartCatalogues& cats, const BodyEngine* engine, bool centreMark,
                SystemColourSwitch* systemColours) {
  // 1. Colours.
  if (state.colours.gdiObjectsStale) {
    BuildChartColours(s, state.colours, systemColours);
    // When the system colours changed while the colours were built, painting stops here and
    // nothing is drawn.
    if (state.colours.systemColoursChanged) return;
  }
  // 2. Time context.
  if ((state.recomputeNeeded && mode != DrawingMode::kRepaint) || state.positionsStale) {
    // The clock is read once and used for both the stored time and the time context, so the two
    // agree to the minute.
    const DateTime clock = window.SystemClockUtc();
    SetStoredClock(s, clock);
    UpdateTimeContext(s, state, clock, engine);
  }
  // 3. An open Identify window closes first; the window redraws afterwards.
  if (mode != DrawingMode::kRepaint && window.IdentifyWindowOpen()) {
    window.CloseIdentifyWindow();
    state.redrawDue = true;
    return;
  }
  ChartStatus status;
  status.local = state.localTime;
  status.universal = state.universalTime;
  // 4. Too small a chart is not drawn.
  const PixelRect rect = window.ChartRect();
  if (rect.right - rect.left < kMinChartSize || rect.bottom - rect.top < kMinChartSize) {
    // A chart too small to draw is marked invalid and any drags are cancelled, but the status
    // panel below is still updated.
    state.chartValid = false;
    window.CancelMouseDrags();
  } else {
    // 5. Wait cursor; window or off-screen bitmap.
    window.SetWaitCursor(true);
    const bool direct = state.drawDirect;
    Canvas& canvas = window.BeginDrawing(direct);
    // 6. Draw unless the bitmap already holds the chart.
    const bool copyOnly = mode == DrawingMode::kRepaint && !state.bitmapStale && !direct;
    // A repaint with a current bitmap drawn off-screen skips rendering; EndDrawing still copies
    // the bitmap to the window.
    if (!copyOnly) {
      canvas.SelectPen(Pen{kBlack});
      // The black line one pixel left of the area is drawn before clipping, and the copy rectangle
      // below starts at left - 1 to include it.
      canvas.MoveTo(rect.left - 1, rect.top);
      canvas.LineTo(rect.left - 1, rect.bottom);
      canvas.SetClipRect(rect.left, rect.top, rect.right, rect.bottom);
      // A frozen view leaves the canvas as it was and status.drawn false, so the magnitude and
      // field values are not fresh.
      if (!s.viewFrozen) {
        const RenderResult r = RenderChart(canvas, rect, mode, s, state, cats, engine, &window);
        StoreSettledView(r.settled, s);
        status.magnitudeLimit = r.limits.effectiveStarLimit;
        status.shownField = r.view.shownField;
        status.drawn = true;
      }
      canvas.ClearClip();
    }
    // 7. Copy to the window.
    state.bitmapStale = false;
    // bitmapStale was cleared just above even for a frozen view, so a later repaint only copies
    // the bitmap.
    window.EndDrawing(direct, PixelRect{rect.left - 1, rect.top, rect.right, rect.bottom});
    window.SetWaitCursor(false);
    state.chartValid = true;
  }
  // 8. Status panel and scroll bars.
  status.centreRa = s.centreRa;
  status.centreDec = s.centreDec;
  status.centreAz = s.centreAz;
  status.centreAlt = s.centreAlt;
  window.ShowStatus(status);
  // 9. Target marker.
  window.DrawTargetMarker(centreMark);
  // 10.
  state.recomputeNeeded = false;
  // recomputeNeeded is cleared only on this path; the early returns for colours and the Identify
  // window leave it set.
  window.ForgetOverlays();
}

}  // namespace cv
