// The arithmetic of the mouse gestures, the status-panel hot spots and the
// scroll bars of the main window, as plain functions: what a click, a drag or
// a scroll position means. The window only forwards its events here and
// carries out the answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "chart/drawn_objects.h"
#include "settings/settings.h"

namespace cv {

// Panel metrics: lineHeight = font height + 3, panelWidth = 25 average
// character widths.
struct PanelGeometry {
  int lineHeight = 16;
  int panelWidth = 119;
  bool smallScreen = false;

  // Top of panel row n.
  int RowY(int n) const { return n * (lineHeight - 1) + 2; }
  // Row of the time-step bitmap, buttons and text.
  int TimeRow() const { return smallScreen ? 18 : 21; }
  // The large zoom bitmaps are used when 2 x lineHeight >= 32.
  bool LargeBitmaps() const { return 2 * lineHeight >= 32; }
  // Left edge of the field column: the labels take the first 37%.
  int FieldLeft() const { return panelWidth * 37 / 100; }
};

inline constexpr int kDragThreshold = 5;
inline constexpr int kIdentifyTolerance = 3;
inline constexpr std::size_t kIdentifyListMax = 50;
inline constexpr int kHorizontalScrollMax = 239;
inline constexpr int kVerticalScrollMin = -90;
inline constexpr int kVerticalScrollMax = 90;
inline constexpr int kScrollLineStep = 10;

// What a left click on the panel does: a command by id, or a zoom by the
// panel's bitmaps (field size times or divided by 2, with an undo copy).
struct PanelAction {
  enum class Kind : std::uint8_t { kCommand, kZoomOut, kZoomIn };
  Kind kind = Kind::kCommand;
  int command = 0;
  bool operator==(const PanelAction&) const = default;
};

// Every hot spot the point (client coordinates) hits, in test order.
std::vector<PanelAction> PanelHotSpots(const PanelGeometry& g, int x, int y);

// Left drag: both offsets beyond the threshold. Right button: either.
bool IsZoomDrag(int x0, int y0, int x1, int y1);
bool IsRightDrag(int x0, int y0, int x1, int y1);

// The zoom of a left drag over the chart.
struct ZoomRequest {
  double fieldSize = 0;  // limited to 2..180 degrees
  int centreX = 0, centreY = 0;
};
ZoomRequest ZoomFromDrag(double fieldSize, int x0, int y0, int x1, int y1, int chartHeight);

// True when (x, y) lies in the chart area for the mouse: left <= x <= right,
// y <= bottom.
bool InChartArea(const PixelRect& chart, int x, int y);

// (x, y) moved into the chart rectangle (inclusive edges).
void ClampToChart(const PixelRect& chart, int& x, int& y);

// Indexes of the drawn objects within the identification tolerance of
// (x, y), in table order, at most 50.
std::vector<std::uint16_t> CollectIdentifyList(const DrawnObjectTable& table, int x, int y);

// Scroll bar positions for the chart centre. Az/Alt mode takes the centre's
// azimuth and altitude.
struct ScrollPositions {
  int horizontal = 0, vertical = 0;
};
ScrollPositions ScrollPositionsFor(const Settings& s);

// The chart centre of a scroll position in RA/Dec mode.
std::uint16_t CentreRaFromScroll(int horizontal);
std::int16_t CentreDecFromScroll(int vertical);
// The horizon point of a scroll position in Az/Alt mode, in degrees.
double AzimuthFromScroll(int horizontal);
double AltitudeFromScroll(int vertical);

// The angular-separation message between two sky points (RaCode, DecCode).
std::string SeparationMessage(std::int32_t ra0, std::int32_t dec0, std::int32_t ra1,
                              std::int32_t dec1, const std::string& separationIs,
                              const std::string& raLabel, const std::string& decLabel);

}  // namespace cv
