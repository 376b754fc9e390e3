// An INDI server with the telescope simulator, started by the test, and
// small misbehaving servers, all on the loopback of a private network
// namespace the test process enters first (indiserver listens on every
// interface and cannot be told otherwise).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace indi_test {

namespace fs = std::filesystem;

// Why the INDI tests cannot run here ("" when they can), set once before
// the first test.
inline std::string g_skip;

inline bool WriteFile(const char* path, const std::string& text) {
  std::ofstream f(path);
  f << text;
  return static_cast<bool>(f.flush());
}

// Enters a new user and network namespace holding only a loopback
// interface, brought up. Call while the process has one thread.
inline bool EnterPrivateNetwork(std::string& why) {
  static int state = 0;  // 0 not tried, 1 inside, -1 failed
  if (state != 0) return state > 0;
  const std::string uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
    why = "no private network namespace (unshare refused)";
    state = -1;
    return false;
  }
  WriteFile("/proc/self/setgroups", "deny");
  WriteFile("/proc/self/uid_map", "0 " + uid + " 1");
  WriteFile("/proc/self/gid_map", "0 " + gid + " 1");
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  ifreq req{};
  std::snprintf(req.ifr_name, sizeof req.ifr_name, "lo");
  bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &req) == 0;
  req.ifr_flags |= IFF_UP;
  up = up && ::ioctl(fd, SIOCSIFFLAGS, &req) == 0;
  if (fd >= 0) ::close(fd);
  state = up ? 1 : -1;
  if (!up) why = "cannot bring up the loopback interface";
  return up;
}

inline bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= p.size();) {
    const std::size_t end = p.find(':', start);
    const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// Connects to 127.0.0.1:port; true when something accepts.
inline bool Listening(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// A port no earlier test of this process used.
inline int NextPort() {
  static int port = 7700;
  return port++;
}

// indiserver with the telescope simulator, HOME in a scratch folder (INDI
// keeps its configuration there); killed when it goes out of scope.
class SimulatorServer {
 public:
  SimulatorServer() : port_(NextPort()) {
    home_ = fs::temp_directory_path() / ("cv_indi_" + std::to_string(::getpid()) + "_" + std::to_string(port_));
    fs::create_directories(home_);
    fifo_ = (home_ / "control").string();
    ::mkfifo(fifo_.c_str(), 0600);
  }
  ~SimulatorServer() {
    Kill();
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

  bool Start() {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setenv("HOME", home_.c_str(), 1);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      const std::string port = std::to_string(port_);
      ::execlp("indiserver", "indiserver", "-p", port.c_str(), "-f", fifo_.c_str(), "-r", "0",
               "indi_simulator_telescope", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 100; ++i) {
      if (Listening(port_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // The server and its driver end at once, as on a crash or a pulled cable.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    // The driver is the server's child; without its server it ends on its own.
  }

  // Stops the simulator's driver on the running server: its device goes.
  void StopDriver() {
    const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return;
    const std::string line = "stop indi_simulator_telescope\n";
    [[maybe_unused]] auto n = ::write(fd, line.data(), line.size());
    ::close(fd);
  }

  // indi_setprop, the INDI peer's own tool, for settings the program does not make.
  bool SetProp(const std::string& assignment) const {
    const std::string cmd = "HOME='" + home_.string() + "' indi_setprop -p " + std::to_string(port_) + " '" +
                            assignment + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }

  // indi_getprop, the INDI peer's own reader: the value of one element
  // ("Telescope Simulator.GEOGRAPHIC_COORD.LONG"), "" when it has none.
  std::string GetProp(const std::string& element) const {
    const std::string cmd = "HOME='" + home_.string() + "' indi_getprop -1 -p " + std::to_string(port_) + " '" +
                            element + "' 2>/dev/null";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
    ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }

  int Port() const { return port_; }

 private:
  int port_;
  pid_t pid_ = -1;
  fs::path home_;
  std::string fifo_;
};

// A loopback server that accepts and then does `behaviour` with the socket.
class FakeServer {
 public:
  enum class Behaviour { kSilent, kMalformed, kEndless };
  explicit FakeServer(Behaviour b) : behaviour_(b), port_(NextPort()) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 4);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeServer() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }
  int Port() const { return port_; }
  std::size_t Sent() const { return sent_; }

 private:
  void Serve() {
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    // A device definition that is not XML, then garbage; or one element
    // that never closes, fed slowly for ever.
    const std::string malformed =
        "<defSwitchVector device=\"Fake\" name=\"CONNECTION\" state=\"Idle\"><<<>>>&&&\x01\x02</oops>\n";
    if (behaviour_ == Behaviour::kMalformed) {
      [[maybe_unused]] auto n = ::send(fd, malformed.data(), malformed.size(), MSG_NOSIGNAL);
    }
    if (behaviour_ == Behaviour::kEndless) {
      const std::string open = "<defTextVector device=\"Fake\" name=\"DRIVER_INFO\" label=\"";
      [[maybe_unused]] auto n = ::send(fd, open.data(), open.size(), MSG_NOSIGNAL);
    }
    const std::string chunk(4096, 'x');
    while (!stop_) {
      if (behaviour_ == Behaviour::kEndless) {
        const auto n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) sent_ += static_cast<std::size_t>(n);
        if (n < 0 && errno != EAGAIN) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd);
  }

  Behaviour behaviour_;
  int port_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> sent_{0};
  std::thread thread_;
};

// A port whose connections are never completed: its listener's queue is full
// and the kernel drops further handshakes, as a host behind a silent firewall
// does.
class BlackHole {
 public:
  BlackHole() : port_(NextPort()) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 0);
    // Fill the queue (backlog 0 holds one) without accepting.
    for (int i = 0; i < 3; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
      fillers_.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ~BlackHole() {
    for (int fd : fillers_) ::close(fd);
    ::close(listener_);
  }
  int Port() const { return port_; }

 private:
  int port_;
  int listener_ = -1;
  std::vector<int> fillers_;
};

}  // namespace indi_test
