// A SerialLink on a script of reply bytes with their delays, on a virtual
// clock: per-byte time-outs are checked without waiting.
#pragma once

#include <deque>
#include <string>

#include "telescope/serial_link.h"

namespace cv::test {

class FakeLink : public SerialLink {
 public:
  // Queues bytes that each arrive delayMs after the previous read began.
  void Queue(const std::string& bytes, int delayMs = 0) {
    for (char c : bytes) pending_.push_back({static_cast<std::uint8_t>(c), delayMs});
  }
  void SendText(std::string_view text) override { sent += text; }
  bool ReadByteWithTimeout(int timeoutMs, std::uint8_t& byte) override {
    if (pending_.empty() || pending_.front().delayMs > timeoutMs) {
      elapsedMs += timeoutMs;
      if (!pending_.empty()) pending_.front().delayMs -= timeoutMs;
      return false;
    }
    elapsedMs += pending_.front().delayMs;
    byte = pending_.front().byte;
    pending_.pop_front();
    return true;
  }
  // The script is what the device sends after the flush, so it stays.
  void FlushReceive() override { ++flushes; }
  std::int64_t NowMs() const override { return elapsedMs; }

  std::string sent;
  long elapsedMs = 0;
  int flushes = 0;

 private:
  struct Pending {
    std::uint8_t byte;
    int delayMs;
  };
  std::deque<Pending> pending_;
};

}  // namespace cv::test
