// The LX200 command set as the program uses it: wire formats of angles,
// times and dates, the reply parsers, and the synchronous exchanges over a
// SerialLink (presence, target, goto, sync, position, clock, site, motion).
//
// Every command text starts with "#" (it ends any command the telescope may
// still be collecting), then the command itself. The program keeps positions
// for epoch 2000.0 and the telescope works in coordinates of date: the
// exchanges precess between 2000.0 and epochNow (decimal year of the
// program's current instant, see DecimalYear) in both directions.
//
// The degree sign on the wire is the single byte 0xDF.
#pragma once

#include <string>
#include <string_view>

#include "telescope/serial_link.h"

namespace cv {

inline constexpr char kLx200DegreeSign = '\xDF';
inline constexpr int kLx200ReplyTimeoutMs = 1000;
// The telescope may spend seconds on its planetary data after a date change.
inline constexpr int kLx200SlowReplyTimeoutMs = 5000;

inline constexpr std::string_view kLx200MessageCaption = "LX200 Message";
inline constexpr std::string_view kLx200BelowHorizonText =
    "Object is below the local horizon\n\ror below the \"higher\" limit.";

// Motion and focuser commands (no reply is read).
inline constexpr std::string_view kLx200MoveNorth = "#:Mn#";
inline constexpr std::string_view kLx200MoveSouth = "#:Ms#";
inline constexpr std::string_view kLx200MoveEast = "#:Me#";
inline constexpr std::string_view kLx200MoveWest = "#:Mw#";
inline constexpr std::string_view kLx200StopNorth = "#:Qn#";
inline constexpr std::string_view kLx200StopSouth = "#:Qs#";
inline constexpr std::string_view kLx200StopEast = "#:Qe#";
inline constexpr std::string_view kLx200StopWest = "#:Qw#";
inline constexpr std::string_view kLx200StopAllText = "#:Qn##:Qs##:Qe##:Qw##:FQ#";
inline constexpr std::string_view kLx200RateSlew = "#:RS#";
inline constexpr std::string_view kLx200RateFind = "#:RM#";
inline constexpr std::string_view kLx200RateCentre = "#:RC#";
inline constexpr std::string_view kLx200RateGuide = "#:RG#";
// The control panel drives the focuser with these two: "O" sends plus, "I" minus.
inline constexpr std::string_view kLx200FocusPlus = "#:F+#";
inline constexpr std::string_view kLx200FocusMinus = "#:F-#";
inline constexpr std::string_view kLx200FocusStop = "#:FQ#";
inline constexpr std::string_view kLx200FocusFast = "#:FF#";
inline constexpr std::string_view kLx200FocusSlow = "#:FS#";

// The computer's clock, local time, to the second.
struct ClockTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
ClockTime SystemClockTime();

// ---- Wire formats (sending). NaN counts as 0; out-of-range values are
// brought into range first, so the texts always have their fixed widths.

// Right ascension, hours -> "HH:MM.M"; a fraction above 0.998 h carries into
// the hour and 24 becomes 0 (23.9995 -> "00:00.0").
std::string FormatLx200Ra(double hours);
// Declination or latitude, degrees -> "sDD" 0xDF "MM"; a fraction above
// 0.983 degree carries (45.99 -> "+46" 0xDF "00"). Held to [-90, 90].
std::string FormatLx200Dec(double degrees);
// Longitude, degrees west -> "DDD" 0xDF "MM", rounded to the minute. East
// longitudes (negative) are sent as 360 + x, the 0..360 west range the
// telescope expects.
std::string FormatLx200Longitude(double degreesWest);
// Time zone, hours west of standard time, minus 1 with daylight saving,
// truncated toward zero -> "sHH" (3.5 with daylight saving -> "+02").
std::string FormatLx200TimeZone(double zoneHoursWest, bool daylightSaving);
std::string FormatLx200Time(const ClockTime& t);  // "HH:MM:SS"
std::string FormatLx200Date(const ClockTime& t);  // "MM/DD/YY"

// ---- Reply parsers. A reply includes its "#" terminator.

// "HH:MM.M#" (8 characters), or the long "HH:MM:SS#" (9). Fails on any other
// length, non-digits or a result outside [0, 24).
bool ParseLx200Ra(std::string_view reply, double& hours);
// "sDD?MM#" (7 characters; s "-" is negative, anything else positive; ? any
// byte), or the long "sDD?MM:SS#" (10) with "*", ":" or 0xDF as ?. Fails on
// any other length, non-digits or a result outside [-90, 90].
bool ParseLx200Dec(std::string_view reply, double& degrees);

// ---- Exchanges.
//
// Each exchange has an overall deadline besides the time-out of each byte:
// for every reply it reads, that reply's first-byte time-out plus the
// transfer allowance of serial_link.h (1 s). Presence, target and position
// take at most 4 s, goto, sync and site 6 s, the clock 10 s (its date reply
// may wait 5 s for the planetary data). A device that trickles bytes without
// ever ending a reply is given up on then. One-byte answers to the setting
// commands must be "1"; "#"-terminated texts must be printable and must not
// start with ":" (an echo of the command), so a port that answers NUL bytes
// or echoes what it is sent is not taken for a telescope.

// Presence: sends ACK (0x06) and accepts "A", "G" or "P". When the ACK gets
// no answer at all, asks for the right ascension ("#:GR#") and accepts any
// well-formed reply, as servers that ignore the ACK byte answer that.
bool Lx200Present(SerialLink& link);

// Sets the target (ra hours, dec degrees for epoch 2000.0): "#:Sr HH:MM.M#"
// and "#:Sd sDDßMM#", each answered by one byte that must be "1".
bool Lx200SetTarget(SerialLink& link, double ra2000, double dec2000, double epochNow);

enum class Lx200GoToResult { kFailed, kSlewing, kBelowHorizon };
// Target, then "#:MS#": "0" slews; "1" or "2" means the object is below a
// limit (the caller shows kLx200BelowHorizonText; the exchange succeeded).
Lx200GoToResult Lx200GoTo(SerialLink& link, double ra2000, double dec2000, double epochNow);

// Target, then "#:CM#" and a reply up to "#" (its text is not used).
bool Lx200Sync(SerialLink& link, double ra2000, double dec2000, double epochNow);

struct Lx200Position {
  double ra2000 = 0, dec2000 = 0;  // hours, degrees, epoch 2000.0
  double raDate = 0, decDate = 0;  // as the telescope reported them
};
// "#:GR#" then "#:GD#", parsed as above, precessed to 2000.0.
bool Lx200ReadPosition(SerialLink& link, double epochNow, Lx200Position& position);

// "#:SL HH:MM:SS#" (one byte, "1"), then "#:SC MM/DD/YY#" answered by "1"
// and, from most mounts, two "#"-terminated texts (the second may wait 5 s
// for its first byte); a mount that sends the "1" alone is accepted.
bool Lx200SetTime(SerialLink& link, const ClockTime& localClock);

// "#:St sDDßMM#", "#:Sg DDDßMM#", "#:SG sHH#", each answered by one byte that
// must be "1"; stops at the first failure.
bool Lx200SetSite(SerialLink& link, double latitudeDeg, double longitudeWestDeg, double zoneHoursWest,
                  bool daylightSaving);

// Stops both axes and the focuser in one write.
void Lx200StopAll(SerialLink& link);

}  // namespace cv
