/*
 * Runs the By City/Town command: it reads the location file, reports refused entries, and offers
 * the names. Once the user picks one, it copies that place into the settings, then resyncs
 * daylight saving and refreshes the chart. NoZoneText formats the message shown when the chosen
 * city has no known zone.
 */
#include "app/city_command.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "chart/trails.h"
#include "clock/site_clock.h"
#include "places/city_list.h"

namespace cv {

void ByCityCommand(CommandContext& ctx, CommandHost& host) {
  std::vector<LocationEntry> places;
  std::vector<std::string> refused;
  // A file that cannot be read stops the command with nothing changed. Refused entries alone do
  // not stop it: they are reported and the rest are offered.
  if (!ReadLocationFile(ctx.locationFile, places, &refused)) {
    host.ShowError(kLocationFileErrorText);
    return;
  }
  // Places outside the observer's ranges are named, and the rest offered.
  if (!refused.empty()) host.ShowError(LocationRefusalText(refused));
  std::vector<std::string> names;
  names.reserve(places.size());
  for (const LocationEntry& e : places) names.push_back(e.name);
  Settings& s = ctx.state.settings;
  const std::optional<std::string> choice =
      host.ChooseFromList(ListDialogKind::kByCityTown, names, s.cityName.Text());
  if (!choice || choice->empty()) return;
  // Working copies let a failed ApplyCityChoice leave the settings as they were. SaveUndo runs
  // only after success, so undo restores the previous place.
  double latitude = s.latitude, longitude = s.longitude, timeZone = s.timeZone;
  if (!ApplyCityChoice(places, *choice, latitude, longitude, timeZone)) return;
  SaveUndo(ctx.state, host);
  s.cityName.Set(*choice);
  s.locationByCity = 1;
  s.latitude = latitude;
  s.longitude = longitude;
  s.timeZone = timeZone;
  // The city's daylight saving follows its zone from now on; a city without
  // one keeps its listed offset all year, and the user is told once.
  SyncDaylightSaving(s);
  // The zone is taken after SyncDaylightSaving, so it describes the new place.
  const SiteZone zone = SiteZoneOf(s);
  MarkSettingsChanged(ctx.state);
  ResetTrails(ctx.chart.trails);
  ctx.chart.recomputeNeeded = true;
  ctx.chart.bodies.sun.stale = true;
  ctx.chart.bodies.moon.stale = true;
  RefreshMenuState(ctx, host);
  host.PaintChart(DrawingMode::kRedraw, false);
  host.RefreshLocationFields();
  if (zone.kind == SiteZone::Kind::kFixed) host.ShowError(NoZoneText(*choice, s.timeZone, zone.how));
}

std::string NoZoneText(std::string_view cityName, double zoneHoursWest, std::string_view why) {
  // The stored offset counts hours west, so it is negated to east. 5 west gives "UTC-05:00", and
  // -5.5 gives 330 minutes, "UTC+05:30".
  const double east = -zoneHoursWest;
  // Minutes come from the absolute value and are rounded, while the sign comes from east itself.
  const int minutes = static_cast<int>(std::lround(std::fabs(east) * 60.0));
  char offset[32];
  std::snprintf(offset, sizeof offset, "UTC%c%02d:%02d", east < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return "No time zone is known for " + std::string(cityName) + "\r\n(" + std::string(why) +
         ").\r\nIts listed offset " + offset + " is used all year, without daylight saving.";
}

}  // namespace cv
