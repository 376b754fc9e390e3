// Simulated serial devices for the telescope tests and demonstrations: an
// LX200 mount and an encoder interface box, each answering on the master side
// of a pseudo-terminal (or on a tty given by path) like the real device, and
// misbehaving on request.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace cv::sim {

enum class Fault {
  kNone,
  kSilent,     // reads everything, answers nothing
  kSlowBytes,  // every reply byte after slowByteMs
  kMalformed,  // replies of the right length with the wrong characters
  kOverLong,   // a stream of bytes that never reaches the terminator
  kTruncated,  // the first half of each reply, then nothing
};

class DeviceSimulator {
 public:
  DeviceSimulator();
  virtual ~DeviceSimulator();
  DeviceSimulator(const DeviceSimulator&) = delete;
  DeviceSimulator& operator=(const DeviceSimulator&) = delete;

  // Creates a pseudo-terminal (raw mode) and starts answering on it.
  // SlavePath() is the device path a client opens.
  bool StartOnPty(std::string* error);
  // Answers on an existing tty (for example one end of a socat pair).
  bool StartOnDevice(const std::string& path, std::string* error);
  // Stops answering and closes the device side: the client sees a hang-up,
  // as with an unplugged adapter.
  void Stop();
  const std::string& SlavePath() const { return slavePath_; }

  void SetFault(Fault f, int slowByteMs = 900) {
    fault_ = f;
    slowByteMs_ = slowByteMs;
  }
  // Every byte received so far, in order.
  std::string Received();
  void ClearReceived();

 protected:
  // Called (on the simulator's thread) for every byte received; returns the
  // reply bytes to send, if any.
  virtual std::string OnByte(char byte) = 0;
  // A wrong reply of the same shape, for Fault::kMalformed.
  virtual std::string Malform(const std::string& reply);

 private:
  void Run();
  void Reply(const std::string& reply);
  bool WriteAll(const char* data, std::size_t n);

  int fd_ = -1;
  int slaveKeepFd_ = -1;  // keeps the slave side open so the master never sees a hang-up
  std::string slavePath_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<Fault> fault_{Fault::kNone};
  std::atomic<int> slowByteMs_{900};
  std::mutex logMutex_;
  std::string received_;
};

// An LX200 mount. Accepts commands with or without a leading "#", the short
// and long coordinate formats, answers ACK with "P", slews to a target
// instantly or over slewSeconds, and moves while a motion command (":Mn#" ..)
// runs, at the chosen rate (slew 2, find 0.5, centre 0.1, guide 0.01 degree
// a second) until its stop command.
class Lx200Simulator : public DeviceSimulator {
 public:
  Lx200Simulator() = default;
  ~Lx200Simulator() override { Stop(); }
  // Position of date.
  void SetPosition(double raHours, double decDeg);
  double RaHours();
  double DecDegrees();
  double TargetRaHours();
  double TargetDecDegrees();
  void SetLongFormat(bool on) { longFormat_ = on; }
  void SetSilentAck(bool on) { silentAck_ = on; }
  // What ":MS#" answers: '0' slews, '1' and '2' refuse (with a message).
  void SetGotoAnswer(char c) { gotoAnswer_ = c; }
  void SetSlewSeconds(double s) { slewSeconds_ = s; }
  // What ":SC#" answers after its date is accepted.
  void SetDateReplies(const std::string& first, const std::string& second) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    dateReply1_ = first;
    dateReply2_ = second;
  }

 protected:
  std::string OnByte(char byte) override;

 private:
  std::string Command(const std::string& cmd);
  void Advance();
  std::string RaText(double ra);
  std::string DecText(double dec);

  std::mutex stateMutex_;
  std::string buffer_;
  bool inCommand_ = false;
  double ra_ = 0, dec_ = 90;
  double targetRa_ = 0, targetDec_ = 0;
  double slewFromRa_ = 0, slewFromDec_ = 0;
  double slewStart_ = -1;
  int moveNorth_ = 0, moveEast_ = 0;  // -1, 0, +1
  double moveRate_ = 0.1;             // degrees a second
  double lastMotion_ = -1;
  std::atomic<bool> longFormat_{false};
  std::atomic<bool> silentAck_{false};
  std::atomic<char> gotoAnswer_{'0'};
  std::atomic<double> slewSeconds_{0};
  std::string dateReply1_ = "1Updating planetary data#";
  std::string dateReply2_ = "                        #";
};

// An encoder interface box: "Q" answers the two signed values, "Z...CR"
// answers "*".
class EncoderSimulator : public DeviceSimulator {
 public:
  EncoderSimulator() = default;
  ~EncoderSimulator() override { Stop(); }
  void SetValues(int value1, int value2) {
    value1_ = value1;
    value2_ = value2;
  }
  // Separator between the two values (tab by default).
  void SetSeparator(char c) { separator_ = c; }

 protected:
  std::string OnByte(char byte) override;

 private:
  std::atomic<int> value1_{0}, value2_{0};
  std::atomic<char> separator_{'\t'};
  std::string zCommand_;
  bool inZ_ = false;
};

}  // namespace cv::sim
