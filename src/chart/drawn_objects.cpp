/*
 * Names an entry's kind by its high byte alone, ignoring the low byte's detail.
 */
#include "chart/drawn_objects.h"

namespace cv {

const char* DrawnKindWord(std::uint16_t kind) {
  switch (kind & 0xFF00) {
    case kDrawnBrightStar: return "star";
    case kDrawnDeepSky: return "deepsky";
    case kDrawnBody: return "body";
    case kDrawnSunMoon: return "sunmoon";
    case kDrawnSaoStar: return "sao";
    default: return "unknown";
  }
}

}  // namespace cv
