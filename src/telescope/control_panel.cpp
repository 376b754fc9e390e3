/*
 * Turns the control panel's button presses into LX200 command strings, waits and beeps, all
 * through a PanelOutput, while ControlPanelState records which motions run and what the four
 * motion buttons show. PanelButton dispatches by id: N and S drive the declination motion, or the
 * focuser in focus mode; W and E only beep in focus mode. Rate buttons leave focus mode and
 * focuser-speed buttons enter it, stopping everything when the mode actually changes. PanelOpened
 * resets the state and sends the matching rate, and PanelClosing stops all motion.
 */
#include "telescope/control_panel.h"

#include "telescope/lx200.h"

namespace cv {

namespace {

// Any id that is not slew, find or guide gives the centre rate, which matches PanelOpened's
// default of kRateCentre.
std::string_view RateText(int rate) {
  switch (rate) {
    case panel_id::kRateSlew: return kLx200RateSlew;
    case panel_id::kRateFind: return kLx200RateFind;
    case panel_id::kRateGuide: return kLx200RateGuide;
    default: return kLx200RateCentre;
  }
}

// Marked("N") gives "<N>", the label of a motion that keeps running after the press.
std::string Marked(const char* label) { return std::string("<") + label + ">"; }

void MotionLabels(ControlPanelState& s) { s.labels = {"N", "S", "W", "E"}; }

// One stop-all command is sent, and all six flags are cleared to match, so a later press is not
// taken as stopping a motion that no longer runs.
void StopEverything(ControlPanelState& s, PanelOutput& out) {
  out.Send(kLx200StopAllText);
  s.northMoving = s.southMoving = s.westMoving = s.eastMoving = false;
  s.focusOutMoving = s.focusInMoving = false;
}

// N and S (first = N): one axis with its opposite.
void NorthSouth(ControlPanelState& s, bool north, bool pulse, PanelOutput& out) {
  // A reference, so the stop and start branches below set the pressed direction's own flag.
  bool& moving = north ? s.northMoving : s.southMoving;
  const bool opposite = north ? s.southMoving : s.northMoving;
  const std::string_view start = north ? kLx200MoveNorth : kLx200MoveSouth;
  const std::string_view stop = north ? kLx200StopNorth : kLx200StopSouth;
  // Pressing N while S runs, or the reverse, is refused with a beep; the running motion must first
  // be stopped with its own button.
  if (opposite) {
    out.Beep();
    return;
  }
  // Rate, start, 250 ms wait, then stop. If this direction was already running, the pulse ends it
  // too, which is why both flags are cleared.
  if (pulse) {
    s.labels[0] = "N";
    s.labels[1] = "S";
    out.Send(RateText(s.rate));
    out.Send(start);
    out.Wait(kPulseMs);
    out.Send(stop);
    s.northMoving = s.southMoving = false;
  } else if (moving) {
    s.labels[0] = "N";
    s.labels[1] = "S";
    out.Send(stop);
    moving = false;
  } else {
    s.labels[0] = north ? Marked("N") : "N";
    s.labels[1] = north ? "S" : Marked("S");
    out.Send(RateText(s.rate));
    out.Send(start);
    moving = true;
  }
}

void WestEast(ControlPanelState& s, bool west, bool pulse, PanelOutput& out) {
  bool& moving = west ? s.westMoving : s.eastMoving;
  const bool opposite = west ? s.eastMoving : s.westMoving;
  const std::string_view start = west ? kLx200MoveWest : kLx200MoveEast;
  const std::string_view stop = west ? kLx200StopWest : kLx200StopEast;
  // In focus mode W and E have no focuser role, so they only beep.
  if (s.focusMode || opposite) {
    out.Beep();
    return;
  }
  // Unlike the N/S pulse, no rate command is sent before this move, so the rate last sent applies.
  if (pulse) {
    s.labels[2] = "W";
    s.labels[3] = "E";
    out.Send(start);
    out.Wait(kPulseMs);
    out.Send(stop);
    s.westMoving = s.eastMoving = false;
  } else if (moving) {
    s.labels[2] = "W";
    s.labels[3] = "E";
    out.Send(stop);
    moving = false;
  } else {
    s.labels[2] = west ? Marked("W") : "W";
    s.labels[3] = west ? "E" : Marked("E");
    out.Send(RateText(s.rate));
    out.Send(start);
    moving = true;
  }
}

// Focus mode: N drives the focuser out ("O"), S in ("I").
void Focuser(ControlPanelState& s, bool outward, bool pulse, PanelOutput& out) {
  // The focuser has one stop command for both directions.
  bool& moving = outward ? s.focusOutMoving : s.focusInMoving;
  const bool opposite = outward ? s.focusInMoving : s.focusOutMoving;
  const std::string_view start = outward ? kLx200FocusPlus : kLx200FocusMinus;
  if (opposite) {
    out.Beep();
    return;
  }
  // The opposite direction was checked above and is not running, so only this flag needs clearing.
  if (pulse) {
    s.labels[0] = "O";
    s.labels[1] = "I";
    out.Send(start);
    out.Wait(kPulseMs);
    out.Send(kLx200FocusStop);
    moving = false;
  } else if (moving) {
    s.labels[0] = "O";
    s.labels[1] = "I";
    out.Send(kLx200FocusStop);
    moving = false;
  } else {
    s.labels[0] = outward ? Marked("O") : "O";
    s.labels[1] = outward ? "I" : Marked("I");
    out.Send(start);
    moving = true;
  }
}

}  // namespace

void PanelOpened(ControlPanelState& s, PanelOutput& out) {
  // A fresh state clears every flag, leaves focus mode and restores the plain labels. Sending the
  // centre rate then makes the mount match the default checked button.
  s = ControlPanelState{};
  out.Send(RateText(s.rate));
}

void PanelClosing(ControlPanelState& s, PanelOutput& out) { StopEverything(s, out); }

void PanelButton(ControlPanelState& s, int id, bool pulse, PanelOutput& out) {
  switch (id) {
    case panel_id::kNorth:
    case panel_id::kSouth:
      if (s.focusMode) {
        Focuser(s, id == panel_id::kNorth, pulse, out);
      } else {
        NorthSouth(s, id == panel_id::kNorth, pulse, out);
      }
      return;
    case panel_id::kWest:
    case panel_id::kEast:
      WestEast(s, id == panel_id::kWest, pulse, out);
      return;
    case panel_id::kRateSlew:
    case panel_id::kRateFind:
    case panel_id::kRateCentre:
    case panel_id::kRateGuide:
      // The new rate is sent even while a motion runs. Leaving focus mode stops everything and
      // puts back the N/S/W/E labels.
      s.rate = id;
      out.Send(RateText(s.rate));
      if (s.focusMode) {
        StopEverything(s, out);
        MotionLabels(s);
        s.focusMode = false;
      }
      return;
    case panel_id::kFocusSlow:
    case panel_id::kFocusFast:
      // The focuser speed is sent on every press. Entering focus mode stops any mount motion and
      // blanks the W/E labels, since those buttons only beep there.
      out.Send(id == panel_id::kFocusSlow ? kLx200FocusSlow : kLx200FocusFast);
      if (!s.focusMode) {
        StopEverything(s, out);
        s.labels = {"O", "I", "", ""};
        s.focusMode = true;
      }
      return;
    // kPulse and unknown ids do nothing; the caller passes the Pulse box's state in as `pulse`.
    default:
      return;
  }
}

}  // namespace cv
