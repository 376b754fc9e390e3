// The chart layers of a printed page. Where a layer draws as on the screen
// (the grid lines, the horizon) the screen layer is called with black page
// pens in place of the colour scheme.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>

#include "astro/coordinates.h"
#include "chart/layer_bodies.h"
#include "chart/layer_deepsky.h"
#include "chart/layer_ecliptic.h"
#include "chart/layer_grid.h"
#include "chart/layer_horizon.h"
#include "chart/layer_lines.h"
#include "chart/print_layers.h"
#include "chart/projection.h"

namespace cv {
namespace {


// Subtracts in double, so the differences cannot overflow int even for far-off projected points.
double PixelDistance(int x1, int y1, int x2, int y2) {
  const double dx = static_cast<double>(x1) - x2, dy = static_cast<double>(y1) - y2;
  return std::sqrt(dx * dx + dy * dy);
}

// One page's view of the sky.
struct PageSky {
  // Holds references only; a PageSky must not outlive the page, view and box it was built from.
  const PageDrawing& p;
  const ChartView& view;
  const ViewBox& box;

  // An inclusive declination test against the view box; right ascension is not checked.
  bool InBox(std::int32_t dec) const { return dec >= box.decBottom && dec <= box.decTop; }
  bool InRect(int x, int y) const { return view.rect.Contains(x, y); }
  // Box, visible: (x, y) set when it passes.
  bool Place(std::int32_t ra, std::int32_t dec, int& x, int& y) const {
    // The box test runs first, so points outside the declination band are never projected; read x
    // and y only when this returns true.
    return InBox(dec) && ProjectPoint(view, ra, dec, x, y);
  }
  // Converts inches to device pixels using the vertical or the horizontal resolution, times the
  // page scale unless scaled is false. At 600 dpi and scale 1, 0.05 inch gives 30.
  int Half(double inches, bool vertical, bool scaled = true) const {
    const int units = vertical ? p.metrics.logPixelsY : p.metrics.logPixelsX;
    return NearestInt((scaled ? p.scale : 1.0) * inches * units);
  }
  void Text(unsigned align, int x, int y, std::string_view text) const {
    p.canvas.SetTextAlign(align);
    p.canvas.TextOut(x, y, text);
  }
};

// A screen layer context drawing with the page's black pens: the coarse grid
// and the horizon in the line pen, the fine grid in the thin pen.
struct ScreenLayerOnPage {
  // Every scheme colour is black on a white background. All pens are thin except the coarse grid
  // and horizon line, which get the page's line pen.
  ChartColours colours;
  MagnitudeLimits limits;
  // A table of its own for the screen layers' context to write into; nothing in this file reads it
  // back.
  std::unique_ptr<DrawnObjectTable> unused = std::make_unique<DrawnObjectTable>();
  explicit ScreenLayerOnPage(const PagePens& pens) {
    colours.scheme.fill(kBlack);
    colours.pens.fill(pens.thin);
    colours.pens[kColCoarseGrid] = pens.line;
    colours.pens[kColHorizonLine] = pens.line;
    colours.background = kWhite;
  }
  // The context refers to this object's colours, limits and table, so the object must outlive it;
  // DrawPageLayers keeps both on its stack for the whole page.
  LayerContext Context(const PageSky& sky) {
    return LayerContext{sky.p.canvas, sky.p.settings, sky.view, sky.box, limits, colours, *unused,
                        sky.p.sources.state.lineHeight};
  }
};

// 1, 2. Stars.
void PrintStar(const PageSky& sky, const StarRecord& star) {
  // A star whose magnitude code exceeds the page's limit code is dropped before any projection.
  if (star.magCode > sky.p.limits.magnitudes.starLimitCode) return;
  int x = 0, y = 0;
  // Drawn only when it is in the declination box, projects as visible and lands inside the view
  // rectangle.
  if (!sky.Place(star.ra, star.dec, x, y) || !sky.InRect(x, y)) return;
  PrintStarSymbol(sky.p.canvas, sky.p.metrics, sky.p.pens, sky.p.scale,
                  sky.p.limits.faintestMagnitude, x, y, star.magCode);
}

void PrintBrightStars(const PageSky& sky) {
  if (!sky.p.settings.showStars) return;
  for (const BrightStarRecord& star : sky.p.sources.catalogues.brightStars) PrintStar(sky, star);
}

void PrintSaoStars(const PageSky& sky) {
  SaoZoneCache* sao = sky.p.sources.catalogues.sao;
  if (!sky.p.settings.showStars || sao == nullptr || !sao->saoAvailable) return;
  // SAO stars are added only when the star limit is fainter than 6.5; the negated comparison also
  // skips a NaN limit.
  if (!(sky.p.limits.magnitudes.effectiveStarLimit > 6.5)) return;
  for (int zone = 1; zone <= kSaoZoneCount; ++zone) {
    // The full right-ascension circle is passed, so only the box's declination range decides which
    // zones are read.
    if (!ZoneOverlapsView(zone, sky.box.decTop, sky.box.decBottom, kRaCodeFullCircle, 0, true))
      continue;
    const int buffer = AcquireSaoZone(*sao, zone);
    // A zero buffer means the zone could not be acquired; that zone is skipped and the rest are
    // still drawn.
    if (buffer == 0) continue;
    for (const SaoStarRecord& star : SaoBufferStars(*sao, buffer)) PrintStar(sky, star);
  }
}

// 3.
void PrintDeepSkyObjects(const PageSky& sky) {
  const Settings& s = sky.p.settings;
  if (!s.showDeepSky) return;
  for (const DeepSkyRecord& o : sky.p.sources.catalogues.deepSky) {
    if (!DeepSkyObjectSelected(s, o, sky.p.limits.magnitudes.deepSkyLimitCode)) continue;
    int x = 0, y = 0;
    if (!sky.Place(o.ra, o.dec, x, y) || !sky.InRect(x, y)) continue;
    PrintDeepSkySymbol(sky.p.canvas, sky.p.metrics, sky.p.pens, sky.p.scale, x, y, o.category);
  }
}

// The screen's segment rule: both ends visible and one in the rectangle.
void Segment(const PageSky& sky, int x1, int y1, bool v1, int x2, int y2, bool v2) {
  DrawSegmentIn(sky.p.canvas, sky.view.rect, x1, y1, v1, x2, y2, v2);
}

// 5. Every vertex is projected; there is no box test.
void PrintConstellationFigures(const PageSky& sky) {
  const Settings& s = sky.p.settings;
  if (!s.showLines || !s.lineConstellations) return;
  sky.p.canvas.SelectPen(sky.p.pens.line);
  WalkConstellationFigures(
      sky.p.sources.catalogues.figures, sky.view, [](const FigureVertex&) { return false; },
      [&](int x1, int y1, bool v1, int x2, int y2, bool v2) {
        Segment(sky, x1, y1, v1, x2, y2, v2);
      });
  sky.p.canvas.SelectPen(sky.p.pens.thin);
}

// 6. The offsets are fixed: they do not scale with s.
void PrintGridLabels(const PageSky& sky) {
  const Settings& s = sky.p.settings;
  if (!s.showGrid || !s.labelGrid || !s.showLabels || !sky.p.limits.labelsEnabled) return;
  // At 600 dpi these fixed offsets are 30 pixels across and 15 down, whatever the page scale.
  const int dx = sky.Half(0.05, false, false), dy = sky.Half(0.025, true, false);
  std::string decText, raText;
  // Declination circles every 10 degrees from -80 to +80, each only when inside the box;
  // GridLabelKept chooses which of the 24 hour crossings on a circle get labels.
  for (int i = -8; i <= 8; ++i) {
    const std::int32_t dec = DecCodeOfWholeDegrees(10 * i);
    if (!sky.InBox(dec)) continue;
    // The equator's label has neither N nor S.
    decText = std::to_string(std::abs(10 * i)) + '\xB0';
    if (i > 0) decText += 'N';
    if (i < 0) decText += 'S';
    for (int h = 0; h < 24; ++h) {
      if (!GridLabelKept(i, h)) continue;
      int x = 0, y = 0;
      if (!ProjectPoint(sky.view, RaCodeOfWholeHours(h), dec, x, y) || !sky.InRect(x, y)) continue;
      sky.Text(kTaLeft | kTaBottom, x + dx, y, decText);
      raText = std::to_string(h) + 'h';
      sky.Text(kTaRight | kTaTop, x - dx, y + dy, raText);
    }
  }
}

// 7. The Sun and the Moon as white discs with a black rim.
void PrintSunAndMoon(const PageSky& sky) {
  const Settings& s = sky.p.settings;
  if (!s.showSolarSystem) return;
  Canvas& canvas = sky.p.canvas;
  const BodyPositionCache& bodies = sky.p.sources.state.bodies;
  // Bodies below 0.1 inch (scaled by the page) fall back to the point symbol.
  const int pointDiameter = sky.Half(0.1, true);
  for (int body = 0; body < 2; ++body) {
    const bool isSun = body == 0;
    if (isSun ? !s.showSun : !s.showMoon) continue;
    const BodyPlace& b = isSun ? bodies.sun : bodies.moon;
    if (!b.valid || !std::isfinite(b.ra) || !std::isfinite(b.dec)) continue;
    const std::int32_t ra = RaCodeNearest(b.ra), dec = DecCodeNearest(b.dec);
    // The diameter is taken in degrees, clamped to 0..180, and a non-finite value becomes 0, which
    // turns the body into a point.
    const double size = std::isfinite(b.diameter) ? std::clamp(b.diameter, 0.0, 180.0) : 0.0;
    const std::int32_t decLow = DecCodeNearest(b.dec - size / 2);
    const double cosDec = std::cos(b.dec * std::numbers::pi / 180.0);
    // One radius east along the parallel, widened by 1/cos(dec) and turned from degrees to hours.
    // A 0.5 degree body on the equator moves 0.5/30 hours, a quarter of a degree. Within 1e-6 of
    // the pole no offset is added.
    const std::int32_t raEdge =
        RaCodeNearest(ReduceHours(b.ra + (cosDec > 1e-6 ? size / cosDec : 0.0) / 30.0));
    if (!sky.InBox(dec)) continue;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
    if (!ProjectPoint(sky.view, ra, decLow, x1, y1) || !ProjectPoint(sky.view, raEdge, dec, x2, y2) ||
        !ProjectPoint(sky.view, ra, dec, x, y) || !sky.InRect(x, y))
      continue;
    // Twice the projected distance is rounded and then halved, so w and h are whole pixel radii
    // from the centre to the south edge and to the east edge.
    const int hd = NearestInt(2 * PixelDistance(x, y, x1, y1));
    const int wd = NearestInt(2 * PixelDistance(x, y, x2, y2));
    const int h = hd / 2, w = wd / 2;
    // The Sun tests its full height against the point size, the Moon its half height, so the Moon
    // turns into a point at up to about twice the diameter at which the Sun does.
    const bool small = isSun ? hd < pointDiameter : h < pointDiameter;
    if (small) {
      PrintPointSymbol(canvas, sky.p.metrics, sky.p.pens, sky.p.scale, x, y);
    } else {
      canvas.SelectPen(sky.p.pens.symbol);
      canvas.SelectBrush(Brush{kWhite});
      if (isSun) {
        canvas.Ellipse(x - w, y - h, x + w - 1, y + h - 1);
      } else {
        canvas.Ellipse(x - w, y - h, x + w, y + h);
        canvas.SelectBrush(Brush{kBlack});
        // The terminator is drawn only on Moon discs at least 0.2 inch tall, and mirrored when the
        // chart is flipped horizontally.
        if (hd >= NearestInt(0.2 * sky.p.metrics.logPixelsY)) DrawTerminator(sky.p.canvas, x, y, w, h, b.phase, sky.p.settings.flipHorizontal != 0);
      }
      canvas.SelectPen(sky.p.pens.thin);
      canvas.SelectBrush(Brush{kBlack});
    }
    if (s.showLabels && s.labelSolarSystem) {
      // The label sits on the disc's top edge, or 0.05 inch above the centre when h is below the
      // point size.
      const int labelY = h < pointDiameter ? y - sky.Half(0.05, true) : y - h;
      sky.Text(kTaCenter | kTaBottom, x, labelY, isSun ? "Sun" : "Moon");
    }
  }
}

// 8. The pole of the centre's hemisphere.
void PrintCelestialPole(const PageSky& sky) {
  const Settings& s = sky.p.settings;
  if (!s.showLines || !s.pointPoles) return;
  int x = 0, y = 0;
  // The south pole when the view centre is on or below the equator, else the north pole.
  if (!ProjectPoint(sky.view, 0, sky.view.centreDec <= 0 ? -kDecCodeQuarter : kDecCodeQuarter, x,
                    y))
    return;
  PrintCrossMark(sky.p.canvas, sky.p.metrics, sky.p.pens, sky.p.scale, x, y);
}

// 9. Broken at every hidden point; no box test.
void PrintEcliptic(const PageSky& sky) {
  const Settings& s = sky.p.settings;
  if (!s.showLines || !s.lineEcliptic) return;
  sky.p.canvas.SelectPen(sky.p.pens.line);
  DrawEclipticPolyline(sky.p.canvas, [&](std::int32_t ra, std::int32_t dec, int& x, int& y) {
    return ProjectPoint(sky.view, ra, dec, x, y);
  });
  sky.p.canvas.SelectPen(sky.p.pens.thin);
}

// 10. A segment is taken when one end lies in the box.
void PrintConstellationBoundaries(const PageSky& sky) {
  const Settings& s = sky.p.settings;
  if (!s.showLines || !s.lineBoundaries) return;
  sky.p.canvas.SelectPen(sky.p.pens.thin);
  for (const BoundarySegment& b : sky.p.sources.catalogues.boundaries) {
    // Kept when either end's declination lies in the box; both ends are then projected and the
    // segment rule decides what shows.
    if (!sky.InBox(b.dec1) && !sky.InBox(b.dec2)) continue;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const bool v1 = ProjectPoint(sky.view, b.ra1, b.dec1, x1, y1);
    const bool v2 = ProjectPoint(sky.view, b.ra2, b.dec2, x2, y2);
    Segment(sky, x1, y1, v1, x2, y2, v2);
  }
}

// 11. The zenith (the horizon itself is the screen layer's).
void PrintZenith(const PageSky& sky) {
  const Settings& s = sky.p.settings;
  if (!s.showLines || !s.pointZenith) return;
  const HorizonState& h = sky.p.sources.state.horizon;
  int x = 0, y = 0;
  if (!ProjectPoint(sky.view, h.zenithRa, h.zenithDec, x, y) || !sky.InRect(x, y)) return;
  PrintCrossMark(sky.p.canvas, sky.p.metrics, sky.p.pens, sky.p.scale, x, y);
  if (s.showLabels && s.labelHorizon)
    sky.Text(kTaCenter | kTaBottom, x, y - NearestInt(sky.p.scale * 0.075 * sky.p.metrics.logPixelsY / 2),
             "Z");
}

// 12 to 15. Labels of the label file, by group.
void PrintLabelGroup(const PageSky& sky, std::size_t first, std::size_t count, unsigned align,
                     int dx, int dy) {
  const auto& labels = sky.p.sources.catalogues.labels;
  sky.p.canvas.SetTextAlign(align);
  // Bounded both by the group's count and by the label file's size, so a shorter file draws only
  // the labels it has.
  for (std::size_t i = first; i < first + count && i < labels.size(); ++i) {
    int x = 0, y = 0;
    if (!sky.Place(labels[i].ra, labels[i].dec, x, y)) continue;
    const std::string text = LabelShownText(i, labels[i]);
    // Labels whose shown text is empty are skipped.
    if (!text.empty()) sky.p.canvas.TextOut(x + dx, y + dy, text);
  }
}

void PrintLabels(const PageSky& sky) {
  const Settings& s = sky.p.settings;
  const bool enabled = sky.p.limits.labelsEnabled;
  // Constellation labels need lines on and either the figures or the boundaries shown.
  if (s.showLabels && s.showLines && s.labelConstellations &&
      (s.lineConstellations || s.lineBoundaries) && enabled)
    PrintLabelGroup(sky, kConstellationLabelFirst, kConstellationLabelCount, kTaCenter | kTaTop, 0,
                    -(sky.p.sources.state.lineHeight / 2));
  if (s.showLabels && s.labelEcliptic && s.showLines && s.lineEcliptic) {
    static constexpr struct {
      std::int32_t ra, dec;
      const char* text;
    } kPoints[] = {{0, 0, "VE"},
                   {RaCodeOfWholeHours(6), 8554, "SS"},
                   {RaCodeOfWholeHours(12), 0, "AE"},
                   {RaCodeOfWholeHours(18), -8554, "WS"}};
    for (const auto& point : kPoints) {
      int x = 0, y = 0;
      if (sky.Place(point.ra, point.dec, x, y)) sky.Text(kTaCenter | kTaBottom, x, y, point.text);
    }
  }
  if (s.showLabels && s.labelMessier && s.showDeepSky && enabled)
    PrintLabelGroup(sky, kMessierLabelFirst, kMessierLabelCount, kTaCenter | kTaBottom, 0,
                    -sky.Half(0.05, true));
  if (s.showLabels && s.labelBrightStars && s.showStars && enabled)
    PrintLabelGroup(sky, kStarNameLabelFirst, kStarNameLabelCount, kTaLeft | kTaBottom,
                    sky.Half(0.1, false), sky.p.metrics.printLineHeight / 2);
}

// 16. A cross at each stored position of a moving body.
void PrintTrails(const PageSky& sky) {
  const Settings& s = sky.p.settings;
  if (!s.trailsOn) return;
  const ChartState& state = sky.p.sources.state;
  // Every stored trail position that lies in the box and projects as visible gets a cross; no
  // view-rectangle test is made.
  ForEachTrailPosition(state.trails, s, state.recomputeNeeded, state.universalTime,
                       [&](std::int32_t ra, std::int32_t dec) {
                         int x = 0, y = 0;
                         if (sky.Place(ra, dec, x, y))
                           PrintCrossMark(sky.p.canvas, sky.p.metrics, sky.p.pens, sky.p.scale, x, y);
                       });
}

// 17, 18.
void PrintBodies(const PageSky& sky) {
  const Settings& s = sky.p.settings;
  if (!s.showSolarSystem) return;
  const BodyPositionCache& bodies = sky.p.sources.state.bodies;
  const bool labels = s.showLabels && s.labelSolarSystem;
  auto place = [&](const BodyPlace& b, int& x, int& y) {
    // Invalid bodies are skipped before projecting; valid positions are rounded to the nearest
    // codes first.
    return b.valid && sky.Place(RaCodeNearest(b.ra), DecCodeNearest(b.dec), x, y);
  };
  for (int k = 0; k < static_cast<int>(kPlanetCount); ++k) {
    int x = 0, y = 0;
    if (!s.planetShown[k] || !place(bodies.planets[k], x, y)) continue;
    PrintPointSymbol(sky.p.canvas, sky.p.metrics, sky.p.pens, sky.p.scale, x, y);
    if (labels && s.planetLabel[k])
      sky.Text(kTaCenter | kTaBottom, x, y - NearestInt(0.05 * sky.p.metrics.logPixelsY),
               kPlanetNames[k]);
  }
  // The orbit bodies need the planetary terms; the planets above are drawn either way.
  if (!sky.p.sources.planetaryTermsPresent) return;
  for (std::size_t k = 0; k < kOrbitCount; ++k) {
    int x = 0, y = 0;
    if (!s.orbits[k].enabled || !place(bodies.orbits[k], x, y)) continue;
    PrintPointSymbol(sky.p.canvas, sky.p.metrics, sky.p.pens, sky.p.scale, x, y);
    if (labels) sky.Text(kTaCenter | kTaBottom, x, y - sky.Half(0.05, true), s.orbits[k].name.Text());
  }
}

// A non-finite size becomes 0 and others are clamped to ±1e6 degrees, so the edge declination
// stays finite.
double FiniteDegrees(double v) { return std::isfinite(v) ? std::clamp(v, -1.0e6, 1.0e6) : 0.0; }

// 19. Circles and the rectangle, round on paper whatever the device's units.
void PrintTelescopeFieldMarks(const PageSky& sky) {
  const Settings& s = sky.p.settings;
  const ChartView& v = sky.view;
  const double delta0 = DegreesFromDecCode(v.centreDec);
  auto edge = [&](double size) {
    // An edge point on the centre's meridian, half a size towards the equator. A centre at +40
    // with a size of 2 gives +39; a centre on the equator moves north.
    return DecCodeNearest(delta0 > 0 ? delta0 - size / 2 : delta0 + size / 2);
  };
  int x = 0, y = 0;
  if (!ProjectPoint(v, v.centreRa, v.centreDec, x, y)) return;
  for (int mark = 0; mark < 3; ++mark) {
    double vertical, horizontal;
    if (mark == 0) {
      if (!s.fovCircle1On) continue;
      vertical = horizontal = FiniteDegrees(s.fovCircle1);
    } else if (mark == 1) {
      if (!s.fovCircle2On) continue;
      vertical = horizontal = FiniteDegrees(s.fovCircle2);
    } else {
      if (!s.fovRectOn) continue;
      vertical = FiniteDegrees(s.fovRectHeight);
      horizontal = FiniteDegrees(s.fovRectWidth);
    }
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!ProjectPoint(v, v.centreRa, edge(vertical), x1, y1)) continue;
    if (!ProjectPoint(v, v.centreRa, edge(horizontal), x2, y2)) continue;
    const int m = NearestInt(2 * PixelDistance(x, y, x1, y1)) / 2;
    // Both sizes are measured vertically along the meridian; multiplying the horizontal one by
    // pageAspect turns it into a half-width that stays round on paper.
    const int d = NearestInt(sky.p.metrics.pageAspect * 2 * PixelDistance(x, y, x2, y2)) / 2;
    // Marks with a half height of 4 pixels or less are skipped.
    if (m <= 4) continue;
    Canvas& canvas = sky.p.canvas;
    canvas.SelectPen(sky.p.pens.line);
    canvas.SelectBrush(kHollowBrush);
    if (mark < 2) {
      canvas.Ellipse(x - d, y - m, x + d + 1, y + m + 1);
    } else {
      canvas.MoveTo(x - d, y - m);
      canvas.LineTo(x - d, y + m);
      canvas.LineTo(x + d, y + m);
      canvas.LineTo(x + d, y - m);
      canvas.LineTo(x - d, y - m);
    }
    canvas.SelectPen(sky.p.pens.thin);
    canvas.SelectBrush(Brush{kBlack});
  }
}

}  // namespace

bool DrawPageLayers(const PageDrawing& page, const ChartView& view, const ViewBox& box,
                    const std::function<bool()>& cancelled) {
  // The screen context points into `screen`, which lives until this function returns.
  const PageSky sky{page, view, box};
  ScreenLayerOnPage screen(page.pens);
  const LayerContext screenContext = screen.Context(sky);
  auto grid = [&](const PageSky&) {
    DrawGrid(screenContext);
    // Puts back the thin pen after the screen layer's own pens.
    page.canvas.SelectPen(page.pens.thin);
  };
  auto horizon = [&](const PageSky& k) {
    DrawHorizon(screenContext, page.sources.state.horizon);
    page.canvas.SelectPen(page.pens.thin);
    PrintZenith(k);
  };
  // The order sets what covers what: each later layer draws over the earlier ones, with the
  // telescope marks last.
  const std::function<void(const PageSky&)> layers[] = {
      PrintBrightStars,    PrintSaoStars,    PrintDeepSkyObjects,
      grid,                PrintConstellationFigures, PrintGridLabels,
      PrintSunAndMoon,     PrintCelestialPole, PrintEcliptic,
      PrintConstellationBoundaries, horizon, PrintLabels,
      PrintTrails,         PrintBodies,      PrintTelescopeFieldMarks};
  // One black text colour is set for every layer here rather than in each layer.
  page.canvas.SetTextColour(kBlack);
  for (const auto& layer : layers) {
    // Cancellation is checked before each layer. A cancelled page stops between layers, keeps what
    // was already drawn and returns false.
    if (cancelled && cancelled()) return false;
    layer(sky);
  }
  return true;
}

}  // namespace cv
