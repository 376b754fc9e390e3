// The LX200 Telescope Control panel's logic: motion buttons N, S, W, E (the
// focuser's O and I in focus mode), the rate and focuser radio buttons and
// the Pulse check box. The window shows the labels and forwards its buttons;
// everything it sends, waits for and beeps goes through PanelOutput.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace cv {

namespace panel_id {
inline constexpr int kNorth = 10, kSouth = 11, kWest = 12, kEast = 13;
inline constexpr int kRateSlew = 14, kRateFind = 15, kRateCentre = 16, kRateGuide = 17;
inline constexpr int kFocusSlow = 18, kFocusFast = 19, kPulse = 20;
}  // namespace panel_id

// Length of a pulse of motion, milliseconds.
inline constexpr int kPulseMs = 250;

struct ControlPanelState {
  bool northMoving = false, southMoving = false, westMoving = false, eastMoving = false;
  bool focusOutMoving = false, focusInMoving = false, focusMode = false;
  int rate = panel_id::kRateCentre;                  // the checked rate button, 14..17
  std::array<std::string, 4> labels{"N", "S", "W", "E"};  // buttons 10..13
};

class PanelOutput {
 public:
  virtual ~PanelOutput() = default;
  virtual void Send(std::string_view text) = 0;
  virtual void Wait(int ms) = 0;
  virtual void Beep() = 0;
};

// Opening: "Center" checked and sent.
void PanelOpened(ControlPanelState& s, PanelOutput& out);
// Closing: everything stops.
void PanelClosing(ControlPanelState& s, PanelOutput& out);
// Buttons 10..13 (pulse: the Pulse box is checked), 14..17, 18..19.
void PanelButton(ControlPanelState& s, int id, bool pulse, PanelOutput& out);

}  // namespace cv
