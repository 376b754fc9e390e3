/*
 * Simulates serial devices for the tests by opening a pseudo-terminal or an existing device in raw
 * mode. A background thread polls that end, logs every byte it reads and feeds the bytes one by
 * one to the subclass's OnByte. Any reply is written back through Reply, which can distort it
 * according to the current fault. Lx200Simulator turns ':…#' commands into a small mount model
 * whose position moves with slews and manual motion, worked out whenever it is read.
 * EncoderSimulator answers 'Q' with two signed counts. The log and the mount state each have their
 * own mutex because tests read them from another thread.
 */
#include "telescope_sim/device_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cv::sim {

namespace {

double NowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Raw mode turns off echo, line editing and character translation, so '#', '\r' and 0x06 arrive
// unchanged. CLOCAL ignores the modem lines and CREAD enables the receiver.
bool MakeRaw(int fd) {
  termios tio {};
  if (tcgetattr(fd, &tio) != 0) return false;
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

// Needs two digits at at and at+1; the size check keeps the read inside the string. Example: "07"
// gives 7.
bool ParseTwo(const std::string& s, std::size_t at, int& v) {
  if (at + 2 > s.size() || !isdigit(static_cast<unsigned char>(s[at])) ||
      !isdigit(static_cast<unsigned char>(s[at + 1]))) {
    return false;
  }
  v = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return true;
}

// "HH:MM.M" or "HH:MM:SS".
bool ParseRa(std::string s, double& ra) {
  while (!s.empty() && s[0] == ' ') s.erase(0, 1);
  // Leading spaces are dropped first. Example: "05:30.5" gives 5 + (30 + 0.5)/60 = 5.508333 h, and
  // "05:30:30" gives the same. Any other length fails, and hours must stay under 24 and minutes
  // under 60.
  int h = 0, m = 0, sec = 0;
  if (!ParseTwo(s, 0, h) || s.size() < 5 || s[2] != ':' || !ParseTwo(s, 3, m)) return false;
  if (s.size() == 7 && s[5] == '.' && isdigit(static_cast<unsigned char>(s[6]))) {
    ra = h + (m + (s[6] - '0') / 10.0) / 60.0;
  } else if (s.size() == 8 && s[5] == ':' && ParseTwo(s, 6, sec)) {
    ra = h + m / 60.0 + sec / 3600.0;
  } else {
    return false;
  }
  return ra >= 0 && ra < 24 && m < 60;
}

// "sDDxMM" or "sDDxMM:SS", x any degree separator.
bool ParseDec(std::string s, double& dec) {
  while (!s.empty() && s[0] == ' ') s.erase(0, 1);
  // A sign is required. The byte at index 3 is never checked, so any separator passes. Example:
  // "-12*30:36" gives -(12 + 0.5 + 0.01) = -12.51. "+90*30" is 90.5 and fails the range check.
  int d = 0, m = 0, sec = 0;
  if (s.size() < 6 || (s[0] != '+' && s[0] != '-') || !ParseTwo(s, 1, d) || !ParseTwo(s, 4, m)) return false;
  if (s.size() == 9) {
    if (s[6] != ':' || !ParseTwo(s, 7, sec)) return false;
  } else if (s.size() != 6) {
    return false;
  }
  dec = d + m / 60.0 + sec / 3600.0;
  if (s[0] == '-') dec = -dec;
  return dec >= -90 && dec <= 90 && m < 60;
}

}  // namespace

DeviceSimulator::DeviceSimulator() = default;

DeviceSimulator::~DeviceSimulator() { Stop(); }

bool DeviceSimulator::StartOnPty(std::string* error) {
  // Stopping first means a restart leaves no old thread or descriptor running.
  Stop();
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    if (error) *error = std::string("pseudo-terminal: ") + std::strerror(errno);
    if (master >= 0) close(master);
    return false;
  }
  char name[256] = {};
  if (ptsname_r(master, name, sizeof name) != 0) {
    close(master);
    if (error) *error = "pseudo-terminal has no name";
    return false;
  }
  // The slave is held open for the simulator's lifetime, so the master does not see a hang-up
  // while the client has its own handle closed. Making it raw here sets the terminal up for
  // whoever opens slavePath_.
  const int slave = open(name, O_RDWR | O_NOCTTY);
  if (slave < 0 || !MakeRaw(slave)) {
    if (slave >= 0) close(slave);
    close(master);
    if (error) *error = std::string("pseudo-terminal slave: ") + std::strerror(errno);
    return false;
  }
  // Non-blocking writes give EAGAIN instead of hanging when the buffer is full, so WriteAll can
  // keep checking running_.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  fd_ = master;
  slaveKeepFd_ = slave;
  slavePath_ = name;
  running_ = true;
  thread_ = std::thread(&DeviceSimulator::Run, this);
  return true;
}

bool DeviceSimulator::StartOnDevice(const std::string& path, std::string* error) {
  Stop();
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0 || !MakeRaw(fd)) {
    if (error) *error = path + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  fd_ = fd;
  slavePath_ = path;
  running_ = true;
  thread_ = std::thread(&DeviceSimulator::Run, this);
  return true;
}

// Clearing running_ ends Run's loop and any WriteAll within about one 50 ms poll. The thread is
// joined before the descriptors close, so it never touches a closed one. Descriptors are reset to
// -1, so a second call closes nothing.
void DeviceSimulator::Stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) close(fd_);
  if (slaveKeepFd_ >= 0) close(slaveKeepFd_);
  fd_ = -1;
  slaveKeepFd_ = -1;
}

// Returns a copy under the lock, because Run appends from its own thread.
std::string DeviceSimulator::Received() {
  std::lock_guard<std::mutex> lock(logMutex_);
  return received_;
}

void DeviceSimulator::ClearReceived() {
  std::lock_guard<std::mutex> lock(logMutex_);
  received_.clear();
}

std::string DeviceSimulator::Malform(const std::string& reply) {
  std::string out = reply;
  // A trailing '#' or '\r' is kept so the reply still ends like a real one. Every other byte
  // becomes 'x' for a digit or '?' otherwise. Example: "12:34.5#" becomes "xx?xx?x#".
  const std::size_t keep = (!out.empty() && (out.back() == '#' || out.back() == '\r')) ? out.size() - 1 : out.size();
  for (std::size_t i = 0; i < keep; ++i) {
    if (isdigit(static_cast<unsigned char>(out[i]))) {
      out[i] = 'x';
    } else {
      out[i] = '?';
    }
  }
  return out;
}

// Carries on through partial writes. On EAGAIN or EINTR it waits up to 50 ms for room. It returns
// false on any other error, or when stopped before everything was written.
bool DeviceSimulator::WriteAll(const char* data, std::size_t n) {
  std::size_t done = 0;
  while (done < n && running_) {
    const ssize_t w = write(fd_, data + done, n - done);
    if (w > 0) {
      done += static_cast<std::size_t>(w);
    } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 50);
    } else {
      return false;
    }
  }
  return done == n;
}

void DeviceSimulator::Reply(const std::string& reply) {
  // The fault is read once per reply. Example of truncation: a 9-byte reply sends its first 4
  // bytes. An over-long reply is 200 'X' with no terminator.
  switch (fault_.load()) {
    case Fault::kNone:
      WriteAll(reply.data(), reply.size());
      break;
    case Fault::kSilent:
      break;
    case Fault::kSlowBytes:
      for (char c : reply) {
        std::this_thread::sleep_for(std::chrono::milliseconds(slowByteMs_.load()));
        if (!running_) return;
        WriteAll(&c, 1);
      }
      break;
    case Fault::kMalformed: {
      const std::string bad = Malform(reply);
      WriteAll(bad.data(), bad.size());
      break;
    }
    case Fault::kOverLong: {
      const std::string endless(200, 'X');
      WriteAll(endless.data(), endless.size());
      break;
    }
    case Fault::kTruncated:
      WriteAll(reply.data(), reply.size() / 2);
      break;
  }
}

void DeviceSimulator::Run() {
  while (running_) {
    pollfd p{fd_, POLLIN, 0};
    // The 50 ms timeout makes the loop recheck running_ at least that often, even when nothing
    // arrives.
    const int r = poll(&p, 1, 50);
    if (r <= 0) continue;
    if (!(p.revents & POLLIN)) {
      // The client side hung up (socat or a closed port): wait for it to return.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    char buf[256];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(logMutex_);
      received_.append(buf, static_cast<std::size_t>(n));
    }
    for (ssize_t i = 0; i < n; ++i) {
      const std::string reply = OnByte(buf[i]);
      if (!reply.empty()) Reply(reply);
    }
  }
}

// ---- LX200 mount.

void Lx200Simulator::SetPosition(double raHours, double decDeg) {
  // Cancels any slew; manual motion keeps going.
  std::lock_guard<std::mutex> lock(stateMutex_);
  ra_ = raHours;
  dec_ = decDeg;
  slewStart_ = -1;
}

double Lx200Simulator::RaHours() {
  std::lock_guard<std::mutex> lock(stateMutex_);
  // The model is advanced first, so the position returned is the one at the moment of the call.
  Advance();
  return ra_;
}

double Lx200Simulator::DecDegrees() {
  std::lock_guard<std::mutex> lock(stateMutex_);
  Advance();
  return dec_;
}

double Lx200Simulator::TargetRaHours() {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return targetRa_;
}

double Lx200Simulator::TargetDecDegrees() {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return targetDec_;
}

void Lx200Simulator::Advance() {
  const double now = NowSeconds();
  // Manual motion moves moveRate_ degrees per second. RA takes it divided by 15 as hours, wrapped
  // into 0..24, and Dec is clamped to ±90. Example: rate 0.5 eastward for 2 s is 1°, which adds
  // 0.0667 h. The first call only records the time.
  if (lastMotion_ >= 0 && (moveNorth_ != 0 || moveEast_ != 0)) {
    const double step = (now - lastMotion_) * moveRate_;
    dec_ = std::clamp(dec_ + moveNorth_ * step, -90.0, 90.0);
    ra_ = std::fmod(ra_ + moveEast_ * step / 15.0 + 24.0, 24.0);
  }
  lastMotion_ = now;
  // A slew runs linearly over slewSeconds_ and overwrites any manual step; a duration of zero or
  // less finishes at once. RA takes the short way round. Example: from 23h to 1h, dra = 2 - 24 +
  // 24 = +2, not -22.
  if (slewStart_ < 0) return;
  const double seconds = slewSeconds_.load();
  const double f = seconds <= 0 ? 1.0 : (NowSeconds() - slewStart_) / seconds;
  if (f >= 1.0) {
    ra_ = targetRa_;
    dec_ = targetDec_;
    slewStart_ = -1;
    return;
  }
  double dra = targetRa_ - slewFromRa_;
  if (dra > 12) dra -= 24;
  if (dra < -12) dra += 24;
  ra_ = std::fmod(slewFromRa_ + f * dra + 24.0, 24.0);
  dec_ = slewFromDec_ + f * (targetDec_ - slewFromDec_);
}

std::string Lx200Simulator::RaText(double ra) {
  char buf[32];
  // Long format gives "HH:MM:SS#" from whole seconds mod 86400. Short format gives "HH:MM.T#" from
  // tenths of a minute mod 14400. Example: 0.05 h is t=30, which gives "00:03.0#". A value that
  // rounds up to 24h wraps to 00.
  if (longFormat_) {
    const long s = std::lround(ra * 3600.0) % 86400;
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld#", s / 3600, (s / 60) % 60, s % 60);
  } else {
    const long t = std::lround(ra * 600.0) % 14400;  // tenths of a minute
    std::snprintf(buf, sizeof buf, "%02ld:%02ld.%ld#", t / 600, (t % 600) / 10, t % 10);
  }
  return buf;
}

std::string Lx200Simulator::DecText(double dec) {
  char buf[32];
  const char sign = dec < 0 ? '-' : '+';
  // Long format gives "sDD*MM:SS#"; short format uses the byte \xDF between degrees and minutes.
  // Example: 0.5° in short format is m=30, which gives "+00\xDF30#".
  if (longFormat_) {
    const long s = std::lround(std::fabs(dec) * 3600.0);
    std::snprintf(buf, sizeof buf, "%c%02ld*%02ld:%02ld#", sign, s / 3600, (s / 60) % 60, s % 60);
  } else {
    const long m = std::lround(std::fabs(dec) * 60.0);
    std::snprintf(buf, sizeof buf, "%c%02ld\xDF%02ld#", sign, m / 60, m % 60);
  }
  return buf;
}

std::string Lx200Simulator::OnByte(char byte) {
  std::lock_guard<std::mutex> lock(stateMutex_);
  // Between commands, 0x06 is answered with "P" unless silentAck_ is set, ':' opens a command, and
  // every other byte is ignored.
  if (!inCommand_) {
    if (byte == '\x06') return silentAck_ ? "" : "P";
    if (byte == ':') {
      inCommand_ = true;
      buffer_.clear();
    }
    return "";
  }
  if (byte == '#') {
    inCommand_ = false;
    return Command(buffer_);
  }
  buffer_.push_back(byte);
  // A command longer than 64 bytes is dropped without a reply, and the simulator waits for the
  // next ':'.
  if (buffer_.size() > 64) {
    inCommand_ = false;
    buffer_.clear();
  }
  return "";
}

std::string Lx200Simulator::Command(const std::string& cmd) {
  // Advancing first makes each reply match the current time.
  Advance();
  auto starts = [&](const char* p) { return cmd.rfind(p, 0) == 0; };
  if (cmd == "GR") return RaText(ra_);
  if (cmd == "GD") return DecText(dec_);
  if (starts("Sr")) {
    double ra = 0;
    // A text that does not parse gives "0" and leaves the target unchanged.
    if (!ParseRa(cmd.substr(2), ra)) return "0";
    targetRa_ = ra;
    return "1";
  }
  if (starts("Sd")) {
    double dec = 0;
    if (!ParseDec(cmd.substr(2), dec)) return "0";
    targetDec_ = dec;
    return "1";
  }
  if (cmd == "MS") {
    // Only '0' starts a slew, from the current position. '1' and '2' give those error texts, and
    // any other character is sent back alone.
    const char answer = gotoAnswer_;
    if (answer == '1') return "1Object Below Horizon#";
    if (answer == '2') return "2Object Below Higher#";
    if (answer != '0') return std::string(1, answer);
    slewFromRa_ = ra_;
    slewFromDec_ = dec_;
    slewStart_ = NowSeconds();
    Advance();
    return "0";
  }
  if (cmd == "CM") {
    ra_ = targetRa_;
    dec_ = targetDec_;
    slewStart_ = -1;
    return " M31 EX GAL MAG 3.5 SZ178.0'#";
  }
  // Sends 0x7F followed by '#' while a slew is running and '#' alone once it has ended.
  if (cmd == "D") return slewStart_ >= 0 ? "\x7f#" : "#";
  if (cmd == "U") {
    longFormat_ = !longFormat_;
    return "";
  }
  // 'M' plus a direction starts motion on that axis. 'Q' plus a direction sets that axis to 0, so
  // Qs also stops a northward move.
  if (cmd.size() == 2 && (cmd[0] == 'M' || cmd[0] == 'Q')) {
    const int on = cmd[0] == 'M' ? 1 : 0;
    if (cmd[1] == 'n') moveNorth_ = on;
    if (cmd[1] == 's') moveNorth_ = -on;
    if (cmd[1] == 'e') moveEast_ = on;
    if (cmd[1] == 'w') moveEast_ = -on;
    return "";
  }
  if (cmd == "Q") {
    moveNorth_ = moveEast_ = 0;
    return "";
  }
  if (cmd.size() == 2 && cmd[0] == 'R') {
    // RS, RM and RC give 2, 0.5 and 0.1 degrees per second; any other letter gives 0.01.
    moveRate_ = cmd[1] == 'S' ? 2.0 : cmd[1] == 'M' ? 0.5 : cmd[1] == 'C' ? 0.1 : 0.01;
    return "";
  }
  if (starts("SL") || starts("St") || starts("Sg") || starts("SG")) return "1";
  if (starts("SC")) return dateReply1_ + dateReply2_;
  if (cmd == "Gc") return "24#";
  if (cmd == "GM" || cmd == "GN" || cmd == "GO" || cmd == "GP") return "SITE#";
  if (cmd == "GT") return "60.1#";
  if (cmd == "Gt") return "+51*28#";
  if (cmd == "Gg") return "000*00#";
  if (cmd == "GG") return "+00#";
  if (cmd == "GL") return "21:00:00#";
  if (cmd == "GC") return "12/16/26#";
  if (cmd == "GVP") return "Caelvista Sim#";
  if (cmd == "GVN") return "1.0#";
  if (cmd == "GVD") return "Dec 16 2026#";
  if (cmd == "GVT") return "12:00:00#";
  if (cmd == "GVF") return "Caelvista Sim|1.0#";
  return "";  // motion, rate and focuser commands have no reply
}

// ---- Encoder box.

std::string EncoderSimulator::OnByte(char byte) {
  // After 'Z', bytes are collected until '\r', keeping at most 64, and the command is answered
  // with "*".
  if (inZ_) {
    if (byte == '\r') {
      inZ_ = false;
      zCommand_.clear();
      return "*";
    }
    if (zCommand_.size() < 64) zCommand_.push_back(byte);
    return "";
  }
  if (byte == 'Q') {
    const int a = value1_, b = value2_;
    char buf[32];
    // Sign and five digits for each value, with separator_ between them, then '\r'. Example: -1000
    // is "-01000". Magnitudes above 99999 wrap modulo 100000.
    std::snprintf(buf, sizeof buf, "%c%05d%c%c%05d\r", a < 0 ? '-' : '+', std::abs(a) % 100000, separator_.load(),
                  b < 0 ? '-' : '+', std::abs(b) % 100000);
    return buf;
  }
  if (byte == 'Z') inZ_ = true;
  return "";
}

}  // namespace cv::sim
