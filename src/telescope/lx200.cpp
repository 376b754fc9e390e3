#include "telescope/lx200.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "astro/precession.h"

namespace cv {

namespace {

constexpr double kEpoch2000 = 2000.0;

double Finite(double x) { return std::isfinite(x) ? x : 0.0; }

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Digits only; the value of s.
bool Digits(std::string_view s, int& value) {
  if (s.empty()) return false;
  value = 0;
  for (char c : s) {
    if (!Digit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Minutes with one decimal as the short right ascension carries them: "dd.d".
bool DecimalMinutes(std::string_view s, double& value) {
  int whole = 0, tenth = 0;
  if (s.size() != 4 || s[2] != '.' || !Digits(s.substr(0, 2), whole) || !Digits(s.substr(3, 1), tenth)) {
    return false;
  }
  value = whole + tenth / 10.0;
  return true;
}

// The one-byte answer to a setting command: "1" accepted, "0" refused. Any
// other byte is not an LX200 answer (a NUL of a dead line, the "#" of a port
// that echoes what it is sent) and fails the exchange too.
bool AcceptedByte(SerialLink& link, const ExchangeDeadline& deadline) {
  std::uint8_t b = 0;
  return ReadByteBefore(link, kLx200ReplyTimeoutMs, deadline, b) && b == '1';
}

// A "#"-terminated text as a mount answers: printable bytes (the degree
// sign 0xDF and other bytes above 0x7F included). A control byte (NUL
// above all) or a text that starts with the ":" of a command (an echo of
// what was sent) is not an answer.
bool PlausibleText(std::string_view text) {
  if (text.empty() || text.front() == ':') return false;
  for (char c : text.substr(0, text.size() - 1)) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

bool ReplyText(SerialLink& link, int timeoutMs, const ExchangeDeadline& deadline, std::string& text) {
  return ReadUntil(link, '#', timeoutMs, text, deadline) && PlausibleText(text);
}

// Budgets of the exchanges: one entry per reply read, its first-byte time-out.
constexpr int kReply = kLx200ReplyTimeoutMs;
constexpr int kPresentBudgetMs = ExchangeBudgetMs({kReply, kReply});            // ACK, else "#:GR#"
constexpr int kTargetBudgetMs = ExchangeBudgetMs({kReply, kReply});             // Sr, Sd
constexpr int kGoToBudgetMs = ExchangeBudgetMs({kReply, kReply, kReply});       // Sr, Sd, MS
constexpr int kSyncBudgetMs = ExchangeBudgetMs({kReply, kReply, kReply});       // Sr, Sd, CM
constexpr int kPositionBudgetMs = ExchangeBudgetMs({kReply, kReply});           // GR, GD
constexpr int kSiteBudgetMs = ExchangeBudgetMs({kReply, kReply, kReply});       // St, Sg, SG
constexpr int kTimeBudgetMs = ExchangeBudgetMs({kReply, kReply, kLx200SlowReplyTimeoutMs});  // SL, SC twice
static_assert(kTimeBudgetMs == 10000, "the clock exchange: 1 + 1 + 5 s of waiting, 3 s of transfer");

bool SetTargetWithin(SerialLink& link, double ra2000, double dec2000, double epochNow,
                     const ExchangeDeadline& deadline) {
  double ra = Finite(ra2000), dec = Finite(dec2000);
  Precess(ra, dec, kEpoch2000, Finite(epochNow));
  link.FlushReceive();
  link.SendText("#:Sr " + FormatLx200Ra(ra) + "#");
  if (!AcceptedByte(link, deadline)) return false;
  link.SendText("#:Sd " + FormatLx200Dec(dec) + "#");
  return AcceptedByte(link, deadline);
}

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

ClockTime SystemClockTime() {
  const std::time_t now = std::time(nullptr);
  std::tm tm {};
  localtime_r(&now, &tm);
  return ClockTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string FormatLx200Ra(double hours) {
  hours = Finite(hours);
  hours = std::fmod(hours, 24.0);
  if (hours < 0) hours += 24.0;
  int h = static_cast<int>(hours);
  double f = hours - h;
  // The thresholds are exact decimals: 5.998 h has a fraction of 0.998 (a
  // hair above in binary) and must not carry.
  if (f > 0.998 + 1e-9) {
    h += 1;
    f = 0;
  }
  if (h >= 24) h = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%04.1f", h, f * 60.0);
  return buf;
}

std::string FormatLx200Dec(double degrees) {
  degrees = Finite(degrees);
  if (degrees > 90) degrees = 90;
  if (degrees < -90) degrees = -90;
  const char sign = degrees >= 0 ? '+' : '-';
  const double a = std::fabs(degrees);
  int d = static_cast<int>(a);
  double f = a - d;
  if (f > 0.983 + 1e-9) {
    d += 1;
    f = 0;
  }
  const int m = static_cast<int>(std::lround(f * 60.0));
  return std::string(1, sign) + TwoDigits(d) + kLx200DegreeSign + TwoDigits(m);
}

std::string FormatLx200Longitude(double degreesWest) {
  degreesWest = Finite(degreesWest);
  degreesWest = std::fmod(degreesWest, 360.0);
  if (degreesWest < 0) degreesWest += 360.0;
  long m = std::lround(degreesWest * 60.0) % 21600;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%03ld%c%02ld", m / 60, kLx200DegreeSign, m % 60);
  return buf;
}

std::string FormatLx200TimeZone(double zoneHoursWest, bool daylightSaving) {
  double z = Finite(zoneHoursWest) - (daylightSaving ? 1.0 : 0.0);
  if (z > 24) z = 24;
  if (z < -24) z = -24;
  const int zi = static_cast<int>(std::trunc(z));
  return std::string(1, zi >= 0 ? '+' : '-') + TwoDigits(zi < 0 ? -zi : zi);
}

std::string FormatLx200Time(const ClockTime& t) {
  auto field = [](int v) { return TwoDigits(v < 0 ? 0 : v % 100); };
  return field(t.hour) + ":" + field(t.minute) + ":" + field(t.second);
}

std::string FormatLx200Date(const ClockTime& t) {
  auto field = [](int v) { return TwoDigits(v < 0 ? 0 : v % 100); };
  return field(t.month) + "/" + field(t.day) + "/" + field(((t.year % 100) + 100) % 100);
}

bool ParseLx200Ra(std::string_view reply, double& hours) {
  int h = 0;
  double ra = 0;
  if (reply.size() == 8 && reply[7] == '#') {
    double minutes = 0;
    if (!Digits(reply.substr(0, 2), h) || !DecimalMinutes(reply.substr(3, 4), minutes)) return false;
    ra = h + minutes / 60.0;
  } else if (reply.size() == 9 && reply[8] == '#') {
    int m = 0, s = 0;
    if (!Digits(reply.substr(0, 2), h) || !Digits(reply.substr(3, 2), m) || !Digits(reply.substr(6, 2), s)) {
      return false;
    }
    if (reply[2] != ':' || reply[5] != ':' || m >= 60 || s >= 60) return false;
    ra = h + m / 60.0 + s / 3600.0;
  } else {
    return false;
  }
  if (!(ra >= 0 && ra < 24)) return false;
  hours = ra;
  return true;
}

bool ParseLx200Dec(std::string_view reply, double& degrees) {
  int d = 0, m = 0;
  double dec = 0;
  if (reply.size() == 7 && reply[6] == '#') {
    if (!Digits(reply.substr(1, 2), d) || !Digits(reply.substr(4, 2), m)) return false;
    dec = d + m / 60.0;
  } else if (reply.size() == 10 && reply[9] == '#') {
    const char sep = reply[3];
    int s = 0;
    if (sep != '*' && sep != ':' && sep != kLx200DegreeSign) return false;
    if (reply[6] != ':' || !Digits(reply.substr(1, 2), d) || !Digits(reply.substr(4, 2), m) ||
        !Digits(reply.substr(7, 2), s) || m >= 60 || s >= 60) {
      return false;
    }
    dec = d + m / 60.0 + s / 3600.0;
  } else {
    return false;
  }
  if (reply[0] == '-') dec = -dec;
  if (!(dec >= -90 && dec <= 90)) return false;
  degrees = dec;
  return true;
}

bool Lx200Present(SerialLink& link) {
  const ExchangeDeadline deadline(link, kPresentBudgetMs);
  link.FlushReceive();
  link.SendText(std::string_view("\x06", 1));
  std::uint8_t b = 0;
  if (ReadByteBefore(link, kLx200ReplyTimeoutMs, deadline, b)) return b == 'A' || b == 'G' || b == 'P';
  // No answer to the ACK byte: a position request proves the device is there.
  link.FlushReceive();
  link.SendText("#:GR#");
  std::string reply;
  double ra = 0;
  return ReplyText(link, kLx200ReplyTimeoutMs, deadline, reply) && ParseLx200Ra(reply, ra);
}

bool Lx200SetTarget(SerialLink& link, double ra2000, double dec2000, double epochNow) {
  return SetTargetWithin(link, ra2000, dec2000, epochNow, ExchangeDeadline(link, kTargetBudgetMs));
}

Lx200GoToResult Lx200GoTo(SerialLink& link, double ra2000, double dec2000, double epochNow) {
  const ExchangeDeadline deadline(link, kGoToBudgetMs);
  if (!SetTargetWithin(link, ra2000, dec2000, epochNow, deadline)) return Lx200GoToResult::kFailed;
  link.SendText("#:MS#");
  std::uint8_t b = 0;
  if (!ReadByteBefore(link, kLx200ReplyTimeoutMs, deadline, b)) return Lx200GoToResult::kFailed;
  if (b == '0') return Lx200GoToResult::kSlewing;
  if (b == '1' || b == '2') return Lx200GoToResult::kBelowHorizon;
  return Lx200GoToResult::kFailed;
}

bool Lx200Sync(SerialLink& link, double ra2000, double dec2000, double epochNow) {
  const ExchangeDeadline deadline(link, kSyncBudgetMs);
  if (!SetTargetWithin(link, ra2000, dec2000, epochNow, deadline)) return false;
  link.SendText("#:CM#");
  std::string reply;
  return ReplyText(link, kLx200ReplyTimeoutMs, deadline, reply);
}

bool Lx200ReadPosition(SerialLink& link, double epochNow, Lx200Position& position) {
  const ExchangeDeadline deadline(link, kPositionBudgetMs);
  link.FlushReceive();
  link.SendText("#:GR#");
  std::string reply;
  double ra = 0, dec = 0;
  if (!ReplyText(link, kLx200ReplyTimeoutMs, deadline, reply) || !ParseLx200Ra(reply, ra)) return false;
  link.SendText("#:GD#");
  if (!ReplyText(link, kLx200ReplyTimeoutMs, deadline, reply) || !ParseLx200Dec(reply, dec)) return false;
  position.raDate = ra;
  position.decDate = dec;
  Precess(ra, dec, Finite(epochNow), kEpoch2000);
  position.ra2000 = ra;
  position.dec2000 = dec;
  return true;
}

bool Lx200SetTime(SerialLink& link, const ClockTime& localClock) {
  const ExchangeDeadline deadline(link, kTimeBudgetMs);
  link.FlushReceive();
  link.SendText("#:SL " + FormatLx200Time(localClock) + "#");
  if (!AcceptedByte(link, deadline)) return false;
  link.SendText("#:SC " + FormatLx200Date(localClock) + "#");
  // "1" (a "0" refuses the date), then, from most mounts, the note that the
  // planetary data are being updated ending in "#" and a line of spaces
  // ending in "#" once they are. Mounts that answer the date with "1" alone
  // send nothing more: no byte within the time-out ends the exchange well.
  if (!AcceptedByte(link, deadline)) return false;
  std::string reply;
  if (ReplyText(link, kLx200ReplyTimeoutMs, deadline, reply))
    return ReplyText(link, kLx200SlowReplyTimeoutMs, deadline, reply);
  return reply.empty() && !deadline.Passed();
}

bool Lx200SetSite(SerialLink& link, double latitudeDeg, double longitudeWestDeg, double zoneHoursWest,
                  bool daylightSaving) {
  const ExchangeDeadline deadline(link, kSiteBudgetMs);
  link.FlushReceive();
  link.SendText("#:St " + FormatLx200Dec(latitudeDeg) + "#");
  if (!AcceptedByte(link, deadline)) return false;
  link.SendText("#:Sg " + FormatLx200Longitude(longitudeWestDeg) + "#");
  if (!AcceptedByte(link, deadline)) return false;
  link.SendText("#:SG " + FormatLx200TimeZone(zoneHoursWest, daylightSaving) + "#");
  return AcceptedByte(link, deadline);
}

void Lx200StopAll(SerialLink& link) { link.SendText(kLx200StopAllText); }

}  // namespace cv
