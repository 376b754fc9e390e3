#include "astro/observer.h"

namespace cv {

Observer ObserverFrom(const Settings& settings) {
  Observer o;
  o.latitude = settings.latitude;
  o.longitudeWest = settings.longitude;
  o.timeZone = settings.timeZone;
  o.daylightSaving = settings.daylightSaving != 0;
  return o;
}

}  // namespace cv
