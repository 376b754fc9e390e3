// The persistent configuration record. The settings file is its byte image:
// 6045 bytes, little-endian, fields packed at fixed offsets (see
// settings_layout.cpp). In memory the 6-byte reals are doubles and every flag,
// enum and counted string keeps the byte it was loaded with: values are taken
// as stored, so every reader must stay safe on any value.
//
// A default-constructed record is all zeros; DefaultSettings() (settings_file.h)
// gives the program's defaults.
//
// A 6-byte real whose exponent byte is 0 is zero whatever its other five bytes
// hold. Those bytes mean nothing, like the spare bytes of a counted string, but
// they are kept (`zeroRealSpare`) so that any loaded record is written back byte
// for byte. They only matter while the value stays exactly zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/counted_string.h"

namespace cv {

inline constexpr std::size_t kSettingsSize = 6045;
inline constexpr std::size_t kOrbitEntrySize = 92;
inline constexpr std::size_t kOrbitCount = 50;
inline constexpr std::size_t kColourCount = 27;
inline constexpr std::uint16_t kSettingsMagic = 12345;
// Number of 6-byte reals in an orbit entry and in the rest of the record.
inline constexpr std::size_t kOrbitRealCount = 10;
inline constexpr std::size_t kSettingsRealCount = 22;

// Bytes 1..5 of a 6-byte real stored as zero (see above).
using ZeroRealSpare = std::array<std::uint8_t, 5>;

// Colour of a chart item: red, green, blue, and a fourth byte (0 as written).
struct ColourRef {
  std::uint8_t red = 0, green = 0, blue = 0, spare = 0;
  bool operator==(const ColourRef&) const = default;
};

// Indexes into Settings::colours.
enum ColourItem : int {
  kColConstellationLabels = 0,
  kColBrightStarLabels,
  kColSolarSystemLabels,
  kColMessierLabels,
  kColHorizonLabels,
  kColEclipticLabels,
  kColGridLabels,
  kColConstellationLines,
  kColBoundaryLines,
  kColEclipticLine,
  kColHorizonLine,
  kColZenithPoint,
  kColCelestialPoles,
  kColCoarseGrid,
  kColFineGrid,
  kColPlanets,
  kColSun,
  kColMoon,
  kColComets,
  kColGalaxies,
  kColGlobularClusters,
  kColOpenClusters,
  kColBrightNebulae,
  kColPlanetaryNebulae,
  kColOtherDeepSky,
  kColAnimationTrails,
  kColTelescopeField,
};

// A comet or asteroid (92 bytes in the file).
struct OrbitEntry {
  std::uint8_t enabled{};     // "Enable Orbit"
  std::uint8_t isAsteroid{};  // 1 asteroid, 0 comet
  CountedString<25> name{};
  double year{};         // perihelion (comet) or epoch (asteroid); decimal year when month == 0
  std::int16_t month{};  // 1..12; 0: year carries the fraction
  double day{};          // day with fraction
  double meanAnomaly{};  // degrees, at the epoch (asteroids)
  double distance{};     // q (comet) or a (asteroid), AU
  double eccentricity{};
  double argPerihelion{};     // degrees
  double ascendingNode{};     // degrees
  double inclination{};       // degrees
  std::uint8_t epochB1950{};  // 1: elements referred to B1950.0
  std::uint8_t reserved{};    // not interpreted; kept as found
  double magH{};              // H (asteroid) or g (comet)
  double magG{};              // G (asteroid) or k (comet)
  // Meaningless bytes of the reals above that are stored as zero, in layout order.
  std::array<ZeroRealSpare, kOrbitRealCount> zeroRealSpare{};
  bool operator==(const OrbitEntry&) const = default;
};

struct Settings {
  std::uint16_t magic{};
  std::uint8_t locationByCity{};
  double latitude{};   // degrees, north positive
  double longitude{};  // degrees, WEST positive
  double timeZone{};   // hours west of Greenwich, standard time
  std::uint8_t viewFrozen{};
  CountedString<255> cityName{};
  std::int16_t timeYear{};  // stored LOCAL date and time
  std::int16_t timeMonth{};
  std::int16_t timeDay{};
  std::int16_t timeHour{};
  std::int16_t timeMinute{};
  std::uint8_t manualTime{};
  std::uint8_t fineGrid{};
  double starMagLimit{};
  double deepSkyMagLimit{};
  std::uint8_t autoStellarLimit{};
  // Galaxies, Globular Clusters, Open Clusters, Bright Nebulae, Planetary
  // Nebulae, Other, Unknown Magnitudes.
  std::array<std::uint8_t, 7> deepSkyClassShown{};
  std::uint16_t centreRa{};  // RaCode
  std::int16_t centreDec{};  // DecCode
  double centreAlt{};        // degrees
  double centreAz{};         // degrees
  double fieldSize{};        // degrees, vertical field
  std::uint8_t showStars{};
  std::uint8_t showDeepSky{};
  std::uint8_t showSolarSystem{};
  std::uint8_t showGrid{};
  std::uint8_t showLines{};
  std::uint8_t showLabels{};
  std::uint8_t lineConstellations{};
  std::uint8_t lineBoundaries{};
  std::uint8_t lineEcliptic{};
  std::uint8_t lineHorizon{};
  std::uint8_t pointZenith{};
  std::uint8_t pointPoles{};
  std::int16_t timeStepIndex{};   // 0..23 into the time-step table
  std::uint8_t manualStepUnit{};  // 0 table; 1 minutes, 2 hours, 3 days, 4 years
  double manualStepValue{};
  std::uint8_t animating{};
  std::int16_t animationDelay{};  // seconds, 0..60
  std::uint8_t timeReverse{};
  std::uint8_t continuousDrawing{};
  std::uint8_t labelConstellations{};
  std::uint8_t labelBrightStars{};
  std::uint8_t labelSolarSystem{};
  std::uint8_t labelMessier{};
  std::uint8_t labelHorizon{};
  std::uint8_t labelEcliptic{};
  std::uint8_t labelGrid{};
  std::uint8_t clock24h{};
  std::uint8_t daylightSaving{};
  std::array<std::uint8_t, 8> planetShown{};  // Mercury..Pluto
  std::array<std::uint8_t, 8> planetLabel{};
  std::array<std::uint8_t, 8> planetAsPoint{};
  std::uint8_t showSun{};
  std::uint8_t showMoon{};
  std::uint8_t lockMode{};    // 0 RA/Dec, 1 az/alt, 2 Sun, 3 Moon, 4 lockObject
  std::uint8_t lockObject{};  // 0..7 planets; k + 9 orbit entry k
  std::uint8_t trailsOn{};
  std::int16_t maxTrails{};  // 10..100
  std::uint8_t highAccuracy{};
  std::uint8_t precessToDisplay{};
  std::uint8_t nutation{};
  std::uint8_t aberration{};
  std::uint8_t lightTime{};
  std::uint8_t parallax{};
  std::array<OrbitEntry, kOrbitCount> orbits{};  // entry k (1..50) is orbits[k - 1]
  std::uint8_t refraction{};
  std::uint8_t scrollRaDec{};
  std::uint8_t historyRaDec{};
  std::uint8_t colourScheme{};  // 0 colours, 1 black on white, 2 red, 3 white on black
  std::array<ColourRef, kColourCount> colours{};
  std::uint8_t flipHorizontal{};
  std::uint8_t flipVertical{};
  std::uint8_t labelsWhenZoomedOut{};
  CountedString<255> imageViewer{};
  CountedString<255> imageDir{};
  std::uint8_t chartLegendBox{};
  std::uint8_t chartTitleBox{};
  std::array<double, 4> chartBorders{};  // inches: left, right, top, bottom
  std::uint8_t chartStandardTitle{};
  CountedString<255> chartTitle{};
  double chartSymbolScale{};
  // Telescope block (file offsets 5920..6017).
  std::uint8_t scopeShowPosition{};
  std::uint8_t scopeShowCoordinates{};
  std::uint8_t scopeControlPanel{};
  std::int16_t commPort{};          // 1 COM1, anything else COM2
  std::int16_t scopeUpdateDelay{};  // 0 100 ms, 1 250 ms, 2 500 ms, 3 1000 ms
  std::int32_t encoderAzResolution{};
  std::int32_t encoderAltResolution{};
  std::uint8_t encoderAzReverse{};
  std::uint8_t encoderAltReverse{};
  std::uint8_t encoderClockOn{};
  std::uint8_t trackTelescope{};
  std::uint8_t encoderTestMode{};
  CountedString<25> alignStar1Name{};
  CountedString<25> alignStar2Name{};
  double alignStar1Ra{};  // hours
  double alignStar2Ra{};
  double alignStar1Dec{};  // degrees
  double alignStar2Dec{};
  std::int16_t encoderAltAlignAngle{};
  double fovCircle1{};  // degrees
  double fovCircle2{};
  double fovRectWidth{};
  double fovRectHeight{};
  std::uint8_t fovCircle1On{};
  std::uint8_t fovCircle2On{};
  std::uint8_t fovRectOn{};

  // Meaningless bytes of the reals above (orbits aside) that are stored as
  // zero, in layout order.
  std::array<ZeroRealSpare, kSettingsRealCount> zeroRealSpare{};

  bool operator==(const Settings&) const = default;
};

}  // namespace cv
