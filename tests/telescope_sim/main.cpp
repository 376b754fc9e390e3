// telescope_sim: a simulated LX200 mount or encoder box for scripts and
// demonstrations. Prints the device path a client opens, then answers until
// SIGINT or SIGTERM.
//
//   telescope_sim (--lx200 | --encoder) [--link PATH | --device PATH]
//                 [--ra HOURS --dec DEG] [--long] [--silent-ack]
//                 [--slew-seconds S] [--values V1 V2] [--log FILE]
//
// --link makes PATH a symbolic link to the new pseudo-terminal; --device
// answers on an existing tty instead (one end of a socat pair). --log writes
// every received byte to FILE when the simulator stops.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "telescope_sim/device_sim.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: telescope_sim (--lx200 | --encoder) [--link PATH | --device PATH] [--ra HOURS --dec DEG]\n"
               "                     [--long] [--silent-ack] [--slew-seconds S] [--values V1 V2] [--log FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool lx200 = false, encoder = false, longFormat = false, silentAck = false;
  std::string link, device, logPath;
  double ra = 0, dec = 90, slew = 0;
  int v1 = 0, v2 = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--lx200") {
      lx200 = true;
    } else if (a == "--encoder") {
      encoder = true;
    } else if (a == "--long") {
      longFormat = true;
    } else if (a == "--silent-ack") {
      silentAck = true;
    } else if (a == "--link" || a == "--device" || a == "--log") {
      const char* v = next();
      if (!v) return Usage();
      (a == "--link" ? link : a == "--device" ? device : logPath) = v;
    } else if (a == "--ra" || a == "--dec" || a == "--slew-seconds") {
      const char* v = next();
      if (!v) return Usage();
      (a == "--ra" ? ra : a == "--dec" ? dec : slew) = std::atof(v);
    } else if (a == "--values") {
      const char* x = next();
      const char* y = next();
      if (!x || !y) return Usage();
      v1 = std::atoi(x);
      v2 = std::atoi(y);
    } else {
      return Usage();
    }
  }
  if (lx200 == encoder || (!link.empty() && !device.empty())) return Usage();

  std::unique_ptr<cv::sim::DeviceSimulator> sim;
  if (lx200) {
    auto m = std::make_unique<cv::sim::Lx200Simulator>();
    m->SetPosition(ra, dec);
    m->SetLongFormat(longFormat);
    m->SetSilentAck(silentAck);
    m->SetSlewSeconds(slew);
    sim = std::move(m);
  } else {
    auto e = std::make_unique<cv::sim::EncoderSimulator>();
    e->SetValues(v1, v2);
    sim = std::move(e);
  }
  std::string error;
  const bool ok = device.empty() ? sim->StartOnPty(&error) : sim->StartOnDevice(device, &error);
  if (!ok) {
    std::fprintf(stderr, "telescope_sim: %s\n", error.c_str());
    return 1;
  }
  if (!link.empty()) {
    unlink(link.c_str());
    if (symlink(sim->SlavePath().c_str(), link.c_str()) != 0) {
      std::fprintf(stderr, "telescope_sim: %s: %s\n", link.c_str(), std::strerror(errno));
      return 1;
    }
  }
  std::printf("%s\n", sim->SlavePath().c_str());
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!gStop) pause();
  sim->Stop();
  if (!link.empty()) unlink(link.c_str());
  if (!logPath.empty()) {
    std::ofstream(logPath, std::ios::binary) << sim->Received();
  }
  return 0;
}
