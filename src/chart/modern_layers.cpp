/*
 * Draws the layers of the modern chart and collects their labels. The stars, deep-sky and body
 * layers each project sky vectors through the ModernContext, draw on its canvas, add hits to the
 * drawn-object table and push obstacle discs into c.symbols. The star and deep-sky layers also
 * fill c.drawnStars and c.drawnDeepSky with where each record landed. Labels are only asked for
 * during the layers and are placed together at the end. DrawModernLabels must therefore run last:
 * it reads those drawn places, every request and every obstacle the earlier layers left in the
 * context.
 */
#include "chart/modern_layers.h"

#include <algorithm>
#include <cmath>

#include "chart/modern_sky_data.h"

namespace cv {
namespace {

constexpr double kDegree = M_PI / 180.0;

// Turns a catalogue's coded right ascension and declination into a unit sky vector.
SkyVector OfCodes(std::int32_t ra, std::int32_t dec) {
  return SkyVectorOf(RadiansFromRaCode(ra), RadiansFromDecCode(dec));
}
// Right ascension comes in hours, so 12 hours is pi radians; 6 h and +30 degrees become pi/2 and
// pi/6.
SkyVector OfHoursDegrees(double ra, double dec) { return SkyVectorOf(ra * M_PI / 12.0, dec * kDegree); }

// The bounds are inclusive, so a point exactly on the right or bottom edge counts as on the chart.
bool OnChart(const ModernContext& c, double x, double y) {
  const RectF& r = c.view.rect;
  return x >= r.x && x <= r.Right() && y >= r.y && y <= r.Bottom();
}

// Pixels per degree at a sky point: the stereographic scale grows away from
// the centre as 2 / (1 + cos c).
double LocalScale(const ModernContext& c, const SkyVector& p) {
  // The dot product of two unit vectors is the cosine of the angle between them. At the centre
  // cosC is 1 and the scale equals pixelsPerDegree. At 90 degrees away cosC is 0 and the scale is
  // twice that. The 1e-3 floor keeps the result finite near the point opposite the centre, where 1
  // + cosC goes to zero.
  const SkyVector centre = SkyVectorOf(c.view.ra0, c.view.dec0);
  const double cosC = p[0] * centre[0] + p[1] * centre[1] + p[2] * centre[2];
  return c.view.pixelsPerDegree * 2.0 / std::max(1.0 + cosC, 1e-3);
}

// Label keys: the kind in the top byte, the index below.
enum LabelKind : std::uint32_t { kKeyStar = 1, kKeyDeepSky = 2, kKeyBody = 3, kKeySunMoon = 4, kKeyConstellation = 5 };
// Only the low 24 bits of the index are kept, so keys of one kind are distinct for indices below
// 2^24. For example, Key(kKeyBody, 12) is 0x0300000C.
std::uint32_t Key(LabelKind kind, int index) { return (kind << 24) | (static_cast<std::uint32_t>(index) & 0xFFFFFF); }

using Drawn = DrawnPlace;

Colour DeepSkyColour(const ModernContext& c, std::uint8_t category) {
  static constexpr Colour kColours[] = {
      MakeColour(230, 130, 150),  // galaxy
      MakeColour(235, 210, 120),  // globular cluster
      MakeColour(150, 200, 255),  // open cluster
      MakeColour(120, 220, 160),  // bright nebula
      MakeColour(110, 220, 225),  // planetary nebula
      MakeColour(180, 180, 180),  // other
  };
  // The category is clamped to 1..6 and then indexes the six colours. A category of 0 takes the
  // first colour and anything above 6 takes the last.
  return c.Tone(kColours[std::clamp<int>(category, 1, 6) - 1]);
}

// Places n points evenly around an ellipse with semi-axes a and b, turned by `angle`
// counter-clockwise. The y term is subtracted because screen y grows downward. With angle 0, the
// first point is (x + a, y).
std::vector<PointF> EllipseRing(double x, double y, double a, double b, double angle, int n) {
  std::vector<PointF> ring(static_cast<std::size_t>(n));
  const double ca = std::cos(angle), sa = std::sin(angle);
  for (int i = 0; i < n; ++i) {
    const double t = 2 * M_PI * i / n;
    const double u = a * std::cos(t), v = b * std::sin(t);
    ring[static_cast<std::size_t>(i)] = {x + u * ca - v * sa, y - (u * sa + v * ca)};
  }
  return ring;
}

void DrawDeepSkySymbol(ModernContext& c, std::uint8_t category, double x, double y, double major, double minor,
                       double angle, double alpha) {
  SmoothCanvas& k = c.canvas;
  const Colour colour = DeepSkyColour(c, category);
  // Every symbol is at least 4 pixels in radius, so objects too small to resolve stay visible.
  const double r = std::max(major / 2, 4.0);
  switch (category) {
    case DeepSkyCategory::kGalaxy: {
      // A galaxy whose half major axis is under 4 pixels becomes a fixed 4 by 2 pixel ellipse. Its
      // own minor axis is ignored in that case.
      const double b = major / 2 >= 4 ? std::max(minor / 2, 1.5) : 2.0;
      const auto ring = EllipseRing(x, y, r, b, angle, 48);
      k.FillPolygon(ring, colour, 0.12 * alpha);
      k.StrokePolyline(ring, true, 1.1, colour, 0.9 * alpha);
      break;
    }
    case DeepSkyCategory::kGlobularCluster: {
      const auto ring = EllipseRing(x, y, r, r, 0, 40);
      k.FillPolygon(ring, colour, 0.15 * alpha);
      k.StrokePolyline(ring, true, 1.1, colour, 0.9 * alpha);
      k.StrokeLine({x - r, y}, {x + r, y}, 0.9, colour, 0.7 * alpha);
      k.StrokeLine({x, y - r}, {x, y + r}, 0.9, colour, 0.7 * alpha);
      break;
    }
    case DeepSkyCategory::kOpenCluster: {
      // Each dash covers half of its slot of 2 pi / dashes, which gives a dashed circle. For r =
      // 10 there are 12 dashes, each spanning 15 degrees with a 15 degree gap.
      const int dashes = std::clamp(static_cast<int>(r * 1.2), 8, 48);
      for (int i = 0; i < dashes; ++i) {
        const double t0 = 2 * M_PI * i / dashes, t1 = t0 + M_PI / dashes;
        k.StrokeLine({x + r * std::cos(t0), y + r * std::sin(t0)}, {x + r * std::cos(t1), y + r * std::sin(t1)},
                     1.1, colour, 0.9 * alpha);
      }
      break;
    }
    case DeepSkyCategory::kBrightNebula: {
      if (major / 2 >= 10) {
        // A large nebula: a soft patch of its size.
        const auto ring = EllipseRing(x, y, r, std::max(minor / 2, 3.0), angle, 64);
        k.FillPolygon(ring, colour, 0.10 * alpha);
        k.FillPolygon(EllipseRing(x, y, r * 0.6, std::max(minor / 2, 3.0) * 0.6, angle, 48), colour, 0.08 * alpha);
        k.StrokePolyline(ring, true, 1.0, colour, 0.55 * alpha);
        break;
      }
      // A small nebula is drawn as a box turned by the position angle. Below 4 pixels of half axis
      // it becomes a square of side 2r.
      const double b = major / 2 >= 4 ? std::max(minor / 2, 3.0) : r;
      const double ca = std::cos(angle), sa = std::sin(angle);
      const auto corner = [&](double u, double v) { return PointF{x + u * ca - v * sa, y - (u * sa + v * ca)}; };
      const PointF box[] = {corner(-r, -b), corner(r, -b), corner(r, b), corner(-r, b)};
      k.FillPolygon(box, colour, 0.12 * alpha);
      k.StrokePolyline(box, true, 1.1, colour, 0.9 * alpha);
      break;
    }
    case DeepSkyCategory::kPlanetaryNebula: {
      // The planetary nebula symbol is a circle of at least 3 pixels with four 3-pixel ticks
      // pointing outward.
      const double pr = std::max(major / 2, 3.0);
      const auto ring = EllipseRing(x, y, pr, pr, 0, 32);
      k.StrokePolyline(ring, true, 1.1, colour, 0.9 * alpha);
      k.StrokeLine({x - pr - 3, y}, {x - pr, y}, 1.0, colour, 0.9 * alpha);
      k.StrokeLine({x + pr, y}, {x + pr + 3, y}, 1.0, colour, 0.9 * alpha);
      k.StrokeLine({x, y - pr - 3}, {x, y - pr}, 1.0, colour, 0.9 * alpha);
      k.StrokeLine({x, y + pr}, {x, y + pr + 3}, 1.0, colour, 0.9 * alpha);
      break;
    }
    default: {
      const double d = 3.5;
      const PointF diamond[] = {{x, y - d}, {x + d, y}, {x, y + d}, {x - d, y}};
      k.StrokePolyline(diamond, true, 1.0, colour, 0.8 * alpha);
      break;
    }
  }
}

// A body lit from one side: a dark disc and its lit part, the bright limb
// toward `sunAngle` (radians on the chart, y up), the terminator an ellipse
// from the phase angle A (degrees; 0 new, 180 full).
void PhaseShape(ModernContext& c, double x, double y, double r, double phaseDegrees, double sunAngle, Colour dark,
                Colour lit, double alpha) {
  SmoothCanvas& k = c.canvas;
  // The whole disc is filled dark first, so whatever the lit polygon leaves uncovered shows as the
  // unlit side.
  k.FillDisc(x, y, r, dark, 0.95 * alpha);
  // A non-finite phase is taken as 0. That gives e = -1, so only the dark disc shows.
  const double a = std::isfinite(phaseDegrees) ? phaseDegrees * kDegree : 0.0;
  const double e = -std::cos(a);  // -1 new .. +1 full: the terminator's half-width over r
  // The local u axis points toward the Sun. Rotating by sunAngle and subtracting v from y puts the
  // shape on screen.
  const double ca = std::cos(sunAngle), sa = std::sin(sunAngle);
  std::vector<PointF> shape;
  const int n = 48;
  const auto put = [&](double u, double v) { shape.push_back({x + u * ca - v * sa, y - (u * sa + v * ca)}); };
  // The bright limb toward the Sun, then the terminator back.
  for (int i = 0; i <= n; ++i) {
    const double t = -M_PI / 2 + M_PI * i / n;
    put(r * std::cos(t), r * std::sin(t));
  }
  for (int i = n; i >= 0; --i) {
    const double t = -M_PI / 2 + M_PI * i / n;
    // The terminator sits at u = -e r cos t. For e = -1 it coincides with the limb and the lit
    // area is empty. For e = 0 (phase 90 degrees) it is a straight line and the lit area is half
    // the disc. For e = +1 it mirrors the limb and the whole disc is lit.
    put(-e * r * std::cos(t), r * std::sin(t));
  }
  k.FillPolygon(shape, lit, alpha);
}

void MoonShape(ModernContext& c, double x, double y, double r, double phaseDegrees, double sunAngle, double alpha) {
  // In scheme 1 (black on white) the Moon is inverted: the dark side is light grey and the lit
  // side dark grey, and neither is toned.
  const Colour dark = c.scheme == 1 ? MakeColour(200, 200, 200) : c.Tone(MakeColour(45, 45, 52));
  const Colour lit = c.scheme == 1 ? MakeColour(60, 60, 60) : c.Tone(MakeColour(240, 236, 220));
  PhaseShape(c, x, y, r, phaseDegrees, sunAngle, dark, lit, alpha);
}

}  // namespace

void DrawModernStars(ModernContext& c, std::span<const BrightStarRecord> stars, SaoZoneCache* sao) {
  std::vector<Drawn>& drawn = c.drawnStars;
  // The drawn places are reset to NaN for every bright-star record before the showStars check. A
  // star that is hidden, too faint or off the chart therefore keeps NaN, and the label layer skips
  // its name.
  drawn.assign(stars.size(), Drawn{});
  const Settings& s = c.settings;
  if (!s.showStars) return;
  const double limit = c.limits.effectiveStarLimit;
  // Stars enter the drawn-object table only when the autoStellarLimit setting is nonzero.
  const bool enter = s.autoStellarLimit != 0;
  const std::vector<SkyVector>& brightAt = c.sky.data.brightStarAt;
  const auto draw = [&](const StarRecord& st, double bv, int index, std::uint16_t kind, int zone) -> bool {
    // Returns false for a star fainter than the limit code, one that does not project, or one
    // whose centre falls off the chart.
    if (st.magCode > c.limits.starLimitCode) return false;
    // Bright stars use the vectors precomputed in brightStarAt when the index is in range. Every
    // SAO star is converted from its codes on each drawing.
    const bool known = kind == kDrawnBrightStar && static_cast<std::size_t>(index) < brightAt.size();
    const SkyVector p = known ? brightAt[static_cast<std::size_t>(index)] : OfCodes(st.ra, st.dec);
    double x = 0, y = 0;
    if (!c.Project(p, x, y) || !OnChart(c, x, y)) return false;
    const double mag = StarMagnitude(st.magCode);
    const StarDisc disc = StarDiscOf(mag, limit);
    const double dim = c.Dim(p);
    const Colour colour = c.scheme == 1 ? kBlack : c.Tone(StarColourOfBv(bv));
    // Stars brighter than magnitude 1.5 get a halo of 2.4 times their radius at 10% opacity,
    // except in scheme 1.
    if (mag < 1.5 && c.scheme != 1) c.canvas.FillDisc(x, y, disc.radius * 2.4, colour, 0.10 * dim);
    c.canvas.FillDisc(x, y, disc.radius, colour, disc.alpha * dim);
    // The magnitude code is OR-ed into the kind flags, so the table entry carries the star's
    // brightness.
    if (enter) c.table.Add(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), index, kind | st.magCode, zone);
    // The obstacle is one pixel wider than the disc, so labels keep a small gap from the star.
    c.symbols.push_back({x, y, disc.radius + 1, mag});
    if (kind == kDrawnBrightStar) drawn[static_cast<std::size_t>(index)] = Drawn{x, y, disc.radius, mag};
    return true;
  };
  const std::vector<float>& bv = c.sky.data.brightStarBv;
  for (std::size_t i = 0; i < stars.size(); ++i)
    draw(stars[i], i < bv.size() ? bv[i] : NAN, static_cast<int>(i), kDrawnBrightStar, 0);

  // SAO stars are drawn only with a cache that has them and an effective limit over 6.5. The
  // negated comparison also rejects a NaN limit.
  if (sao == nullptr || !sao->saoAvailable || !(limit > 6.5)) return;
  // The declinations the chart reaches: its border, and a pole inside it.
  double decLow = 90, decHigh = -90;
  const RectF& r = c.view.rect;
  // Samples 17 points along each of the four edges (68 in all), unprojects them and keeps the
  // extreme declinations seen.
  for (int i = 0; i <= 16; ++i) {
    const double t = i / 16.0;
    const PointF border[] = {{r.x + t * r.w, r.y}, {r.x + t * r.w, r.Bottom()}, {r.x, r.y + t * r.h}, {r.Right(), r.y + t * r.h}};
    for (const PointF& b : border) {
      double ra = 0, dec = 0;
      UnprojectSky(c.view, b.x, b.y, ra, dec);
      decLow = std::min(decLow, dec / kDegree);
      decHigh = std::max(decHigh, dec / kDegree);
    }
  }
  double x = 0, y = 0;
  // If a celestial pole projects inside the chart, the border extremes understate the range, so
  // that end is widened to the pole.
  if (ProjectSky(c.view, SkyVector{0, 0, 1}, x, y) && OnChart(c, x, y)) decHigh = 90;
  if (ProjectSky(c.view, SkyVector{0, 0, -1}, x, y) && OnChart(c, x, y)) decLow = -90;
  const auto code = [](double deg) {
    return static_cast<std::int32_t>(DecCodeHalfAway(std::clamp(deg, -90.0, 90.0)));
  };
  for (int zone = 1; zone <= kSaoZoneCount; ++zone) {
    // A half-degree margin is added at each end and the full right-ascension circle is passed, so
    // only declination decides which zones are read.
    if (!ZoneOverlapsView(zone, code(decHigh + 0.5), code(decLow - 0.5), kRaCodeFullCircle, 0,
                          false))
      continue;
    const int buffer = AcquireSaoZone(*sao, zone);
    // A zone whose buffer cannot be acquired (buffer 0) is skipped. The stars of the other zones
    // are still drawn.
    if (buffer == 0) continue;
    const std::span<const SaoStarRecord> zoneStars = SaoBufferStars(*sao, buffer);
    const std::vector<float>& colours = SaoZoneColours(c.sky.data, zone, zoneStars.size());
    for (std::size_t j = 0; j < zoneStars.size(); ++j)
      draw(zoneStars[j], j < colours.size() ? colours[j] : NAN, static_cast<int>(j), kDrawnSaoStar, zone);
  }
}

void DrawModernDeepSky(ModernContext& c, std::span<const DeepSkyRecord> objects) {
  std::vector<Drawn>& drawn = c.drawnDeepSky;
  // As with stars, the places are reset first, so an object hidden for any reason keeps NaN and
  // gets no Messier label.
  drawn.assign(objects.size(), Drawn{});
  const Settings& s = c.settings;
  if (!s.showDeepSky) return;
  const auto& shown = s.deepSkyClassShown;
  // The first six flags switch the six categories on or off. The seventh decides whether objects
  // of unknown magnitude are shown.
  const bool unknownShown = shown[6] != 0;
  const std::vector<DeepSkyShape>& shapes = c.sky.data.deepSkyShape;
  // In a wide field the objects are dots: symbols would hide the stars.
  const bool dots = c.view.fieldSize > 60;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const DeepSkyRecord& o = objects[i];
    if (o.category < 1 || o.category > 6 || !shown[o.category - 1]) continue;
    std::int32_t m = o.magCode;
    // An unknown magnitude becomes 0 when such objects are shown, so it passes any limit.
    // Otherwise the unknown code is compared to the limit as it is.
    if (m == kDeepSkyMagnitudeUnknown && unknownShown) m = 0;
    if (m > c.limits.deepSkyLimitCode) continue;
    const SkyVector p = OfCodes(o.ra, o.dec);
    double x = 0, y = 0;
    if (!c.Project(p, x, y) || !OnChart(c, x, y)) continue;
    const double alpha = c.Dim(p);
    if (dots) {
      c.canvas.FillDisc(x, y, 1.2, DeepSkyColour(c, o.category), 0.8 * alpha);
      continue;
    }
    // When the table refuses the entry, the object is neither drawn nor recorded.
    if (!c.table.Add(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), static_cast<int>(i),
                     static_cast<std::uint16_t>(kDrawnDeepSky | o.category)))
      continue;
    const DeepSkyShape shape = i < shapes.size() ? shapes[i] : DeepSkyShape{};
    // For example, at 10 pixels per degree near the centre, scale is 1/6 pixel per arcminute, so a
    // 30 arcminute object measures 5 pixels.
    const double scale = LocalScale(c, p) / 60.0;  // pixels per arcminute
    double major = shape.major * scale, minor = shape.minor * scale;
    // The position angle, from north through east, turned into the chart;
    // a symbol without one leans a little, like a galaxy seen askew.
    double angle = 0.35;
    if (std::isfinite(shape.pa)) {
      // North is the pole direction with its component along p removed, and east is the pole
      // crossed with p. Both have length cos(dec), so their mix keeps the position angle without
      // normalising.
      const SkyVector north{-p[2] * p[0], -p[2] * p[1], 1 - p[2] * p[2]};
      const SkyVector east{-p[1], p[0], 0};
      const double pa = shape.pa * kDegree;
      const SkyVector dir{std::cos(pa) * north[0] + std::sin(pa) * east[0], std::cos(pa) * north[1] + std::sin(pa) * east[1],
                          std::cos(pa) * north[2] + std::sin(pa) * east[2]};
      // A step of 1e-3 along that direction is projected, and ChartDirection gives the angle it
      // makes on the chart.
      const SkyVector to{p[0] + 1e-3 * dir[0], p[1] + 1e-3 * dir[1], p[2] + 1e-3 * dir[2]};
      angle = ChartDirection(c.view, p, to);
    } else if (shape.major > 0 && shape.minor < shape.major) {
      // Without an angle the shape is not known: a circle of the mean size.
      major = minor = (major + minor) / 2;
    }
    DrawDeepSkySymbol(c, o.category, x, y, major, minor, angle, alpha);
    const double radius = std::max(major / 2, 4.0);
    // An unknown magnitude is given as 14 for label placement.
    const double mag = o.magCode == kDeepSkyMagnitudeUnknown ? 14.0 : DeepSkyMagnitude(o.magCode);
    // Only a compact symbol keeps labels away; a large outline may carry labels.
    if (radius < 12) c.symbols.push_back({x, y, radius + 1, mag});
    // The radius kept for the label is capped at 12 pixels, so a large object's label stays near
    // its centre.
    drawn[i] = Drawn{x, y, std::min(radius, 12.0), mag};
  }
}

void DrawModernBodies(ModernContext& c, const BodyPositionCache& bodies, bool termsPresent) {
  const Settings& s = c.settings;
  if (!s.showSolarSystem) return;
  const bool label = s.showLabels && s.labelSolarSystem;
  const double textSize = 12;
  const Colour textColour = c.Tone(MakeColour(235, 215, 140));
  // Measures the text at 12 pixels and files the request and subject together, keyed by kind and
  // index.
  const auto ask = [&](double x, double y, double r, double mag, LabelKind kind, int index, const std::string& text,
                       const char* kindWord) {
    const double w = c.canvas.TextWidth(text, textSize), h = c.canvas.TextHeight(textSize);
    c.AskLabel(LabelRequest{x, y, r, w, h, mag, Key(kind, index)}, LabelSubject{text, kindWord, index, textColour, textSize});
  };
  // Sun and Moon.
  const auto disc = [&](const BodyPlace& b, double& x, double& y, double& r, SkyVector& p) {
    if (!b.valid) return false;
    p = OfHoursDegrees(b.ra, b.dec);
    if (!c.Project(p, x, y)) return false;
    const double trueR = std::isfinite(b.diameter) ? b.diameter / 2 * LocalScale(c, p) : 0;
    r = std::clamp(trueR, 5.0, 4000.0);
    return x + r >= c.view.rect.x && x - r <= c.view.rect.Right() && y + r >= c.view.rect.y &&
           y - r <= c.view.rect.Bottom();
  };
  double x = 0, y = 0, r = 0;
  SkyVector p{};
  if (s.showSun && disc(bodies.sun, x, y, r, p)) {
    const Colour sun = c.scheme == 1 ? MakeColour(120, 100, 0) : c.Tone(MakeColour(255, 236, 160));
    // The Sun gets a glow of 2.2 times its radius at 12% opacity beneath the full disc.
    c.canvas.FillDisc(x, y, r * 2.2, sun, 0.12);
    c.canvas.FillDisc(x, y, r, sun, 1.0);
    // The table entry needs the centre on the chart, but the obstacle and label are added for any
    // overlapping disc. The fixed magnitudes serve as label priority.
    if (OnChart(c, x, y)) c.table.Add(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), 0, kDrawnSunMoon);
    c.symbols.push_back({x, y, r + 1, -26.7});
    if (label) ask(x, y, r, -26.7, kKeySunMoon, 0, "Sun", "sunmoon");
  }
  if (s.showMoon && disc(bodies.moon, x, y, r, p)) {
    double sunAngle = 0;
    // Without a valid Sun the angle stays 0, so the bright limb faces right.
    if (bodies.sun.valid) sunAngle = ChartDirection(c.view, p, OfHoursDegrees(bodies.sun.ra, bodies.sun.dec));
    // A Moon below the horizon (Dim under 1) is drawn at 0.6 opacity.
    MoonShape(c, x, y, r, bodies.moon.phase, sunAngle, c.Dim(p) < 1 ? 0.6 : 1.0);
    if (OnChart(c, x, y)) c.table.Add(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), 1, kDrawnSunMoon);
    c.symbols.push_back({x, y, r + 1, -12.7});
    if (label) ask(x, y, r, -12.7, kKeySunMoon, 1, "Moon", "sunmoon");
  }
  // Planets: a disc of the apparent diameter, never smaller than a star of
  // the same magnitude.
  static constexpr Colour kPlanetColours[kPlanetCount] = {
      MakeColour(210, 200, 190), MakeColour(255, 250, 225), MakeColour(255, 150, 100), MakeColour(240, 220, 180),
      MakeColour(235, 215, 155), MakeColour(170, 230, 230), MakeColour(140, 170, 255), MakeColour(200, 180, 160)};
  for (std::size_t k = 0; k < kPlanetCount; ++k) {
    const BodyPlace& b = bodies.planets[k];
    if (!s.planetShown[k] || !b.valid) continue;
    p = OfHoursDegrees(b.ra, b.dec);
    if (!c.Project(p, x, y) || !OnChart(c, x, y)) continue;
    const double mag = std::isfinite(b.magnitude) ? b.magnitude : 6.0;
    // Dividing by 7200 takes half the diameter in arcseconds to degrees. For example, 40
    // arcseconds at 10 pixels per degree gives about 0.06 pixels, so the star disc or 2.5 pixels
    // wins.
    const double trueR = std::isfinite(b.diameter) ? b.diameter / 7200.0 * LocalScale(c, p) : 0;
    r = std::max({trueR, StarDiscOf(mag, c.limits.effectiveStarLimit).radius, 2.5});
    const Colour colour = c.scheme == 1 ? kBlack : c.Tone(kPlanetColours[k]);
    // Mercury, Venus and Mars show their phase once their disc is drawn at
    // its true size and large enough to see it: the lit fraction k gives
    // the phase angle by cos i = 2k - 1.
    if (k < 3 && trueR >= 3 && trueR >= r && std::isfinite(b.phase) && bodies.sun.valid) {
      const double lit = std::clamp(b.phase, 0.0, 1.0);
      // A lit fraction of 1 gives acos(-1) = 180 degrees (full). A fraction of 0.5 gives 90
      // degrees (half).
      const double phaseDegrees = std::acos(1.0 - 2.0 * lit) / kDegree;  // 180 full, 0 new
      const double sunAngle = ChartDirection(c.view, p, OfHoursDegrees(bodies.sun.ra, bodies.sun.dec));
      const Colour dark = c.scheme == 1 ? MakeColour(200, 200, 200) : c.Tone(MakeColour(40, 40, 46));
      PhaseShape(c, x, y, r, phaseDegrees, sunAngle, dark, colour, c.Dim(p));
    } else {
      c.canvas.FillDisc(x, y, r, colour, c.Dim(p));
    }
    c.table.Add(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), static_cast<int>(k), kDrawnBody);
    c.symbols.push_back({x, y, r + 1, mag});
    if (label && s.planetLabel[k]) ask(x, y, r, mag, kKeyBody, static_cast<int>(k), kPlanetNames[k], "body");
  }
  // Orbit bodies are drawn only when the planetary terms are present.
  if (!termsPresent) return;
  for (std::size_t k = 0; k < kOrbitCount; ++k) {
    const BodyPlace& b = bodies.orbits[k];
    if (!s.orbits[k].enabled || !b.valid) continue;
    p = OfHoursDegrees(b.ra, b.dec);
    if (!c.Project(p, x, y) || !OnChart(c, x, y)) continue;
    const double mag = std::isfinite(b.magnitude) ? b.magnitude : 10.0;
    c.canvas.FillDisc(x, y, 2.5, c.Tone(MakeColour(160, 255, 200)), c.Dim(p));
    // The offset of 10 keeps the table indices and label keys of orbit bodies apart from the
    // planets'.
    const int index = static_cast<int>(k) + 10;
    c.table.Add(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), index, kDrawnBody);
    c.symbols.push_back({x, y, 3.5, mag});
    if (label) ask(x, y, 2.5, mag, kKeyBody, index, s.orbits[k].name.Text(), "body");
  }
}

void DrawModernLabels(ModernContext& c, std::span<const LabelRecord> labels, const BodyPositionCache&) {
  const Settings& s = c.settings;
  const ModernSkyData& data = c.sky.data;
  if (s.showLabels) {
    // Star names at their stars.
    if (s.labelBrightStars && s.showStars) {
      const std::vector<Drawn>& stars = c.drawnStars;
      for (std::size_t k = 0; k < kStarNameLabelCount; ++k) {
        const std::size_t li = kStarNameLabelFirst + k;
        const int star = data.namedStar[k];
        // Skips names beyond the label catalogue, names with no matched star (-1) and star indices
        // past the drawn places.
        if (li >= labels.size() || star < 0 || static_cast<std::size_t>(star) >= stars.size()) continue;
        const Drawn& d = stars[static_cast<std::size_t>(star)];
        // NaN means the star was not drawn this time.
        if (!std::isfinite(d.x)) continue;
        const std::string text = LabelShownText(li, labels[li]);
        if (text.empty()) continue;
        const double size = 12;
        c.AskLabel(LabelRequest{d.x, d.y, d.radius, c.canvas.TextWidth(text, size), c.canvas.TextHeight(size), d.magnitude,
                                Key(kKeyStar, star)},
                   LabelSubject{text, "star", star, c.Tone(MakeColour(190, 200, 225)), size});
      }
    }
    // Messier objects at their objects.
    if (s.labelMessier && s.showDeepSky) {
      const std::vector<Drawn>& objects = c.drawnDeepSky;
      for (std::size_t k = 0; k < kMessierLabelCount; ++k) {
        const std::size_t li = kMessierLabelFirst + k;
        const int object = data.messierObject[k];
        if (li >= labels.size() || object < 0 || static_cast<std::size_t>(object) >= objects.size()) continue;
        const Drawn& d = objects[static_cast<std::size_t>(object)];
        if (!std::isfinite(d.x)) continue;
        const std::string text = LabelShownText(li, labels[li]);
        const double size = 11;
        c.AskLabel(LabelRequest{d.x, d.y, d.radius, c.canvas.TextWidth(text, size), c.canvas.TextHeight(size), d.magnitude,
                                Key(kKeyDeepSky, object)},
                   LabelSubject{text, "deepsky", object, c.Tone(MakeColour(200, 170, 190)), size});
      }
    }
    // Constellation names, quiet and behind everything named above.
    if (s.showLines && s.labelConstellations && (s.lineConstellations || s.lineBoundaries) &&
        (c.view.fieldSize <= 120 || s.labelsWhenZoomedOut)) {
      for (std::size_t k = 0; k < kConstellationLabelCount && kConstellationLabelFirst + k < labels.size(); ++k) {
        const LabelRecord& l = labels[kConstellationLabelFirst + k];
        const SkyVector p = OfCodes(l.ra, l.dec);
        double x = 0, y = 0;
        if (!c.Project(p, x, y) || !OnChart(c, x, y)) continue;
        const std::string text = LabelShownText(kConstellationLabelFirst + k, l);
        if (text.empty()) continue;
        const double size = 13;
        // Each constellation name gets a distinct magnitude just above 20, ordered by catalogue
        // position.
        c.AskLabel(LabelRequest{x, y, 0, c.canvas.TextWidth(text, size), c.canvas.TextHeight(size), 20.0 + k * 1e-3,
                                Key(kKeyConstellation, static_cast<int>(k))},
                   LabelSubject{text, "constellation", static_cast<int>(k), c.Tone(MakeColour(110, 140, 185)), size});
      }
    }
  }
  // The requests and subjects were pushed in pairs by AskLabel, so p.request indexes both. The
  // label memory persists in sky from one drawing to the next.
  const std::vector<PlacedLabel> placed = PlaceLabels(c.requests, c.symbols, c.view.rect, &c.sky.labelMemory);
  c.sky.labels.clear();
  for (const PlacedLabel& p : placed) {
    const LabelSubject& subject = c.subjects[p.request];
    const LabelRequest& r = c.requests[p.request];
    SkyVector at{};
    double alpha = 1.0;
    // A label of an object under the horizon is as dim as its object.
    double ra = 0, dec = 0;
    // The dimming follows the labelled object's position, unprojected from the request's point.
    // Below the horizon the label is drawn at 0.5 opacity, otherwise at 0.95.
    UnprojectSky(c.view, r.x, r.y, ra, dec);
    at = SkyVectorOf(ra, dec);
    alpha = c.Dim(at) < 1 ? 0.5 : 0.95;
    c.canvas.Text(p.box.x, p.box.y, subject.text, subject.size, subject.colour, alpha);
    // The labels of this drawing replace the last drawing's, for later lookup by box.
    c.sky.labels.push_back(DrawnLabel{p.box, subject.text, subject.kind, subject.index});
  }
}

}  // namespace cv
