// Fuzz target: the reply parsers of the telescope and the encoder interface,
// alone and inside whole exchanges fed with arbitrary device bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "telescope/encoder.h"
#include "telescope/lx200.h"

namespace {

// A device that answers with the fuzzer's bytes, then stays silent (time-outs
// cost nothing here).
class ScriptLink : public cv::SerialLink {
 public:
  explicit ScriptLink(std::string_view bytes) : bytes_(bytes.begin(), bytes.end()) {}
  void SendText(std::string_view) override {}
  bool ReadByteWithTimeout(int, std::uint8_t& byte) override {
    if (bytes_.empty()) return false;
    byte = static_cast<std::uint8_t>(bytes_.front());
    bytes_.pop_front();
    return true;
  }
  void FlushReceive() override {}

 private:
  std::deque<char> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double a = 0, b = 0;
  // Whatever the parsers accept is a position in range.
  if (cv::ParseLx200Ra(text, a) && !(a >= 0 && a < 24)) std::abort();
  if (cv::ParseLx200Dec(text, b) && !(b >= -90 && b <= 90)) std::abort();
  int v1 = 0, v2 = 0;
  if (cv::ParseEncoderReply(text, v1, v2)) {
    int c1 = 0, c2 = 0;
    const cv::EncoderAxes axes{4000, 8192, true, false};
    cv::ValuesToCounts(axes, v1, v2, c1, c2);
    cv::CountsToAngles(axes, v1, c1, c2, a, b);
    if (!(a >= 0 && a < 360 && b >= -90 && b <= 90)) std::abort();
  }
  {
    ScriptLink link(text);
    cv::Lx200Position p;
    cv::Lx200ReadPosition(link, 2026.5, p);
  }
  {
    ScriptLink link(text);
    cv::Lx200Present(link);
    cv::Lx200GoTo(link, 18.6, 38.8, 2026.5);
    cv::Lx200SetTime(link, cv::ClockTime{});
  }
  {
    ScriptLink link(text);
    double phi = 0, theta = 0;
    cv::EncoderReadAngles(link, cv::EncoderAxes{}, 0, phi, theta);
  }
  return 0;
}
