// The encoder interface (digital setting circles): the box's "Q" and "Z"
// exchanges, counts -> axis angles, and the two alignment models that turn
// axis angles into right ascension and declination.
//
// One-star model: the first axis is the polar axis, the second the
// declination axis; one star gives an offset on each.
// Two-star model: the sky directions X and the telescope directions Y of two
// stars (each completed by their normalised cross product) give the
// transformation T = Y X^-1 from sky to telescope, which fits a mount set up in
// any orientation. Sky directions are taken against the clock so the stars'
// drift while the mount stands still is allowed for ("Clock On").
//
// Angles at the interface are degrees; the matrices work in radians with the
// conversion factor 57.2958 degrees per radian. The sky turns by
// 0.25 x 1.002738 degrees per minute of clock time.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "telescope/serial_link.h"

namespace cv {

inline constexpr double kEncoderDegreesPerRadian = 57.2958;
inline constexpr double kSiderealDegreesPerMinute = 0.25 * 1.002738;
inline constexpr int kEncoderMinResolution = 1024;
inline constexpr int kEncoderMaxResolution = 32768;

inline constexpr std::string_view kEncoderImproperlyAlignedText = "The encoder interface was \n\rimproperly aligned!";
inline constexpr std::string_view kNoBrightStarSelectedText = "You have not yet selected\n\ra Yale Bright Star!";
inline constexpr std::string_view kEncoderReuseAlignmentText =
    "Encoder interface has already\n\rbeen aligned - use current alignment?";
inline constexpr std::string_view kMessageCaption = "CVA Message";

// The two axes as the settings describe them. Resolutions outside
// 1024..32768 (a damaged settings file) are held to that range.
struct EncoderAxes {
  int resolution1 = 4000, resolution2 = 4000;  // steps per turn
  bool reverse1 = false, reverse2 = false;
};
EncoderAxes ClampedAxes(long long resolution1, long long resolution2, bool reverse1, bool reverse2);

// "Q" reply: sign, 5 digits, any separator, sign, 5 digits, carriage return
// (14 characters). A sign "-" is negative, anything else positive.
bool ParseEncoderReply(std::string_view reply, int& value1, int& value2);
// Reported values -> counts in [0, R - 1]: value + R div 2, clamped, then
// mirrored (R - 1 - count) on a reversed axis.
void ValuesToCounts(const EncoderAxes& axes, int value1, int value2, int& count1, int& count2);
// Counts -> axis angles in degrees: phi in [0, 360), theta in [-90, 90].
// altZero is the second-axis count of the reference position (theta = 90).
// Past half a turn from the reference the second axis has gone over the top,
// so phi turns by 180 degrees.
void CountsToAngles(const EncoderAxes& axes, int altZero, int count1, int count2, double& phi, double& theta);

// A resolution typed in the encoder settings dialog: a whole number from
// 1024 to 32768 (spaces around it allowed).
bool ParseEncoderResolution(std::string_view text, int& value);

// The "Z" command: "Z", tab, "+", 2048/R1 with 4 decimals, tab, "+", 2048/R2,
// carriage return ("Z\t+0.5120\t+0.5120\r" for 4000 steps).
std::string EncoderResolutionCommand(const EncoderAxes& axes);

// Exchanges: flush, "Q", reply up to a carriage return (1000 ms a byte).
bool EncoderReadCounts(SerialLink& link, const EncoderAxes& axes, int& count1, int& count2);
bool EncoderReadAngles(SerialLink& link, const EncoderAxes& axes, int altZero, double& phi, double& theta);
// Flush, the "Z" command, one reply byte (1000 ms) that must be "*".
bool EncoderSetResolution(SerialLink& link, const EncoderAxes& axes);

using Matrix3 = std::array<std::array<double, 3>, 3>;  // [row][column]

// Run-time alignment state; nothing of it is saved.
struct EncoderAlignment {
  int altZero = 0;
  bool twoStar = false;
  bool aligned = false;
  // One-star model.
  double raOffset = 0;    // hours
  double decOffset = 0;   // degrees
  double syncClock = 0;   // minutes
  // Two-star model: columns are unit directions.
  Matrix3 x{}, y{}, t{}, tInverse{};
};

// Clock minutes for the drift correction: tickMs / 60000 with Clock On, 0 off.
double ClockMinutes(bool clockOn, double tickMs);

// One-star sync on a position of date (ra hours, dec degrees) seen at phi, theta.
void SyncOneStar(EncoderAlignment& a, double raDate, double decDate, double phi, double theta,
                 double clockMinutes);
// One-star model: axis angles -> position of date, ra in [0, 24), dec in [-90, 90].
void OneStarPosition(const EncoderAlignment& a, double phi, double theta, double clockMinutes, double& raDate,
                     double& decDate);

// Records alignment star slot (1 or 2): sky position of date and the axis
// angles read while the telescope pointed at it.
void RecordAlignmentStar(EncoderAlignment& a, int slot, double raDate, double decDate, double clockMinutes,
                         double phi, double theta);
// Completes both matrices and computes T and its inverse. Fails (the
// alignment is improper) when the two stars, or the two telescope readings,
// are in the same or opposite directions (less than about 0.06 degree from
// it), or a matrix cannot be inverted.
bool ComputeAlignmentMatrix(EncoderAlignment& a);

// Direction (l, m, n) -> first angle (degrees; 1000 at a pole, where it is
// undefined) and second angle (degrees, [-90, 90]).
void VectorToAngles(double l, double m, double n, double& first, double& second);

// Two-star model, both ways; positions are of date.
void EncoderToSky(const EncoderAlignment& a, double phi, double theta, double clockMinutes, double& raDate,
                  double& decDate);
void SkyToEncoder(const EncoderAlignment& a, double raDate, double decDate, double clockMinutes, double& phi,
                  double& theta);

// Inverse of a 3x3 matrix by cofactors; false when the determinant is 0 or
// too small for a meaningful inverse.
bool InvertMatrix(const Matrix3& m, Matrix3& inverse);

}  // namespace cv
