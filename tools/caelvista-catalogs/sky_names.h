// Name list builder: NAMES.CVA (catalog/name_list.h), the common names of
//   - the bright stars: every name the western sky culture of stellarium-data
//     gives a Hipparcos star (skycultures/western/star_names.fab) that has a
//     Bright Star Catalogue number, in the culture's order;
//   - the deep-sky objects of SAC1.CVA: the common names of OpenNGC's
//     other-names field, then those of stellarium-data's nebula name list
//     (nebulae/default/names.dat, keyed by designation such as "NGC 869"),
//     matched to the record whose name or any designation is that one.
// A name repeated for the same object (letter case ignored) is written once.
// Stars come first by record, then the deep-sky objects by record.
#pragma once

#include <string>
#include <vector>

#include "catalog/name_list.h"
#include "sky_deepsky.h"

namespace cvbuild {

// One line of names.dat: "NGC  869             _(\"Double Cluster\") # ..."
// (columns 1-5 catalogue prefix, 6-20 number, then the name); the
// designation is the prefix and the number with one space, "NGC 869".
struct DsoName {
  std::string designation;
  std::string name;  // UTF-8
};
// Reads names.dat; lines without a _("...") name are skipped. Fails on a
// missing file.
bool ReadStellariumDsoNames(const std::string& path, std::vector<DsoName>& names,
                            std::string& error);

// A star name with the star's Harvard Revised number.
struct HrName {
  int hr = 0;
  std::string name;  // UTF-8
};

// The list written to NAMES.CVA (see the file comment). Star names whose HR
// is outside 1..starCount are left out.
std::vector<cv::CommonName> CollectCommonNames(const std::vector<HrName>& stars, std::size_t starCount,
                                               const std::vector<DeepSkyEntry>& deepSky,
                                               const std::vector<DsoName>& dsoNames);

}  // namespace cvbuild
