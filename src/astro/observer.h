// The observer of every place and rise/set computation, as one record: a
// swapped latitude and longitude cannot then compile silently.
#pragma once

#include "settings/settings.h"

namespace cv {

struct Observer {
  double latitude = 0;          // degrees, north positive
  double longitudeWest = 0;     // degrees, WEST positive
  double timeZone = 0;          // standard time, hours WEST of Greenwich
  bool daylightSaving = false;  // the local clock runs one hour ahead of standard time
};

// The observer of the settings record (latitude, longitude, timeZone,
// daylightSaving), taken as stored.
Observer ObserverFrom(const Settings& settings);

}  // namespace cv
