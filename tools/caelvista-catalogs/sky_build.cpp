// The sky part of the catalogue builder: SAC1/SAC2, CONS, BOUNDS, LABELS and
// LOCATION.CVA from kstars-data, xplanet's Bright Star Catalogue list and the
// stellarium-data names and cross-identifications; then a check of the
// written files through the program's own loaders.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "builder.h"
#include "catalog/catalog_load.h"
#include "catalog/designations.h"
#include "catalog/detail_catalogs.h"
#include "sky_boundaries.h"
#include "sky_common.h"
#include "sky_deepsky.h"
#include "sky_figures.h"
#include "sky_labels.h"
#include "sky_locations.h"
#include "sky_names.h"
#include "stellarium_stars.h"
#include "text/latin1.h"

namespace cvbuild {

namespace {

// Formats v with a fixed number of decimals for report lines: Fixed(3.14159, 2) gives "3.14".
// Longer results are cut to fit the 64-byte buffer.
std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// The tolerance is inclusive: a difference exactly equal to it still counts as near.
bool Near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

// Reads the written files back with the program's loaders and checks counts,
// ranges and a few known objects.
bool CheckSkyOutput(const std::string& outDir, std::string& error) {
  // Runs the checks in order and stops at the first failure, leaving its message in error.
  std::vector<cv::DeepSkyRecord> deepSky;
  std::vector<cv::FigureVertex> figures;
  std::vector<cv::BoundarySegment> bounds;
  std::vector<cv::LabelRecord> labels;
  // The loader must succeed and also yield exactly kDeepSkyCount records.
  if (!cv::LoadDeepSkyObjects(outDir, deepSky) || deepSky.size() != cv::kDeepSkyCount) {
    error = "check: SAC1.CVA does not load";
    return false;
  }
  if (!cv::LoadConstellationFigures(outDir, figures) || !cv::LoadBoundaries(outDir, bounds) ||
      !cv::LoadLabels(outDir, labels)) {
    error = "check: CONS.CVA, BOUNDS.CVA or LABELS.CVA does not load";
    return false;
  }
  // Expected length of each file as record count times record size, so a file of the wrong length
  // fails even when its loader accepted it.
  const std::pair<const char*, std::size_t> sizes[] = {
      {cv::kDeepSkyFile, cv::kDeepSkyCount * cv::kDeepSkyRecordSize},
      {cv::kDeepSkyDetailFile, cv::kDeepSkyDetailCount * cv::kDeepSkyDetailSize},
      {cv::kDeepSkyShapeFile, cv::kDeepSkyCount * cv::kDeepSkyShapeSize},
      {cv::kFigureFile, cv::kFigureVertexCount * cv::kFigureVertexSize},
      {cv::kBoundaryFile, cv::kBoundarySegmentCount * cv::kBoundarySegmentSize},
      {cv::kLabelFile, cv::kLabelCount * cv::kLabelRecordSize}};
  for (const auto& [file, size] : sizes) {
    std::vector<std::uint8_t> bytes;
    // ReadWholeFile fills in error itself on failure.
    if (!ReadWholeFile(JoinPath(outDir, file), bytes, error)) return false;
    if (bytes.size() != size) {
      error = std::string("check: ") + file + " holds " + std::to_string(bytes.size()) +
              " bytes, not " + std::to_string(size);
      return false;
    }
  }
  // RA code must be below a full circle, |Dec code| at most a quarter circle, magCode at most 200
  // and category at most 6.
  for (const cv::DeepSkyRecord& r : deepSky)
    if (r.ra >= cv::kRaCodeFullCircle || std::abs(r.dec) > cv::kDecCodeQuarter || r.magCode > 200 ||
        r.category > 6) {
      error = "check: SAC1.CVA record out of range";
      return false;
    }
  // M31 is record 30 (the Messier objects come first, in order).
  const cv::DeepSkyRecord& m31 = deepSky[30];
  cv::DetailCatalogues dc;
  // The result is not tested here; the deepSkyDetailOpen flag is checked in the next condition
  // instead.
  cv::OpenDetailCatalogues(outDir, dc);
  cv::DeepSkyDetail d31;
  // Compares the detail name and type text and the record's category, RA (0.7123 h ± 0.002), Dec
  // (41.269° ± 0.01) and magCode (44 ± 2) with fixed reference values.
  if (!dc.deepSkyDetailOpen || !cv::ReadDeepSkyDetail(dc, 30, d31) || d31.name.Text() != "M 31" ||
      cv::DeepSkyTypeText(d31.typeCode.Text()) != "Galaxy" || m31.category != 1 ||
      !Near(cv::HoursFromRaCode(m31.ra), 0.7123, 0.002) ||
      !Near(cv::DegreesFromDecCode(m31.dec), 41.269, 0.01) || !Near(m31.magCode, 44, 2)) {
    error = "check: M 31 is not record 30 with its position, type and magnitude";
    return false;
  }
  // Pen-up vertices separate polylines and skip the range test; at least one pen-up and at least
  // one drawn vertex must exist.
  int penUps = 0;
  for (const cv::FigureVertex& v : figures) {
    if (cv::IsPenUp(v)) {
      ++penUps;
    } else if (v.ra >= cv::kRaCodeFullCircle || std::abs(v.dec) > cv::kDecCodeQuarter) {
      error = "check: CONS.CVA vertex out of range";
      return false;
    }
  }
  if (penUps == 0 || penUps == static_cast<int>(figures.size())) {
    error = "check: CONS.CVA holds no figures";
    return false;
  }
  // Checks both ends of every segment, padding included.
  for (const cv::BoundarySegment& s : bounds)
    if (s.ra1 >= cv::kRaCodeFullCircle || s.ra2 >= cv::kRaCodeFullCircle ||
        std::abs(s.dec1) > cv::kDecCodeQuarter || std::abs(s.dec2) > cv::kDecCodeQuarter) {
      error = "check: BOUNDS.CVA segment out of range";
      return false;
    }
  // Labels: Andromeda first, M31 " 31" at its object, Sirius and Polaris among
  // the stars.
  const cv::LabelRecord& l31 = labels[cv::kMessierLabelFirst + 30];
  bool sirius = false, polaris = false;
  // Only the star-name label slots, from kStarNameLabelFirst to the end, are searched for the two
  // stars.
  for (std::size_t i = cv::kStarNameLabelFirst; i < cv::kLabelCount; ++i) {
    const double ra = cv::HoursFromRaCode(labels[i].ra),
                 dec = cv::DegreesFromDecCode(labels[i].dec);
    sirius = sirius || (labels[i].text.Text() == "Sirius" && Near(ra, 6.7525, 0.002) &&
                        Near(dec, -16.716, 0.01));
    polaris = polaris || (labels[i].text.Text() == "Polaris" && Near(ra, 2.530, 0.01) &&
                          Near(dec, 89.264, 0.01));
  }
  // The M31 label must carry exactly the same codes as its deep-sky record, and LabelShownText
  // must expand its text to "M 31".
  if (labels[0].text.Text() != "Andromeda" || l31.text.Text() != " 31" || l31.ra != m31.ra ||
      l31.dec != m31.dec || cv::LabelShownText(cv::kMessierLabelFirst + 30, l31) != "M 31" ||
      !sirius || !polaris) {
    error = "check: LABELS.CVA lacks Andromeda, M 31, Sirius or Polaris where they belong";
    return false;
  }
  // Every label text must be 1 to 25 characters long.
  for (const cv::LabelRecord& l : labels)
    if (l.text.length == 0 || l.text.length > 25) {
      error = "check: LABELS.CVA holds an empty or overlong text";
      return false;
    }
  // The city list: at most 500 lines, Halifax NS with its place.
  std::vector<std::string> lines;
  if (!ReadTextLines(JoinPath(outDir, "LOCATION.CVA"), lines, error)) return false;
  bool halifax = false;
  // An empty list or one longer than kLocationCapacity lines fails.
  if (lines.empty() || lines.size() > kLocationCapacity) {
    error = "check: LOCATION.CVA holds " + std::to_string(lines.size()) + " places";
    return false;
  }
  for (const std::string& line : lines) {
    double lat = 0, lon = 0, tz = 0;
    int used = 0;
    // %n stores the characters consumed by the three numbers. At least two more must follow: one
    // separator and a name of one or more characters. For "44.67 63.58 4 Canada:X", used is 13 and
    // the name starts at 14.
    if (std::sscanf(line.c_str(), "%lf %lf %lf%n", &lat, &lon, &tz, &used) != 3 ||
        static_cast<std::size_t>(used) + 2 > line.size() || std::abs(lat) > 90 ||
        std::abs(lon) > 180 || std::abs(tz) > 14) {
      error = "check: LOCATION.CVA line \"" + line + "\" is malformed";
      return false;
    }
    const std::string name = line.substr(static_cast<std::size_t>(used) + 1);
    if (name.size() > 25) {
      error = "check: LOCATION.CVA name longer than 25 characters: " + name;
      return false;
    }
    // The error message reads 63.58 as west, so longitude is positive to the west in this file.
    if (name == "Canada:Halifax NS")
      halifax = Near(lat, 44.67, 0.01) && Near(lon, 63.58, 0.01) && tz == 4.0;
  }
  if (!halifax) {
    error = "check: LOCATION.CVA lacks Canada:Halifax NS at 44.67 N 63.58 W, zone 4";
    return false;
  }
  return true;
}

}  // namespace

// Builds each catalogue in turn and writes its file before the next starts, appending summary
// lines to report.lines. The first failure returns false, and files already written stay. Deep-sky
// selection must come first, because the Messier labels and the deep-sky names are drawn from its
// entries. The bright-star maps feed both figures and labels.
bool BuildSkyCatalogues(const Sources& src, const std::string& outDir, BuildReport& report,
                        std::string& error) {
  const std::string kstars = src.Deb("kstars-data", "usr/share/kstars");
  const std::string stellarium = src.Deb("stellarium-data", "usr/share/stellarium");
  std::vector<std::string>& out = report.lines;

  // Deep-sky objects.
  std::vector<NgcObject> ngc;
  CloudOutlines clouds;
  if (!ReadOpenNgc(JoinPath(kstars, "OpenNGC.kscat"), ngc, error) ||
      !ReadCloudOutline(JoinPath(kstars, "lmc.dat"), clouds.lmc, error) ||
      !ReadCloudOutline(JoinPath(kstars, "smc.dat"), clouds.smc, error))
    return false;
  DeepSkySelection deepSky;
  SelectDeepSky(ngc, clouds, cv::kDeepSkyCount, deepSky);
  // All 110 Messier objects must be found; the missing numbers are listed, as in " M40 M102".
  if (deepSky.messierFound != 110) {
    std::string missing;
    for (int m : deepSky.messierMissing) missing += " M" + std::to_string(m);
    error = "OpenNGC lacks Messier objects:" + missing;
    return false;
  }
  if (!WriteDeepSkyFiles(outDir, deepSky, error)) return false;
  // Index 0 is empty, so categories 1 to 6 index the names directly.
  static const char* const kCategoryNames[] = {"", "galaxies", "globular clusters", "open clusters",
                                               "bright nebulae", "planetary nebulae", "other"};
  std::string perCategory;
  for (int c = 1; c <= 6; ++c)
    perCategory += std::string(c > 1 ? ", " : "") + std::to_string(deepSky.perCategory[c]) + " " +
                   kCategoryNames[c];
  out.push_back("deep-sky objects: " + std::to_string(ngc.size()) + " OpenNGC entries; " +
                std::to_string(deepSky.messierFound) + " Messier objects first, then by magnitude");
  out.push_back("deep-sky objects per category: " + perCategory);
  out.push_back("deep-sky objects left out: " + std::to_string(deepSky.droppedUnknownType) +
                " of unknown type (non-existent, duplicate or unclassified in OpenNGC), " +
                std::to_string(deepSky.droppedDuplicates) + " duplicates by position, " +
                std::to_string(deepSky.leftOver) + " fainter beyond the " +
                std::to_string(cv::kDeepSkyCount) + " records; " + std::to_string(deepSky.padded) +
                " padding records");
  {
    // Messier entries are excluded because they are taken first regardless of brightness. Padding
    // and entries without a finite magnitude are excluded as well.
    double faintest = 0.0;
    for (const DeepSkyEntry& e : deepSky.entries)
      if (!e.padding && e.messier == 0 && std::isfinite(e.mag)) faintest = std::max(faintest, e.mag);
    out.push_back("deep-sky objects: faintest taken magnitude " + Fixed(faintest, 2));
  }

  // Star positions by HD and HR from the Bright Star Catalogue.
  std::vector<BscStar> bsc;
  if (!ReadBscList(src.Deb("xplanet", "usr/share/xplanet/stars/BSC"), bsc, error)) return false;
  std::map<int, std::pair<double, double>> byHd;
  std::map<int, const BscStar*> byHr;
  // Stars without an HD number go only into byHr, and emplace keeps the first entry for a repeated
  // key. byHr points into bsc, which must not change while those pointers are in use.
  for (const BscStar& s : bsc) {
    if (s.hd > 0) byHd.emplace(s.hd, std::make_pair(s.raHours, s.decDeg));
    byHr.emplace(s.hr, &s);
  }

  // Constellation figures.
  std::vector<FigurePolyline> polylines;
  FigureLayout figures;
  // Figures use the "Western" culture and need byHd to place the stars of their vertices.
  if (!ReadFigureLines(JoinPath(kstars, "clines.dat"), "Western", polylines, error) ||
      !LayOutFigures(polylines, byHd, cv::kFigureVertexCount, figures, error) ||
      !WriteFigureFile(outDir, figures, error))
    return false;
  {
    std::string dropped;
    for (const std::string& d : figures.dropped) dropped += "; dropped " + d;
    out.push_back("constellation figures: " + std::to_string(figures.polylines) + " polylines in " +
                  std::to_string(figures.used) + " of " + std::to_string(cv::kFigureVertexCount) +
                  " vertex records (" +
                  std::to_string(cv::kFigureVertexCount - static_cast<std::size_t>(figures.used)) +
                  " pen-up padding), " + std::to_string(figures.joined) + " joined" + dropped);
  }

  // Constellation boundaries.
  std::vector<BoundaryOutline> outlines;
  if (!ReadBoundaryOutlines(JoinPath(kstars, "cbounds.dat"), outlines, error)) return false;
  double spreadGiven = 0, spreadPrecessed = 0;
  // The epoch is decided on the outlines as read; precession happens in place only for B1875,
  // before layout.
  const bool b1875 = OutlinesAreB1875(outlines, spreadGiven, spreadPrecessed);
  if (b1875) PrecessOutlinesToJ2000(outlines);
  BoundaryLayout bounds;
  if (!LayOutBoundaries(outlines, cv::kBoundarySegmentCount, bounds, error) ||
      !WriteBoundaryFile(outDir, bounds, error))
    return false;
  out.push_back(std::string("constellation boundaries: cbounds.dat is ") +
                (b1875 ? "B1875.0 (precessed to J2000.0)" : "J2000.0") +
                " (declination spread of the parallel edges " + Fixed(spreadGiven, 3) +
                " deg as given, " + Fixed(spreadPrecessed, 3) + " deg in the other frame)");
  out.push_back("constellation boundaries: " + std::to_string(outlines.size()) + " outlines, " +
                std::to_string(bounds.uniqueEdges) + " distinct source edges in " +
                std::to_string(bounds.paths) + " boundary paths -> " +
                std::to_string(bounds.segments) + " segments + " + std::to_string(bounds.padded) +
                " zero-length; worst distance of a source point from its segment " +
                Fixed(bounds.worstDeviationArcmin, 2) + "'");

  // Labels.
  std::vector<Label> constellationLabels, messierLabels;
  if (!ReadConstellationLabels(JoinPath(kstars, "cnames.dat"), "Western", constellationLabels,
                               error))
    return false;
  for (const DeepSkyEntry& e : deepSky.entries)
    if (e.messier != 0) messierLabels.push_back({e.raDeg / 15.0, e.decDeg, MessierLabelText(e.messier)});
  std::vector<StellariumStarName> names;
  std::vector<StellariumCrossId> crossIds;
  if (!ReadStellariumStarNames(JoinPath(stellarium, "skycultures/western/star_names.fab"), names,
                               error) ||
      !ReadStellariumCrossIds(JoinPath(stellarium, "stars/default/cross-id.dat"), crossIds, error))
    return false;
  // emplace keeps the first HR paired with a repeated HIP number.
  std::map<int, int> hrOfHip;
  for (const StellariumCrossId& c : crossIds)
    if (c.hr > 0) hrOfHip.emplace(c.hip, c.hr);
  std::vector<NamedStar> namedStars;
  std::set<int> hipsNamed;
  for (const StellariumStarName& n : names) {
    // The first name per HIP only. Stars with no HR, or missing from the bright star list, are
    // skipped.
    if (!hipsNamed.insert(n.hip).second) continue;  // the first name of a star only
    const auto hr = hrOfHip.find(n.hip);
    if (hr == hrOfHip.end()) continue;
    const auto star = byHr.find(hr->second);
    if (star == byHr.end()) continue;
    namedStars.push_back({star->second->hr, star->second->vMag, star->second->raHours,
                          star->second->decDeg, n.name});
  }
  // BrightestNamedStars picks at most kStarNameLabelCount labels from the named stars.
  const std::vector<Label> starLabels = BrightestNamedStars(namedStars, cv::kStarNameLabelCount);
  std::vector<std::uint8_t> labelBytes;
  if (!EncodeLabels(constellationLabels, messierLabels, starLabels, labelBytes, error) ||
      !WriteWholeFile(JoinPath(outDir, cv::kLabelFile), labelBytes, error))
    return false;
  // Matches labels to stars by comparing the label text with the star name converted to Latin-1
  // and cut to 25 characters, the longest text CheckSkyOutput allows.
  double faintestLabelled = 0.0;
  for (const NamedStar& s : namedStars)
    for (const Label& l : starLabels)
      if (l.text == cv::Utf8ToLatin1(s.name).substr(0, 25))
        faintestLabelled = std::max(faintestLabelled, s.vMag);
  out.push_back("labels: " + std::to_string(constellationLabels.size()) + " constellations, " +
                std::to_string(messierLabels.size()) + " Messier objects, " +
                std::to_string(starLabels.size()) + " named stars (of " +
                std::to_string(namedStars.size()) + " named bright stars; faintest V " +
                Fixed(faintestLabelled, 2) + ")");

  // Common names of the stars and deep-sky objects.
  {
    // Unlike the labels, every name of a star with an HR number is passed on, not only its first.
    std::vector<HrName> hrNames;
    for (const StellariumStarName& n : names)
      if (const auto hr = hrOfHip.find(n.hip); hr != hrOfHip.end()) hrNames.push_back({hr->second, n.name});
    std::vector<DsoName> dsoNames;
    if (!ReadStellariumDsoNames(JoinPath(stellarium, "nebulae/default/names.dat"), dsoNames, error))
      return false;
    const std::vector<cv::CommonName> common =
        CollectCommonNames(hrNames, cv::kBrightStarCount, deepSky.entries, dsoNames);
    const std::string text = cv::FormatNameList(
        common, "common names of the bright stars (S, YBSC1.CVA record) and deep-sky objects (D, SAC1.CVA record)");
    if (!WriteWholeFile(JoinPath(outDir, cv::kNameListFile), std::vector<std::uint8_t>(text.begin(), text.end()),
                        error))
      return false;
    std::size_t stars = 0;
    // The comparison yields 0 or 1, so the sum counts the star names; the rest of the list is
    // deep-sky names.
    for (const cv::CommonName& c : common) stars += c.catalogue == cv::CommonName::Catalogue::kBrightStar;
    out.push_back("names: " + std::to_string(stars) + " star names, " + std::to_string(common.size() - stars) +
                  " deep-sky names (" + std::to_string(dsoNames.size()) + " in the nebula name list)");
  }

  // Cities.
  std::vector<City> cities;
  PlaceSelection places;
  // SelectPlaces keeps at most kLocationCapacity places, the same limit CheckSkyOutput enforces on
  // the file.
  if (!ReadCityDatabase(JoinPath(kstars, "citydb.sqlite"), cities, error) ||
      !SelectPlaces(cities, kLocationCapacity, places, error))
    return false;
  const std::string text = FormatLocationFile(places.places);
  if (!WriteWholeFile(JoinPath(outDir, "LOCATION.CVA"),
                      std::vector<std::uint8_t>(text.begin(), text.end()), error))
    return false;
  {
    // Negating the counts makes the ascending sort put the largest first, with ties ordered by
    // country name. {A:3, B:5} gives "B 5, A 3", and at most six countries are reported.
    std::vector<std::pair<int, std::string>> most;
    for (const auto& [country, n] : places.perCountry) most.push_back({-n, country});
    std::sort(most.begin(), most.end());
    std::string top;
    for (std::size_t i = 0; i < most.size() && i < 6; ++i)
      top += (i ? ", " : "") + most[i].second + " " + std::to_string(-most[i].first);
    out.push_back("cities: " + std::to_string(places.places.size()) + " places from " +
                  std::to_string(cities.size()) + " in " + std::to_string(places.countries) +
                  " countries (" + std::to_string(places.capitalsFound) +
                  " capitals found); most: " + top);
  }

  // The build counts as successful only when every written file reads back and passes the checks.
  return CheckSkyOutput(outDir, error);
}

}  // namespace cvbuild
