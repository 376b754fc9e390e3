// Fuzz target: any bytes as a settings file (load, dump, write back) and as
// name=value lines for the field setter of the settings tool (a flag it sets
// holds 0 or 1).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "common/byte_io.h"
#include "settings/settings_fields.h"
#include "settings/settings_file.h"

namespace {

// Applies "name=value" lines; whatever is refused must leave the record alone.
void ApplyAssignments(cv::Settings& s, std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const cv::Settings before = s;
    std::string error;
    const std::string_view name = line.substr(0, eq);
    if (!cv::SetSettingsField(s, name, line.substr(eq + 1), error)) {
      if (!(s == before) || error.empty()) std::abort();
      continue;
    }
    // A flag that was set holds 0 or 1.
    const std::string_view base = name.substr(0, name.find_first_of("[."));
    if (name.find('.') != std::string_view::npos) continue;
    for (const cv::SettingsField& f : cv::SettingsFields()) {
      if (f.name != base || f.type != cv::FieldType::kFlag) continue;
      const cv::SettingsImage image = cv::EncodeSettings(s);
      const cv::SettingsImage old = cv::EncodeSettings(before);
      for (std::size_t i = 0; i < f.count; ++i) {
        const std::uint8_t b = image[f.offset + i];
        if (b != old[f.offset + i] && b > 1) std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  cv::Settings s = cv::DefaultSettings();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  // The same acceptance rule as LoadSettings: 6045 bytes or more, identifier first.
  if (size >= cv::kSettingsSize && cv::GetU16(bytes, 0) == cv::kSettingsMagic) {
    const auto image = bytes.first<cv::kSettingsSize>();
    s = cv::DecodeSettings(image);
    const cv::SettingsImage back = cv::EncodeSettings(s);
    for (std::size_t i = 0; i < cv::kSettingsSize; ++i) {
      if (back[i] != image[i]) std::abort();  // a loaded file must save back byte for byte
    }
    rest.remove_prefix(cv::kSettingsSize);
  }
  ApplyAssignments(s, rest);
  const std::string dump = cv::DumpSettings(s);
  if (dump.empty()) std::abort();
  (void)cv::EncodeSettings(s);
  return 0;
}
