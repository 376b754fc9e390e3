// The encoder interface: reply parsing, counts and axis angles, the box's
// exchanges on a pseudo-terminal, and both alignment models.
#include <gtest/gtest.h>

#include <cmath>

#include "telescope/encoder.h"
#include "telescope_sim/device_sim.h"

namespace cv {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A reply is a sign, five digits, one separator, a sign, five digits and a carriage return; the
// failing rows drop the return, have four or six digits, contain a letter, or end in another
// character.
TEST(EncoderReply, ParsesSignsDigitsAndLength) {
  struct Case {
    std::string reply;
    bool ok;
    int v1, v2;
  } cases[] = {
      {"+00000\t-00000\r", true, 0, 0},
      {"-01234\t+32767\r", true, -1234, 32767},
      {" 00012x 00034\r", true, 12, 34},  // any sign but "-" is positive; any separator
      {"+00000\t-00000", false, 0, 0},
      {"+0000\t-00000\r", false, 0, 0},
      {"+00000\t-000000\r", false, 0, 0},
      {"+0a000\t-00000\r", false, 0, 0},
      {"+00000\t-00000#", false, 0, 0},
  };
  for (const auto& c : cases) {
    int a = -99, b = -99;
    EXPECT_EQ(ParseEncoderReply(c.reply, a, b), c.ok) << c.reply;
    if (c.ok) {
      EXPECT_EQ(a, c.v1) << c.reply;
      EXPECT_EQ(b, c.v2) << c.reply;
    }
  }
}

TEST(EncoderCounts, OffsetClampAndReverse) {
  struct Case {
    int value, resolution;
    bool reverse;
    int count;
  } cases[] = {
      {0, 4000, false, 2000},     {0, 4000, true, 1999},    {2500, 4000, false, 3999},
      {2500, 4000, true, 0},      {-2500, 4000, false, 0},  {-2000, 4000, false, 0},
      {1999, 4000, false, 3999},  {100, 8192, false, 4196},
  };
  // The count is the value plus half the resolution, clamped to 0 through resolution - 1, and
  // reverse mirrors it to resolution - 1 - count: 0 at 4000 gives 2000, or 1999 reversed; 2500
  // gives 4500, clamped to 3999, or 0 reversed; 100 at 8192 gives 4196.
  for (const auto& c : cases) {
    int c1 = -1, c2 = -1;
    ValuesToCounts(EncoderAxes{c.resolution, c.resolution, c.reverse, false}, c.value, 0, c1, c2);
    EXPECT_EQ(c1, c.count) << "value " << c.value << " reverse " << c.reverse;
  }
  // A damaged settings file's resolution cannot divide by zero or overflow.
  const EncoderAxes odd = ClampedAxes(0, 1LL << 40, false, false);
  EXPECT_EQ(odd.resolution1, kEncoderMinResolution);
  EXPECT_EQ(odd.resolution2, kEncoderMaxResolution);
}

TEST(EncoderResolutionEntry, WholeNumbersFrom1024To32768) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"1024", true, 1024}, {"32768", true, 32768}, {" 4000 ", true, 4000}, {"1023", false, 0},
      {"32769", false, 0},  {"", false, 0},         {"4000.0", false, 0},   {"-4000", false, 0},
      {"40x0", false, 0},   {"99999999999999999999", false, 0},
  };
  // Only whole decimal numbers from 1024 to 32768 pass, with surrounding spaces allowed; a
  // fraction, a sign, a letter, an empty string or a number too large are refused.
  for (const auto& c : cases) {
    int v = -1;
    EXPECT_EQ(ParseEncoderResolution(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(EncoderAngles, ReferenceQuarterTurnAndOverTheTop) {
  const EncoderAxes axes{4000, 4000, false, false};
  struct Case {
    int altZero, c1, c2;
    double phi, theta;
  } cases[] = {
      {1000, 0, 1000, 0, 90},       // at the reference: 90
      {1000, 500, 2000, 45, 0},     // a quarter turn away: 0
      {1000, 1000, 2500, 90, -45},  // beyond the horizon
      // half a turn or more past the reference: phi turns by 180
      {1000, 1000, 3000, 270, -90},
      {1000, 1000, 3500, 270, -45},
      {1000, 0, 0, 180, 0},         // counts wrap below the reference
      {3000, 0, 3500, 0, 45},
  };
  // phi is c1 / resolution * 360 and theta is 90 minus the turn of c2 past altZero; a turn of half
  // or more mirrors theta and adds 180 to phi. With altZero 1000, c2 3500 is 225 degrees, raw
  // theta -135, mirrored to -45 with phi 90 + 180; c2 0 wraps to 3000 steps past the reference.
  for (const auto& c : cases) {
    double phi = -1, theta = -1;
    CountsToAngles(axes, c.altZero, c.c1, c.c2, phi, theta);
    EXPECT_NEAR(phi, c.phi, 1e-9) << c.c1 << "," << c.c2;
    EXPECT_NEAR(theta, c.theta, 1e-9) << c.c1 << "," << c.c2;
  }
  // The command carries 2048 / resolution to four decimals: 2048 / 4000 = 0.5120, 2048 / 8192 =
  // 0.2500, 2048 / 32768 = 0.0625.
  EXPECT_EQ(EncoderResolutionCommand(axes), "Z\t+0.5120\t+0.5120\r");
  EXPECT_EQ(EncoderResolutionCommand(EncoderAxes{8192, 32768, false, false}), "Z\t+0.2500\t+0.0625\r");
}

TEST(EncoderExchange, ReadAndResolutionAgainstTheSimulatedBox) {
  sim::EncoderSimulator box;
  std::string error;
  // The simulated box listens on a pseudo-terminal, and the link opens its slave side like a
  // serial port.
  ASSERT_TRUE(box.StartOnPty(&error)) << error;
  TtySerialLink link;
  ASSERT_TRUE(link.Open(box.SlavePath(), &error)) << error;
  const EncoderAxes axes{4000, 4000, false, false};

  box.SetValues(0, 0);
  int c1 = -1, c2 = -1;
  ASSERT_TRUE(EncoderReadCounts(link, axes, c1, c2));
  // A read sends the single byte Q; values 0 and 0 come back as counts 2000 and 2000 through the
  // half-resolution offset.
  EXPECT_EQ(box.Received(), "Q");
  EXPECT_EQ(c1, 2000);
  EXPECT_EQ(c2, 2000);

  box.ClearReceived();
  EXPECT_TRUE(EncoderSetResolution(link, axes));
  EXPECT_EQ(box.Received(), "Z\t+0.5120\t+0.5120\r");

  // No reply, a bad reply, one too long and one cut short must each make the read fail.
  for (sim::Fault f : {sim::Fault::kSilent, sim::Fault::kMalformed, sim::Fault::kOverLong, sim::Fault::kTruncated}) {
    box.SetFault(f);
    EXPECT_FALSE(EncoderReadCounts(link, axes, c1, c2)) << static_cast<int>(f);
  }
  box.SetFault(sim::Fault::kMalformed);
  EXPECT_FALSE(EncoderSetResolution(link, axes));
  box.SetFault(sim::Fault::kNone);
  // At resolution 4000 these values become counts 1000 and 3000, and with altZero 2000 the second
  // is 1000 steps past the reference.
  box.SetValues(-1000, 1000);
  double phi = 0, theta = 0;
  ASSERT_TRUE(EncoderReadAngles(link, axes, 2000, phi, theta));
  EXPECT_NEAR(phi, 90.0, 1e-9);   // count 1000 of 4000
  EXPECT_NEAR(theta, 0.0, 1e-9);  // count 3000: a quarter turn from the reference
}

TEST(OneStarModel, OffsetsAndClockDrift) {
  EncoderAlignment a;
  // From this sync of 10 h and 20 degrees at angles 30 and 15, a reading of 45 and 25 adds 15
  // degrees (one hour) to RA and 10 degrees to Dec.
  SyncOneStar(a, 10.0, 20.0, 30.0, 15.0, 100.0);
  double ra = 0, dec = 0;
  OneStarPosition(a, 45.0, 25.0, 100.0, ra, dec);
  EXPECT_NEAR(ra, 11.0, 1e-12);
  EXPECT_NEAR(dec, 30.0, 1e-12);
  // Sixty clock units later RA has grown by 1.002738 hours, the sidereal rate, so the clock
  // argument is in minutes.
  OneStarPosition(a, 45.0, 25.0, 160.0, ra, dec);  // an hour later the sky has turned
  EXPECT_NEAR(ra, 12.002738, 1e-9);
  // RA is phi / 15 plus 8 hours, taken modulo 24, and Dec 88 + 5 = 93 is limited to 90.
  OneStarPosition(a, 359.0, 88.0, 100.0, ra, dec);  // wraps and limits
  EXPECT_NEAR(ra, std::fmod(359.0 / 15 + 8.0, 24.0), 1e-9);
  EXPECT_EQ(dec, 90.0);
  // With the clock off the result is 0; with it on the argument is divided by 60000, so 120000
  // gives 2.
  EXPECT_EQ(ClockMinutes(false, 123456.0), 0.0);
  EXPECT_NEAR(ClockMinutes(true, 120000.0), 2.0, 1e-12);
}

// A mount of unknown orientation: the telescope frame is the sky frame turned
// about two axes. The encoder counts of a star follow from that rotation and
// the resolution; the alignment must recover the sky from them.
struct Mount {
  int resolution = 8192;
  int altZero = 1234;
  double yaw = 0.7, tilt = 0.45;  // radians
  // The star's unit vector is turned by yaw about the z axis and by tilt about the y axis, phi
  // comes from atan2 in 0 to 360 and theta from asin; theta 90 sits at altZero, and subtracting
  // half the resolution gives the raw values that ValuesToCounts turns back into these counts.
  void Counts(double raHours, double decDeg, int& value1, int& value2) const {
    const double a = raHours * 15 * kPi / 180, d = decDeg * kPi / 180;
    double x = std::cos(d) * std::cos(a), y = std::cos(d) * std::sin(a), z = std::sin(d);
    const double x1 = std::cos(yaw) * x - std::sin(yaw) * y, y1 = std::sin(yaw) * x + std::cos(yaw) * y;
    const double x2 = std::cos(tilt) * x1 + std::sin(tilt) * z, z2 = -std::sin(tilt) * x1 + std::cos(tilt) * z;
    double phi = std::atan2(y1, x2) * 180 / kPi;
    if (phi < 0) phi += 360;
    const double theta = std::asin(z2) * 180 / kPi;
    // The modulo wraps a phi that rounds to a full turn back to count 0.
    const int c1 = static_cast<int>(std::lround(phi / 360 * resolution)) % resolution;
    const int a2 = static_cast<int>(std::lround((90 - theta) / 360 * resolution));  // steps from the reference
    const int c2 = (altZero + a2) % resolution;
    value1 = c1 - resolution / 2;
    value2 = c2 - resolution / 2;
  }
};

// Spherical law of cosines; clamping c to [-1, 1] keeps rounding from handing acos a value outside
// its domain.
double SeparationDeg(double ra1, double dec1, double ra2, double dec2) {
  const double r = kPi / 180;
  const double c = std::sin(dec1 * r) * std::sin(dec2 * r) +
                   std::cos(dec1 * r) * std::cos(dec2 * r) * std::cos((ra1 - ra2) * 15 * r);
  return std::acos(std::min(1.0, std::max(-1.0, c))) / r;
}

TEST(TwoStarModel, KnownAlignmentReproducesAThirdStarWithinOneEncoderStep) {
  const Mount mount;
  const EncoderAxes axes{mount.resolution, mount.resolution, false, false};
  sim::EncoderSimulator box;
  std::string error;
  ASSERT_TRUE(box.StartOnPty(&error)) << error;
  TtySerialLink link;
  ASSERT_TRUE(link.Open(box.SlavePath(), &error)) << error;

  struct Star {
    double ra, dec;
  };
  const Star vega{18.6156, 38.7837}, arcturus{14.2610, 19.1824};
  const Star others[] = {{19.8464, 8.8683}, {5.9195, 7.4071}, {6.7525, -16.7161}, {2.5303, 89.2641}};

  EncoderAlignment a;
  // altZero is taken from the mount so the angles read match how Counts built the values.
  a.altZero = mount.altZero;
  a.twoStar = true;
  int slot = 1;
  // Slots 1 and 2 get the two reference stars, each read back through the box as in use.
  for (const Star& s : {vega, arcturus}) {
    int v1, v2;
    mount.Counts(s.ra, s.dec, v1, v2);
    box.SetValues(v1, v2);
    double phi, theta;
    ASSERT_TRUE(EncoderReadAngles(link, axes, a.altZero, phi, theta));
    RecordAlignmentStar(a, slot++, s.ra, s.dec, 0.0, phi, theta);
  }
  ASSERT_TRUE(ComputeAlignmentMatrix(a));

  // One encoder step at 8192 is 360 / 8192, about 0.044 degrees, the tolerance for every check
  // below.
  const double step = 360.0 / mount.resolution;
  for (const Star& s : others) {
    int v1, v2;
    mount.Counts(s.ra, s.dec, v1, v2);
    box.SetValues(v1, v2);
    double phi, theta, ra, dec;
    ASSERT_TRUE(EncoderReadAngles(link, axes, a.altZero, phi, theta));
    EncoderToSky(a, phi, theta, 0.0, ra, dec);
    EXPECT_LT(SeparationDeg(ra, dec, s.ra, s.dec), step) << "star at " << s.ra << " h " << s.dec;
    // And back: the sky position gives the axis angles read.
    double phiBack, thetaBack;
    SkyToEncoder(a, s.ra, s.dec, 0.0, phiBack, thetaBack);
    EXPECT_NEAR(thetaBack, theta, step) << s.ra;
    // The phi difference is wrapped into plus or minus 180 and scaled by cos(theta), since near
    // theta = 90 or -90 the same phi error covers a smaller arc of sky.
    EXPECT_NEAR(std::remainder(phiBack - phi, 360.0) * std::cos(theta * kPi / 180), 0.0, step) << s.ra;
  }
}

TEST(TwoStarModel, DegenerateStarsAreImproperlyAligned) {
  struct Case {
    double ra1, dec1, phi1, theta1, ra2, dec2, phi2, theta2;
    const char* what;
  } cases[] = {
      {5.0, 20.0, 10.0, 30.0, 5.0, 20.0, 10.0, 30.0, "the same star twice"},
      {5.0, 20.0, 10.0, 30.0, 17.0, -20.0, 190.0, -30.0, "opposite directions"},
      {5.0, 20.0, 10.0, 30.0, 9.0, 40.0, 10.0, 30.0, "the same encoder reading"},
      {5.0, 20.0, 10.0, 30.0, 5.0001, 20.0, 10.5, 30.0, "stars 0.0014 degree apart"},
  };
  // Each pair leaves the rotation undetermined, so ComputeAlignmentMatrix must refuse it: one
  // direction twice, exactly opposite directions, one encoder reading for two different stars, or
  // stars too close together.
  for (const auto& c : cases) {
    EncoderAlignment a;
    RecordAlignmentStar(a, 1, c.ra1, c.dec1, 0, c.phi1, c.theta1);
    RecordAlignmentStar(a, 2, c.ra2, c.dec2, 0, c.phi2, c.theta2);
    EXPECT_FALSE(ComputeAlignmentMatrix(a)) << c.what;
  }
}

TEST(TwoStarModel, VectorToAnglesQuadrantsAndPoles) {
  struct Case {
    double l, m, n, first, second;
  } cases[] = {
      {1, 0, 0, 0, 0},       {0, 1, 0, 90, 0},     {-1, 0, 0, 180, 0},  {0, -1, 0, 270, 0},
      {1, -1, 0, -45, 0},    {-1, -1, 0, 225, 0},  {0, 0, 1, 1000, 90}, {0, 0, -2, 1000, -90},
      {1, 0, 1, 0, 45.0000},
  };
  // first follows the direction of (l, m) and second the angle of n against the full length, so
  // the vector need not be unit: (0, 0, -2) gives -90 and (1, 0, 1) gives 45; with l and m both
  // zero first is reported as 1000.
  for (const auto& c : cases) {
    double f, s;
    VectorToAngles(c.l, c.m, c.n, f, s);
    EXPECT_NEAR(f, c.first, 1e-4) << c.l << "," << c.m << "," << c.n;
    EXPECT_NEAR(s, c.second, 1e-4) << c.l << "," << c.m << "," << c.n;
  }
}

}  // namespace
}  // namespace cv
