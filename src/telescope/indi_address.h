// Where an INDI server is and which of its devices to drive, as people type
// it: "HOST[:PORT][/DEVICE]". HOST is a name or IPv4 address (letters,
// digits, '.', '-', '_') or an IPv6 address in brackets ("[::1]:7624");
// PORT is 1..65535 (default 7624, the INDI port); DEVICE is everything after
// the first '/', spaces included ("localhost/Telescope Simulator"), and may
// be left out when the server has one telescope.
#pragma once

#include <string>
#include <string_view>

namespace cv {

inline constexpr int kIndiDefaultPort = 7624;
inline constexpr std::string_view kIndiDefaultHost = "localhost";

struct IndiAddress {
  std::string host{kIndiDefaultHost};
  int port = kIndiDefaultPort;
  std::string device;  // empty: the server's only telescope

  // "host:port", brackets around an IPv6 host.
  std::string ServerText() const;
};

// Refuses an empty or malformed host, a port that is not a number within
// 1..65535, control characters, and a text longer than 512 characters, with
// one line saying which.
bool ParseIndiAddress(std::string_view text, IndiAddress& out, std::string& error);

// The port field of a dialog: digits only, 1..65535.
bool ParseIndiPort(std::string_view text, int& port, std::string& error);

}  // namespace cv
