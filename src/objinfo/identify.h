// Identify Object: the objects drawn near a click, and every text the
// Identify window shows for one of them. The window (src/objinfo/ui) is thin:
// it asks IdentifyCandidate for the texts and states of the current
// candidate and shows them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "astro/epoch_cache.h"
#include "astro/planet_terms.h"
#include "catalog/catalog_records.h"
#include "catalog/detail_catalogs.h"
#include "catalog/sao_zones.h"
#include "chart/body_positions.h"
#include "chart/drawn_objects.h"
#include "common/datetime.h"
#include "settings/settings.h"

namespace cv {

enum class ObjectKind { kBrightStar, kSaoStar, kDeepSky, kPlanetOrOrbit, kSunOrMoon };

// The kind of a drawn-object kind word: the bits 0x100, 0x200, 0x400, 0x800
// are tested in that order (deep sky, planet or orbit, Sun or Moon, SAO
// star); none set is a bright star.
ObjectKind ObjectKindOf(std::uint16_t kindWord);

inline constexpr std::size_t kMaxCandidates = 50;
// Objects nearer than this in both x and y (pixels) are candidates.
inline constexpr int kIdentifyReach = 4;

// Entry numbers (1-based, table order) of the objects drawn with
// |x - e.x| < 4 and |y - e.y| < 4; at most the first 50.
std::vector<int> CollectCandidates(const DrawnObjectTable& table, int x, int y);

// Where the Identify window goes: the screen corner diagonally opposite the
// object, 10 pixels from the edges. objectX/Y: the object's screen position;
// screenW/H, the screen size; dialogW/H, the window size.
struct ScreenPoint {
  int x = 0, y = 0;
};
ScreenPoint PlaceIdentifyDialog(int objectX, int objectY, int screenW, int screenH, int dialogW,
                                int dialogH);

// The Moon's phase name for its phase angle A (degrees, 0 new .. 180 full).
std::string MoonPhaseName(double phaseAngle);

// The magnitude line: "??.?" when the magnitude rounds to 20 (unknown),
// "n/a" when it rounds to 21 (the Sun and the Moon), else one decimal.
std::string MagnitudeText(double magnitude);

// What the candidate texts are computed from; any catalogue may be empty,
// any pointer null (its details are then unavailable).
struct IdentifySources {
  const Settings* settings = nullptr;
  std::span<const BrightStarRecord> brightStars;
  std::span<const DeepSkyRecord> deepSky;
  SaoZoneCache* sao = nullptr;
  DetailCatalogues* details = nullptr;
  const BodyPositionCache* bodies = nullptr;
  const PlanetaryTerms* terms = nullptr;  // for the rise and set of bodies
  EpochCaches* caches = nullptr;
  DateTime universalTime;  // the chart's instant
  DateTime localTime;
};

// Everything the window shows for one candidate, by control id.
struct CandidateTexts {
  ObjectKind kind = ObjectKind::kBrightStar;
  std::string caption;
  std::string designation;                // 4
  std::string ra, dec;                    // 5, 8
  std::string azimuth, altitude;          // 6, 9
  std::string magnitude;                  // 7
  std::string detail1, detail2, detail3;  // 10, 11 (may hold CR LF), 12
  std::string more;                       // 27
  std::string riseLine, setLine;          // 30, 31
  std::string objectName;                 // image name; empty when none
  double raHours = 0, decDeg = 0;         // the position as shown (catalogue epoch)
  bool bodyFormat = false;                // ra/dec shown with seconds (moving bodies)
  // The equinox of ra/dec: "J2000.0" (catalogues, comets and asteroids, bodies
  // precessed to the chart), "of date" (bodies by the series), "1990.0"
  // (bodies by the mean elements of 1990; Pluto's are of 1988.0).
  std::string equinox = "J2000.0";
  bool precessAllowed = true;
  // Bright stars: the position for the alignment-star commands, and the
  // designation (cut to 25 characters) when a detail was read or failed.
  bool isBrightStar = false;
  bool identifiedNameSet = false;
  std::string identifiedName;
  // The SAO drawing record could not be read: the extended SAO database is
  // switched off (the caller's cache already is).
  bool saoReadFailed = false;
};

// The texts of candidate entry `e`; `remaining` is count - current.
CandidateTexts IdentifyCandidate(const IdentifySources& src, const DrawnObject& e, int remaining);

// Right ascension and declination as the window shows them: with seconds for
// the moving bodies, else hours and minutes with one decimal and degrees and
// minutes. Texts are in the program's code page (degree sign 0xB0).
std::string RaText(double raHours, bool bodyFormat);
std::string DecText(double decDeg, bool bodyFormat);

// "Precess": the position precessed from J2000.0 to the epoch of `ut`.
void PrecessToDate(double& raHours, double& decDeg, const DateTime& ut);

// The enabled states of the telescope buttons "Center Scope" and "Sync".
struct TelescopeButtons {
  bool centreScope = false, sync = false;
};
TelescopeButtons TelescopeButtonStates(int telescopeMode, bool twoStarAlignment);

// The four segments of the target marker around (x, y): horizontal from
// x-10 to x-4 and x+5 to x+11, vertical from y-10 to y-4 and y+5 to y+11.
struct MarkerSegment {
  int x1, y1, x2, y2;
};
std::array<MarkerSegment, 4> TargetMarkerSegments(int x, int y);

}  // namespace cv
