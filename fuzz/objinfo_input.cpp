// Random text in every place the user types into object information: the
// database search, the settings dialogs' fields (each dialog's edits all set
// to the input), and the field parsers. Nothing may crash; a refused entry
// must leave the settings untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "objinfo/database_search.h"
#include "settings/dialog_values.h"
#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  cv::RealField(text, -1e9, 1e9);
  cv::WholeField(text, -1000000, 1000000);

  static const std::vector<cv::LabelRecord> labels(cv::kLabelCount);
  static const std::vector<cv::BrightStarRecord> stars(10);
  static const std::vector<cv::DeepSkyRecord> deepSky(10);
  cv::DetailCatalogues none;
  const cv::SearchCatalogues c{labels, stars, deepSky, &none};
  cv::DatabaseSearch(text, c);

  static const cv::Settings defaults = cv::DefaultSettings();
  const int commands[] = {112, 113, 160, 228, 201, 211, 129, 241, 110, 141, 227, 191, 198, 105, 256, 239, 300};
  const int command = commands[size % (sizeof commands / sizeof commands[0])];
  const auto form = cv::SettingsDialogSpec(command);
  if (!form) return 0;
  cv::DialogValues v = cv::LoadDialogValues(command, defaults, {});
  for (const cv::ControlSpec& control : form->controls)
    if (control.kind == cv::ControlKind::kEdit) v.texts[control.id] = text;
  cv::Settings s = defaults;
  if (cv::StoreDialogValues(command, v, s, {}) != 0 && !(s == defaults)) std::abort();
  return 0;
}
