// The By City/Town... command: a place chosen from the city list.
#pragma once

#include <string>
#include <string_view>

namespace cv {

class CommandHost;
struct CommandContext;

// Command 109: reads the file, offers the names (current cityName first
// choice), and on a choice: SaveUndo, cityName, locationByCity := 1, the
// place's coordinates, changed mark, trails cleared, recomputation, Sun and
// Moon stale, menus, redraw, location fields; the daylight-saving flag set by
// the city's zone, and a message when no zone is known for it.
void ByCityCommand(CommandContext& ctx, CommandHost& host);

// The message for a city without a time zone (CR LF between lines); `why`
// from the derivation.
std::string NoZoneText(std::string_view cityName, double zoneHoursWest, std::string_view why);

}  // namespace cv
