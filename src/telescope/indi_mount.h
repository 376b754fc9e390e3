// A telescope mount reached through an INDI server, on the INDI client
// library (INDI::BaseClient): the server's telescope devices, the chosen
// device's position of date (EQUATORIAL_EOD_COORD), its GoTo, Sync, Abort,
// motion, slew rates, park and tracking, the state of each of those
// properties and the driver's messages.
//
// Threads: the library delivers what the server says on a thread of its
// own, and connecting may wait for the network; IndiMount keeps a snapshot
// behind a mutex, so Status() and the commands return at once on any thread
// and a dead or slow server never holds the caller. StartConnect and
// StartDevice work on a worker thread and report through Status(); the
// Wait* calls are for programs that may block (the command-line tool).
//
// Positions are as the mount gives them: right ascension hours, declination
// degrees, true equator and equinox of date. The caller converts for the
// chart (see astro/true_of_date.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "telescope/indi_address.h"

namespace cv {

// Time allowed to reach a server, and then for its telescope devices, and
// for a device to connect and report its position.
inline constexpr int kIndiConnectTimeoutMs = 5000;
inline constexpr int kIndiListTimeoutMs = 5000;
inline constexpr int kIndiDeviceTimeoutMs = 15000;
// Time for a mount to answer a command (its property turns Busy, Ok or
// Alert); one still Idle after it did not take the command.
inline constexpr int kIndiAnswerMs = 3000;

// The four states an INDI property is in.
enum class IndiState { kIdle, kOk, kBusy, kAlert };
std::string_view IndiStateName(IndiState s);  // "Idle", "Ok", "Busy", "Alert"

enum class IndiLink {
  kOff,         // nothing started, or disconnected by the caller
  kConnecting,  // reaching the server and waiting for its telescopes
  kServer,      // connected; `telescopes` lists the server's telescopes
  kDevice,      // the chosen device is connected and reports its position
  kFailed,      // a connection attempt failed; `error` says why
  kLost,        // the server or the device went away after connecting; `error`
};

enum class IndiDirection { kNorth, kSouth, kWest, kEast };

struct IndiMountStatus {
  IndiLink link = IndiLink::kOff;
  std::string server;                   // "host:port"
  std::vector<std::string> telescopes;  // the server's telescope devices, in order of arrival
  std::string device;                   // the chosen device
  std::string error;                    // why kFailed / kLost

  bool hasPosition = false;
  double raDate = 0, decDate = 0;  // hours, degrees, true of date
  IndiState coordState = IndiState::kIdle;
  std::uint64_t positionUpdates = 0;  // counts the position reports

  bool canPark = false;
  bool parked = false;  // the PARK switch is on: parked, or parking while parkState is Busy
  IndiState parkState = IndiState::kIdle;
  bool canTrack = false, tracking = false;
  bool canMove = false;
  IndiState motionState = IndiState::kIdle;
  std::vector<std::string> slewRates;  // the driver's labels, slowest first
  int slewRate = -1;                   // index of the rate in use
  bool hasSite = false;
  double latitude = 0, longitudeEast = 0;  // the mount's site, degrees (east 0..360 as INDI gives it)
  double elevation = 0;                    // metres
  IndiState siteState = IndiState::kIdle;
  std::uint64_t siteUpdates = 0;  // counts the site reports
  bool hasTime = false;
  std::string utcText, offsetText;  // the mount's clock as it reports it (TIME_UTC)
  IndiState timeState = IndiState::kIdle;
  std::uint64_t timeUpdates = 0;  // counts the clock reports
  std::string lastMessage;                 // the driver's latest message
};

class IndiMount {
 public:
  IndiMount();
  ~IndiMount();
  IndiMount(const IndiMount&) = delete;
  IndiMount& operator=(const IndiMount&) = delete;

  // Starts reaching the server and collecting its telescopes (kConnecting,
  // then kServer, or kFailed with the reason). Ends any earlier connection.
  void StartConnect(const IndiAddress& address, int connectTimeoutMs = kIndiConnectTimeoutMs,
                    int listTimeoutMs = kIndiListTimeoutMs);
  // Connects one of the server's devices and waits for its position
  // (kDevice, or kFailed with the driver's last message). Needs kServer.
  void StartDevice(const std::string& device, int timeoutMs = kIndiDeviceTimeoutMs);
  // Leaves the server (kOff). The device stays connected on the server, as
  // other clients may be using it.
  void Disconnect();

  IndiMountStatus Status() const;
  // The driver's messages since the last call, oldest first (at most 100 kept).
  std::vector<std::string> TakeMessages();

  // Blocks until pred(Status()) holds (true), the link fails or is lost, or
  // timeoutMs passes (false). pred is checked on every change.
  bool WaitFor(const std::function<bool(const IndiMountStatus&)>& pred, int timeoutMs) const;

  // Commands to the connected device; false with the reason when the device
  // is not connected or does not offer the property. They do not wait for
  // the mount; its answer shows in Status() (the property's state).
  bool GoTo(double raDate, double decDate, std::string& error);
  bool Sync(double raDate, double decDate, std::string& error);
  bool Abort(std::string& error);
  bool Move(IndiDirection direction, bool start, std::string& error);
  bool StopMotion(std::string& error);  // both axes
  bool SetSlewRate(int index, std::string& error);
  bool Park(bool park, std::string& error);
  bool SetTracking(bool on, std::string& error);
  // The mount's site (GEOGRAPHIC_COORD): latitude degrees north, longitude
  // degrees east (any value; sent as 0..360 as INDI expects), elevation
  // metres above sea level.
  bool SetSite(double latitudeDeg, double longitudeEastDeg, double elevationM, std::string& error);
  // The mount's clock (TIME_UTC): the UT instant as a Julian Day and the
  // hours its local clock runs ahead of UT.
  bool SetTime(double jdUt, double utcOffsetHours, std::string& error);

 private:
  class Client;
  std::unique_ptr<Client> client_;
};

// The texts INDI's TIME_UTC carries: "YYYY-MM-DDTHH:MM:SS" (UT, to the
// second) and the offset in hours ("2", "-5.5").
std::string IndiUtcText(double jdUt);
std::string IndiOffsetText(double utcOffsetHours);
// A longitude in degrees east within 0..360, as INDI's GEOGRAPHIC_COORD wants it.
double IndiLongitude(double longitudeEastDeg);

// The status line people read: "Slewing", "Tracking", "Parked", "Alert: ...".
std::string IndiActivityText(const IndiMountStatus& s);

}  // namespace cv
