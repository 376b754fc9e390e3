// Reader of the Bright Star Catalogue (5th revised edition) list shipped by the
// `xplanet` package (usr/share/xplanet/stars/BSC). One star a line:
//
//   -16.7161  6.7525 -1.46 "  9Alp CMa" 2491  48915 151881
//   Dec (deg) RA (h) V     name field   HR    HD     SAO
//
// Positions are J2000.0 (equinox and epoch); the name field is the
// catalogue's 10 fixed columns: 1-3 Flamsteed number, 4-6 Bayer letter,
// 7 superscript digit of the Bayer letter, 8-10 constellation. Lines that
// start with '#' and empty lines are skipped. HR numbers with no position
// (novae and other objects removed from the catalogue) are absent.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace cvbuild {

struct BscListStar {
  int hr = 0;                 // Harvard Revised number, 1..9110
  double raHours = 0.0;       // right ascension, hours, 0 <= ra < 24, J2000.0
  double decDeg = 0.0;        // declination, degrees, J2000.0
  double vMag = 0.0;          // visual magnitude
  std::array<char, 10> name{};  // the name field, as stored
  int hd = 0;                 // Henry Draper number, 0 = none
  int sao = 0;                // SAO number, 0 = none
};

// Parses one data line; false with a reason on anything malformed or out of
// range.
bool ParseBscStarLine(const std::string& line, BscListStar& star, std::string& error);

// Reads the whole list; fails on the first malformed line or on an HR number
// given twice. The stars come back in file order.
bool ReadBscStarList(const std::string& path, std::vector<BscListStar>& stars, std::string& error);

}  // namespace cvbuild
