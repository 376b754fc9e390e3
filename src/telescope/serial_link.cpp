/*
 * Serial access for the LX200 exchanges, with a POSIX terminal behind SerialLink and the choice of
 * which device path a COM port means. An ExchangeDeadline fixes an end instant from the link's
 * NowMs. ReadByteBefore caps each byte's wait by the time left, and ReadUntil builds "#"-ended
 * replies from those bytes. TtySerialLink opens a character device raw at 9600 baud, non-blocking
 * and locked. Once a hangup or I/O error marks it vanished, its sends and reads do nothing until
 * the next Open. ResolvePortPath takes the environment first, then the ports file, then a built-in
 * default.
 */
#include "telescope/serial_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "common/bounded_read.h"

namespace cv {

namespace {

using Clock = std::chrono::steady_clock;

// Time left to a deadline, held at 0 once it has passed; callers treat 0 as expired.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Longest a write may wait for room in the transmit queue; a device that
// takes nothing for this long is treated as silent (its reply will be missing).
constexpr int kWriteTimeoutMs = 1000;

// Strips spaces, tabs and carriage returns from both ends; std::getline has already removed the
// newline.
std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

// Uses the steady clock, so changes to the wall clock do not move deadlines.
std::int64_t SerialLink::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

ExchangeDeadline::ExchangeDeadline(const SerialLink& link, int totalMs)
    : link_(link), deadline_(link.NowMs() + totalMs) {}

// The smaller of the per-byte time-out and the time left. A time-out of 1000 with 300 ms left
// gives 300; 0 once the deadline is reached.
int ExchangeDeadline::Cap(int timeoutMs) const {
  const std::int64_t left = deadline_ - link_.NowMs();
  if (left <= 0) return 0;
  return static_cast<int>(std::min<std::int64_t>(timeoutMs, left));
}

// When the deadline has passed, fails without trying to read, even if a byte is queued.
bool ReadByteBefore(SerialLink& link, int timeoutMs, const ExchangeDeadline& deadline, std::uint8_t& byte) {
  const int wait = deadline.Cap(timeoutMs);
  return wait > 0 && link.ReadByteWithTimeout(wait, byte);
}

// The reply keeps its terminator. A reply that grows beyond kMaxReplyLength fails, and on failure
// text holds the bytes read so far.
bool ReadUntil(SerialLink& link, char terminator, int timeoutMs, std::string& text, const ExchangeDeadline& deadline) {
  text.clear();
  for (;;) {
    std::uint8_t byte = 0;
    if (!ReadByteBefore(link, timeoutMs, deadline, byte)) return false;
    text.push_back(static_cast<char>(byte));
    if (text.size() > kMaxReplyLength) return false;
    if (static_cast<char>(byte) == terminator) return true;
  }
}

// Without an overall deadline each byte gets the full time-out, so a trickling device can hold
// this for up to kMaxReplyLength time-outs.
bool ReadUntil(SerialLink& link, char terminator, int timeoutMs, std::string& text) {
  text.clear();
  for (;;) {
    std::uint8_t byte = 0;
    if (!link.ReadByteWithTimeout(timeoutMs, byte)) return false;
    text.push_back(static_cast<char>(byte));
    if (text.size() > kMaxReplyLength) return false;
    if (static_cast<char>(byte) == terminator) return true;
  }
}

void BusyWait(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TtySerialLink::~TtySerialLink() { Close(); }

// Closing first releases any earlier port even when this open fails.
bool TtySerialLink::Open(const std::string& path, std::string* error) {
  Close();
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (path.empty()) return fail("no port path given");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(path + ": " + std::strerror(errno));
  if (!S_ISCHR(st.st_mode)) return fail(path + ": not a character device");
  // O_NONBLOCK keeps open from waiting on the line and makes read and write return EAGAIN instead
  // of blocking. O_NOCTTY keeps the port from becoming the process's controlling terminal.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EBUSY) return fail(path + ": port is in use");
    return fail(path + ": " + std::strerror(errno));
  }
  // An advisory exclusive lock, not waited for; a process already holding it makes the port busy.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return fail(path + ": port is in use");
  }
  termios tio {};
  // tcgetattr fails on a character device that is not a terminal.
  if (::tcgetattr(fd, &tio) != 0) {
    ::close(fd);
    return fail(path + ": not a serial port");
  }
  // Raw bytes both ways: no echo, no line editing, no CR/NL translation.
  // Stop bits (CSTOPB) and flow control (CRTSCTS, IXON, IXOFF) stay as found.
  tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | INPCK);
  tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  // With VMIN and VTIME at 0, read returns at once with whatever is queued; all waiting is done by
  // poll.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, B9600);
  cfsetospeed(&tio, B9600);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    ::close(fd);
    return fail(path + ": the port settings were refused");
  }
  // Other programs opening the port now get "busy".
  ::ioctl(fd, TIOCEXCL);
  // The descriptor is kept only after every step succeeded; clearing vanished_ lets a reopened
  // port work again.
  fd_ = fd;
  vanished_ = false;
  return true;
}

// Exclusive mode is cleared before closing; closing also drops the flock. vanished_ is left as it
// is until the next Open.
void TtySerialLink::Close() {
  if (fd_ >= 0) {
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
  }
  fd_ = -1;
}

// One deadline covers the whole text. A full queue past it returns with part of the text unsent,
// and no error reaches the caller.
void TtySerialLink::SendText(std::string_view text) {
  if (fd_ < 0 || vanished_) return;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int left = MillisecondsLeft(deadline);
      if (left == 0) return;
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, left);
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        vanished_ = true;
        return;
      }
      continue;
    }
    // A write of 0 bytes also ends up here and marks the link vanished.
    vanished_ = true;  // EIO, ENXIO: the device has gone
    return;
  }
}

// Reads before polling, so a queued byte is taken at once and a time-out of 0 still tries one
// read.
bool TtySerialLink::ReadByteWithTimeout(int timeoutMs, std::uint8_t& byte) {
  if (fd_ < 0 || vanished_) return false;
  if (timeoutMs < 0) timeoutMs = 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  bool pollSaidReadable = false;
  for (;;) {
    unsigned char b = 0;
    const ssize_t n = ::read(fd_, &b, 1);
    if (n == 1) {
      byte = b;
      return true;
    }
    // A raw tty answers "nothing yet" with 0 (or EAGAIN); 0 right after poll
    // reported input is the end of file of a device that hung up.
    if ((n == 0 && pollSaidReadable) ||
        (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      vanished_ = true;
      return false;
    }
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return false;
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, left);
    // Cleared after every poll, so a 0 read after a poll that timed out is not taken for a hangup.
    pollSaidReadable = false;
    if (r > 0) {
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        // Take a byte still queued, else the device has gone.
        if (::read(fd_, &b, 1) == 1) {
          byte = b;
          return true;
        }
        vanished_ = true;
        return false;
      }
      // Only a POLLIN report arms the end-of-file check on the next read.
      pollSaidReadable = (p.revents & POLLIN) != 0;
    }
  }
}

// Discards bytes received but not read, so a stale reply is not taken for the answer to the next
// command.
void TtySerialLink::FlushReceive() {
  if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
}

// Any commPort other than 1 means COM2. A non-blank environment value wins, then the ports file,
// then /dev/ttyS0 or /dev/ttyS1.
std::string ResolvePortPath(int commPort,
                            const std::function<std::optional<std::string>(const char*)>& getEnv,
                            std::string_view configText) {
  const bool com1 = commPort == 1;
  const char* key = com1 ? "COM1" : "COM2";
  if (getEnv) {
    if (auto v = getEnv(com1 ? "CAELVISTA_COM1" : "CAELVISTA_COM2"); v && !Trim(*v).empty()) return Trim(*v);
  }
  std::string fromFile;
  std::istringstream in{std::string(configText)};
  std::string line;
  while (std::getline(in, line)) {
    const std::string t = Trim(line);
    // Blank lines, "#" comments and lines without "=" are skipped. Keys ignore case, so "com1 =
    // /dev/ttyUSB0" gives /dev/ttyUSB0. A later line with an empty value clears an earlier one and
    // leads to the default.
    if (t.empty() || t[0] == '#') continue;
    const auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    std::string name = Trim(std::string_view(t).substr(0, eq));
    for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == key) fromFile = Trim(std::string_view(t).substr(eq + 1));  // the last line wins
  }
  if (!fromFile.empty()) return fromFile;
  return com1 ? "/dev/ttyS0" : "/dev/ttyS1";
}

std::string PortPathForCommPort(int commPort) {
  auto getEnv = [](const char* name) -> std::optional<std::string> {
    if (const char* v = std::getenv(name)) return std::string(v);
    return std::nullopt;
  };
  // XDG_CONFIG_HOME first, else HOME/.config. With neither set, no file is read and the text stays
  // empty.
  std::string configDir;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
    configDir = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    configDir = std::string(h) + "/.config";
  }
  std::string text;
  if (!configDir.empty()) {
    // A ports file is a few lines; anything beyond 4 KiB is ignored, and a
    // FIFO or device in its place is not read at all.
    ReadFileBounded(configDir + "/caelvista/ports.conf", {4096, OverLimit::kReadPrefix, kDefaultReadTimeLimit}, text);
  }
  return ResolvePortPath(commPort, getEnv, text);
}

}  // namespace cv
