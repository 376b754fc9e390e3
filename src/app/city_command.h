// The By City/Town... command: a place chosen from the city list.
#pragma once

namespace cv {

class CommandHost;
struct CommandContext;

// Command 109: reads the file, offers the names (current cityName first
// choice), and on a choice: SaveUndo, cityName, locationByCity := 1, the
// place's coordinates, changed mark, trails cleared, recomputation, Sun and
// Moon stale, menus, redraw, location fields.
void ByCityCommand(CommandContext& ctx, CommandHost& host);

}  // namespace cv
