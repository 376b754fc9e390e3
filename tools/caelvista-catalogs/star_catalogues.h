// The star part of the catalogue builder: YBSC1.CVA/YBSC2.CVA (the bright
// stars by HR number) and SAO1.CVA/SAO2.CVA (the fainter stars in 42 zones).
//
// Sources:
//   - the Bright Star Catalogue list (star_bsc.h): positions, V, HD, SAO and
//     the name field of each HR star;
//   - the Hipparcos/Tycho-2 star files with their side tables
//     (stellarium_stars.h): B-V, spectral types, proper motions of the bright
//     stars through cross-id.dat (HR -> HIP), and every star of the SAO zones;
//   - hip_pm.dat: Hipparcos proper motions (mas/yr).
//
// Both source catalogues give J2000.0 positions at epoch J2000.0, so no proper
// motion is applied.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "builder.h"
#include "star_bsc.h"

namespace cvbuild {

struct StarSourcePaths {
  std::string bscList;   // the Bright Star Catalogue list
  std::string starsDir;  // stars_*.cat, side tables, cross-id.dat, hip_pm.dat
};

// Minimum sizes below which a source is taken as damaged (the full sources
// are far above; tests pass smaller figures for their fixtures).
struct StarBuildLimits {
  std::size_t minBrightStars = 9000;
  std::size_t minCatalogueStars = 500000;
};

bool BuildStarCataloguesFrom(const StarSourcePaths& paths, const StarBuildLimits& limits,
                             const std::string& outDir, BuildReport& report, std::string& error);

// The 3-character spectral type of an SAO detail record from a full type:
// the class letters and subclass digits ("K0III" -> "K0", "kA2hA5mA7V" ->
// "A2", "M1.5Iab" -> "M1", "B9.5V" -> "B9"), else the first three characters.
std::string ShortSpectralType(const std::string& fullType);

// Angular separation of two positions, arcseconds.
double SeparationArcsec(double ra1Deg, double dec1Deg, double ra2Deg, double dec2Deg);

}  // namespace cvbuild
