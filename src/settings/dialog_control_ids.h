// The control ids of the settings dialogs (settings/dialog_values.h), one
// list a dialog: the dialog table, the values it loads and stores, and the
// window that shows it all name a control by these. A control's id is also
// its objectName in the window ("3", "105", ...), so the numbers stay as they
// are.
#pragma once

namespace cv {

// Every dialog's buttons.
namespace dialog_id {
inline constexpr int kOk = 1, kCancel = 2;
}  // namespace dialog_id

// FIELDSIZE, MAXIMUMTRAILS, ANIMATIONSPEED: one whole number.
namespace integer_id {
inline constexpr int kValue = 3;
}  // namespace integer_id

// OBJECTSELECTION: check boxes 3..9 for the seven deep-sky classes in the
// settings' order (galaxies ... unknown magnitudes).
namespace object_selection_id {
inline constexpr int kFirstClass = 3;
}  // namespace object_selection_id

// PLANETS: for planet i (0..7) shown 3 + i, label 14 + i, and the radio pair
// point 22 + 2i / symbol 23 + 2i (group 100 + i).
namespace planets_id {
inline constexpr int kFirstShown = 3, kFirstLabel = 14, kFirstPoint = 22, kFirstSymbol = 23;
inline constexpr int kFirstGroup = 100;
}  // namespace planets_id

// OBJECTMAGNITUDELIMIT: two scroll bars with their value texts.
namespace magnitude_id {
inline constexpr int kStarBar = 3, kDeepSkyBar = 4, kStarValue = 5, kDeepSkyValue = 6;
inline constexpr int kAutoStellarLimit = 7;
}  // namespace magnitude_id

// SETCOLORS: the item combo, the red/green/blue bars and their value texts
// (bar + 10), the four scheme radios and the sample square.
namespace colours_id {
inline constexpr int kItem = 100, kRed = 101, kGreen = 102, kBlue = 103;
inline constexpr int kRedValue = 111, kGreenValue = 112, kBlueValue = 113;
inline constexpr int kSchemeColour = 107, kSchemeWhiteOnBlack = 108, kSchemeBlackOnWhite = 109,
                     kSchemeRed = 110;
inline constexpr int kSample = 200;
}  // namespace colours_id

// CHARTSETUP.
namespace chart_setup_id {
inline constexpr int kLegendBox = 3, kTitleBox = 4;
inline constexpr int kBorderLeft = 5, kBorderRight = 6, kBorderTop = 7, kBorderBottom = 8;
inline constexpr int kStandardTitle = 9, kCustomTitle = 10, kTitleText = 11, kSymbolScale = 12;
}  // namespace chart_setup_id

// ENTERTIME and ENTERUNIVERSALTIME.
namespace time_id {
inline constexpr int kYear = 3, kMonth = 4, kDay = 5, kHour = 6, kMinute = 7;
}  // namespace time_id

// ENTERTIMESTEP: the value and the unit radios 100..103 (unit = id - 99).
namespace time_step_id {
inline constexpr int kMinutes = 100, kHours = 101, kDays = 102, kYears = 103, kValue = 105;
}  // namespace time_step_id

// CENTERONRADEC and CENTERONALTAZ: two angles, each as degrees and minutes
// (right ascension in hours and minutes).
namespace centre_id {
inline constexpr int kFirstDegrees = 3, kFirstMinutes = 4, kSecondDegrees = 6, kSecondMinutes = 7;
}  // namespace centre_id

// BYLATLONG.
namespace lat_long_id {
inline constexpr int kLatitudeDegrees = 3, kLatitudeMinutes = 4;
inline constexpr int kLongitudeDegrees = 6, kLongitudeMinutes = 7, kTimeZone = 8;
}  // namespace lat_long_id

// SETFOV: two circles and a rectangle, each with its check box.
namespace fov_id {
inline constexpr int kCircle1 = 10, kCircle1On = 11, kCircle2 = 12, kCircle2On = 13;
inline constexpr int kRectWidth = 14, kRectHeight = 15, kRectOn = 16;
}  // namespace fov_id

// SHOWSETUP.
namespace show_setup_id {
inline constexpr int kViewer = 3, kImageDir = 4;
}  // namespace show_setup_id

// DEFINEORBIT: the fields, the labels that follow the orbit type and the
// radios of type (group 1) and equinox (group 2).
namespace orbit_id {
inline constexpr int kEnabled = 3, kName = 4, kYear = 5, kMonth = 6, kDay = 7;
inline constexpr int kDistance = 8, kEccentricity = 9, kArgPerihelion = 10, kAscendingNode = 11,
                     kInclination = 12;
inline constexpr int kJ2000 = 13, kB1950 = 14, kMagH = 17, kMagG = 18;
inline constexpr int kNameLabel = 20, kDateLabel = 21, kDistanceLabel = 25;
inline constexpr int kComet = 36, kAsteroid = 37, kMeanAnomaly = 39;
}  // namespace orbit_id

}  // namespace cv
