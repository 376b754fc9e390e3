// The text readers of the program's resources and of /proc/meminfo on any
// bytes, and the gesture arithmetic on any coordinates: no crash, and a
// refused text leaves the output untouched.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "app/gestures.h"
#include "app/resources.h"
#include "app/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  cv::StringTable table;
  table.texts[1] = "kept";
  if (!cv::ParseStringTable(text, table, nullptr) && table.Text(1) != "kept") __builtin_trap();
  std::vector<cv::MenuNode> menu;
  if (cv::ParseMenu(text, menu, nullptr)) {
    std::vector<int> ids;
    cv::CollectMenuIds(menu, ids);
  }
  std::vector<cv::Accelerator> accelerators;
  cv::ParseAccelerators(text, accelerators, nullptr);
  cv::ParseMemAvailableKb(text);

  if (size >= 24) {
    std::int32_t v[6];
    std::memcpy(v, data, sizeof v);
    cv::PanelGeometry g;
    g.lineHeight = v[0] % 200;
    g.panelWidth = v[1] % 5000;
    g.smallScreen = v[2] & 1;
    cv::PanelHotSpots(g, v[3], v[4]);
    double field;
    std::memcpy(&field, data + 8, sizeof field);
    cv::ZoomFromDrag(field, v[0], v[1], v[2], v[3], v[5]);
    cv::CentreRaFromScroll(v[4]);
    cv::CentreDecFromScroll(v[5]);
    cv::SeparationMessage(v[0], v[1], v[2], v[3], "s", "RA", "Dec");
  }
  return 0;
}
