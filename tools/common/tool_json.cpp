/*
 * Turns UT Julian Days and sky coordinates into the shared JSON fields. Numbers pass through
 * JsonNumber, which turns non-finite values into null, and times are formatted as text by
 * IsoSecondsText.
 */
#include "tool_json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "astro/time_scales.h"

namespace cv::tool {

Json JsonNumber(double value) {
  if (!std::isfinite(value)) return nullptr;
  char buf[64];
  // Printing with %.12g and parsing back keeps twelve significant digits, so the dumped JSON
  // carries short numbers.
  std::snprintf(buf, sizeof buf, "%.12g", value);
  return std::strtod(buf, nullptr);
}

double ClockOffsetHours(double zoneHoursWest, bool daylightSaving) {
  // A zone 5 hours west with daylight saving gives -5 + 1 = -4.
  return -zoneHoursWest + (daylightSaving ? 1.0 : 0.0);
}

std::string IsoUtc(double jdUt) { return IsoSecondsText(jdUt) + "Z"; }

std::string IsoLocal(double jdUt, double offsetHours) {
  // The offset is rounded to whole minutes, and that rounded value sets both the shift and the
  // suffix. For example, 5.5 gives 330, which prints "+05:30".
  const long minutes = std::lround(offsetHours * 60.0);
  const long a = std::labs(minutes);
  char zone[48];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", minutes < 0 ? '-' : '+', a / 60, a % 60);
  return IsoSecondsText(jdUt + static_cast<double>(minutes) / 1440.0) + zone;
}

Json TimeJson(double jdUt, double offsetHours) {
  if (!std::isfinite(jdUt) || !std::isfinite(offsetHours)) return nullptr;
  return Json{{"utc", IsoUtc(jdUt)}, {"local", IsoLocal(jdUt, offsetHours)}};
}

double LocalHoursToJdUt(const DateTime& localDate, double hours, double offsetHours) {
  // The local time minus the offset gives UT. For example, 19 hours local at +1 gives 18 hours UT.
  return JulianDay(localDate.year, localDate.month, localDate.day) + (hours - offsetHours) / 24.0;
}

void PutEquatorial(Json& j, double raHours, double decDeg) {
  j["ra_h"] = JsonNumber(raHours);
  j["dec_deg"] = JsonNumber(decDeg);
}

void PutHorizontal(Json& j, double altitudeDeg, double azimuthDeg) {
  j["alt_deg"] = JsonNumber(altitudeDeg);
  j["az_deg"] = JsonNumber(azimuthDeg);
}

// An indent of -1 dumps everything on one line.
std::string JsonLine(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace cv::tool
