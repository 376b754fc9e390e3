/*
 * Builds the four star catalogue files: YBSC1 and YBSC2 from the Bright Star Catalogue list, and
 * SAO1 and SAO2 from the Hipparcos and Tycho-2 stars of stellarium-data. Every list star gets its
 * position and magnitude from the list, and its colour, spectral type and proper motion from a
 * Hipparcos record found through cross-id.dat or, failing that, by position. Every Hipparcos
 * record used as, or cross-identified near, a bright star is kept out of the SAO candidates, which
 * FillSaoZones spreads over the zones. The files are written into a staging folder, read back with
 * the program's own loaders by SelfCheck, moved into the output folder only when every check
 * passes, and summarized in report lines.
 */
#include "star_catalogues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <span>
#include <unordered_map>
#include <utility>

#include "catalog/catalog_io.h"
#include "catalog/catalog_load.h"
#include "catalog/catalog_records.h"
#include "catalog/designations.h"
#include "catalog/detail_catalogs.h"
#include "catalog/detail_records.h"
#include "catalog/sao_zones.h"
#include "sky_common.h"
#include "star_codes.h"
#include "star_zones.h"
#include "stellarium_stars.h"

namespace cvbuild {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
// A cross-identified Hipparcos star farther than this from the list position
// is a wrong identification (cross-id.dat has a few).
constexpr double kIdentifiedMaxArcsec = 60.0;
// Magnitudes are held in thousandths, so 1500 is 1.5 magnitudes.
constexpr int kIdentifiedMaxDeltaMilli = 1500;
// Search radius and magnitude window for a bright star without a usable
// cross-identification.
constexpr double kPositionalMatchArcsec = 30.0;
constexpr int kPositionalMatchMilli = 1000;

// One star of the Hipparcos/Tycho-2 files, kept compact: there are 600,000.
struct CatStar {
  // hip is above 0 only for Hipparcos stars; other records are never looked up by number.
  int hip = 0;
  char component = 0;  // 0 = none
  double raDeg = 0.0, decDeg = 0.0;
  int vMilli = 0;
  float bv = 0.0f;
  int spectral = 0;  // index into the interned spectral types, 0 = unknown
  float pmRaMasYr = 0.0f, pmDecMasYr = 0.0f;
};

// Puts the HIP number in the bits from 8 up and the component letter in the low byte, so (32349,
// 0) gives 8281344 and (32349, 'A') gives 8281409; a star with and without a component letter get
// different keys.
std::uint64_t IdKey(int hip, char component) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(hip)) << 8) |
         static_cast<unsigned char>(component);
}

// "%.*f" takes its precision from decimals: Fixed(6.7525, 2) gives "6.75".
std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// The order of the four entries in files[] matters: the writing code addresses them by index 0 to
// 3.
struct OutputFile {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

// Known stars the self-check looks up.
struct KnownStar {
  // Expected values for SelfCheck; pmDecArcsec is in arcseconds a year, the unit stored in YBSC2.
  int hr;
  double raHours, decDeg, vMag;
  const char* designation;
  const char* spectralPrefix;
  double pmDecArcsec;
};
// Sexagesimal positions converted to decimals, for example 6h 45m 8.9s = 6 + 0.75 + 0.00247 =
// 6.7525 h for HR 2491; HR 424 lies less than a degree from the north pole.
const KnownStar kKnownStars[] = {
    {2491, 6.0 + 45.0 / 60 + 8.9 / 3600, -(16.0 + 42.0 / 60 + 58.0 / 3600), -1.46, "Alpha (9) CMa", "A1V", -1.223},
    {424, 2.0 + 31.0 / 60 + 49.1 / 3600, 89.0 + 15.0 / 60 + 51.0 / 3600, 2.02, "Alpha (1) UMi", "F", -0.012},
};

// Reads the files back with the program's own readers from `folder` and
// checks counts, ranges, zone membership and the known stars.
bool SelfCheck(const std::string& folder, std::size_t brightWithPosition, std::string& error) {
  std::vector<cv::BrightStarRecord> bright;
  // The file must load with exactly kBrightStarCount records, so a short or long YBSC1 fails here.
  if (!cv::LoadBrightStars(folder, bright) || bright.size() != cv::kBrightStarCount) {
    error = "self-check: YBSC1.CVA does not load";
    return false;
  }
  std::size_t drawn = 0;
  for (std::size_t n = 0; n < bright.size(); ++n) {
    const cv::BrightStarRecord& r = bright[n];
    // Only drawn records are counted; their number must equal the number of list stars passed in
    // as brightWithPosition.
    if (r.magCode == kNeverDrawnMagCode) continue;
    ++drawn;
    // Coded RA must lie below the full circle and coded declination within plus or minus a quarter
    // circle.
    if (r.ra >= cv::kRaCodeFullCircle || r.dec > cv::kDecCodeQuarter || r.dec < -cv::kDecCodeQuarter) {
      error = "self-check: HR " + std::to_string(n + 1) + " has a position out of range";
      return false;
    }
  }
  if (drawn != brightWithPosition) {
    error = "self-check: " + std::to_string(drawn) + " bright stars drawable, " +
            std::to_string(brightWithPosition) + " expected";
    return false;
  }
  cv::DetailCatalogues details;
  cv::OpenDetailCatalogues(folder, details);
  if (!details.brightStarDetailOpen || !details.saoDetailOpen) {
    error = "self-check: YBSC2.CVA or SAO2.CVA does not open";
    return false;
  }
  cv::BrightStarDetail last;
  // Reading the detail of the last HR proves YBSC2 holds every record.
  if (!cv::ReadBrightStarDetail(details, static_cast<std::int32_t>(cv::kBrightStarCount - 1), last)) {
    error = "self-check: YBSC2.CVA is short";
    return false;
  }
  for (const KnownStar& k : kKnownStars) {
    const cv::BrightStarRecord& r = bright[static_cast<std::size_t>(k.hr - 1)];
    cv::BrightStarDetail d;
    const std::string what = "self-check: HR " + std::to_string(k.hr) + " ";
    if (!cv::ReadBrightStarDetail(details, k.hr - 1, d)) {
      error = what + "has no detail record";
      return false;
    }
    const double ra = cv::HoursFromRaCode(r.ra);
    const double dec = cv::DegreesFromDecCode(r.dec);
    const double mag = cv::StarMagnitude(r.magCode);
    // Hours times 15 gives degrees for the separation; up to 20 arcseconds is accepted for the
    // coding round-off.
    if (SeparationArcsec(ra * 15, dec, k.raHours * 15, k.decDeg) > 20.0) {
      error = what + "is at RA " + Fixed(ra, 4) + " h, Dec " + Fixed(dec, 4) + " deg";
      return false;
    }
    if (std::fabs(mag - k.vMag) > 0.026) {
      error = what + "has magnitude " + Fixed(mag, 2);
      return false;
    }
    const std::string designation = cv::StarDesignation(d.name);
    if (designation != k.designation) {
      error = what + "is designated '" + designation + "'";
      return false;
    }
    const std::string sp = d.spectralType.Text();
    // rfind(prefix, 0) == 0 is a starts-with test, so "A1Vm" passes for "A1V"; the proper motion
    // must agree to 0.01 arcsecond a year.
    if (sp.rfind(k.spectralPrefix, 0) != 0 || std::fabs(d.properMotionDec - k.pmDecArcsec) > 0.01) {
      error = what + "lacks its Hipparcos data (spectral type '" + sp + "', pm Dec " +
              Fixed(d.properMotionDec, 3) + ")";
      return false;
    }
  }

  cv::SaoZoneCache cache;
  if (!cv::OpenSaoCatalogue(folder, cache)) {
    error = "self-check: SAO1.CVA does not open";
    return false;
  }
  cv::AllocateSaoBuffers(cache);
  for (int z = 1; z <= cv::kSaoZoneCount; ++z) {
    // A buffer number of 0 is treated as a failed read of the zone.
    const int buffer = cv::AcquireSaoZone(cache, z);
    const auto stars = cv::SaoBufferStars(cache, buffer);
    if (buffer == 0 || stars.size() != static_cast<std::size_t>(cv::SaoZoneStarCount(z))) {
      error = "self-check: SAO zone " + std::to_string(z) + " does not read";
      return false;
    }
    // Drawn stars must come in nondecreasing magnitude code within a zone; never-drawn padding is
    // left out of both checks.
    int previousCode = 0;
    for (std::size_t i = 0; i < stars.size(); ++i) {
      const cv::SaoStarRecord& r = stars[i];
      if (r.magCode == kNeverDrawnMagCode) continue;
      if (!SaoZoneHolds(z, r.ra, r.dec)) {
        error = "self-check: SAO star " + std::to_string(i) + " of zone " + std::to_string(z) +
                " lies outside its zone";
        return false;
      }
      if (r.magCode < previousCode) {
        error = "self-check: SAO zone " + std::to_string(z) + " is not in magnitude order";
        return false;
      }
      previousCode = r.magCode;
    }
  }
  cv::SaoStarDetail lastSao;
  // The last star of the last zone must have a detail record, a non-negative SAO number and a
  // spectral type of at most 3 characters, the length ShortSpectralType produces.
  if (!cv::ReadSaoStarDetail(details, cv::kSaoZoneCount, cv::SaoZoneStarCount(cv::kSaoZoneCount) - 1, lastSao) ||
      lastSao.saoNumber < 0 || lastSao.spectralType.length > 3) {
    error = "self-check: SAO2.CVA is short or malformed";
    return false;
  }
  cv::CloseSaoCatalogue(cache);
  return true;
}

}  // namespace

// Haversine formula; h is clamped to 0..1 because rounding can push it just above 1, where asin
// would fail. Two points 1 degree apart in declination at the same RA give 3600.
double SeparationArcsec(double ra1Deg, double dec1Deg, double ra2Deg, double dec2Deg) {
  const double d1 = dec1Deg * kDeg, d2 = dec2Deg * kDeg;
  const double sdd = std::sin((d2 - d1) / 2), sda = std::sin((ra2Deg - ra1Deg) * kDeg / 2);
  const double h = sdd * sdd + std::cos(d1) * std::cos(d2) * sda * sda;
  return 2.0 * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0))) / kDeg * 3600.0;
}

// Skips lowercase prefixes, brackets and blanks, then keeps up to two capital letters and the
// digits after them, cut to 3 characters: "kA2hA5mA7V" gives "A2", "sdB5" gives "B5", "DA2" gives
// "DA2", "M1.5III" gives "M1". Without capitals there, the whole text without blanks is cut to 3.
std::string ShortSpectralType(const std::string& fullType) {
  std::size_t i = 0;
  // Prefixes such as "k" (Am stars), "sd", "g", "d", and brackets of uncertain types.
  while (i < fullType.size() && ((fullType[i] >= 'a' && fullType[i] <= 'z') || fullType[i] == '(' ||
                                 fullType[i] == '[' || fullType[i] == ' '))
    ++i;
  std::string letters, digits;
  while (i < fullType.size() && letters.size() < 2 && fullType[i] >= 'A' && fullType[i] <= 'Z')
    letters += fullType[i++];
  while (i < fullType.size() && fullType[i] >= '0' && fullType[i] <= '9') digits += fullType[i++];
  if (!letters.empty()) return (letters + digits).substr(0, 3);
  std::string trimmed;
  for (char c : fullType)
    if (c != ' ') trimmed += c;
  return trimmed.substr(0, 3);
}

bool BuildStarCataloguesFrom(const StarSourcePaths& paths, const StarBuildLimits& limits,
                             const std::string& outDir, BuildReport& report, std::string& error) {
  // --- Sources -------------------------------------------------------------
  std::vector<BscListStar> bsc;
  if (!ReadBscStarList(paths.bscList, bsc, error)) return false;
  // limits.minBrightStars and limits.minCatalogueStars catch truncated sources that still parse.
  if (bsc.size() < limits.minBrightStars) {
    error = paths.bscList + ": only " + std::to_string(bsc.size()) + " stars (damaged list?)";
    return false;
  }
  std::vector<StellariumCrossId> crossIds;
  if (!ReadStellariumCrossIds(paths.starsDir + "/cross-id.dat", crossIds, error)) return false;
  std::vector<StellariumProperMotion> motions;
  if (!ReadStellariumProperMotions(paths.starsDir + "/hip_pm.dat", motions, error)) return false;

  std::vector<CatStar> stars;
  // Spectral types are interned: index 0 is the empty string, meaning unknown, and each new string
  // gets the next index in first-seen order.
  std::vector<std::string> spectralTypes{""};
  std::map<std::string, int> spectralIndex{{"", 0}};
  stars.reserve(610000);
  const bool readOk = ReadStellariumStars(
      paths.starsDir, 3,
      [&](const StellariumStar& s) {
        CatStar c;
        c.hip = s.hip;
        c.component = s.component.empty() ? 0 : s.component[0];
        c.raDeg = s.raDeg;
        c.decDeg = s.decDeg;
        c.vMilli = s.vMilli;
        c.bv = static_cast<float>(s.bv);
        // try_emplace inserts only when the type is new, and then the type's text is appended at
        // that same index.
        auto [it, added] = spectralIndex.try_emplace(s.spectralType, static_cast<int>(spectralTypes.size()));
        if (added) spectralTypes.push_back(s.spectralType);
        c.spectral = it->second;
        c.pmRaMasYr = static_cast<float>(s.pmRaMasYr);
        c.pmDecMasYr = static_cast<float>(s.pmDecMasYr);
        stars.push_back(c);
        return true;
      },
      error);
  if (!readOk) return false;
  if (stars.size() < limits.minCatalogueStars) {
    error = paths.starsDir + ": only " + std::to_string(stars.size()) + " stars (damaged files?)";
    return false;
  }

  // Look-up tables: only looked up, never iterated, so they do not decide
  // any output order.
  std::unordered_map<int, std::vector<std::uint32_t>> recordsOfHip;
  // One HIP number may have several records, one per component, so each number maps to a list of
  // indices.
  for (std::uint32_t i = 0; i < stars.size(); ++i)
    if (stars[i].hip > 0) recordsOfHip[stars[i].hip].push_back(i);
  std::unordered_map<int, std::vector<const StellariumCrossId*>> idsOfHr;
  std::unordered_map<std::uint64_t, int> saoOfId;
  for (const StellariumCrossId& id : crossIds) {
    if (id.hr > 0) idsOfHr[id.hr].push_back(&id);
    // emplace keeps the first SAO number given for a HIP and component pair.
    if (id.sao > 0) saoOfId.emplace(IdKey(id.hip, id.component.empty() ? 0 : id.component[0]), id.sao);
  }
  std::unordered_map<int, std::pair<double, double>> motionOfHip;
  for (const StellariumProperMotion& m : motions)
    motionOfHip.emplace(m.hip, std::make_pair(m.pmRaMasYr, m.pmDecMasYr));

  // --- Bright stars ---------------------------------------------------------
  // Records without a list entry stay never drawn, with blank details.
  std::vector<cv::BrightStarRecord> brightRecords(cv::kBrightStarCount,
                                                  cv::BrightStarRecord{0, 0, kNeverDrawnMagCode});
  std::vector<cv::BrightStarDetail> brightDetails(cv::kBrightStarCount);
  // Undrawn records get a 10-blank name field, the width of the catalogue's name field.
  for (cv::BrightStarDetail& d : brightDetails) d.name.Set("          ");
  // Marks Hipparcos records taken by bright stars; these are left out of the SAO candidates.
  std::vector<bool> isBright(stars.size(), false);
  int matchedById = 0, matchedByPosition = 0, unmatched = 0;
  double worstMatch = 0.0;
  for (const BscListStar& b : bsc) {
    // HR was checked to be 1..9110 by the list reader, so n is HR minus one.
    const std::size_t n = static_cast<std::size_t>(b.hr - 1);
    brightRecords[n] = cv::BrightStarRecord{RaHoursToCode(b.raHours), DecDegreesToCode(b.decDeg), StarMagCode(b.vMag)};
    cv::BrightStarDetail& d = brightDetails[n];
    d.name.Set(std::string_view(b.name.data(), b.name.size()));
    d.hdNumber = b.hd;
    d.saoNumber = b.sao;
    const double ra = b.raHours * 15.0;
    // Magnitude in thousandths for comparison with vMilli: -1.46 gives -1460.
    const int vMilli = static_cast<int>(std::lround(b.vMag * 1000.0));

    // Every Hipparcos record cross-identified with this HR number and near
    // its position is this star or a component of it, so none of them is an
    // SAO star; the best one supplies the details.
    std::int64_t best = -1;
    double bestScore = 0.0, bestSep = 0.0;
    if (const auto ids = idsOfHr.find(b.hr); ids != idsOfHr.end()) {
      for (const StellariumCrossId* id : ids->second) {
        const auto recs = recordsOfHip.find(id->hip);
        if (recs == recordsOfHip.end()) continue;
        for (std::uint32_t r : recs->second) {
          const CatStar& s = stars[r];
          if (!id->component.empty() && s.component != id->component[0]) continue;
          const double sep = SeparationArcsec(ra, b.decDeg, s.raDeg, s.decDeg);
          if (sep > kIdentifiedMaxArcsec) continue;
          // A record is marked before the magnitude test, so a nearby companion of the
          // cross-identified star is also kept out of SAO even when it is not chosen.
          isBright[r] = true;
          // A much fainter or brighter star is a companion, not this one,
          // unless it stands right at the position (large-amplitude variables).
          if (std::abs(s.vMilli - vMilli) > kIdentifiedMaxDeltaMilli && sep > kPositionalMatchArcsec / 6)
            continue;
          // Lower is better: a record 0.2 mag off and 3 arcseconds away scores 0.2 + 3/30 = 0.3.
          // On a tie the earlier record stays.
          const double score = std::abs(s.vMilli - vMilli) / 1000.0 + sep / kPositionalMatchArcsec;
          if (best < 0 || score < bestScore) {
            best = r;
            bestScore = score;
            bestSep = sep;
          }
        }
      }
    }
    if (best >= 0) {
      ++matchedById;
    } else {
      // No usable identification: the nearest star of similar brightness.
      for (std::uint32_t r = 0; r < stars.size(); ++r) {
        const CatStar& s = stars[r];
        if (std::fabs(s.decDeg - b.decDeg) > kPositionalMatchArcsec / 3600.0 ||
            std::abs(s.vMilli - vMilli) > kPositionalMatchMilli)
          continue;
        const double sep = SeparationArcsec(ra, b.decDeg, s.raDeg, s.decDeg);
        if (sep <= kPositionalMatchArcsec && (best < 0 || sep < bestSep)) {
          best = r;
          bestSep = sep;
        }
      }
      if (best >= 0) {
        // In the positional case only the chosen record is kept out of SAO.
        isBright[static_cast<std::size_t>(best)] = true;
        ++matchedByPosition;
      } else {
        ++unmatched;
      }
    }
    // An unmatched star keeps its list position and magnitude but blank Hipparcos details.
    if (best < 0) continue;
    worstMatch = std::max(worstMatch, bestSep);
    const CatStar& s = stars[static_cast<std::size_t>(best)];
    d.colourIndex = s.bv;
    d.spectralType.Set(spectralTypes[static_cast<std::size_t>(s.spectral)]);
    double pmRa = s.pmRaMasYr, pmDec = s.pmDecMasYr;
    // Motions from hip_pm.dat replace those of the star file when the record has a HIP number
    // listed there.
    if (const auto m = motionOfHip.find(s.hip); s.hip > 0 && m != motionOfHip.end()) {
      pmRa = m->second.first;
      pmDec = m->second.second;
    }
    // Milliarcseconds a year to arcseconds a year: -1223 gives -1.223, the value SelfCheck expects
    // for HR 2491.
    d.properMotionRa = static_cast<float>(pmRa / 1000.0);
    d.properMotionDec = static_cast<float>(pmDec / 1000.0);
  }

  // --- SAO zones --------------------------------------------------------------
  std::vector<SaoCandidate> candidates;
  candidates.reserve(stars.size());
  for (std::uint32_t i = 0; i < stars.size(); ++i) {
    if (isBright[i]) continue;
    const CatStar& s = stars[i];
    SaoCandidate c;
    // Degrees over 15 gives hours, thousandths over 1000 gives magnitudes.
    c.record = cv::SaoStarRecord{RaHoursToCode(s.raDeg / 15.0), DecDegreesToCode(s.decDeg), StarMagCode(s.vMilli / 1000.0)};
    c.vMilli = s.vMilli;
    c.order = i;
    if (s.hip > 0) {
      // The SAO number is looked up for the exact component first, then for the HIP number without
      // component.
      auto it = saoOfId.find(IdKey(s.hip, s.component));
      if (it == saoOfId.end()) it = saoOfId.find(IdKey(s.hip, 0));
      if (it != saoOfId.end()) c.detail.saoNumber = it->second;
    }
    c.detail.spectralType.Set(ShortSpectralType(spectralTypes[static_cast<std::size_t>(s.spectral)]));
    candidates.push_back(std::move(c));
  }
  const std::size_t offeredTotal = candidates.size();
  // zones is indexed by zone number minus one in the report below, so FillSaoZones must return one
  // entry per zone in zone order.
  const std::vector<SaoZoneFill> zones = FillSaoZones(std::move(candidates));

  // --- Files --------------------------------------------------------------------
  OutputFile files[] = {{cv::kBrightStarFile, {}},
                        {cv::kBrightStarDetailFile, {}},
                        {cv::kSaoStarFile, {}},
                        {cv::kSaoStarDetailFile, {}}};
  // Generic so it appends whatever byte container each encoder returns.
  auto append = [](std::vector<std::uint8_t>& out, const auto& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
  };
  // Records are written in HR order, so the record at position n is HR n + 1.
  for (std::size_t n = 0; n < cv::kBrightStarCount; ++n) {
    append(files[0].bytes, cv::EncodeBrightStarRecord(brightRecords[n]));
    append(files[1].bytes, cv::EncodeBrightStarDetail(brightDetails[n]));
  }
  std::size_t realTotal = 0, zonesFull = 0;
  for (const SaoZoneFill& z : zones) {
    realTotal += static_cast<std::size_t>(z.realCount);
    // A zone counts as full when none of its records is padding.
    zonesFull += z.realCount == static_cast<int>(z.stars.size()) ? 1 : 0;
    for (const SaoCandidate& c : z.stars) {
      append(files[2].bytes, cv::EncodeSaoStarRecord(c.record));
      append(files[3].bytes, cv::EncodeSaoStarDetail(c.detail));
    }
  }
  // The encoded SAO records must total exactly kSaoStarCount records; any other size means the
  // zone fill is inconsistent.
  if (files[2].bytes.size() != cv::kSaoStarCount * cv::kSaoStarRecordSize) {
    error = "internal: the SAO zones hold " + std::to_string(files[2].bytes.size() / 5) + " records";
    return false;
  }

  // Written into a staging folder, read back and checked there with the
  // program's readers, then moved into place: a failed build never leaves
  // files that look complete.
  const std::string staging = outDir + "/.stars-staging";
  std::error_code ec;
  // Clears leftovers of an earlier run; only the error code of create_directories decides whether
  // to stop, since it resets ec on success.
  std::filesystem::remove_all(staging, ec);
  std::filesystem::create_directories(staging, ec);
  if (ec) {
    error = "cannot create " + staging + ": " + ec.message();
    return false;
  }
  for (const OutputFile& f : files) {
    if (!cv::ReplaceFileContents(staging + "/" + f.name, f.bytes)) {
      error = "cannot write " + staging + "/" + f.name;
      return false;
    }
  }
  // The staging files are removed when the check fails, so nothing incomplete reaches outDir.
  if (!SelfCheck(staging, bsc.size(), error)) {
    std::filesystem::remove_all(staging, ec);
    return false;
  }
  for (const OutputFile& f : files) {
    std::filesystem::rename(staging + "/" + f.name, outDir + "/" + f.name, ec);
    if (ec) {
      error = std::string("cannot move ") + f.name + " into " + outDir + ": " + ec.message();
      return false;
    }
  }
  // The staging folder is empty now that all four files are renamed.
  std::filesystem::remove_all(staging, ec);

  // --- Report -----------------------------------------------------------------------
  std::string missing;
  // Lists the HR numbers without a list entry, comma-separated.
  for (std::size_t n = 0; n < cv::kBrightStarCount; ++n)
    if (brightRecords[n].magCode == kNeverDrawnMagCode)
      missing += (missing.empty() ? "" : ", ") + std::to_string(n + 1);
  report.lines.push_back("YBSC1/YBSC2: " + std::to_string(cv::kBrightStarCount) + " records, " +
                         std::to_string(bsc.size()) + " with a position; never drawn: HR " +
                         (missing.empty() ? "none" : missing));
  report.lines.push_back("YBSC2: Hipparcos data for " + std::to_string(matchedById + matchedByPosition) +
                         " stars (" + std::to_string(matchedById) + " by cross-id, " +
                         std::to_string(matchedByPosition) + " by position), none for " +
                         std::to_string(unmatched) + "; farthest match " + Fixed(worstMatch, 1) + "\"");
  report.lines.push_back("SAO1/SAO2: " + std::to_string(cv::kSaoStarCount) + " records from " +
                         std::to_string(stars.size()) + " Hipparcos/Tycho-2 stars (" +
                         std::to_string(stars.size() - offeredTotal) + " left to the bright stars): " +
                         std::to_string(realTotal) + " real, " + std::to_string(cv::kSaoStarCount - realTotal) +
                         " padding; " + std::to_string(zonesFull) + " of 42 zones filled");
  report.lines.push_back("SAO zones (zone: real/count, faintest V kept; * = padded):");
  std::string line;
  for (int z = 1; z <= cv::kSaoZoneCount; ++z) {
    const SaoZoneFill& f = zones[static_cast<std::size_t>(z - 1)];
    const int count = cv::SaoZoneStarCount(z);
    char cell[64];
    // Each cell shows real and total counts and the faintest magnitude kept; "*" marks a zone with
    // padding.
    std::snprintf(cell, sizeof cell, "  %2d:%6d/%-6d V%5.2f%s", z, f.realCount, count,
                  f.faintestMilli / 1000.0, f.realCount < count ? "*" : " ");
    line += cell;
    // A report line is pushed after every fourth zone and after the last zone, so zones 1 to 4
    // share the first line.
    if (z % 4 == 0 || z == cv::kSaoZoneCount) {
      report.lines.push_back(line);
      line.clear();
    }
  }
  return true;
}

bool BuildStarCatalogues(const Sources& src, const std::string& outDir, BuildReport& report,
                         std::string& error) {
  // Source paths inside the unpacked xplanet and stellarium-data packages; the default
  // StarBuildLimits supply the minimum counts.
  const StarSourcePaths paths{src.Deb("xplanet", "usr/share/xplanet/stars/BSC"),
                              src.Deb("stellarium-data", "usr/share/stellarium/stars/default")};
  return BuildStarCataloguesFrom(paths, StarBuildLimits{}, outDir, report, error);
}

}  // namespace cvbuild
