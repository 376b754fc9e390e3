/*
 * Draws the smooth chart. DrawModernChart builds a SkyView from the settings, turned toward the
 * zenith when the horizon is shown. It fills a ModernContext with the colour scheme, the visible
 * reach and the zenith, clips, paints the background and draws the layers from back to front. The
 * Milky Way, grid, figures, boundaries, ecliptic and ground come first; the drawn-object table is
 * then cleared before the deep-sky objects, stars, trails, bodies, telescope fields and labels.
 * The helpers project through ModernContext::Project, tint colours with Tone and dim points below
 * the horizon with Dim. The line helpers break the line wherever a point fails to project.
 */
#include "chart/modern_chart.h"

#include <algorithm>
#include <cmath>

#include "astro/coordinates.h"
#include "settings/engine_options.h"
#include "chart/modern_layers.h"
#include "chart/render_chart.h"
#include "chart/trails.h"

namespace cv {
namespace {

constexpr double kDegree = M_PI / 180.0;

// A line along a great circle from a to b, in steps short enough that the
// chord stays on the projected circle.
void GreatCircleLine(const ModernContext& c, const SkyVector& a, const SkyVector& b, double width, Colour colour,
                     double alpha) {
  // The dot product is clamped because rounding can push it slightly past plus or minus 1, where
  // acos returns NaN.
  const double dot = std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0, 1.0);
  const double angle = std::acos(dot);
  // About one step per 2 degrees of arc, from 1 to 90 steps. Example: a 9-degree arc gives 5 steps
  // and 6 points.
  const int steps = std::clamp(static_cast<int>(angle / (2.0 * kDegree)) + 1, 1, 90);
  double px = 0, py = 0;
  bool have = false;
  for (int k = 0; k <= steps; ++k) {
    const double t = static_cast<double>(k) / steps;
    // Each point is interpolated along the chord and then normalised back onto the sphere. A point
    // near the origin, which occurs between nearly opposite ends, has no direction; it is skipped
    // and breaks the line.
    SkyVector p{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
    const double n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (n < 1e-9) {
      have = false;
      continue;
    }
    for (double& v : p) v /= n;
    double x = 0, y = 0;
    const bool ok = c.Project(p, x, y);
    // Each piece is drawn only when both of its ends project, and it is dimmed according to its
    // far end.
    if (ok && have) c.Line({px, py}, {x, y}, width, colour, alpha * c.Dim(p));
    have = ok;
    px = x;
    py = y;
  }
}

// A circle of constant declination (radians) from ra1 to ra2.
void ParallelLine(const ModernContext& c, double dec, double ra1, double ra2, double width, Colour colour,
                  double alpha) {
  // Same 2-degree steps, capped at 360. A full circle from 0 to 2 pi takes 181 steps.
  const int steps = std::clamp(static_cast<int>(std::fabs(ra2 - ra1) / (2.0 * kDegree)) + 1, 1, 360);
  double px = 0, py = 0;
  bool have = false;
  for (int k = 0; k <= steps; ++k) {
    const SkyVector p = SkyVectorOf(ra1 + (ra2 - ra1) * k / steps, dec);
    double x = 0, y = 0;
    const bool ok = c.Project(p, x, y);
    if (ok && have) c.Line({px, py}, {x, y}, width, colour, alpha * c.Dim(p));
    have = ok;
    px = x;
    py = y;
  }
}

SkyVector OfCodes(std::int32_t ra, std::int32_t dec) {
  return SkyVectorOf(RadiansFromRaCode(ra), RadiansFromDecCode(dec));
}

// Picks the first step that puts at most 8 lines across the field. Example: a 60-degree field
// gives 12 lines at 5 degrees, too many, and 6 lines at 10 degrees, so the step is 10. Fields over
// 240 degrees still get 30.
double NiceStep(double degrees) {
  for (const double s : {1.0, 2.0, 5.0, 10.0, 15.0, 20.0, 30.0})
    if (degrees / s <= 8) return s;
  return 30.0;
}

void DrawMilkyWay(const ModernContext& c) {
  if (c.sky.data.milkyWay.empty()) return;
  const Colour band = c.Tone(MakeColour(70, 82, 120));
  std::vector<std::vector<PointF>> rings;
  for (const std::vector<SkyVector>& outline : c.sky.data.milkyWay) {
    std::vector<PointF> ring;
    bool whole = true;
    for (const SkyVector& p : outline) {
      double x = 0, y = 0;
      // A ring whose points reach far behind the chart is not drawn: its
      // projection would turn inside out.
      if (!ProjectSky(c.view, p, x, y, 150.0)) {
        whole = false;
        break;
      }
      ring.push_back({x, y});
    }
    // Rings with any point failing to project are dropped whole.
    if (whole) rings.push_back(std::move(ring));
  }
  // One shape: the pieces of the outline that abut leave no seams.
  c.canvas.FillPolygons(rings, band, c.scheme == 1 ? 0.10 : 0.16);
}

void DrawGrid(const ModernContext& c) {
  const Settings& s = c.settings;
  if (!s.showGrid) return;
  const Colour colour = c.Tone(MakeColour(70, 110, 150));
  const double step = NiceStep(c.view.fieldSize);
  // The parallels run from -90 + step to below 90, so the poles themselves are left out. With a
  // 30-degree step they fall at -60, -30, 0, 30 and 60.
  for (double dec = -90 + step; dec < 90; dec += step)
    ParallelLine(c, dec * kDegree, 0, 2 * M_PI, 0.8, colour, 0.35);
  // Meridians are drawn at most every 15 degrees, which is one hour of RA.
  const double raStep = step < 15 ? step : 15;
  for (double ra = 0; ra < 360; ra += raStep) {
    const SkyVector equator = SkyVectorOf(ra * kDegree, 0);
    // Each meridian is drawn as two halves meeting at the equator. A single chord between
    // near-opposite ends would pass near the origin, where the path's direction is not defined.
    GreatCircleLine(c, SkyVectorOf(ra * kDegree, -89.9 * kDegree), equator, 0.8, colour, 0.35);
    GreatCircleLine(c, equator, SkyVectorOf(ra * kDegree, 89.9 * kDegree), 0.8, colour, 0.35);
  }
}

void DrawFigures(const ModernContext& c, std::span<const FigureVertex> figures) {
  const Settings& s = c.settings;
  if (!s.showLines || !s.lineConstellations) return;
  const Colour colour = c.Tone(MakeColour(90, 130, 190));
  bool have = false;
  SkyVector last{};
  for (const FigureVertex& v : figures) {
    // A pen-up record ends the current polyline, so the next vertex starts a new one.
    if (IsPenUp(v)) {
      have = false;
      continue;
    }
    const SkyVector p = OfCodes(v.ra, v.dec);
    if (have) GreatCircleLine(c, last, p, 1.0, colour, 0.45);
    last = p;
    have = true;
  }
}

void DrawBoundaries(const ModernContext& c, std::span<const BoundarySegment> bounds) {
  const Settings& s = c.settings;
  if (!s.showLines || !s.lineBoundaries) return;
  const Colour colour = c.Tone(MakeColour(150, 120, 70));
  for (const BoundarySegment& b : bounds) {
    // Segments of constant declination follow the parallel rather than a great circle. The RA of
    // one end is raised by 2 pi so the shorter way round is taken: 350 to 10 degrees becomes 350
    // to 370.
    if (b.dec1 == b.dec2) {
      double r1 = RadiansFromRaCode(b.ra1), r2 = RadiansFromRaCode(b.ra2);
      if (r2 - r1 > M_PI) r1 += 2 * M_PI;
      if (r1 - r2 > M_PI) r2 += 2 * M_PI;
      ParallelLine(c, RadiansFromDecCode(b.dec1), r1, r2, 0.8, colour, 0.35);
    } else {
      GreatCircleLine(c, OfCodes(b.ra1, b.dec1), OfCodes(b.ra2, b.dec2), 0.8, colour, 0.35);
    }
  }
}

void DrawEclipticLine(const ModernContext& c) {
  const Settings& s = c.settings;
  if (!s.showLines || !s.lineEcliptic) return;
  const Colour colour = c.Tone(MakeColour(170, 160, 80));
  const double eps = 23.4392911 * kDegree;  // obliquity at J2000.0
  double px = 0, py = 0;
  bool have = false;
  for (int k = 0; k <= 360; ++k) {
    const double l = k * kDegree;
    // The ecliptic point at longitude l is the equator point rotated about the x axis by eps; it
    // is sampled at 361 points, one degree apart.
    const SkyVector p{std::cos(l), std::sin(l) * std::cos(eps), std::sin(l) * std::sin(eps)};
    double x = 0, y = 0;
    const bool ok = c.Project(p, x, y);
    if (ok && have) c.Line({px, py}, {x, y}, 1.0, colour, 0.5 * c.Dim(p));
    have = ok;
    px = x;
    py = y;
  }
}

// The horizon, the ground under it and the compass points.
void DrawGround(const ModernContext& c) {
  if (!c.horizonShown) return;
  const SkyVector& z = c.zenith;
  // Two directions along the horizon: north (toward the pole) and east.
  SkyVector n{-z[2] * z[0], -z[2] * z[1], 1.0 - z[2] * z[2]};
  double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (len < 1e-9) {
    n = {1, 0, 0};
    len = 1;
  }
  for (double& v : n) v /= len;
  // e is n cross z, so the azimuth passed to horizonAt runs from north toward east.
  const SkyVector e{n[1] * z[2] - n[2] * z[1], n[2] * z[0] - n[0] * z[2], n[0] * z[1] - n[1] * z[0]};
  const auto horizonAt = [&](double az) {
    const double ca = std::cos(az), sa = std::sin(az);
    return SkyVector{ca * n[0] + sa * e[0], ca * n[1] + sa * e[1], ca * n[2] + sa * e[2]};
  };
  // The ground is a cap around the nadir; its image is a disc or the outside
  // of one. Build it as a polygon from the horizon and, when the chart
  // centre is above the horizon, the outer frame around it.
  std::vector<PointF> ring;
  bool whole = true;
  for (int k = 0; k < 360; ++k) {
    double x = 0, y = 0;
    // The 179.5 reach lets horizon points nearly opposite the chart centre still project.
    if (!ProjectSky(c.view, horizonAt(k * kDegree), x, y, 179.5)) {
      whole = false;
      break;
    }
    ring.push_back({x, y});
  }
  const SkyVector centre = SkyVectorOf(c.view.ra0, c.view.dec0);
  // The dot product with the zenith is the sine of the centre's altitude, so its sign tells
  // whether the centre is above the horizon.
  const double centreAlt = centre[0] * z[0] + centre[1] * z[1] + centre[2] * z[2];
  const Colour ground = c.scheme == 1 ? MakeColour(215, 210, 200) : c.Tone(MakeColour(18, 24, 16));
  // Opaque: what lies below the horizon is drawn over it, dimmed.
  const double groundAlpha = 1.0;
  // When any horizon point fails to project, no ground is filled, but the horizon line and labels
  // are still drawn.
  if (whole && ring.size() > 2) {
    if (centreAlt < 0) {
      c.canvas.FillPolygon(ring, ground, groundAlpha);
    } else {
      // Frame clockwise, then the horizon the other way round: the inside of
      // the horizon's image cancels out.
      const double big = 1.0e5;
      std::vector<PointF> poly{{-big, -big}, {big, -big}, {big, big}, {-big, big}, {-big, -big}};
      // Turn direction of the ring (shoelace sign).
      double area = 0;
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const PointF& a = ring[i];
        const PointF& b = ring[(i + 1) % ring.size()];
        area += a.x * b.y - b.x * a.y;
      }
      // The frame above runs clockwise on screen (positive shoelace with y
      // down); the ring must run the other way.
      std::vector<PointF> r = ring;
      // The shoelace sum is twice the signed area; a positive sum means the ring runs the same way
      // as the frame, so it is reversed.
      if (area > 0) std::reverse(r.begin(), r.end());
      // Bridge from the frame's corner to the ring and back.
      poly.insert(poly.end(), r.begin(), r.end());
      // Closing the ring and returning to the frame's corner makes a zero-width bridge, so the
      // frame and the ring form one polygon.
      poly.push_back(r.front());
      poly.push_back({-big, -big});
      c.canvas.FillPolygon(poly, ground, groundAlpha);
    }
  }
  const Colour line = c.Tone(MakeColour(110, 160, 90));
  // The horizon is drawn in 180 pieces of 2 degrees; Project cuts off the parts that are not
  // visible.
  for (int k = 0; k < 360; k += 2)
    GreatCircleLine(c, horizonAt(k * kDegree), horizonAt((k + 2) * kDegree), 1.2, line, 0.9);
  if (!c.settings.showLabels || !c.settings.labelHorizon) return;
  static constexpr const char* kPoints[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  for (int k = 0; k < 8; ++k) {
    double x = 0, y = 0;
    if (!c.Project(horizonAt(k * 45 * kDegree), x, y)) continue;
    // The four cardinal points are larger than the four in between; each text is centred on its
    // point, 4 pixels below it.
    const double size = k % 2 == 0 ? 16.0 : 12.0;
    const double w = c.canvas.TextWidth(kPoints[k], size);
    c.canvas.Text(x - w / 2, y + 4, kPoints[k], size, c.Tone(MakeColour(200, 190, 120)), 0.95);
  }
}

void DrawTelescopeFields(const ModernContext& c) {
  const Settings& s = c.settings;
  const Colour colour = c.Tone(MakeColour(230, 120, 80));
  const auto radius = [&](double degrees) {
    const double d = std::isfinite(degrees) ? std::clamp(degrees, 0.0, 180.0) : 0.0;
    // The pixel radius of a circle whose angular radius is degrees / 2, at 2 R tan(theta / 2) from
    // the centre. Example: 1 degree on a 500-pixel view radius gives 4.36 pixels, which is just
    // drawn.
    return 2.0 * c.view.radius * std::tan(d * kDegree / 4.0);  // half of the diameter `degrees`
  };
  const double cx = c.view.centreX, cy = c.view.centreY;
  const auto circle = [&](double degrees) {
    const double r = radius(degrees);
    // Circles are drawn around the view centre, not projected, as 96-point closed polylines.
    if (r <= 4) return;
    std::vector<PointF> ring(96);
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const double t = 2 * M_PI * static_cast<double>(i) / static_cast<double>(ring.size());
      ring[i] = {cx + r * std::cos(t), cy + r * std::sin(t)};
    }
    c.canvas.StrokePolyline(ring, true, 1.2, colour, 0.9);
  };
  if (s.fovCircle1On) circle(s.fovCircle1);
  if (s.fovCircle2On) circle(s.fovCircle2);
  if (s.fovRectOn) {
    const double w = radius(s.fovRectWidth), h = radius(s.fovRectHeight);
    // The rectangle is drawn only when both of its halves exceed 4 pixels.
    if (w > 4 && h > 4) {
      const PointF box[] = {{cx - w, cy - h}, {cx + w, cy - h}, {cx + w, cy + h}, {cx - w, cy + h}};
      c.canvas.StrokePolyline(box, true, 1.2, colour, 0.9);
    }
  }
}

void DrawModernTrails(const ModernContext& c, const TrailHistory& trails, bool recomputeNeeded, const DateTime& ut) {
  if (!c.settings.trailsOn || !c.settings.showSolarSystem) return;
  const Colour colour = c.Tone(MakeColour(200, 200, 120));
  // Each trail position is drawn as a small disc, dimmed below the horizon.
  ForEachTrailPosition(trails, c.settings, recomputeNeeded, ut, [&](std::int32_t ra, std::int32_t dec) {
    double x = 0, y = 0;
    const SkyVector p = OfCodes(ra, dec);
    if (!c.Project(p, x, y)) return;
    c.canvas.FillDisc(x, y, 1.6, colour, 0.7 * c.Dim(p));
  });
}

}  // namespace

Colour ModernContext::Tone(Colour c) const {
  if (scheme == 2) {
    // Scheme 2 maps each colour to a red level from a weighted luminance plus 30. Example: (70,
    // 110, 150) gives 10240 / 100 = 102, then 132.
    const int l = std::clamp((c.red * 30 + c.green * 59 + c.blue * 11) / 100 + 30, 0, 255);
    return MakeColour(static_cast<std::uint8_t>(l), 0, 0);
  }
  if (scheme == 1) {
    // On white: the same hue, darker.
    return MakeColour(static_cast<std::uint8_t>(c.red / 2), static_cast<std::uint8_t>(c.green / 2),
                      static_cast<std::uint8_t>(c.blue / 2));
  }
  return c;
}

bool ModernContext::Project(const SkyVector& p, double& x, double& y) const {
  if (!ProjectSkyWithin(view, p, reachCos, x, y)) return false;
  // The 40-pixel margin keeps lines that cross the edge, which the clip then cuts.
  return x >= view.rect.x - 40 && x <= view.rect.Right() + 40 && y >= view.rect.y - 40 &&
         y <= view.rect.Bottom() + 40;
}

double ModernContext::Dim(const SkyVector& p) const {
  if (!horizonShown) return 1.0;
  // Points below the horizon are drawn at 35 percent strength; without the horizon nothing is
  // dimmed.
  return p[0] * zenith[0] + p[1] * zenith[1] + p[2] * zenith[2] < 0 ? 0.35 : 1.0;
}

void ModernContext::Line(PointF a, PointF b, double width, Colour colour, double alpha) const {
  canvas.StrokeLine(a, b, width, colour, alpha);
}

void PrepareModernSky(ModernSky& sky, const std::string& dataDir, const ChartCatalogues& cats) {
  // The flag is set before the load, so the load runs only on the first call for a given sky.
  if (sky.loaded) return;
  sky.loaded = true;
  LoadModernSkyData(dataDir, cats.brightStars, cats.labels, sky.data, sky.notes);
}

SkyView MakeModernView(const PixelRect& rect, const Settings& s, const DateTime& ut) {
  // RectF takes left, top, width and height.
  const RectF area{static_cast<double>(rect.left), static_cast<double>(rect.top),
                   static_cast<double>(rect.right - rect.left), static_cast<double>(rect.bottom - rect.top)};
  const double ra0 = RadiansFromRaCode(s.centreRa), dec0 = RadiansFromDecCode(s.centreDec);
  const double field = ClampFieldSize(s.fieldSize);
  SkyView v = MakeSkyView(area, ra0, dec0, field, s.flipHorizontal != 0, s.flipVertical != 0);
  // With the horizon shown, the view is rebuilt with an orientation turned toward the zenith; the
  // zenith RA, in hours, is converted at pi / 12 per hour.
  if (s.showLines && s.lineHorizon) {
    const EquatorialCoords z = HorizontalToEquatorial(0.0, 90.0, ut, s.latitude, s.longitude, HorizonOptionsFrom(s));
    v = MakeSkyView(area, ra0, dec0, field, s.flipHorizontal != 0, s.flipVertical != 0,
                    TurnToward(v, SkyVectorOf(z.ra * M_PI / 12, z.dec * kDegree)));
  }
  return v;
}

StarDisc StarDiscOf(double magnitude, double limit) {
  // Non-finite input yields a default-constructed disc.
  if (!std::isfinite(magnitude) || !std::isfinite(limit)) return {};
  const double d = std::clamp(limit - magnitude, 0.0, 12.0);
  // The size grows by 0.45 per magnitude brighter than the limit, capped at 6, and the opacity by
  // 0.15, from 0.55 to 1. Example: 2 magnitudes above the limit gives 1.65 and 0.85.
  return StarDisc{std::min(0.75 + 0.45 * d, 6.0), std::clamp(0.55 + 0.15 * d, 0.55, 1.0)};
}

void DrawModernChart(SmoothCanvas& canvas, const PixelRect& rect, const ModernFrame& f, ModernSky& sky,
                     DrawnObjectTable& table) {
  const Settings& s = f.settings;
  const SkyView view = MakeModernView(rect, s, f.ut);
  sky.view = view;
  sky.viewValid = true;
  ModernContext c{canvas, s, view, f.limits, table, sky, {}, {}, {}, {}, {}};
  c.scheme = s.colourScheme;
  // How far from the centre anything can be seen: the corner's distance.
  const double corner = std::hypot(view.rect.w, view.rect.h) / 2 + 40;
  // The inverse of the pixel distance 2 R tan(theta / 2), plus one degree, capped at 179. Example:
  // a corner at 540 pixels with R = 500 gives about 57.7 degrees.
  c.reach = std::min(179.0, 2.0 * std::atan(corner / (2.0 * view.radius)) / kDegree + 1.0);
  c.reachCos = std::cos(c.reach * kDegree);
  {
    const EquatorialCoords z =
        HorizontalToEquatorial(0.0, 90.0, f.ut, s.latitude, s.longitude, HorizonOptionsFrom(s));
    c.zenith = SkyVectorOf(z.ra * M_PI / 12, z.dec * kDegree);
    c.horizonShown = s.showLines && s.lineHorizon;
  }
  canvas.SetClip(view.rect);
  canvas.Fill(c.scheme == 1 ? kWhite : c.scheme == 2 ? kBlack : MakeColour(6, 9, 20));
  DrawMilkyWay(c);
  DrawGrid(c);
  DrawFigures(c, f.catalogues.figures);
  DrawBoundaries(c, f.catalogues.boundaries);
  DrawEclipticLine(c);
  DrawGround(c);
  // The table is cleared only now, after the background layers and before the layers that enter
  // objects in it.
  table.Clear();
  DrawModernDeepSky(c, f.catalogues.deepSky);
  DrawModernStars(c, f.catalogues.brightStars, f.catalogues.sao);
  DrawModernTrails(c, f.trails, f.recomputeNeeded, f.ut);
  DrawModernBodies(c, f.bodies, f.planetaryTermsPresent);
  DrawTelescopeFields(c);
  DrawModernLabels(c, f.catalogues.labels, f.bodies);
}

}  // namespace cv
