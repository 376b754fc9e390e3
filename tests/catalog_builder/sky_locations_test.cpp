// City list builder: reading the city database, the choice of places,
// their names and the text of the location file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "catalog_builder/sqlite_fixture.h"
#include "catalog_builder/star_test_files.h"
#include "sky_locations.h"

namespace cvbuild {
namespace {

using startest::TempFolder;
using sqlitetest::MakeDatabase;

// Latitude and Longitude are text in degrees, minutes and seconds with a UTF-8 degree sign. TZ is
// a number, and Elevation is never filled by the rows below.
const char* const kSchema =
    "CREATE TABLE city ( id INTEGER DEFAULT NULL PRIMARY KEY AUTOINCREMENT, Name TEXT DEFAULT "
    "NULL, Province TEXT DEFAULT NULL, Country TEXT DEFAULT NULL, Latitude TEXT DEFAULT NULL, "
    "Longitude TEXT DEFAULT NULL, TZ REAL DEFAULT NULL, TZRule TEXT DEFAULT NULL, Elevation REAL "
    "NOT NULL DEFAULT -10 );";

// SQL text literal: quotes doubled.
std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string CityRow(const char* name, const char* province, const char* country, const char* lat,
                 const char* lon, double tz) {
  // TZ goes in through std::to_string, and the other five values are quoted text, so coordinates
  // reach the reader as strings.
  return std::string("INSERT INTO city(Name,Province,Country,Latitude,Longitude,TZ) VALUES(") +
         Quoted(name) + "," + Quoted(province) + "," + Quoted(country) + "," + Quoted(lat) + "," +
         Quoted(lon) + "," + std::to_string(tz) + ");";
}

cvbuild::City MakeCity(const char* name, const char* province, const char* country, double lat, double lon,
              double tz) {
  // Fields in order: name, province, country, latitude, longitude with east positive, and time
  // zone with east positive.
  return cvbuild::City{name, province, country, lat, lon, tz};
}

TEST(Locations, DegreesMinutesSeconds) {
  struct Case {
    const char* text;
    double degrees;
  } cases[] = {{" 44\xc2\xb0 40' 12\"", 44.67},     {"-63\xc2\xb0 34' 47\"", -63.579722},
               {"-0\xc2\xb0 30' 00\"", -0.5},         {" 9\xc2\xb0 25' 58\"", 9.432778},
               {"12", 12.0},                          {" 51\xc2\xb0 39'", 51.65}};
  // 44°40'12" is 44 + 40/60 + 12/3600 = 44.67. The minus of -0°30' applies to the whole value,
  // giving -0.5. Seconds, or both minutes and seconds, may be left out.
  for (const Case& c : cases) {
    double d = 0;
    ASSERT_TRUE(ParseDegreesMinutesSeconds(c.text, d)) << c.text;
    EXPECT_NEAR(d, c.degrees, 1e-6) << c.text;
  }
  double d = 0;
  // An empty text, a word, and "10 75 00" are each refused.
  EXPECT_FALSE(ParseDegreesMinutesSeconds("", d));
  EXPECT_FALSE(ParseDegreesMinutesSeconds("north", d));
  EXPECT_FALSE(ParseDegreesMinutesSeconds("10 75 00", d));
}

TEST(Locations, ReadsTheDatabaseAndRefusesBadRows) {
  TempFolder dir;
  MakeDatabase(dir.File("citydb.sqlite"),
               std::string(kSchema) +
                   CityRow("Halifax", "Nova Scotia", "Canada", " 44\xc2\xb0 40' 12\"",
                        "-63\xc2\xb0 34' 47\"", -4.0) +
                   CityRow("Aachen", "", "Germany", " 50\xc2\xb0 46' 00\"", " 6\xc2\xb0 06' 00\"", 1.0));
  std::vector<cvbuild::City> cities;
  std::string error;
  // Halifax, west of Greenwich, comes back with longitude -63.579722 east positive, and its TZ of
  // -4 is kept as given.
  ASSERT_TRUE(ReadCityDatabase(dir.File("citydb.sqlite"), cities, error)) << error;
  ASSERT_EQ(cities.size(), 2u);
  EXPECT_EQ(cities[0].name, "Halifax");
  EXPECT_NEAR(cities[0].longitudeEastDeg, -63.579722, 1e-6);
  EXPECT_EQ(cities[0].timeZoneEast, -4.0);

  EXPECT_FALSE(ReadCityDatabase(dir.File("none.sqlite"), cities, error));
  // Unparsable coordinates in one row, or a time zone of 30 hours, each make the whole read fail.
  MakeDatabase(dir.File("bad.sqlite"),
               std::string(kSchema) + CityRow("Nowhere", "", "Atlantis", "far", "away", 0.0));
  EXPECT_FALSE(ReadCityDatabase(dir.File("bad.sqlite"), cities, error));
  MakeDatabase(dir.File("badzone.sqlite"),
               std::string(kSchema) + CityRow("X", "", "Y", "10", "10", 30.0));
  EXPECT_FALSE(ReadCityDatabase(dir.File("badzone.sqlite"), cities, error));
}

std::vector<cvbuild::City> SmallWorld() {
  // Halifax must be present, since the missing-city test removes it and selection then fails. The
  // second Illinois Springfield repeats the first exactly, so the USA has two distinct places.
  std::vector<cvbuild::City> c = {
      MakeCity("Calgary", "Alberta", "Canada", 51.05, -114.07, -7),
      MakeCity("Inuvik", "Northwest Territories", "Canada", 68.36, -133.72, -7),
      MakeCity("Halifax", "Nova Scotia", "Canada", 44.67, -63.5797, -4),
      MakeCity("Ottawa", "Ontario", "Canada", 45.42, -75.67, -5),
      MakeCity("Toronto", "Ontario", "Canada", 43.65, -79.38, -5),
      MakeCity("Windsor", "Ontario", "Canada", 42.28, -82.97, -5),
      MakeCity("Bremen", "", "Germany", 53.08, 8.8, 1),
      MakeCity("Berlin", "", "Germany", 52.52, 13.4, 1),
      MakeCity("Munich", "", "Germany", 48.14, 11.58, 1),
      MakeCity("Kabul", "", "Afghanistan", 34.57, 69.22, 4.5),
      MakeCity("Port Elizabeth", "Eastern Cape", "Central African Republic", 1, 1, 1),
      MakeCity("Springfield", "Illinois", "USA", 39.8, -89.65, -6),
      MakeCity("Springfield", "Missouri", "USA", 37.2, -93.3, -6),
      MakeCity("Springfield", "Illinois", "USA", 39.8, -89.65, -6),  // listed twice
  };
  return c;
}

TEST(Locations, EveryCountryOnceThenBySquareRootWithRequiredCapitalAndMajorCitiesFirst) {
  PlaceSelection sel;
  std::string error;
  ASSERT_TRUE(SelectPlaces(SmallWorld(), 8, sel, error)) << error;
  ASSERT_EQ(sel.places.size(), 8u);
  // Each of the five countries gets one place first, and the three left over follow the weights.
  EXPECT_EQ(sel.countries, 5);
  // Canada (6 entries, weight 2.45) and Germany (3, weight 1.73) share the
  // three extra places: 2.45/2 > 1.73/2 > 2.45/3 > USA's 1.41/2.
  EXPECT_EQ(sel.perCountry["Canada"], 3);
  EXPECT_EQ(sel.perCountry["Germany"], 2);
  EXPECT_EQ(sel.perCountry["USA"], 1);
  std::map<std::string, const Place*> byName;
  for (const Place& p : sel.places) byName[p.name] = &p;
  // Halifax (required), Ottawa (capital), Toronto (largest); Berlin, Munich.
  for (const char* name : {"Canada:Halifax NS", "Canada:Ottawa ON", "Canada:Toronto ON",
                           "Germany:Berlin", "Germany:Munich", "Afghanistan:Kabul",
                           "CAR:Port Elizabeth"})
    EXPECT_EQ(byName.count(name), 1u) << name;
  const Place& halifax = *byName["Canada:Halifax NS"];
  // Places are stored west positive: longitude 63.5797 and zone 4 come from -63.5797 and -4.
  EXPECT_DOUBLE_EQ(halifax.longitudeWestDeg, 63.5797);
  EXPECT_DOUBLE_EQ(halifax.timeZoneWest, 4.0);
  for (std::size_t i = 1; i < sel.places.size(); ++i)
    EXPECT_LT(sel.places[i - 1].name, sel.places[i].name) << "sorted, no duplicates";
}

TEST(Locations, AfterTheListedCitiesTheFarthestComesNext) {
  PlaceSelection sel;
  std::string error;
  ASSERT_TRUE(SelectPlaces(SmallWorld(), 12, sel, error)) << error;
  std::map<std::string, int> names;
  for (const Place& p : sel.places) ++names[p.name];
  // Canada's 5 places: Halifax, Ottawa, Toronto, Calgary (listed), then Inuvik
  // (farthest from all four), not Windsor.
  EXPECT_EQ(sel.perCountry["Canada"], 5);
  EXPECT_EQ(names.count("Canada:Inuvik NT"), 1u);
  EXPECT_EQ(names.count("Canada:Windsor ON"), 0u);
}

// Springfield IL and MO stay apart through their state codes, while the exact repeat of IL
// collapses, so 14 rows give 13 places.
TEST(Locations, SameNameInTwoStatesStaysApartAndCapacityHolds) {
  PlaceSelection sel;
  std::string error;
  ASSERT_TRUE(SelectPlaces(SmallWorld(), 500, sel, error)) << error;
  EXPECT_EQ(sel.places.size(), 13u);  // every distinct place
  std::map<std::string, int> names;
  for (const Place& p : sel.places) ++names[p.name];
  EXPECT_EQ(names["USA:Springfield IL"], 1);
  EXPECT_EQ(names["USA:Springfield MO"], 1);
  ASSERT_TRUE(SelectPlaces(SmallWorld(), 3, sel, error)) << error;
  EXPECT_EQ(sel.places.size(), 3u);  // more countries than places: the largest ones
}

TEST(Locations, MissingDefaultCityFails) {
  std::vector<cvbuild::City> cities = SmallWorld();
  // Index 2 is Halifax. Without it the selection fails, and the error names the city.
  cities.erase(cities.begin() + 2);
  PlaceSelection sel;
  std::string error;
  EXPECT_FALSE(SelectPlaces(cities, 500, sel, error));
  EXPECT_NE(error.find("Halifax"), std::string::npos) << error;
}

// Names are Country:City, plus a two-letter province code for Canada and the USA, within 25
// characters. United Kingdom:Southampton would be 26, so the country becomes UK. The Channel-Port
// aux Basques name is cut at 25, and UTF-8 é becomes the Latin-1 byte 0xE9.
TEST(Locations, NamesFitTwentyFiveCharacters) {
  struct Case {
    cvbuild::City city;
    const char* name;
  } cases[] = {
      {MakeCity("Halifax", "Nova Scotia", "Canada", 0, 0, 0), "Canada:Halifax NS"},
      {MakeCity("Aberdeen", "Washington", "USA", 0, 0, 0), "USA:Aberdeen WA"},
      {MakeCity("Aberdeen", "", "United Kingdom", 0, 0, 0), "United Kingdom:Aberdeen"},
      {MakeCity("Southampton", "", "United Kingdom", 0, 0, 0), "UK:Southampton"},
      {MakeCity("Kinshasa", "", "Congo (Democratic Republic)", 0, 0, 0), "DR Congo:Kinshasa"},
      {MakeCity("Channel-Port aux Basques", "Newfoundland", "Canada", 0, 0, 0),
       "Canada:Channel-Port aux B"},
      {MakeCity("B\xc3\xa9ni", "", "B\xc3\xa9nin", 0, 0, 0), "B\xe9nin:B\xe9ni"},
      {MakeCity("Sapporo", "Hokkaido", "Japan", 0, 0, 0), "Japan:Sapporo"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceName(c.city), c.name) << c.city.name;
}

TEST(Locations, FileText) {
  // Each line holds latitude, west longitude and west time zone, then the name, ending in CRLF.
  // -0.00001 prints as 0.0000 with no minus sign, and -73.8667 keeps its sign.
  const std::vector<Place> places = {{"Canada:Halifax NS", 44.67, 63.5797, 4.0},
                                     {"UK:Greenwich", 51.4769, -0.00001, 0.0},
                                     {"India:Pune", 18.5333, -73.8667, -5.5}};
  EXPECT_EQ(FormatLocationFile(places),
            "44.6700 63.5797 4.00 Canada:Halifax NS\r\n"
            "51.4769 0.0000 0.00 UK:Greenwich\r\n"
            "18.5333 -73.8667 -5.50 India:Pune\r\n");
}

}  // namespace
}  // namespace cvbuild
