#include "app/city_command.h"

#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "chart/trails.h"
#include "places/city_list.h"

namespace cv {

void ByCityCommand(CommandContext& ctx, CommandHost& host) {
  std::vector<LocationEntry> places;
  if (!ReadLocationFile(ctx.locationFile, places)) {
    host.ShowError(kLocationFileErrorText);
    return;
  }
  std::vector<std::string> names;
  names.reserve(places.size());
  for (const LocationEntry& e : places) names.push_back(e.name);
  Settings& s = ctx.state.settings;
  const std::optional<std::string> choice =
      host.ChooseFromList(ListDialogKind::kByCityTown, names, s.cityName.Text());
  if (!choice || choice->empty()) return;
  double latitude = s.latitude, longitude = s.longitude, timeZone = s.timeZone;
  if (!ApplyCityChoice(places, *choice, latitude, longitude, timeZone)) return;
  SaveUndo(ctx.state, host);
  s.cityName.Set(*choice);
  s.locationByCity = 1;
  s.latitude = latitude;
  s.longitude = longitude;
  s.timeZone = timeZone;
  MarkSettingsChanged(ctx.state);
  ResetTrails(ctx.chart.trails);
  ctx.chart.recomputeNeeded = true;
  ctx.chart.bodies.sun.stale = true;
  ctx.chart.bodies.moon.stale = true;
  RefreshMenuState(ctx, host);
  host.PaintChart(DrawingMode::kRedraw, false);
  host.RefreshLocationFields();
}

}  // namespace cv
