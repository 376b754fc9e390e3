// The settings dialogs as plain data: for each dialog command, its controls
// (id, kind, label), the values it shows when it opens, and the checks and
// stores of "OK". The Qt dialogs (src/objinfo/ui) build their controls from
// these descriptions and hand the entered values back; every rule lives here.
//
// Edit fields are checked one after the other in the dialog's order; the first
// failing field stops the check and is reported by its control id, and
// nothing is stored until every field has passed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_ids.h"
#include "common/datetime.h"
#include "settings/dialog_control_ids.h"
#include "settings/settings.h"

namespace cv {

enum class ControlKind { kEdit, kCheck, kRadio, kLabel, kValueText, kScrollBar, kCombo };

struct ControlSpec {
  int id = 0;  // 0 for a plain label without an id
  ControlKind kind = ControlKind::kLabel;
  std::string text;    // label or caption of the control
  int group = 0;       // radio group; scroll bar: minimum
  int maximum = 0;     // scroll bar maximum
};

struct DialogSpec {
  std::string resource;  // FIELDSIZE, CHARTSETUP, ...
  std::string caption;
  std::vector<ControlSpec> controls;  // in showing order
};

// The values a dialog shows and returns, by control id: edit and value texts,
// check box and radio states, scroll-bar positions, combo selection.
struct DialogValues {
  std::map<int, std::string> texts;
  std::map<int, bool> checked;
  std::map<int, int> positions;
};

// What a dialog needs beyond the settings.
struct DialogContext {
  DateTime systemLocalTime;  // the clock, for ENTERTIME when the system time is used
  DateTime universalTime;    // the current instant, for the Az/Alt conversion
  int orbitEntry = 1;        // DEFINEORBIT: entry 1..50
};

// Whether `commandId` opens one of these dialogs.
bool HasSettingsDialog(int commandId);

// The dialog of a command; empty for other ids. DEFINEORBIT's labels depend
// on the orbit type (OrbitDialogSpec).
std::optional<DialogSpec> SettingsDialogSpec(int commandId);

// DEFINEORBIT for a comet (asteroid false) or an asteroid.
DialogSpec OrbitDialogSpec(bool asteroid);
// The texts of the labels that follow the orbit type (orbit_id::kNameLabel,
// kDateLabel, kDistanceLabel).
std::map<int, std::string> OrbitTypeLabels(bool asteroid);

// The values shown when the dialog opens.
DialogValues LoadDialogValues(int commandId, const Settings& settings, const DialogContext& context);

// "OK": checks the entries in the dialog's order and, when all pass, stores
// them into `settings` and returns 0. Otherwise returns the control id of the
// first failing field and leaves `settings` untouched.
int StoreDialogValues(int commandId, const DialogValues& values, Settings& settings,
                      const DialogContext& context);

// Field checks. A real is an optional sign, digits with an optional decimal
// point and an optional exponent, with blanks around it allowed; anything
// else (an empty text, "nan", "inf", words) is refused, as are values
// outside [minimum, maximum]. A whole number is an optional sign and at most
// nine digits.
std::optional<double> RealField(std::string_view text, double minimum, double maximum);
std::optional<long> WholeField(std::string_view text, long minimum, long maximum);

// A position typed as degrees and minutes: the value is negative when the
// degrees text holds a "-" anywhere (so "-0" and 30 give -0.5).
double DegreesAndMinutes(std::string_view degreesText, double degrees, double minutes);

// A value split for two edit fields: whole degrees (with "-" for a negative
// value, also "-0") and minutes with one decimal.
std::pair<std::string, std::string> SplitDegreesMinutes(double value);

// Scroll-bar steps of the magnitude and colour dialogs.
enum class ScrollAction { kLineUp, kLineDown, kPageUp, kPageDown, kThumb };
int ScrollPosition(int position, ScrollAction action, int thumb, int minimum, int maximum, int page);

// The colour dialog's editing state: a copy of the scheme and colours, the
// selected item and the three bar positions.
struct ColourEditor {
  std::uint8_t scheme = 0;
  std::array<ColourRef, kColourCount> colours{};
  int selected = 0;
  int red = 0, green = 0, blue = 0;
};
ColourEditor OpenColourEditor(const Settings& settings);
// Keeps the bars in the item being left, then shows the new item's colour.
void SelectColourItem(ColourEditor& editor, int item);
// "OK": the bars into the selected item, then the scheme and colours stored.
void StoreColourEditor(ColourEditor editor, Settings& settings);
// The 27 colour item names (combo box colours_id::kItem).
const std::vector<std::string>& ColourItemNames();
// The scheme radios (colours_id::kSchemeColour..kSchemeRed) and the scheme
// each sets.
int SchemeOfRadio(int radioId);
int RadioOfScheme(int scheme);

}  // namespace cv
