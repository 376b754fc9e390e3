/*
 * Parses the "HOST[:PORT][/DEVICE]" text and a lone port field into an IndiAddress, writing a
 * one-line reason into error on refusal. ParseIndiAddress first rejects over-long text and control
 * characters. It then splits off the device at the first '/' and splits host from port, either
 * after a bracketed IPv6 host or at the first ':'. Next it checks each host character and hands
 * any port to ParseIndiPort. out is written only when every check passes, so a port left out keeps
 * IndiAddress's default.
 */
#include "telescope/indi_address.h"

#include <cctype>

namespace cv {

namespace {

constexpr std::size_t kMaxAddressLength = 512;
constexpr long kMaxPort = 65535;

bool HostNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

bool Ipv6Char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }

}  // namespace

std::string IndiAddress::ServerText() const {
  // Any ':' in the host marks it as IPv6, so "::1" with port 7624 gives "[::1]:7624" and
  // "localhost" gives "localhost:7624".
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool ParseIndiPort(std::string_view text, int& port, std::string& error) {
  // At most five digits keeps v well within long's range before the 1..65535 check. "65536" passes
  // this test and is refused below, while leading zeros such as "07624" are accepted as 7624.
  if (text.empty() || text.size() > 5) {
    error = "port must be a whole number within 1..65535";
    return false;
  }
  long v = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      error = "port must be a whole number within 1..65535";
      return false;
    }
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > kMaxPort) {
    error = "port must be a whole number within 1..65535";
    return false;
  }
  port = static_cast<int>(v);
  return true;
}

bool ParseIndiAddress(std::string_view text, IndiAddress& out, std::string& error) {
  if (text.size() > kMaxAddressLength) {
    error = "the address is longer than 512 characters";
    return false;
  }
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      error = "the address holds a control character";
      return false;
    }
  }
  IndiAddress a;
  std::string_view server = text;
  if (const auto slash = text.find('/'); slash != std::string_view::npos) {
    server = text.substr(0, slash);
    a.device = std::string(text.substr(slash + 1));
  }
  std::string_view host = server, port;
  bool ipv6 = false, portGiven = false;
  if (!server.empty() && server.front() == '[') {
    const auto close = server.find(']');
    if (close == std::string_view::npos) {
      error = "an IPv6 host needs its closing ']'";
      return false;
    }
    ipv6 = true;
    host = server.substr(1, close - 1);
    const std::string_view rest = server.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') {
        error = "after ']' only ':PORT' may follow";
        return false;
      }
      port = rest.substr(1);
      portGiven = true;
    }
  } else if (const auto colon = server.find(':'); colon != std::string_view::npos) {
    host = server.substr(0, colon);
    port = server.substr(colon + 1);
    portGiven = true;
  }
  // A trailing ':' as in "host:" or "[::1]:" is refused here rather than falling back to the
  // default port.
  if (portGiven && port.empty()) {
    error = "port must be a whole number within 1..65535";
    return false;
  }
  if (host.empty()) {
    error = "the host is empty";
    return false;
  }
  for (char c : host) {
    if (!(ipv6 ? Ipv6Char(c) : HostNameChar(c))) {
      error = ipv6 ? "an IPv6 host holds hexadecimal digits, ':' and '.' only"
                   : "a host name holds letters, digits, '.', '-' and '_' only";
      return false;
    }
  }
  if (!port.empty() && !ParseIndiPort(port, a.port, error)) return false;
  a.host = std::string(host);
  out = a;
  return true;
}

}  // namespace cv
