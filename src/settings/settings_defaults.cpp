// The program's default settings: the record SetDefaultSettings installs and
// the first CVA.CFG is written from. Spare text bytes and reserved bytes are 0.
#include <string>

#include "common/float48.h"
#include "settings/settings_file.h"

namespace cv {

namespace {

// Some defaults are given as the exact bytes of the 6-byte real (the decimal
// they stand for is not always the nearest 6-byte value), so they are kept as
// bytes and decoded.
double FromBytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4,
                 std::uint8_t b5) {
  return Float48ToDouble(Float48{b0, b1, b2, b3, b4, b5});
}

struct Rgb {
  std::uint8_t r, g, b;
};

// In the order of ColourItem.
constexpr Rgb kDefaultColours[kColourCount] = {
    {128, 0, 0},      // Constellation Labels
    {192, 192, 192},  // Bright Star Labels
    {128, 128, 0},    // Solar System Labels
    {0, 128, 0},      // Messier Object Labels
    {0, 0, 128},      // Horizon Labels
    {128, 128, 0},    // Ecliptic Point Labels
    {128, 128, 128},  // Grid Labels
    {255, 0, 0},      // Constellation Lines
    {128, 128, 128},  // Const. Boundary Lines
    {255, 255, 0},    // Ecliptic Line
    {0, 0, 255},      // Horizon Line
    {0, 0, 255},      // Zenith Point
    {255, 255, 255},  // Celestial Poles
    {192, 192, 192},  // Coarse Grid
    {128, 128, 128},  // Fine Grid
    {255, 255, 0},    // Planets
    {255, 255, 0},    // Sun
    {192, 192, 192},  // Moon
    {255, 255, 0},    // Comets
    {255, 0, 255},    // Galaxies
    {0, 255, 255},    // Globular Clusters
    {0, 0, 255},      // Open Clusters
    {255, 0, 0},      // Bright Nebulae
    {0, 255, 0},      // Planetary Nebulae
    {255, 255, 0},    // Other Deep Sky Objects
    {128, 128, 128},  // Animation Trails
    {255, 255, 255},  // Telescope Field Lines
};

// Entry k (1..50): a disabled comet named "Comet/Asteroid k".
OrbitEntry DefaultOrbit(int k) {
  OrbitEntry e;
  e.enabled = 0;
  e.isAsteroid = 0;
  e.name.Set("Comet/Asteroid " + std::to_string(k));  // Set cuts to the 25 bytes of room
  e.year = 1993.0;
  e.month = 1;
  e.day = 1.0;
  e.meanAnomaly = 0.0;
  e.distance = 1.0;
  e.eccentricity = 1.0;
  e.argPerihelion = 0.0;
  e.ascendingNode = 90.0;
  e.inclination = 45.0;
  e.epochB1950 = 0;
  e.magH = 1.0;
  e.magG = 1.0;
  return e;
}

}  // namespace

Settings DefaultSettings() {
  Settings s;  // everything not named below is 0
  s.magic = kSettingsMagic;
  s.locationByCity = 1;
  s.latitude = FromBytes(0x86, 0x66, 0x66, 0x66, 0x66, 0x32);   // 44.6
  s.longitude = FromBytes(0x86, 0x66, 0x66, 0x66, 0x66, 0x7E);  // 63.6 west
  s.timeZone = 4.0;
  s.viewFrozen = 0;
  s.cityName.Set("Canada:Halifax NS");
  s.timeYear = 1994;
  s.timeMonth = 1;
  s.timeDay = 1;
  s.timeHour = 21;
  s.timeMinute = 0;
  s.manualTime = 1;
  s.fineGrid = 1;
  s.starMagLimit = 10.0;
  s.deepSkyMagLimit = 12.0;
  s.autoStellarLimit = 1;
  s.deepSkyClassShown.fill(1);
  s.centreRa = 15015;  // 5.5 h
  s.centreDec = 0;
  s.centreAlt = 45.0;
  s.centreAz = 180.0;
  s.fieldSize = 35.0;
  s.showStars = 1;
  s.showDeepSky = 1;
  s.showSolarSystem = 1;
  s.showGrid = 0;
  s.showLines = 1;
  s.showLabels = 1;
  s.lineConstellations = 1;
  s.lineBoundaries = 0;
  s.lineEcliptic = 1;
  s.lineHorizon = 1;
  s.pointZenith = 1;
  s.pointPoles = 1;
  s.timeStepIndex = 12;  // "1 day"
  s.manualStepUnit = 0;
  s.manualStepValue = 1.0;
  s.animating = 0;
  s.animationDelay = 0;
  s.timeReverse = 0;
  s.continuousDrawing = 1;
  s.labelConstellations = 1;
  s.labelBrightStars = 1;
  s.labelSolarSystem = 1;
  s.labelMessier = 1;
  s.labelHorizon = 1;
  s.labelEcliptic = 1;
  s.labelGrid = 1;
  s.clock24h = 0;
  s.daylightSaving = 0;
  s.planetShown.fill(1);
  s.planetLabel.fill(1);
  s.planetAsPoint.fill(1);
  s.showSun = 1;
  s.showMoon = 1;
  s.lockMode = 0;
  s.lockObject = 0;
  s.trailsOn = 0;
  s.maxTrails = 50;
  // The series cost well under a millisecond a drawing; the mean elements put
  // planets up to a degree off, so they are the fallback, not the default.
  s.highAccuracy = 1;
  s.precessToDisplay = 1;
  s.nutation = 1;
  s.aberration = 1;
  s.lightTime = 1;
  s.parallax = 1;
  for (std::size_t i = 0; i < kOrbitCount; ++i) s.orbits[i] = DefaultOrbit(static_cast<int>(i) + 1);
  s.refraction = 1;
  s.scrollRaDec = 1;
  s.historyRaDec = 1;
  s.colourScheme = 0;
  for (std::size_t i = 0; i < kColourCount; ++i) {
    s.colours[i] = ColourRef{kDefaultColours[i].r, kDefaultColours[i].g, kDefaultColours[i].b, 0};
  }
  s.flipHorizontal = 0;
  s.flipVertical = 0;
  s.labelsWhenZoomedOut = 0;
  s.imageViewer.Set(".\\WINGIF.EXE");
  s.imageDir.Set(".\\GIFS\\");
  s.chartLegendBox = 1;
  s.chartTitleBox = 1;
  s.chartBorders.fill(0.625);
  s.chartStandardTitle = 1;
  s.chartTitle.Set("Your Title Here!");
  s.chartSymbolScale = 1.0;
  s.scopeShowPosition = 1;
  s.scopeShowCoordinates = 1;
  s.scopeControlPanel = 0;
  s.commPort = 1;
  s.scopeUpdateDelay = 0;
  s.encoderAzResolution = 32768;
  s.encoderAltResolution = 32768;
  s.encoderAzReverse = 0;
  s.encoderAltReverse = 0;
  s.encoderClockOn = 1;
  s.trackTelescope = 1;
  s.encoderTestMode = 0;
  s.alignStar1Name.Set("Alpha (1) UMi");
  s.alignStar2Name.Set("Alpha (13) Aur");
  s.alignStar1Ra = FromBytes(0x82, 0x5E, 0x33, 0x96, 0xFC, 0x1A);   // 2.4216667 h
  s.alignStar2Ra = FromBytes(0x83, 0x3D, 0x0A, 0xD7, 0xA3, 0x28);   // 5.27 h
  s.alignStar1Dec = FromBytes(0x87, 0x48, 0x6C, 0x77, 0x77, 0x32);  // 89.2333333 degrees
  s.alignStar2Dec = FromBytes(0x86, 0x00, 0x00, 0x00, 0x00, 0x38);  // 46.0 degrees
  s.encoderAltAlignAngle = 0;
  s.fovCircle1 = 1.0;
  s.fovCircle2 = 4.0;
  s.fovRectWidth = 1.5;
  s.fovRectHeight = 1.0;
  s.fovCircle1On = 0;
  s.fovCircle2On = 0;
  s.fovRectOn = 0;
  return s;
}

}  // namespace cv
