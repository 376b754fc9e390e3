/*
 * Loads and saves orbit files against the live settings and reports failures through the host; the
 * two commands first ask the host for a path and do nothing when no file is chosen.
 */
#include "app/orbit_commands.h"

#include "app/commands.h"
#include "places/orbit_file.h"

namespace cv {

bool LoadOrbitsFrom(const std::string& path, CommandContext& ctx, CommandHost& host) {
  // Records read before a failing one are kept, as the file reader leaves them.
  OrbitList entries = ctx.state.settings.orbits;
  // The reader works on a copy that is written back whatever the result, so a partial read
  // replaces the stored orbits.
  const bool ok = LoadOrbitFile(path, entries);
  ctx.state.settings.orbits = entries;
  if (!ok) host.ShowError(kOrbitLoadFailedText);
  // Runs after a failure too, so the records that were read take effect.
  ApplyLoadedSettings(ctx, host);
  return ok;
}

bool SaveOrbitsTo(const std::string& path, CommandContext& ctx, CommandHost& host) {
  // Saving changes no settings; only the message reports a failure.
  const bool ok = SaveOrbitFile(path, ctx.state.settings.orbits);
  if (!ok) host.ShowError(kOrbitSaveFailedText);
  return ok;
}

void LoadOrbitsCommand(CommandContext& ctx, CommandHost& host) {
  if (const std::optional<std::string> chosen = host.ChooseFile(FileDialogKind::kOrbitLoad))
    LoadOrbitsFrom(*chosen, ctx, host);
}

void SaveOrbitsCommand(CommandContext& ctx, CommandHost& host) {
  if (const std::optional<std::string> chosen = host.ChooseFile(FileDialogKind::kOrbitSave))
    SaveOrbitsTo(*chosen, ctx, host);
}

}  // namespace cv
