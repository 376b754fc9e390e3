/*
 * Reads a digital setting circle box over a SerialLink and turns its readings into axis angles and
 * sky positions. EncoderReadCounts sends "Q", parses the 14-character reply and maps the two
 * signed values to counts in [0, R - 1]. CountsToAngles then turns counts into phi and theta,
 * measured from the reference count altZero. Each function here that divides by a resolution first
 * passes the axes through ClampedAxes, so no division sees a resolution below 1024. The two-star
 * model needs RecordAlignmentStar to fill columns 0 and 1 of x and y before ComputeAlignmentMatrix
 * builds t and tInverse, which EncoderToSky and SkyToEncoder use; the one-star model needs only
 * SyncOneStar before OneStarPosition.
 */
#include "telescope/encoder.h"

#include <cmath>
#include <cstdio>

namespace cv {

namespace {

constexpr int kEncoderReplyTimeoutMs = 1000;
constexpr std::size_t kEncoderReplyLength = 14;
// Shortest cross product of two unit directions accepted as a base for the
// alignment: sin(0.057 degree). Closer pairs give a matrix that magnifies the
// encoder's step errors without bound.
constexpr double kMinCrossLength = 1e-3;
// InvertMatrix refuses a matrix whose determinant is smaller than this in size, as well as one
// whose determinant is not finite.
constexpr double kMinDeterminant = 1e-12;

// NaN and infinities become 0, so one bad input gives a defined angle instead of spreading NaN
// through the sums.
double Finite(double x) { return std::isfinite(x) ? x : 0.0; }

int ClampResolution(long long r) {
  if (r < kEncoderMinResolution) return kEncoderMinResolution;
  if (r > kEncoderMaxResolution) return kEncoderMaxResolution;
  return static_cast<int>(r);
}

// Only digits pass. The callers always hand over exactly five characters, so the value is at most
// 99999.
bool FiveDigits(std::string_view s, int& value) {
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// With R = 4000, a value of -2000 gives count 0 and a value of 1999 gives 3999; anything further
// out is clamped to those ends. A reversed axis then turns 0 into 3999.
int ValueToCount(int value, int r, bool reverse) {
  long long count = static_cast<long long>(value) + r / 2;
  if (count < 0) count = 0;
  if (count > r - 1) count = r - 1;
  if (reverse) count = r - 1 - count;
  return static_cast<int>(count);
}

std::array<double, 3> Column(const Matrix3& m, int c) { return {m[0][c], m[1][c], m[2][c]}; }

void SetColumn(Matrix3& m, int c, const std::array<double, 3>& v) {
  for (int r = 0; r < 3; ++r) m[r][c] = v[r];
}

// Unit vector from a longitude-like first angle and a latitude-like second angle, both in radians:
// (0, 0) gives (1, 0, 0), and a second angle of pi/2 gives (0, 0, 1).
std::array<double, 3> Direction(double firstRad, double secondRad) {
  return {std::cos(secondRad) * std::cos(firstRad), std::cos(secondRad) * std::sin(firstRad), std::sin(secondRad)};
}

// Column 2 becomes the unit cross product of columns 0 and 1, so two independent directions give
// three independent columns. The negated test also rejects a NaN length.
bool CompleteWithCross(Matrix3& m) {
  const auto a = Column(m, 0), b = Column(m, 1);
  std::array<double, 3> c = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  if (!(len >= kMinCrossLength)) return false;
  for (auto& v : c) v /= len;
  SetColumn(m, 2, c);
  return true;
}

std::array<double, 3> Multiply(const Matrix3& m, const std::array<double, 3>& v) {
  std::array<double, 3> r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}

}  // namespace

EncoderAxes ClampedAxes(long long resolution1, long long resolution2, bool reverse1, bool reverse2) {
  return EncoderAxes{ClampResolution(resolution1), ClampResolution(resolution2), reverse1, reverse2};
}

bool ParseEncoderReply(std::string_view reply, int& value1, int& value2) {
  // Signs sit at indices 0 and 7 and digits at 1..5 and 8..12; the character at index 6 is not
  // checked.
  if (reply.size() != kEncoderReplyLength || reply[13] != '\r') return false;
  int a = 0, b = 0;
  if (!FiveDigits(reply.substr(1, 5), a) || !FiveDigits(reply.substr(8, 5), b)) return false;
  // For example, "-00123 +04567\r" gives -123 and 4567.
  value1 = reply[0] == '-' ? -a : a;
  value2 = reply[7] == '-' ? -b : b;
  return true;
}

void ValuesToCounts(const EncoderAxes& axes, int value1, int value2, int& count1, int& count2) {
  const EncoderAxes ax = ClampedAxes(axes.resolution1, axes.resolution2, axes.reverse1, axes.reverse2);
  count1 = ValueToCount(value1, ax.resolution1, ax.reverse1);
  count2 = ValueToCount(value2, ax.resolution2, ax.reverse2);
}

void CountsToAngles(const EncoderAxes& axes, int altZero, int count1, int count2, double& phi, double& theta) {
  const EncoderAxes ax = ClampedAxes(axes.resolution1, axes.resolution2, axes.reverse1, axes.reverse2);
  const long long r1 = ax.resolution1, r2 = ax.resolution2;
  long long a = static_cast<long long>(count2) - altZero;
  // altZero and the counts are in [0, R2 - 1] in use; reduce fully so any
  // value gives an angle.
  a %= r2;
  // C++ % keeps the sign of the dividend, so a negative remainder is moved up by r2. With count2
  // 100, altZero 200 and R2 4000, the difference -100 becomes 3900.
  if (a < 0) a += r2;
  phi = static_cast<double>(count1) * 360.0 / static_cast<double>(r1);
  // With R2 = 4000: a = 0 gives theta 90, a = 1000 gives 0, and a = 1999 gives -89.91. In the else
  // branch a = 2000 gives -90 and a = 3000 gives 0, and in that branch phi also turns by 180
  // degrees.
  if (static_cast<double>(a) < static_cast<double>(r2) / 2.0) {
    theta = static_cast<double>(r2 / 4 - a) * 360.0 / static_cast<double>(r2);
  } else {
    theta = static_cast<double>(a - (r2 * 3) / 4) * 360.0 / static_cast<double>(r2);
    phi -= 180.0;
    if (phi < 0) phi += 360.0;
  }
  // Catches any phi left outside [0, 360), including NaN.
  if (!(phi >= 0 && phi < 360)) phi = 0;
  if (theta >= 90) theta = 90;
  if (theta <= -90) theta = -90;
}

bool ParseEncoderResolution(std::string_view text, int& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // At most six digits keeps v at or below 999999, so the loop cannot overflow; the range check
  // below narrows it to 1024..32768.
  if (text.empty() || text.size() > 6) return false;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < kEncoderMinResolution || v > kEncoderMaxResolution) return false;
  value = static_cast<int>(v);
  return true;
}

std::string EncoderResolutionCommand(const EncoderAxes& axes) {
  const EncoderAxes ax = ClampedAxes(axes.resolution1, axes.resolution2, axes.reverse1, axes.reverse2);
  char buf[64];
  // R = 1024 gives 2.0000, the largest value after clamping, so the 64-byte buffer is ample.
  std::snprintf(buf, sizeof buf, "Z\t+%.4f\t+%.4f\r", 2048.0 / ax.resolution1, 2048.0 / ax.resolution2);
  return buf;
}

bool EncoderReadCounts(SerialLink& link, const EncoderAxes& axes, int& count1, int& count2) {
  const ExchangeDeadline deadline(link, ExchangeBudgetMs({kEncoderReplyTimeoutMs}));
  // Flushing first drops stale bytes, so the reply that is read answers this "Q".
  link.FlushReceive();
  link.SendText("Q");
  std::string reply;
  int v1 = 0, v2 = 0;
  // A timeout and a malformed reply both return false and leave count1 and count2 untouched.
  if (!ReadUntil(link, '\r', kEncoderReplyTimeoutMs, reply, deadline) || !ParseEncoderReply(reply, v1, v2))
    return false;
  ValuesToCounts(axes, v1, v2, count1, count2);
  return true;
}

bool EncoderReadAngles(SerialLink& link, const EncoderAxes& axes, int altZero, double& phi, double& theta) {
  int c1 = 0, c2 = 0;
  if (!EncoderReadCounts(link, axes, c1, c2)) return false;
  CountsToAngles(axes, altZero, c1, c2, phi, theta);
  return true;
}

bool EncoderSetResolution(SerialLink& link, const EncoderAxes& axes) {
  link.FlushReceive();
  link.SendText(EncoderResolutionCommand(axes));
  std::uint8_t b = 0;
  // Any byte other than '*', or no byte within 1000 ms, counts as failure.
  return link.ReadByteWithTimeout(kEncoderReplyTimeoutMs, b) && b == '*';
}

// For example, a tickMs of 120000 gives 2 minutes.
double ClockMinutes(bool clockOn, double tickMs) { return clockOn ? Finite(tickMs) / 60000.0 : 0.0; }

void SyncOneStar(EncoderAlignment& a, double raDate, double decDate, double phi, double theta,
                 double clockMinutes) {
  a.syncClock = Finite(clockMinutes);
  a.decOffset = Finite(decDate) - Finite(theta);
  // phi / 15 turns degrees into hours: a star at 5 h seen at phi 60 degrees (4 h) gives an offset
  // of 1 h.
  a.raOffset = Finite(raDate) - Finite(phi) / 15.0;
}

void OneStarPosition(const EncoderAlignment& a, double phi, double theta, double clockMinutes, double& raDate,
                     double& decDate) {
  double dec = Finite(theta) + a.decOffset;
  if (dec > 90) dec = 90;
  if (dec < -90) dec = -90;
  // The clock term adds sidereal hours since the sync: 60 minutes after it, ra has grown by
  // 1.002738 h.
  double ra = Finite(phi) / 15.0 + a.raOffset + (Finite(clockMinutes) - a.syncClock) * 1.002738 / 60.0;
  // fmod keeps the sign, so a negative result is moved up by 24. Adding 24 to a tiny negative
  // value can round to exactly 24, which the next check turns into 0.
  ra = std::fmod(Finite(ra), 24.0);  // the same as adding or subtracting 24 until in range
  if (ra < 0) ra += 24.0;
  if (ra >= 24.0) ra = 0;
  raDate = ra;
  decDate = dec;
}

void RecordAlignmentStar(EncoderAlignment& a, int slot, double raDate, double decDate, double clockMinutes,
                         double phi, double theta) {
  // Slot 2 fills column 1; every other slot number, 1 included, fills column 0.
  const int c = slot == 2 ? 1 : 0;
  // Taking off the sky's turn since the clock origin gives each star a fixed direction, so stars
  // recorded minutes apart share one frame. Four clock minutes take off about 1.0027 degrees.
  const double alpha = (Finite(raDate) * 15.0 - Finite(clockMinutes) * kSiderealDegreesPerMinute) /
                       kEncoderDegreesPerRadian;
  const double delta = Finite(decDate) / kEncoderDegreesPerRadian;
  SetColumn(a.x, c, Direction(alpha, delta));
  SetColumn(a.y, c, Direction(Finite(phi) / kEncoderDegreesPerRadian, Finite(theta) / kEncoderDegreesPerRadian));
}

bool InvertMatrix(const Matrix3& m, Matrix3& inverse) {
  // Expansion along the first row.
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (!std::isfinite(det) || std::fabs(det) < kMinDeterminant) return false;
  // Cofactor (i, j) goes to row j, column i of the adjugate.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // The cyclic index order (i + 1, i + 2) builds the cofactor's sign into the 2x2 minor, so no
      // extra sign factor is needed.
      const int r0 = (i + 1) % 3, r1 = (i + 2) % 3, c0 = (j + 1) % 3, c1 = (j + 2) % 3;
      inverse[j][i] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
    }
  }
  return true;
}

bool ComputeAlignmentMatrix(EncoderAlignment& a) {
  // Each failure returns before t and tInverse are assigned, so the stored matrices stay as they
  // were.
  if (!CompleteWithCross(a.x) || !CompleteWithCross(a.y)) return false;
  Matrix3 xInverse{};
  if (!InvertMatrix(a.x, xInverse)) return false;
  Matrix3 t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = a.y[i][0] * xInverse[0][j] + a.y[i][1] * xInverse[1][j] + a.y[i][2] * xInverse[2][j];
  Matrix3 tInverse{};
  if (!InvertMatrix(t, tInverse)) return false;
  a.t = t;
  a.tInverse = tInverse;
  return true;
}

void VectorToAngles(double l, double m, double n, double& first, double& second) {
  const double r = std::sqrt(l * l + m * m);
  // On the axis the first angle is undefined, and 1000 marks it. A zero vector gets a second angle
  // of 0.
  if (r == 0) {
    second = n > 0 ? 90.0 : (n < 0 ? -90.0 : 0.0);
    first = 1000.0;
  } else {
    second = std::atan(n / r) * kEncoderDegreesPerRadian;
    double angle;
    // atan alone covers only (-90, 90), so 180 is added when l < 0. (-1, -1) gives 45 + 180 = 225,
    // while (1, -1) stays at -45; callers fold negative results.
    if (l == 0) {
      angle = m > 0 ? 90.0 : 270.0;
    } else {
      angle = std::atan(m / l) * kEncoderDegreesPerRadian;
      if (l < 0) angle += 180.0;
    }
    first = angle - 360.0 * std::trunc(angle / 360.0);
  }
  if (!std::isfinite(first)) first = 0;
  if (!std::isfinite(second)) second = 0;
}

void EncoderToSky(const EncoderAlignment& a, double phi, double theta, double clockMinutes, double& raDate,
                  double& decDate) {
  const auto v = Direction(Finite(phi) / kEncoderDegreesPerRadian, Finite(theta) / kEncoderDegreesPerRadian);
  // tInverse maps the telescope direction back into the sky frame of RecordAlignmentStar, and
  // adding the clock turn undoes the subtraction made there.
  const auto s = Multiply(a.tInverse, v);
  double alpha = 0, delta = 0;
  VectorToAngles(s[0], s[1], s[2], alpha, delta);
  alpha += Finite(clockMinutes) * kSiderealDegreesPerMinute;
  // An alpha of -30 is left at -30 by the trunc step, then becomes 330, which is 22 h.
  alpha -= 360.0 * std::trunc(alpha / 360.0);
  if (alpha < 0) alpha += 360.0;
  raDate = alpha / 15.0;
  if (!(raDate >= 0 && raDate < 24)) raDate = 0;
  decDate = delta;
}

void SkyToEncoder(const EncoderAlignment& a, double raDate, double decDate, double clockMinutes, double& phi,
                  double& theta) {
  const double alpha =
      (Finite(raDate) * 15.0 - Finite(clockMinutes) * kSiderealDegreesPerMinute) / kEncoderDegreesPerRadian;
  const auto s = Direction(alpha, Finite(decDate) / kEncoderDegreesPerRadian);
  const auto v = Multiply(a.t, s);
  double first = 0, second = 0;
  VectorToAngles(v[0], v[1], v[2], first, second);
  // Once more through a unit vector: a scaled matrix product gives the same
  // angles, and the pole's placeholder becomes a real angle.
  const auto u = Direction(first / kEncoderDegreesPerRadian, second / kEncoderDegreesPerRadian);
  VectorToAngles(u[0], u[1], u[2], first, second);
  // The second pass can still give a negative first angle, such as -45, which becomes 315.
  if (first < 0) first += 360.0;
  if (first >= 360.0) first -= 360.0;
  phi = first;
  theta = second;
}

}  // namespace cv
