/*
 * Sorts star positions, given in codes, into the boxes of cv::kSaoZoneTable and fills each zone
 * with exactly cv::SaoZoneStarCount(z) records: the brightest stars in its box first, then
 * never-drawn padding.
 */
#include "star_zones.h"

#include <algorithm>

#include "catalog/sao_zones.h"
#include "star_codes.h"

namespace cvbuild {

bool SaoZoneHolds(int zone, cv::RaCode ra, cv::DecCode dec) {
  // Zone numbers are 1-based; the table index is zone - 1.
  if (zone < 1 || zone > cv::kSaoZoneCount) return false;
  const cv::SaoZone& z = cv::kSaoZoneTable[static_cast<std::size_t>(zone - 1)];
  const std::int32_t raMin = cv::RaCodeOfWholeHours(z.raFrom),
                     raMax = cv::RaCodeOfWholeHours(z.raTo);
  const std::int32_t decMin = cv::DecCodeOfWholeDegrees(z.decFrom),
                     decMax = cv::DecCodeOfWholeDegrees(z.decTo);
  // Declination is half-open like right ascension, except that a box whose upper edge is
  // kDecCodeQuarter also takes a declination equal to that edge, so the top edge has a zone.
  const bool inDec = (dec >= decMin && dec < decMax) ||
                     (dec == cv::kDecCodeQuarter && decMax == cv::kDecCodeQuarter);
  return inDec && ra >= raMin && ra < raMax;
}

int SaoZoneOf(cv::RaCode ra, cv::DecCode dec) {
  // Zones are tried in number order and the first box that holds the position wins.
  for (int z = 1; z <= cv::kSaoZoneCount; ++z)
    if (SaoZoneHolds(z, ra, dec)) return z;
  return 0;
}

SaoCandidate SaoPaddingRecord(int zone) {
  const cv::SaoZone& z = cv::kSaoZoneTable[static_cast<std::size_t>(zone - 1)];
  SaoCandidate c;
  c.record.ra = static_cast<cv::RaCode>(cv::RaCodeOfWholeHours(z.raFrom));
  c.record.dec = static_cast<cv::DecCode>(cv::DecCodeOfWholeDegrees(z.decFrom));
  c.record.magCode = kNeverDrawnMagCode;
  return c;
}

std::vector<SaoZoneFill> FillSaoZones(std::vector<SaoCandidate> candidates) {
  std::vector<SaoZoneFill> zones(cv::kSaoZoneCount);
  for (SaoCandidate& c : candidates) {
    const int z = SaoZoneOf(c.record.ra, c.record.dec);
    // A position outside every box is dropped and counts towards no zone's offered.
    if (z == 0) continue;
    zones[static_cast<std::size_t>(z - 1)].stars.push_back(std::move(c));
  }
  for (int z = 1; z <= cv::kSaoZoneCount; ++z) {
    SaoZoneFill& fill = zones[static_cast<std::size_t>(z - 1)];
    auto& s = fill.stars;
    fill.offered = static_cast<int>(s.size());
    std::sort(s.begin(), s.end(), [](const SaoCandidate& a, const SaoCandidate& b) {
      return a.vMilli != b.vMilli ? a.vMilli < b.vMilli : a.order < b.order;
    });
    const auto want = static_cast<std::size_t>(cv::SaoZoneStarCount(z));
    // For example, a zone count of 3 with 5 stars in the box keeps the 3 brightest (offered 5,
    // realCount 3); with 1 star it keeps realCount 1 and the loop below adds two padding records.
    if (s.size() > want) s.resize(want);
    fill.realCount = static_cast<int>(s.size());
    // Taken before padding, so padding never changes it.
    fill.faintestMilli = s.empty() ? 0 : s.back().vMilli;
    while (s.size() < want) s.push_back(SaoPaddingRecord(z));
  }
  return zones;
}

}  // namespace cvbuild
