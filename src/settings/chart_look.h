// The chart's look: the classic one-pixel chart in the scheme's colours, or
// the modern one (smooth, coloured stars, conformal projection, placed
// labels). The settings record has no byte to spare for it, so the choice
// is kept in a small text file beside the settings file: "CVA.CFG" ->
// "CVA.CFG.look", holding the word "classic" or "modern". A missing or
// unreadable file, or any other content, means classic.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cv {

enum class ChartLook : unsigned char { kClassic = 0, kModern = 1 };

// "classic" / "modern".
const char* ChartLookName(ChartLook look);
// The look named by a word (surrounding blanks and a line end allowed);
// nothing for any other text.
std::optional<ChartLook> ParseChartLook(std::string_view word);

// The file beside a settings file that holds its look.
std::string ChartLookPath(const std::string& settingsPath);

// The look kept beside a settings file; classic when there is none.
ChartLook LoadChartLook(const std::string& settingsPath);
// Keeps the look beside a settings file (written whole or not at all).
// False with a reason in `error`.
bool SaveChartLook(const std::string& settingsPath, ChartLook look, std::string* error);

}  // namespace cv
