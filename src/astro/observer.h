// The observer of every place and rise/set computation, as one record: a
// swapped latitude and longitude cannot then compile silently.
#pragma once

namespace cv {

struct Observer {
  double latitude = 0;          // degrees, north positive
  double longitudeWest = 0;     // degrees, WEST positive
  double timeZone = 0;          // standard time, hours WEST of Greenwich
  bool daylightSaving = false;  // the local clock runs one hour ahead of standard time
};

}  // namespace cv
