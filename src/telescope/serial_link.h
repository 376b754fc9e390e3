// The serial link to the telescope or the encoder interface: one port, raw
// bytes, synchronous exchanges with a time-out on every byte.
//
// SerialLink is the interface the protocol code talks to; TtySerialLink is the
// implementation on a Linux tty (termios). Tests put a simulated device on a
// pseudo-terminal behind the same TtySerialLink, or use their own SerialLink.
//
// The program knows the ports as COM1 and COM2 (Settings.commPort); they map to
// device paths through ResolvePortPath: /dev/ttyS0 and /dev/ttyS1 unless the
// environment (CAELVISTA_COM1, CAELVISTA_COM2) or the per-user file
// ~/.config/caelvista/ports.conf (lines "COM1=/dev/ttyUSB0") name others.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace cv {

// Longest reply ReadUntil accepts, terminator included.
inline constexpr std::size_t kMaxReplyLength = 50;

// Message texts; lines joined with line feed and carriage return (LF CR, in
// that order), shown captioned "CVA Error" with the warning icon.
inline constexpr std::string_view kPortOpenErrorText = "Unable to open communication port!";
inline constexpr std::string_view kLx200CommErrorText =
    "An error occurred when attempting to\n\rcommunicate with the LX200 telescope!";
inline constexpr std::string_view kEncoderCommErrorText =
    "An error occurred when attempting to\n\rcommunicate with the encoder interface!";
inline constexpr std::string_view kErrorCaption = "CVA Error";

class SerialLink {
 public:
  virtual ~SerialLink() = default;
  // Writes the bytes of text as they are (no terminator added). Whether all
  // of them were written is not reported: a missing reply shows it.
  virtual void SendText(std::string_view text) = 0;
  // Waits at most timeoutMs milliseconds for one byte. False on time-out, and
  // at once when the device has gone (the port reports a hang-up or an error).
  virtual bool ReadByteWithTimeout(int timeoutMs, std::uint8_t& byte) = 0;
  // Drops every byte received and not yet read.
  virtual void FlushReceive() = 0;
  // Milliseconds on a steady clock, for the deadline of a whole exchange.
  // Links on a virtual clock (tests) give theirs.
  virtual std::int64_t NowMs() const;
};

// The rest of a reply after its first byte: 50 characters at 9600 baud (10
// bits each) take 52 ms on the wire; a second leaves room for USB adapters
// that hand bytes over in packets and for a slow mount, and still ends an
// exchange with a device that trickles bytes.
inline constexpr int kReplyTransferAllowanceMs = 1000;

// The time limit of a whole exchange, on the link's clock: every read waits at
// most its own time-out and never beyond the deadline. An exchange is given,
// for each reply it reads, that reply's first-byte time-out plus
// kReplyTransferAllowanceMs (ExchangeBudgetMs).
class ExchangeDeadline {
 public:
  ExchangeDeadline(const SerialLink& link, int totalMs);
  // min(timeoutMs, milliseconds left), 0 once the deadline has passed.
  int Cap(int timeoutMs) const;
  bool Passed() const { return Cap(1) == 0; }

 private:
  const SerialLink& link_;
  std::int64_t deadline_;
};

// The budget of an exchange from the first-byte time-outs of its replies.
constexpr int ExchangeBudgetMs(std::initializer_list<int> replyTimeoutsMs) {
  int total = 0;
  for (int t : replyTimeoutsMs) total += t + kReplyTransferAllowanceMs;
  return total;
}

// Reads bytes (each within timeoutMs) until the terminator arrives; the
// terminator stays at the end of text. Fails on a byte time-out and when the
// text would grow beyond kMaxReplyLength characters. text holds what arrived.
bool ReadUntil(SerialLink& link, char terminator, int timeoutMs, std::string& text);
// The same within an exchange's deadline: fails when the deadline passes
// before the terminator, however steadily bytes arrive.
bool ReadUntil(SerialLink& link, char terminator, int timeoutMs, std::string& text, const ExchangeDeadline& deadline);
// One byte within timeoutMs and the deadline.
bool ReadByteBefore(SerialLink& link, int timeoutMs, const ExchangeDeadline& deadline, std::uint8_t& byte);

// Waits ms milliseconds (steady clock).
void BusyWait(int ms);

// A tty opened for the link: raw 9600 baud, 8 data bits, no parity; stop bits
// and flow control stay as the port had them.
class TtySerialLink final : public SerialLink {
 public:
  TtySerialLink() = default;
  ~TtySerialLink() override;
  TtySerialLink(const TtySerialLink&) = delete;
  TtySerialLink& operator=(const TtySerialLink&) = delete;

  // Opens path without making it the controlling terminal. Refuses a path
  // that does not exist, is not a character device or is not a terminal, and
  // a port another program of ours holds (exclusive lock). error gets a short
  // reason for the tools; the windows show kPortOpenErrorText.
  bool Open(const std::string& path, std::string* error);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // True once the device has hung up or reported an I/O error.
  bool Vanished() const { return vanished_; }

  void SendText(std::string_view text) override;
  bool ReadByteWithTimeout(int timeoutMs, std::uint8_t& byte) override;
  void FlushReceive() override;

 private:
  int fd_ = -1;
  bool vanished_ = false;
};

// The device path of a port. commPort 1 is COM1, any other value COM2.
// getEnv looks up an environment variable (empty optional when unset);
// configText is the content of the per-user ports file (may be empty).
// Environment wins over the file; the defaults are /dev/ttyS0 and /dev/ttyS1.
std::string ResolvePortPath(int commPort,
                            const std::function<std::optional<std::string>(const char*)>& getEnv,
                            std::string_view configText);
// The same with the real environment and ~/.config/caelvista/ports.conf
// ($XDG_CONFIG_HOME when set).
std::string PortPathForCommPort(int commPort);

}  // namespace cv
