/*
 * Turns a SQLite city table into a fixed-size list of observing places. ReadCityDatabase parses
 * and validates rows into City values. SelectPlaces de-duplicates them by display name and shares
 * the capacity among countries by a square-root weight. Within each country it picks required
 * places, the capital, the largest listed cities and then cities spread far apart, converting them
 * to west-positive Place values sorted by name. FormatLocationFile prints the result, and the
 * static tables feed the naming and ranking lookups.
 */
#include "sky_locations.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "sky_common.h"
#include "text/latin1.h"

namespace cvbuild {

namespace {

// Places every list must hold: country, city, province as in the source.
struct RequiredPlace {
  const char* country;
  const char* city;
  const char* province;
};
// IsRequired matches all three fields exactly, case included; SelectPlaces fails when no source
// city matches and takes the match ahead of the capital.
constexpr RequiredPlace kRequiredPlaces[] = {
    {"Canada", "Halifax", "Nova Scotia"},  // the default city of the settings
};

// Capital (or main town) of each country, as the source spells it; "|"
// separates alternative spellings and, where the source lacks the capital,
// the main town it does list.
struct Capital {
  const char* country;
  const char* cities;
};
// IsCapital matches on the source country string, so both source names of DR Congo need an entry,
// and compares the city name alone, ASCII-lowercased; only the first matching city of a country
// becomes its capital place.
constexpr Capital kCapitals[] = {
    {"Afghanistan", "Kabul"}, {"Algeria", "Algiers|Alger"}, {"Angola", "Luanda"},
    {"Antigua and Barbuda", "St. John's|Saint John's"}, {"Argentina", "Buenos Aires"},
    {"Armenia", "Yerevan|Byurakan"}, {"Ascension Island", "Georgetown"}, {"Australia", "Canberra"},
    {"Austria", "Vienna|Wien"}, {"Bahamas", "Nassau"}, {"Bahrain", "Manama|Al Manamah"},
    {"Bangladesh", "Dhaka|Dacca"}, {"Barbados", "Bridgetown"}, {"Belgium", "Brussels|Bruxelles"},
    {"Belize", "Belmopan|Belize City"}, {"Bermuda", "Hamilton"}, {"Bolivia", "La Paz|Sucre"},
    {"Bosnia and Herzegovina", "Sarajevo"}, {"Botswana", "Gaborone"},
    {"Brazil", "Brasilia|Brasília"}, {"Brunei", "Bandar Seri Begawan"}, {"Bulgaria", "Sofia"},
    {"Burkina Faso", "Ouagadougou"}, {"Burundi", "Bujumbura|Gitega"},
    {"Bénin", "Porto-Novo|Porto Novo|Cotonou"}, {"Cameroon", "Yaounde|Yaoundé"},
    {"Canada", "Ottawa"}, {"Cape Verde", "Praia"}, {"Cayman Islands", "George Town|Georgetown"},
    {"Central African Republic", "Bangui"}, {"Chad", "N'Djamena|Ndjamena|N'djamina"},
    {"Chile", "Santiago"}, {"China", "Beijing|Peking"}, {"Colombia", "Bogota|Bogotá"},
    {"Congo", "Brazzaville"}, {"Congo (Democratic Republic)", "Kinshasa"},
    {"Costa Rica", "San Jose|San José"}, {"Croatia", "Zagreb"}, {"Cuba", "Havana|La Habana"},
    {"Cyprus", "Nicosia"}, {"Czechia", "Prague|Praha"}, {"Dem rep of Congo", "Kinshasa"},
    {"Denmark", "Copenhagen|København|Kobenhavn"}, {"Djibouti", "Djibouti"},
    {"Dominican Republic", "Santo Domingo"}, {"Ecuador", "Quito"}, {"Egypt", "Cairo"},
    {"El Salvador", "San Salvador"}, {"Equatorial Guinea", "Malabo"}, {"Eritrea", "Asmara|Asmera"},
    {"Estonia", "Tallinn"}, {"Ethiopia", "Addis Ababa"}, {"Falkland Islands", "Stanley"},
    {"Fiji", "Suva"}, {"Finland", "Helsinki"}, {"France", "Paris"},
    {"French Guiana", "Cayenne"}, {"French Polynesia", "Papeete"}, {"Gabon", "Libreville"},
    {"Gambia", "Banjul"}, {"Germany", "Berlin"}, {"Ghana", "Accra"},
    {"Greece", "Athens|Athina"}, {"Greenland", "Nuuk|Godthåb|Godthab"}, {"Guam", "Hagatna|Agana"},
    {"Guatemala", "Guatemala City|Guatemala"}, {"Guinea", "Conakry"},
    {"Guinea Bissau", "Bissau"}, {"Guyana", "Georgetown"}, {"Haiti", "Port-au-Prince"},
    {"Honduras", "Tegucigalpa"}, {"Hong Kong", "Hong Kong|Victoria"},
    {"Hungary", "Budapest"}, {"Iceland", "Reykjavik|Reykjavík"},
    {"India", "New Delhi|Delhi"}, {"Indonesia", "Jakarta"}, {"Iran", "Tehran|Teheran"},
    {"Iraq", "Baghdad"}, {"Ireland", "Dublin"}, {"Isle of Man", "Douglas"},
    {"Israel", "Jerusalem"}, {"Italy", "Rome|Roma"},
    {"Ivory coast", "Yamoussoukro|Abidjan"}, {"Jamaica", "Kingston"}, {"Japan", "Tokyo"},
    {"Jordan", "Amman"}, {"Kazakhstan", "Astana|Nur-Sultan|Almaty|Alma Ata"}, {"Kenya", "Nairobi"},
    {"Kiribati", "Tarawa|South Tarawa"}, {"Kuwait", "Kuwait City|Kuwait"}, {"Latvia", "Riga"},
    {"Lebanon", "Beirut"}, {"Lesotho", "Maseru"}, {"Liberia", "Monrovia"},
    {"Libya", "Tripoli"}, {"Lithuania", "Vilnius"}, {"Luxembourg", "Luxembourg|Luxembourg City"},
    {"Macedonia", "Skopje"}, {"Madagascar", "Antananarivo"}, {"Malawi", "Lilongwe"},
    {"Malaysia", "Kuala Lumpur"}, {"Maldives", "Male|Malé"}, {"Mali", "Bamako"},
    {"Malta", "Valletta"}, {"Marshall Islands", "Majuro"}, {"Mauritania", "Nouakchott"},
    {"Mauritius", "Port Louis"}, {"Mexico", "Mexico City|Mexico"},
    {"Micronesia", "Palikir|Kolonia|Pohnpei"}, {"Monaco", "Monaco|Monte Carlo"}, {"Morocco", "Rabat"},
    {"Mozambique", "Maputo"}, {"Myanmar", "Naypyidaw|Yangon|Rangoon"},
    {"Namibia", "Windhoek"}, {"Nepal", "Kathmandu"}, {"Netherlands", "Amsterdam"},
    {"New Zealand", "Wellington"}, {"Nicaragua", "Managua"}, {"Niger", "Niamey"},
    {"Nigeria", "Abuja|Lagos"}, {"North Korea", "Pyongyang"}, {"Norway", "Oslo"},
    {"Pakistan", "Islamabad"}, {"Palau", "Ngerulmud|Koror"}, {"Panama", "Panama City|Panama"},
    {"Papua New Guinea", "Port Moresby"}, {"Paraguay", "Asuncion|Asunción"},
    {"Peru", "Lima"}, {"Philippines", "Manila"}, {"Pitcairn Islands", "Adamstown"},
    {"Poland", "Warsaw|Warszawa"}, {"Portugal", "Lisbon|Lisboa"}, {"Qatar", "Doha"},
    {"Romania", "Bucharest|Bucuresti"}, {"Russia", "Moscow|Moskva"}, {"Rwanda", "Kigali"},
    {"Samoa", "Apia"}, {"Saudi Arabia", "Riyadh"}, {"Senegal", "Dakar"},
    {"Seychelles", "Victoria"}, {"Sierra Leone", "Freetown"}, {"Singapore", "Singapore"},
    {"Slovakia", "Bratislava"}, {"Slovenia", "Ljubljana"}, {"Solomon Islands", "Honiara"},
    {"Somalia", "Mogadishu"}, {"South Africa", "Pretoria"}, {"South Korea", "Seoul"},
    {"Spain", "Madrid"}, {"Sri Lanka", "Colombo|Sri Jayawardenepura Kotte"},
    {"St. Lucia", "Castries"}, {"Sudan", "Khartoum"}, {"Swaziland", "Mbabane"},
    {"Sweden", "Stockholm"}, {"Switzerland", "Bern|Berne"}, {"Syria", "Damascus"},
    {"Taiwan", "Taipei"}, {"Tanzania", "Dodoma|Dar es Salaam"}, {"Thailand", "Bangkok"},
    {"Togo", "Lome|Lomé"}, {"Trinidad and Tobago", "Port of Spain|Port-of-Spain"},
    {"Tunisia", "Tunis"}, {"Turkey", "Ankara"}, {"Turks and Caicos Islands", "Cockburn Town"},
    {"USA", "Washington"}, {"Uganda", "Kampala"}, {"Ukraine", "Kyiv|Kiev"},
    {"United Arab Emirates", "Abu Dhabi|Dubai"}, {"United Kingdom", "London"},
    {"Uruguay", "Montevideo"}, {"Uzbekistan", "Tashkent"}, {"Vanuatu", "Port Vila|Port-Vila|Efate"},
    {"Vatican", "Vatican City|Vatican|Vaticano"}, {"Venezuela", "Caracas"},
    {"Virgin Islands", "Charlotte Amalie|Road Town|St. Thomas"},
    {"Western sahara", "Laayoune|El Aaiun|El Aaiún"}, {"Yemen", "Sanaa|Sana'a"},
    {"Yugoslavia", "Belgrade|Beograd"}, {"Zambia", "Lusaka"}, {"Zimbabwe", "Harare"},
};

// The largest cities of the countries with many places in the source, largest
// first (metropolitan areas; "|" separates spellings; US and Canadian cities
// with their state or province code). They follow the capital.
struct MajorCities {
  const char* country;
  const char* cities;
};
// MajorCityRank uses the position in the "|" list as the rank, so each spelling takes its own rank
// (Montreal QC 1, Montréal QC 2); entries are matched against the name plus province suffix,
// ASCII-lowercased.
constexpr MajorCities kMajorCities[] = {
    {"USA", "New York NY|Los Angeles CA|Chicago IL|Dallas TX|Houston TX|Washington DC|"
            "Philadelphia PA|Miami FL|Atlanta GA|Boston MA|Phoenix AZ|San Francisco CA|"
            "Detroit MI|Seattle WA|Minneapolis MN|San Diego CA|Tampa FL|Denver CO|St. Louis MO|"
            "Baltimore MD|Orlando FL|Charlotte NC|San Antonio TX|Portland OR|Sacramento CA|"
            "Pittsburgh PA|Las Vegas NV|Austin TX|Cincinnati OH|Kansas City MO|Columbus OH|"
            "Indianapolis IN|Cleveland OH|Nashville TN|Salt Lake City UT|Anchorage AK|Honolulu HI"},
    {"Canada", "Toronto ON|Montreal QC|Montréal QC|Vancouver BC|Calgary AB|Edmonton AB|"
               "Ottawa ON|Winnipeg MB|Quebec QC|Québec QC|Hamilton ON|Victoria BC|Saskatoon SK|"
               "Regina SK|St. John's NL|Charlottetown PE|Fredericton NB|Whitehorse YT|"
               "Yellowknife NT|Iqaluit NU"},
    {"Germany", "Berlin|Hamburg|Munich|Cologne|Frankfurt|Stuttgart|Düsseldorf|Leipzig|Dortmund|"
                "Essen|Bremen|Dresden|Hannover|Nuremberg"},
    {"Italy", "Rome|Milan|Naples|Turin|Palermo|Genoa|Bologna|Florence|Bari|Catania|Venice"},
    {"Russia", "Moscow|St. Petersburg|Novosibirsk|Ekaterinburg|Kazan|Nizhnii Novgorod|"
               "Chelyabinsk|Samara|Omsk|Rostov na Donu|Vladivostok"},
    {"Spain", "Madrid|Barcelona|Valéncia|Sevilla|Zaragoza|Málaga|Murcia|Palma de Mallorca|"
              "Las Palmas de Gran Canaria|Bilbao"},
    {"France", "Paris|Marseille|Lyon|Toulouse|Nice|Nantes|Strasbourg|Montpellier|Bordeaux|Lille"},
    {"United Kingdom", "London|Birmingham|Manchester|Glasgow|Leeds|Liverpool|Newcastle|"
                       "Sheffield|Bristol|Edinburgh|Belfast|Cardiff"},
    {"Australia", "Sydney|Melbourne|Brisbane|Perth|Adelaide|Canberra|Hobart|Darwin"},
    {"Japan", "Tokyo|Osaka|Nagoya|Sapporo|Fukuoka|Kyoto"},
    {"South Korea", "Seoul|Busan|Incheon|Daegu|Daejeon|Gwangju|Ulsan"},
    {"India", "Mumbai|New Delhi|Kolkata|Bangalore|Chennai|Hyderabad|Pune"},
    {"Ukraine", "Kyiv|Kharkiv|Odessa|Dnipropetropsk|Donets'k|L'viv"},
    {"Netherlands", "Amsterdam|Rotterdam|Utrecht"},
    {"South Africa", "Johannesburg|Cape Town|Durban|Pretoria|Port Elizabeth"},
    {"Denmark", "Copenhagen|Aarhus|Odense|Aalborg"},
    {"Estonia", "Tallinn|Tartu|Narva|Pärnu"},
    {"Hungary", "Budapest|Debrecen|Szeged|Miskolc|Pécs"},
};

// Country names as shown: the source's spelling unless listed here (one
// country under two names; capitalisation); the short form is used only
// when a place name would not fit 25 characters.
struct CountryName {
  const char* source;
  const char* shown;
  const char* shortForm;
};
// Looked up by exact source string; source names that map to one shown name (the two DR Congo
// spellings) merge into one country for selection.
constexpr CountryName kCountryNames[] = {
    {"Congo (Democratic Republic)", "DR Congo", "DR Congo"},
    {"Dem rep of Congo", "DR Congo", "DR Congo"},
    {"Ivory coast", "Ivory Coast", "Ivory Coast"},
    {"Western sahara", "Western Sahara", "W. Sahara"},
    {"United Kingdom", "United Kingdom", "UK"},
    {"United Arab Emirates", "United Arab Emirates", "UAE"},
    {"Bosnia and Herzegovina", "Bosnia and Herzegovina", "Bosnia"},
    {"Central African Republic", "Central African Republic", "CAR"},
    {"Antigua and Barbuda", "Antigua and Barbuda", "Antigua"},
    {"Trinidad and Tobago", "Trinidad and Tobago", "Trinidad"},
    {"Turks and Caicos Islands", "Turks and Caicos Islands", "Turks+Caicos"},
    {"Equatorial Guinea", "Equatorial Guinea", "Eq. Guinea"},
    {"Papua New Guinea", "Papua New Guinea", "PNG"},
    {"Dominican Republic", "Dominican Republic", "Dominican Rep."},
    {"Falkland Islands", "Falkland Islands", "Falklands"},
    {"Marshall Islands", "Marshall Islands", "Marshall Is."},
    {"Solomon Islands", "Solomon Islands", "Solomon Is."},
    {"Pitcairn Islands", "Pitcairn Islands", "Pitcairn"},
    {"Ascension Island", "Ascension Island", "Ascension"},
    {"French Polynesia", "French Polynesia", "Fr. Polynesia"},
    {"Cayman Islands", "Cayman Islands", "Cayman Is."},
    {"Virgin Islands", "Virgin Islands", "Virgin Is."},
    {"South Africa", "South Africa", "S. Africa"},
    {"New Zealand", "New Zealand", "NZ"},
    {"United States", "USA", "USA"},
};

// Province and state codes for the cities of Canada and the USA.
struct ProvinceCode {
  const char* province;
  const char* code;
};
// ProvinceSuffix applies these by exact province string and only when the source country is
// "Canada" or "USA"; both spellings of Quebec and Newfoundland map to one code.
constexpr ProvinceCode kCanadianProvinces[] = {
    {"Alberta", "AB"}, {"British Columbia", "BC"}, {"Manitoba", "MB"}, {"New Brunswick", "NB"},
    {"Newfoundland", "NL"}, {"Newfoundland and Labrador", "NL"}, {"Northwest Territories", "NT"},
    {"Nova Scotia", "NS"}, {"Nunavut", "NU"}, {"Ontario", "ON"}, {"Prince Edward Island", "PE"},
    {"Quebec", "QC"}, {"Québec", "QC"}, {"Saskatchewan", "SK"}, {"Yukon", "YT"},
};
constexpr ProvinceCode kUsStates[] = {
    {"Alabama", "AL"}, {"Alaska", "AK"}, {"Arizona", "AZ"}, {"Arkansas", "AR"},
    {"California", "CA"}, {"Colorado", "CO"}, {"Connecticut", "CT"}, {"Delaware", "DE"},
    {"DC", "DC"}, {"Washington, DC", "DC"}, {"District of Columbia", "DC"}, {"Florida", "FL"},
    {"Georgia", "GA"}, {"Hawaii", "HI"}, {"Idaho", "ID"}, {"Illinois", "IL"}, {"Indiana", "IN"},
    {"Iowa", "IA"}, {"Kansas", "KS"}, {"Kentucky", "KY"}, {"Louisiana", "LA"}, {"Maine", "ME"},
    {"Maryland", "MD"}, {"Massachusetts", "MA"}, {"Michigan", "MI"}, {"Minnesota", "MN"},
    {"Mississippi", "MS"}, {"Missouri", "MO"}, {"Montana", "MT"}, {"Nebraska", "NE"},
    {"Nevada", "NV"}, {"New Hampshire", "NH"}, {"New Jersey", "NJ"}, {"New Mexico", "NM"},
    {"New York", "NY"}, {"North Carolina", "NC"}, {"North Dakota", "ND"}, {"Ohio", "OH"},
    {"Oklahoma", "OK"}, {"Oregon", "OR"}, {"Pennsylvania", "PA"}, {"Puerto Rico", "PR"},
    {"Rhode Island", "RI"}, {"South Carolina", "SC"}, {"South Dakota", "SD"},
    {"Tennessee", "TN"}, {"Texas", "TX"}, {"Utah", "UT"}, {"Vermont", "VT"},
    {"Virginia", "VA"}, {"Washington", "WA"}, {"West Virginia", "WV"}, {"Wisconsin", "WI"},
    {"Wyoming", "WY"},
};

// Room for a place name, counted in Latin-1 bytes.
constexpr std::size_t kNameRoom = 25;

// Strips spaces and tabs at both ends; an all-blank field becomes empty, which ReadCityDatabase
// rejects for name or country.
std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// ASCII only: accented letters keep their case, so "Bogotá" and "BOGOTÁ" do not match.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

const CountryName* FindCountryName(const std::string& source) {
  for (const CountryName& c : kCountryNames)
    if (source == c.source) return &c;
  return nullptr;
}

std::string ShownCountry(const std::string& source) {
  const CountryName* c = FindCountryName(source);
  return c != nullptr ? c->shown : source;
}

// For other countries begin and end stay null and the loop runs zero times, so no suffix is added.
std::string ProvinceSuffix(const City& city) {
  const ProvinceCode* begin = nullptr;
  const ProvinceCode* end = nullptr;
  if (city.country == "Canada") {
    begin = std::begin(kCanadianProvinces);
    end = std::end(kCanadianProvinces);
  } else if (city.country == "USA") {
    begin = std::begin(kUsStates);
    end = std::end(kUsStates);
  }
  for (const ProvinceCode* p = begin; p != end; ++p)
    if (city.province == p->province) return std::string(" ") + p->code;
  return "";
}

bool IsCapital(const City& city) {
  for (const Capital& c : kCapitals) {
    if (city.country != c.country) continue;
    std::string alternatives = c.cities;
    std::size_t start = 0;
    // Splits on '|' by hand: start <= size lets the alternative after the last bar be compared,
    // and start = size + 1 ends the loop; every kCapitals entry for the country is scanned.
    while (start <= alternatives.size()) {
      std::size_t bar = alternatives.find('|', start);
      if (bar == std::string::npos) bar = alternatives.size();
      if (Lower(city.name) == Lower(alternatives.substr(start, bar - start))) return true;
      start = bar + 1;
    }
  }
  return false;
}

// Position of the city in the country's list of largest cities; -1 when
// not listed.
int MajorCityRank(const City& city) {
  // The suffix makes "Portland OR" match a city named Portland in Oregon but not one in Maine.
  const std::string full = Lower(city.name + ProvinceSuffix(city));
  for (const MajorCities& m : kMajorCities) {
    if (city.country != m.country) continue;
    const std::string list = m.cities;
    std::size_t start = 0;
    for (int rank = 0; start <= list.size(); ++rank) {
      std::size_t bar = list.find('|', start);
      if (bar == std::string::npos) bar = list.size();
      if (full == Lower(list.substr(start, bar - start))) return rank;
      start = bar + 1;
    }
  }
  return -1;
}

bool IsRequired(const City& city) {
  for (const RequiredPlace& r : kRequiredPlaces)
    if (city.country == r.country && city.name == r.city && city.province == r.province) return true;
  return false;
}

}  // namespace

// Collects up to three numbers; a '-' before the first number makes the result negative, and any
// other character separates them. "-63:34:30" gives 63 + 34/60 + 30/3600 = 63.575, then -63.575,
// and keeping the sign apart lets "-0:30" give -0.5. It fails on no number or on minutes or
// seconds of 60 or more; degrees are not range-checked here.
bool ParseDegreesMinutesSeconds(const std::string& text, double& degrees) {
  double parts[3] = {0, 0, 0};
  int n = 0;
  bool negative = false;
  const char* p = text.c_str();
  while (*p != '\0' && n < 3) {
    if (*p == '-' && n == 0) {
      negative = true;
      ++p;
      continue;
    }
    if (*p >= '0' && *p <= '9') {
      char* end = nullptr;
      // strtod also takes a fractional part, so "44.65" is one number, and the cursor jumps past
      // what it read.
      parts[n++] = std::strtod(p, &end);
      p = end;
      continue;
    }
    ++p;
  }
  if (n == 0) return false;
  if (parts[1] >= 60.0 || parts[2] >= 60.0) return false;
  degrees = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
  if (negative) degrees = -degrees;
  return true;
}

bool ReadCityDatabase(const std::string& path, std::vector<City>& cities, std::string& error) {
  cities.clear();
  // Rows are requested in id order; the callback validates each one and returns false with
  // rowError set on a bad row.
  const bool ok = QuerySqlite(
      path, "SELECT Name, Province, Country, Latitude, Longitude, TZ FROM city ORDER BY id",
      [&](const SqlRow& r, std::string& rowError) {
        City c;
        c.name = Trim(r[0].text);
        c.province = Trim(r[1].text);
        c.country = Trim(r[2].text);
        c.timeZoneEast = r[5].number;
        // The negated comparisons also reject NaN; the time zone is read before its null check,
        // but a null one is still refused.
        if (c.name.empty() || c.country.empty() || r[5].isNull ||
            !ParseDegreesMinutesSeconds(r[3].text, c.latitudeDeg) ||
            !ParseDegreesMinutesSeconds(r[4].text, c.longitudeEastDeg) ||
            !(std::abs(c.latitudeDeg) <= 90.0) || !(std::abs(c.longitudeEastDeg) <= 180.0) ||
            !(std::abs(c.timeZoneEast) <= 14.0)) {
          // The row number is the count of rows accepted so far plus one.
          rowError = path + ": city row " + std::to_string(cities.size() + 1) + " (" + c.name +
                     ") is malformed";
          return false;
        }
        cities.push_back(std::move(c));
        return true;
      },
      error);
  if (!ok) return false;
  if (cities.empty()) {
    error = path + ": no cities";
    return false;
  }
  return true;
}

// Builds "Country:City XX" and, only when that exceeds 25 Latin-1 bytes and a short form exists,
// swaps in the short form: "Central African Republic:Bangui" is 31 bytes and becomes "CAR:Bangui".
// Anything still too long is cut at 25.
std::string PlaceName(const City& city) {
  const std::string cityPart = city.name + ProvinceSuffix(city);
  std::string name = ShownCountry(city.country) + ":" + cityPart;
  if (cv::Utf8ToLatin1(name).size() > kNameRoom) {
    const CountryName* c = FindCountryName(city.country);
    if (c != nullptr) name = std::string(c->shortForm) + ":" + cityPart;
  }
  return cv::Utf8ToLatin1(name).substr(0, kNameRoom);
}

bool SelectPlaces(const std::vector<City>& cities, std::size_t capacity, PlaceSelection& sel,
                  std::string& error) {
  sel = PlaceSelection{};
  // Cities by country (shown name), unique by place name, in source order.
  std::map<std::string, std::vector<const City*>> byCountry;
  std::set<std::string> names;
  for (const City& c : cities) {
    const std::string name = PlaceName(c);
    // The first city with a given place name, in id order, wins; later ones, including names that
    // collide only after truncation to 25 bytes, never enter the selection.
    if (!names.insert(name).second) continue;
    byCountry[ShownCountry(c.country)].push_back(&c);
  }
  // Tested against every source city, before de-duplication; on failure nothing is selected.
  for (const RequiredPlace& r : kRequiredPlaces) {
    bool found = false;
    for (const City& c : cities) found = found || IsRequired(c);
    if (!found) {
      error = std::string("city list: required place ") + r.country + ":" + r.city + " (" +
              r.province + ") is missing from the source";
      return false;
    }
  }

  // Places per country: one each, then by the highest average sqrt(n) / (places + 1).
  struct Quota {
    std::string country;
    double weight;
    std::size_t available, places;
  };
  std::vector<Quota> quotas;
  for (const auto& [country, list] : byCountry)
    quotas.push_back({country, std::sqrt(static_cast<double>(list.size())), list.size(), 0});
  // Sorted by most places first, then by name; this order decides who gets the first places when
  // capacity is short and wins ties in the loop below.
  std::sort(quotas.begin(), quotas.end(), [](const Quota& a, const Quota& b) {
    if (a.available != b.available) return a.available > b.available;
    return a.country < b.country;
  });
  std::size_t total = 0;
  // When capacity is below the number of countries, those with the fewest places get none and are
  // never topped up later.
  for (Quota& q : quotas) {
    if (total >= capacity) break;
    q.places = 1;
    ++total;
  }
  // Highest-quotient apportionment: each round gives a place to the country with the largest
  // weight/(places+1) that still has cities left, and the strict > leaves ties to the earlier
  // country. With A at 100 places (weight 10) and B at 4 (weight 2), A keeps winning until it
  // holds 10, when 10/11 falls below B's 2/2 = 1. The loop stops early once every country is used
  // up.
  while (total < capacity) {
    Quota* best = nullptr;
    for (Quota& q : quotas) {
      if (q.places == 0 || q.places >= q.available) continue;
      if (best == nullptr || q.weight / (q.places + 1) > best->weight / (best->places + 1)) best = &q;
    }
    if (best == nullptr) break;
    ++best->places;
    ++total;
  }

  for (const Quota& q : quotas) {
    if (q.places == 0) continue;
    const std::vector<const City*>& list = byCountry[q.country];
    std::vector<const City*> chosen;
    std::vector<char> taken(list.size(), 0);
    auto take = [&](std::size_t i) {
      taken[i] = 1;
      chosen.push_back(list[i]);
    };
    // Required places come first, then at most one capital, the first matching city in source
    // order.
    for (std::size_t i = 0; i < list.size() && chosen.size() < q.places; ++i)
      if (IsRequired(*list[i])) take(i);
    for (std::size_t i = 0; i < list.size() && chosen.size() < q.places; ++i)
      if (!taken[i] && IsCapital(*list[i])) {
        take(i);
        // capitalsFound counts the countries whose capital was found and taken.
        ++sel.capitalsFound;
        break;
      }
    {
      // The largest cities, largest first.
      std::vector<std::pair<int, std::size_t>> major;
      for (std::size_t i = 0; i < list.size(); ++i) {
        const int rank = MajorCityRank(*list[i]);
        if (rank >= 0 && !taken[i]) major.push_back({rank, i});
      }
      // Pairs sort by rank, then by list index, so the order of the spellings in the table
      // decides.
      std::sort(major.begin(), major.end());
      for (const auto& [rank, i] : major)
        if (chosen.size() < q.places) take(i);
    }
    // Reached only when the quota held no required place, capital or listed large city; one city
    // is always taken here.
    if (chosen.empty()) {
      // No capital known: the city nearest the middle of the country's cities.
      Vec3 mean{0, 0, 0};
      for (const City* c : list) {
        // UnitVector takes hours, so east longitude is divided by 15; the summed vector points
        // toward the middle of the cities, and the largest dot product picks the city closest to
        // it.
        const Vec3 v = UnitVector(c->longitudeEastDeg / 15.0, c->latitudeDeg);
        for (int k = 0; k < 3; ++k) mean[k] += v[k];
      }
      std::size_t best = 0;
      double bestDot = -2.0;
      for (std::size_t i = 0; i < list.size(); ++i) {
        const Vec3 v = UnitVector(list[i]->longitudeEastDeg / 15.0, list[i]->latitudeDeg);
        const double d = v[0] * mean[0] + v[1] * mean[1] + v[2] * mean[2];
        if (d > bestDot) {
          bestDot = d;
          best = i;
        }
      }
      take(best);
    }
    // Then the city farthest from all taken ones, again and again.
    std::vector<double> nearest(list.size(), 1e9);
    std::vector<Vec3> where(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
      where[i] = UnitVector(list[i]->longitudeEastDeg / 15.0, list[i]->latitudeDeg);
    std::size_t seen = 0;
    while (chosen.size() < q.places) {
      for (; seen < chosen.size(); ++seen) {
        const std::size_t at = static_cast<std::size_t>(
            std::find(list.begin(), list.end(), chosen[seen]) - list.begin());
        for (std::size_t i = 0; i < list.size(); ++i)
          nearest[i] = std::min(nearest[i], AngleBetween(where[i], where[at]));
      }
      std::size_t best = list.size();
      for (std::size_t i = 0; i < list.size(); ++i)
        if (!taken[i] && (best == list.size() || nearest[i] > nearest[best])) best = i;
      // Reached only when every city of the country is taken.
      if (best == list.size()) break;
      take(best);
    }
    for (const City* c : chosen) {
      Place p;
      p.name = PlaceName(*c);
      p.latitudeDeg = c->latitudeDeg;
      // The place file uses west-positive longitude and time zone, so both signs flip: -63.57 east
      // becomes 63.57.
      p.longitudeWestDeg = -c->longitudeEastDeg;
      p.timeZoneWest = -c->timeZoneEast;
      sel.places.push_back(p);
    }
    // Keyed by the Latin-1 shown name; each country that got at least one place has an entry.
    sel.perCountry[cv::Utf8ToLatin1(q.country)] = static_cast<int>(chosen.size());
  }
  // Counts all shown countries, including those that got no place.
  sel.countries = static_cast<int>(byCountry.size());
  // std::string compares by byte value, so Latin-1 accented letters sort after all ASCII letters.
  std::sort(sel.places.begin(), sel.places.end(),
            [](const Place& a, const Place& b) { return a.name < b.name; });
  return true;
}

std::string FormatLocationFile(const std::vector<Place>& places) {
  std::string out;
  // Formats with a fixed number of decimals; a result made only of '-', '0' and '.', as -0.00001
  // at 4 decimals gives "-0.0000", loses its sign.
  auto number = [](double v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // No "-0.0000".
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
  };
  // One line per place in the given order: latitude and west longitude to 4 decimals, west time
  // zone to 2, then the name, ending in CRLF; a city at 44.65 N, 63.57 W, UTC-4 prints "44.6500
  // 63.5700 4.00 Canada:Halifax NS".
  for (const Place& p : places)
    out += number(p.latitudeDeg, 4) + " " + number(p.longitudeWestDeg, 4) + " " +
           number(p.timeZoneWest, 2) + " " + p.name + "\r\n";
  return out;
}

}  // namespace cvbuild
