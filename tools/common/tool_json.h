// The numbers every tool's JSON carries beside its display texts, under the
// same names in every tool:
//
//   ra_h, dec_deg      right ascension in hours, declination in degrees
//   alt_deg, az_deg    altitude and azimuth in degrees (azimuth from north
//                      through east)
//   x_px, y_px         pixel position on the chart, 0 at the top left
//   {"utc": "2024-03-01T18:00:00Z", "local": "2024-03-01T19:00:00+01:00"}
//                      an instant: ISO 8601 universal time and the local
//                      clock with its offset from UT, to the second
//
// A value that does not exist (no rise on that day, a place that cannot be
// computed) is null, never a made-up number.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "common/datetime.h"

namespace cv::tool {

using Json = nlohmann::ordered_json;

// A number with twelve significant digits; not finite becomes null.
Json JsonNumber(double value);

// Hours the local clock runs ahead of UT for a zone given in hours WEST of
// Greenwich, one more with daylight saving.
double ClockOffsetHours(double zoneHoursWest, bool daylightSaving);

// "YYYY-MM-DDTHH:MM:SSZ" of a UT Julian Day, rounded to the second.
std::string IsoUtc(double jdUt);
// "YYYY-MM-DDTHH:MM:SS+HH:MM": the same instant on a clock offsetHours ahead
// of UT ("+00:00" for UT itself).
std::string IsoLocal(double jdUt, double offsetHours);
// {"utc": IsoUtc, "local": IsoLocal}; null when jdUt is not finite.
Json TimeJson(double jdUt, double offsetHours);

// The UT Julian Day of a time of day given as hours after midnight of the
// local date (hour and minute of localDate ignored) on a clock offsetHours
// ahead of UT. Hours may run past 24 or below 0.
double LocalHoursToJdUt(const DateTime& localDate, double hours, double offsetHours);

// ra_h and dec_deg into j.
void PutEquatorial(Json& j, double raHours, double decDeg);
// alt_deg and az_deg into j.
void PutHorizontal(Json& j, double altitudeDeg, double azimuthDeg);

// One line of JSON; text that is not UTF-8 is replaced, never thrown on.
std::string JsonLine(const Json& j);

}  // namespace cv::tool
