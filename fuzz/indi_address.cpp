// Fuzz target: INDI server addresses and ports as typed on the command line
// or in the connection dialog. An accepted address prints back to a server
// text that reads as the same host and port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "telescope/indi_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  cv::IndiAddress a;
  std::string error;
  if (cv::ParseIndiAddress(text, a, error)) {
    if (a.host.empty() || a.port < 1 || a.port > 65535) std::abort();
    cv::IndiAddress again;
    if (!cv::ParseIndiAddress(a.ServerText(), again, error) || again.host != a.host || again.port != a.port)
      std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  int port = 0;
  if (cv::ParseIndiPort(text, port, error) && (port < 1 || port > 65535)) std::abort();
  return 0;
}
