#include "settings/engine_options.h"

namespace cv {

Observer ObserverFrom(const Settings& settings) {
  Observer o;
  o.latitude = settings.latitude;
  o.longitudeWest = settings.longitude;
  o.timeZone = settings.timeZone;
  o.daylightSaving = settings.daylightSaving != 0;
  return o;
}

SolarSystemOptions SolarSystemOptionsFrom(const Settings& settings) {
  SolarSystemOptions o;
  o.highAccuracy = settings.highAccuracy != 0;
  o.precessToDisplay = settings.precessToDisplay != 0;
  o.nutation = settings.nutation != 0;
  o.aberration = settings.aberration != 0;
  o.lightTime = settings.lightTime != 0;
  o.parallax = settings.parallax != 0;
  return o;
}

HorizonOptions HorizonOptionsFrom(const Settings& settings) {
  HorizonOptions options;
  options.precessToDisplay = settings.precessToDisplay != 0;
  options.refraction = settings.refraction != 0;
  return options;
}

RiseSetOptions RiseSetOptionsFrom(const Settings& settings) {
  RiseSetOptions o;
  o.bodies = SolarSystemOptionsFrom(settings);
  o.refraction = HorizonOptionsFrom(settings).refraction;
  return o;
}

void HorizonCircle(const DateTime& ut, const Settings& settings,
                   std::array<std::uint16_t, kHorizonCirclePoints>& raCodes,
                   std::array<std::int32_t, kHorizonCirclePoints>& decCodes) {
  HorizonCircle(ut, settings.latitude, settings.longitude, HorizonOptionsFrom(settings), raCodes,
                decCodes);
}

}  // namespace cv
