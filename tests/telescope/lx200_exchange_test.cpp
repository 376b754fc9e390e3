// LX200 exchanges against the simulated mount on a pseudo-terminal, byte for
// byte, and the failure paths: silence, slow, malformed, endless and truncated
// replies, a device that vanishes.
#include <gtest/gtest.h>

#include <functional>

#include <chrono>
#include <cmath>
#include <thread>

#include "telescope/fake_link.h"
#include "telescope/lx200.h"
#include "telescope_sim/device_sim.h"

namespace cv {
namespace {

const std::string kDeg = "\xDF";

class Lx200Exchange : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(mount.StartOnPty(&error)) << error;
    ASSERT_TRUE(link.Open(mount.SlavePath(), &error)) << error;
  }
  // What the mount received, once it has read at least n bytes.
  std::string ReceivedAtLeast(std::size_t n) {
    for (int i = 0; i < 100 && mount.Received().size() < n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return mount.Received();
  }
  sim::Lx200Simulator mount;
  TtySerialLink link;
};

TEST_F(Lx200Exchange, PresenceGotoSyncAndPositionByteForByte) {
  EXPECT_TRUE(Lx200Present(link));
  EXPECT_EQ(mount.Received(), "\x06");

  mount.ClearReceived();
  EXPECT_EQ(Lx200GoTo(link, 6.75, -16.7, 2000.0), Lx200GoToResult::kSlewing);
  EXPECT_EQ(mount.Received(), "#:Sr 06:45.0##:Sd -16" + kDeg + "42##:MS#");
  EXPECT_NEAR(mount.RaHours(), 6.75, 1e-9);
  EXPECT_NEAR(mount.DecDegrees(), -16.7, 1e-9);

  mount.ClearReceived();
  EXPECT_TRUE(Lx200Sync(link, 12.575, 45.99, 2000.0));
  EXPECT_EQ(mount.Received(), "#:Sr 12:34.5##:Sd +46" + kDeg + "00##:CM#");

  mount.SetPosition(12.575, -45.5);
  mount.ClearReceived();
  Lx200Position p;
  ASSERT_TRUE(Lx200ReadPosition(link, 2000.0, p));
  EXPECT_EQ(mount.Received(), "#:GR##:GD#");
  EXPECT_NEAR(p.ra2000, 12.575, 1e-9);
  EXPECT_NEAR(p.dec2000, -45.5, 1e-9);

  mount.SetLongFormat(true);  // mounts set to the long formats are read too
  mount.SetPosition(18.0 + 37.0 / 60 + 54.0 / 3600, 38.8);
  ASSERT_TRUE(Lx200ReadPosition(link, 2000.0, p));
  EXPECT_NEAR(p.raDate, 18.0 + 37.0 / 60 + 54.0 / 3600, 1e-9);
  EXPECT_NEAR(p.decDate, 38.8, 1e-9);
}

TEST_F(Lx200Exchange, GotoRefusalsAndFailures) {
  mount.SetGotoAnswer('1');
  EXPECT_EQ(Lx200GoTo(link, 1, 1, 2000.0), Lx200GoToResult::kBelowHorizon);
  mount.SetGotoAnswer('2');
  EXPECT_EQ(Lx200GoTo(link, 1, 1, 2000.0), Lx200GoToResult::kBelowHorizon);
  mount.SetGotoAnswer('5');
  EXPECT_EQ(Lx200GoTo(link, 1, 1, 2000.0), Lx200GoToResult::kFailed);
  // The text after a refusal is left unread and flushed by the next exchange.
  mount.SetGotoAnswer('1');
  EXPECT_EQ(Lx200GoTo(link, 1, 1, 2000.0), Lx200GoToResult::kBelowHorizon);
  Lx200Position p;
  EXPECT_TRUE(Lx200ReadPosition(link, 2000.0, p));

  // A target the mount refuses ("0") stops the exchange before the slew.
  test::FakeLink fake;
  fake.Queue("0");
  EXPECT_EQ(Lx200GoTo(fake, 1, 1, 2000.0), Lx200GoToResult::kFailed);
  EXPECT_EQ(fake.sent, "#:Sr 01:00.0#");
}

TEST_F(Lx200Exchange, TimeAndSiteByteForByte) {
  EXPECT_TRUE(Lx200SetTime(link, ClockTime{2026, 12, 16, 21, 4, 9}));
  EXPECT_EQ(mount.Received(), "#:SL 21:04:09##:SC 12/16/26#");
  mount.ClearReceived();
  EXPECT_TRUE(Lx200SetSite(link, 44.6, 63.6, 4.0, true));
  EXPECT_EQ(mount.Received(), "#:St +44" + kDeg + "36##:Sg 063" + kDeg + "36##:SG +03#");

  // The date's second text may wait up to 5 s for its first byte.
  test::FakeLink fake;
  fake.Queue("1");
  fake.Queue("1Updating#");
  fake.Queue(" ", 4500);
  fake.Queue("  #");
  EXPECT_TRUE(Lx200SetTime(fake, ClockTime{2026, 1, 2, 3, 4, 5}));
  // INDI's LX200 mount side answers the date with "1" alone.
  test::FakeLink brief;
  brief.Queue("11");
  EXPECT_TRUE(Lx200SetTime(brief, ClockTime{2026, 1, 2, 3, 4, 5}));
  test::FakeLink badDate;
  badDate.Queue("10");
  EXPECT_FALSE(Lx200SetTime(badDate, ClockTime{2026, 1, 2, 3, 4, 5}));
  test::FakeLink refused;
  refused.Queue("0");
  EXPECT_FALSE(Lx200SetTime(refused, ClockTime{}));
  EXPECT_EQ(refused.sent, "#:SL 00:00:00#");
}

// Devices that answer but not as a mount does: every exchange ends within its
// deadline (on the link's virtual clock) and fails. Budgets: 2 s for each
// reply read (its 1 s time-out and 1 s to arrive), 6 s for the date's last.
TEST(Lx200Misbehaving, EveryExchangeEndsWithinItsDeadlineAndFails) {
  const std::string echoTime = "#:SL 03:04:05#";
  struct Device {
    const char* what;
    std::string bytes;
    int delayMs;  // before each byte
  };
  const Device devices[] = {
      {"trickles a byte every 4.5 s without a #", std::string(60, 'x'), 4500},
      {"trickles a byte every 0.9 s without a #", std::string(60, 'x'), 900},
      {"answers NUL bytes", std::string(60, '\0'), 0},
      {"echoes what it is sent", echoTime + echoTime + echoTime, 0},
      {"sends one byte per 0.9 s: 1 then texts", "1" + std::string(49, 'U') + "#" + std::string(49, ' ') + "#", 900},
  };
  struct Exchange {
    const char* what;
    long budgetMs;
    std::function<bool(SerialLink&)> run;
  };
  const Exchange exchanges[] = {
      {"set-time", 10000, [](SerialLink& l) { return Lx200SetTime(l, ClockTime{2026, 1, 2, 3, 4, 5}); }},
      {"set-site", 6000, [](SerialLink& l) { return Lx200SetSite(l, 44.6, 63.6, 4, false); }},
      {"sync", 6000, [](SerialLink& l) { return Lx200Sync(l, 1, 2, 2000); }},
      {"goto", 6000, [](SerialLink& l) { return Lx200GoTo(l, 1, 2, 2000) != Lx200GoToResult::kFailed; }},
      {"position", 4000, [](SerialLink& l) { Lx200Position p; return Lx200ReadPosition(l, 2000, p); }},
      {"presence", 4000, [](SerialLink& l) { return Lx200Present(l); }},
  };
  for (const Device& d : devices) {
    for (const Exchange& e : exchanges) {
      test::FakeLink link;
      link.Queue(d.bytes, d.delayMs);
      EXPECT_FALSE(e.run(link)) << d.what << ", " << e.what;
      EXPECT_LE(link.elapsedMs, e.budgetMs) << d.what << ", " << e.what;
    }
  }
}

// What mounts send stays accepted, the slowest the protocol allows included:
// each reply's first byte late by almost its time-out.
TEST(Lx200Misbehaving, SlowButProperAnswersStillWork) {
  test::FakeLink time;
  time.Queue("1", 990);
  time.Queue("1Updating Planetary Data#", 0);
  time.Queue(" ", 4990);  // the planetary data take their time
  time.Queue(std::string(23, ' ') + "#", 0);
  EXPECT_TRUE(Lx200SetTime(time, ClockTime{2026, 1, 2, 3, 4, 5}));
  test::FakeLink site;
  for (int i = 0; i < 3; ++i) site.Queue("1", 990);
  EXPECT_TRUE(Lx200SetSite(site, 44.6, 63.6, 4, false));
  test::FakeLink sync;
  sync.Queue("1", 990);
  sync.Queue("1", 990);
  sync.Queue(" M31 EX GAL MAG 3.5 SZ178.0'#", 30);
  EXPECT_TRUE(Lx200Sync(sync, 1, 2, 2000));
  test::FakeLink where;
  where.Queue("12:34.5#", 100);
  where.Queue("+45\xDF" "30#", 100);
  Lx200Position p;
  EXPECT_TRUE(Lx200ReadPosition(where, 2000, p));
}

TEST_F(Lx200Exchange, MotionCommandsAreSentAsTheyAre) {
  Lx200StopAll(link);
  link.SendText(kLx200MoveNorth);
  EXPECT_EQ(ReceivedAtLeast(30), "#:Qn##:Qs##:Qe##:Qw##:FQ##:Mn#");
}

TEST_F(Lx200Exchange, PrecessesTheTargetToTheDateAndTheReadingBack) {
  // Vega, J2000.0: 18h36m56.34s +38d47'01.3". Over 27 years the annual
  // precession (m + n sin(a) tan(d) = 2.015 s, n cos(a) = 3.22") moves it to
  // about 18h37m50.7s +38d48'28" (hand calculation, Meeus eq. 20.1).
  const double vegaRa = 18.0 + 36.0 / 60 + 56.34 / 3600, vegaDec = 38.0 + 47.0 / 60 + 1.3 / 3600;
  ASSERT_EQ(Lx200GoTo(link, vegaRa, vegaDec, 2027.0), Lx200GoToResult::kSlewing);
  EXPECT_NEAR(mount.TargetRaHours(), 18.0 + 37.0 / 60 + 50.7 / 3600, 0.1 / 60 + 1e-9);
  EXPECT_NEAR(mount.TargetDecDegrees(), 38.0 + 48.47 / 60, 0.5 / 60 + 1e-9);
  // Read back and precessed to 2000.0: Vega within the short format's rounding.
  Lx200Position p;
  ASSERT_TRUE(Lx200ReadPosition(link, 2027.0, p));
  EXPECT_NEAR(p.ra2000, vegaRa, 0.1 / 60);
  EXPECT_NEAR(p.dec2000, vegaDec, 1.0 / 60);
}

TEST_F(Lx200Exchange, PresenceFallsBackToAPositionRequestWhenTheAckIsIgnored) {
  mount.SetSilentAck(true);
  EXPECT_TRUE(Lx200Present(link));
  EXPECT_EQ(mount.Received(), "\x06#:GR#");
  // A wrong answer to the ACK byte is no LX200 and gets no second try.
  test::FakeLink fake;
  fake.Queue("Z");
  EXPECT_FALSE(Lx200Present(fake));
  EXPECT_EQ(fake.sent, "\x06");
}

TEST_F(Lx200Exchange, MisbehavingMountFailsTheExchangeAndTheNextOneWorks) {
  struct Case {
    sim::Fault fault;
    const char* what;
  } cases[] = {
      {sim::Fault::kSilent, "silence"},
      {sim::Fault::kMalformed, "malformed"},
      {sim::Fault::kOverLong, "no terminator"},
      {sim::Fault::kTruncated, "truncated"},
  };
  mount.SetPosition(5.5, 10.0);
  for (const auto& c : cases) {
    mount.SetFault(c.fault);
    const auto start = std::chrono::steady_clock::now();
    Lx200Position p;
    EXPECT_FALSE(Lx200ReadPosition(link, 2000.0, p)) << c.what;
    // At most one missing byte's time-out (1 s) per reply.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000)) << c.what;
    mount.SetFault(sim::Fault::kNone);
    ASSERT_TRUE(Lx200ReadPosition(link, 2000.0, p)) << "after " << c.what;
    EXPECT_NEAR(p.ra2000, 5.5, 1e-9) << "after " << c.what;
  }
  mount.SetFault(sim::Fault::kMalformed);
  EXPECT_EQ(Lx200GoTo(link, 1, 1, 2000.0), Lx200GoToResult::kFailed);
  EXPECT_FALSE(Lx200Present(link));
  mount.SetFault(sim::Fault::kSlowBytes, 900);  // slow but within the time-out
  EXPECT_TRUE(Lx200Present(link));
}

TEST_F(Lx200Exchange, VanishedMountFailsEveryExchangeQuickly) {
  mount.Stop();
  const auto start = std::chrono::steady_clock::now();
  Lx200Position p;
  EXPECT_FALSE(Lx200Present(link));
  EXPECT_FALSE(Lx200ReadPosition(link, 2000.0, p));
  EXPECT_EQ(Lx200GoTo(link, 1, 1, 2000.0), Lx200GoToResult::kFailed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

}  // namespace
}  // namespace cv
