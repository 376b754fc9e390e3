// City list builder: LOCATION.CVA, at most 500 text lines
//   "latitude longitude timezone Country:City" (CR LF)
// with latitude in degrees north, longitude in degrees west, the standard
// time zone in hours west, from kstars-data's citydb.sqlite (table `city`).
//
// The source lists no populations, so the choice is made for coverage:
//   - every country of the source gets at least one place; the remaining
//     places go one at a time to the country with the most source entries
//     per place already given, entries counted by their square root (the
//     highest-averages method with weight sqrt(n)), never more than the
//     country lists;
//   - within a country the places are taken in this order: the required
//     places (Halifax NS, the settings' default city), the capital, the
//     largest cities (both tables in the .cpp), then again and again the city
//     farthest from every city already taken, so the places spread over the
//     country.
// Names: "Country:City", with the province or state code after US and
// Canadian cities ("Canada:Halifax NS"); a country's short form (table in the
// .cpp) is used when the name would exceed 25 characters; text in Latin-1.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cvbuild {

inline constexpr std::size_t kLocationCapacity = 500;

struct City {
  std::string name, province, country;  // UTF-8 as read
  double latitudeDeg = 0.0;             // north positive
  double longitudeEastDeg = 0.0;        // east positive, as in the source
  double timeZoneEast = 0.0;            // hours east of Greenwich, standard time
};

// Reads every city. Fails on a missing database or table, or when a row has no
// name or country, or a position or time zone that cannot be read or is out
// of range.
bool ReadCityDatabase(const std::string& path, std::vector<City>& cities, std::string& error);

// " 44° 40' 12\"" -> 44.67, "-63° 34' 47\"" -> -63.5797; false when no degrees.
bool ParseDegreesMinutesSeconds(const std::string& text, double& degrees);

struct Place {
  std::string name;          // "Canada:Halifax NS", Latin-1, at most 25 characters
  double latitudeDeg = 0.0;
  double longitudeWestDeg = 0.0;
  double timeZoneWest = 0.0;
};

struct PlaceSelection {
  std::vector<Place> places;              // sorted by name
  std::map<std::string, int> perCountry;  // places per country (display name)
  int countries = 0;
  int capitalsFound = 0;
};

// The place name of a city (see the file comment).
std::string PlaceName(const City& city);

// Chooses at most `capacity` places. Fails when a required place is missing.
bool SelectPlaces(const std::vector<City>& cities, std::size_t capacity, PlaceSelection& selection,
                  std::string& error);

// The text of LOCATION.CVA.
std::string FormatLocationFile(const std::vector<Place>& places);

}  // namespace cvbuild
