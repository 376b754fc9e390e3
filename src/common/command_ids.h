// The numeric ids of the program's commands, the one list every room uses
// (the settings dialogs, the centre-on lists, the telescope and the window):
// menu items (menu resource 100), accelerators (resource 101) and the status
// panel's buttons. Panel buttons have their own id space (178 is both the
// Stars button and Lock On Current Azim/Alt), so they arrive through
// OnPanelButton, never OnCommand.
#pragma once

namespace cv::cmd {

// File
inline constexpr int kExit = 100;
inline constexpr int kSave = 102;
inline constexpr int kSaveAs = 103;
inline constexpr int kOpen = 104;
inline constexpr int kRevert = 243;
inline constexpr int kSetDefaults = 257;
inline constexpr int kPrintChart = 237;
inline constexpr int kPrinterSetup = 236;
inline constexpr int kChartSetup = 241;
inline constexpr int kLoadOrbits = 244;
inline constexpr int kSaveOrbits = 245;
// The observing night's items, added after the menu resource's File items.
inline constexpr int kObservingList = 312;
inline constexpr int kWhatsUpTonight = 313;
inline constexpr int kPrintObservingList = 314;
// Edit
inline constexpr int kUndo = 150;
// Set / Time
inline constexpr int kEnterLocalTime = 110;
inline constexpr int kEnterUniversalTime = 141;
inline constexpr int kUseSystemTime = 111;
inline constexpr int kSetTimeToSystemTime = 238;
inline constexpr int kAmPm = 138;
inline constexpr int kClock24h = 139;
inline constexpr int kDaylightSavings = 140;
// Set / Geographic Location
inline constexpr int kByLatLong = 105;
inline constexpr int kByCity = 109;
// Set / Solar System
inline constexpr int kHighAccuracy = 192;
inline constexpr int kPrecessToDisplay = 189;
inline constexpr int kNutation = 193;
inline constexpr int kAberration = 194;
inline constexpr int kLightTime = 195;
inline constexpr int kParallax = 196;
inline constexpr int kDefineOrbits = 300;
inline constexpr int kRefraction = 213;
inline constexpr int kSetColours = 228;
// The red night scheme's brightness one step down or up (not stored).
inline constexpr int kNightDimmer = 310;
inline constexpr int kNightBrighter = 311;
inline constexpr int kFastUpdate = 130;
inline constexpr int kContinuousDrawing = 131;
inline constexpr int kLookClassic = 232;
inline constexpr int kLookModern = 233;
// Field / Display
inline constexpr int kShowStars = 218;
inline constexpr int kShowDeepSky = 219;
inline constexpr int kShowSolarSystem = 220;
inline constexpr int kShowGrid = 221;
inline constexpr int kShowLines = 222;
inline constexpr int kShowLabels = 223;
inline constexpr int kMagnitudeLimit = 112;
inline constexpr int kObjectSelection = 113;
inline constexpr int kPlanets = 160;
inline constexpr int kShowSun = 170;
inline constexpr int kShowMoon = 171;
inline constexpr int kCoarseGrid = 118;
inline constexpr int kFineGrid = 119;
inline constexpr int kLineConstellations = 120;
inline constexpr int kLineBoundaries = 226;
inline constexpr int kLineEcliptic = 121;
inline constexpr int kLineHorizon = 122;
inline constexpr int kPointZenith = 123;
inline constexpr int kPointPoles = 124;
inline constexpr int kLabelConstellations = 132;
inline constexpr int kLabelBrightStars = 133;
inline constexpr int kLabelSolarSystem = 137;
inline constexpr int kLabelMessier = 134;
inline constexpr int kLabelHorizon = 135;
inline constexpr int kLabelEcliptic = 136;
inline constexpr int kLabelGrid = 235;
inline constexpr int kLabelsWhenZoomedOut = 231;
inline constexpr int kScrollRaDec = 214;
inline constexpr int kScrollAzAlt = 215;
inline constexpr int kSetFieldOfView = 256;
inline constexpr int kFlipHorizontal = 229;
inline constexpr int kFlipVertical = 230;
inline constexpr int kFieldSize = 201;
inline constexpr int kZoomInFull = 116;
inline constexpr int kZoomTo15 = 224;
inline constexpr int kZoomTo45 = 225;
inline constexpr int kZoomTo90 = 212;
inline constexpr int kZoomOutFull = 117;
// Center
inline constexpr int kCentreOnRaDec = 191;
inline constexpr int kCentreOnAzAlt = 198;
inline constexpr int kCentreOnConstellation = 143;
inline constexpr int kCentreOnBrightStar = 144;
inline constexpr int kCentreOnMessier = 145;
inline constexpr int kCentreOnSun = 168;
inline constexpr int kCentreOnMoon = 169;
inline constexpr int kCentreOnMercury = 146;  // then Venus..Pluto: 161..167
inline constexpr int kCentreOnVenus = 161;
inline constexpr int kCentreOnPluto = 167;
inline constexpr int kCentreOnOrbit = 301;
inline constexpr int kCentreNorth = 151;  // then NE, E, SE, S, SW, W, NW: 152..158
inline constexpr int kCentreNorthWest = 158;
inline constexpr int kCentreZenith = 159;
inline constexpr int kDatabaseSearch = 148;
// Animation
inline constexpr int kStart = 127;
inline constexpr int kStop = 128;
inline constexpr int kForwardOneStep = 172;
inline constexpr int kReverseOneStep = 173;
inline constexpr int kTrailsOn = 210;
inline constexpr int kMaximumTrails = 211;
inline constexpr int kHistoryRaDec = 216;
inline constexpr int kHistoryAzAlt = 217;
inline constexpr int kLockRaDec = 177;
inline constexpr int kLockAzAlt = 178;
inline constexpr int kLockSun = 179;
inline constexpr int kLockMoon = 180;
inline constexpr int kLockMercury = 181;  // .. Pluto 188
inline constexpr int kLockPluto = 188;
inline constexpr int kLockOrbit = 302;
inline constexpr int kTimeForward = 125;
inline constexpr int kTimeReverse = 126;
inline constexpr int kEnterTimeStep = 227;
inline constexpr int kStepIncrease = 174;
inline constexpr int kStepDecrease = 175;
inline constexpr int kCurrentStep = 176;  // information line, text only
inline constexpr int kAnimationSpeed = 129;
// Miscellaneous
inline constexpr int kSunMoonData = 242;
inline constexpr int kJulianDate = 240;
inline constexpr int kEnableLx200 = 246;
inline constexpr int kEnableEncoder = 247;
inline constexpr int kConnectIndi = 303;
inline constexpr int kScopeShowPosition = 248;
inline constexpr int kScopeShowCoordinates = 249;
inline constexpr int kTrackTelescope = 250;
inline constexpr int kTelescopeControl = 251;
inline constexpr int kSetScopeTime = 252;
inline constexpr int kSetScopeLocation = 253;
inline constexpr int kSetEncoderResolution = 258;
inline constexpr int kAlignStar1 = 259;
inline constexpr int kAlignStar2 = 260;
inline constexpr int kGeneralSettings = 254;
inline constexpr int kEncoderSettings = 255;
inline constexpr int kShowImagesSetup = 239;
inline constexpr int kTelescopeKey = 261;  // key B, no menu item
// Help
inline constexpr int kAbout = 101;
inline constexpr int kCredits = 197;
inline constexpr int kOtherCredits = 234;

// Status panel buttons (their own id space).
inline constexpr int kButtonStars = 178;
inline constexpr int kButtonDeepSky = 179;
inline constexpr int kButtonSolarSystem = 180;
inline constexpr int kButtonGrid = 181;
inline constexpr int kButtonLines = 182;
inline constexpr int kButtonLabels = 197;
inline constexpr int kButtonStepForward = 194;  // "+"
inline constexpr int kButtonStepBack = 195;     // "-"

}  // namespace cv::cmd
