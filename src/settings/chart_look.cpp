/*
 * Converts the chart look to and from its word and keeps it in a text file whose path is the
 * settings path plus ".look". Loading falls back to classic on an empty path, a file that will not
 * open or text that names no look. Saving writes the word and a newline through
 * WriteFileAtomically.
 */
#include "settings/chart_look.h"

#include <fstream>

#include "common/atomic_file.h"

namespace cv {

const char* ChartLookName(ChartLook look) { return look == ChartLook::kModern ? "modern" : "classic"; }

std::optional<ChartLook> ParseChartLook(std::string_view w) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!w.empty() && blank(w.front())) w.remove_prefix(1);
  while (!w.empty() && blank(w.back())) w.remove_suffix(1);
  if (w == "classic") return ChartLook::kClassic;
  if (w == "modern") return ChartLook::kModern;
  return std::nullopt;
}

std::string ChartLookPath(const std::string& settingsPath) { return settingsPath + ".look"; }

ChartLook LoadChartLook(const std::string& settingsPath) {
  if (settingsPath.empty()) return ChartLook::kClassic;
  std::ifstream in(ChartLookPath(settingsPath), std::ios::binary);
  if (!in) return ChartLook::kClassic;
  char text[64] = {};
  // At most 63 bytes are read and gcount says how many arrived, so a short file is parsed as it is
  // and only the first 63 bytes of a longer one are looked at.
  in.read(text, sizeof text - 1);
  return ParseChartLook(std::string_view(text, static_cast<std::size_t>(in.gcount())))
      .value_or(ChartLook::kClassic);
}

bool SaveChartLook(const std::string& settingsPath, ChartLook look, std::string* error) {
  return WriteFileAtomically(ChartLookPath(settingsPath), std::string(ChartLookName(look)) + "\n", error);
}

}  // namespace cv
