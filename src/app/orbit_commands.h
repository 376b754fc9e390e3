// Load Orbits... and Save Orbits...: the orbit file dialogs and the file
// reader/writer of src/location, with the program's messages.
#pragma once

#include <string>
#include <string_view>

namespace cv {

class CommandHost;
struct CommandContext;

// Messages (caption "CVA Error").
inline constexpr std::string_view kOrbitLoadFailedText =
    "Orbit file could not\r\nbe found or is incompatible!";
inline constexpr std::string_view kOrbitSaveFailedText =
    "Orbit file could not\r\nbe saved due to a disk error!";

// Loads `path` into the orbit entries of the live settings (records before a
// failing one stay stored), shows the failure message, and then, whether it
// succeeded or not, runs ApplyLoadedSettings. No undo copy is taken. Returns
// whether the whole file loaded.
bool LoadOrbitsFrom(const std::string& path, CommandContext& ctx, CommandHost& host);
// Writes all 50 entries to `path` (atomically); the message on failure.
bool SaveOrbitsTo(const std::string& path, CommandContext& ctx, CommandHost& host);

// Commands 244 and 245: the file dialog, then the above.
void LoadOrbitsCommand(CommandContext& ctx, CommandHost& host);
void SaveOrbitsCommand(CommandContext& ctx, CommandHost& host);

}  // namespace cv
