/*
 * Converts between coordinate frames without any shared state. Spherical and rectangular forms
 * carry radians, and the geocentric place is a rectangular vector difference turned back to
 * spherical. The horizontal conversions work internally with azimuth counted from the south
 * westward and convert to north-through-east at the boundary. They go through the hour angle from
 * the time_scales functions, optionally precessing J2000.0 to the date and applying refraction.
 * HorizonCircle runs the inverse solution for a fixed altitude at 73 azimuths and packs the
 * results into chart codes.
 */
#include "astro/coordinates.h"

#include <cmath>

#include "astro/astro_math.h"
#include "astro/precession.h"
#include "astro/refraction.h"
#include "astro/time_scales.h"
#include "common/sky_codes.h"

namespace cv {

RectangularVector SphericalToRectangular(const SphericalPosition& p) {
  const double cosLat = std::cos(p.latitude);
  return {p.distance * std::cos(p.longitude) * cosLat, p.distance * std::sin(p.longitude) * cosLat,
          p.distance * std::sin(p.latitude)};
}

SphericalPosition RectangularToSpherical(const RectangularVector& v) {
  SphericalPosition p;
  p.longitude = ArcTan2Rad(v.y, v.x);
  // ArcTan2Rad returns [-pi, pi], so negative angles gain a turn (y = 0, x < 0 gives -pi, then
  // pi); the next line catches a sum that rounds up to 2 pi.
  if (p.longitude < 0.0) p.longitude += kTwoPi;
  if (p.longitude >= kTwoPi) p.longitude = 0.0;
  p.distance = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // The zero vector has no direction: latitude 0 rather than 0/0.
  p.latitude = p.distance > 0.0 ? ArcSinRad(v.z / p.distance) : 0.0;
  return p;
}

SphericalPosition GeocentricFromHeliocentric(const SphericalPosition& body,
                                             const SphericalPosition& earth) {
  const RectangularVector b = SphericalToRectangular(body);
  const RectangularVector e = SphericalToRectangular(earth);
  // The subtraction only makes sense when both positions share frame and distance unit.
  return RectangularToSpherical({b.x - e.x, b.y - e.y, b.z - e.z});
}

EquatorialCoords EclipticToEquatorialFixed(double lambdaDeg, double betaDeg) {
  const double sinE = SinDeg(kFixedObliquityDeg);
  const double cosE = CosDeg(kFixedObliquityDeg);
  const double sinL = SinDeg(lambdaDeg);
  EquatorialCoords c;
  c.dec = ArcSinDeg(SinDeg(betaDeg) * cosE + CosDeg(betaDeg) * sinE * sinL);
  // Dividing the angle by 15 turns degrees into hours: lambda = 90, beta = 0 gives y = cos(eps), x
  // = 0, hence 90 deg, which is 6 h.
  c.ra = ArcTan2Deg(sinL * cosE - TanDeg(betaDeg) * sinE, CosDeg(lambdaDeg)) / 15.0;
  return c;
}

EquatorialCoords EclipticToEquatorial(double lambda, double beta, double epsilon) {
  const double sinE = std::sin(epsilon);
  const double cosE = std::cos(epsilon);
  const double sinL = std::sin(lambda);
  const double sinB = std::sin(beta);
  const double cosB = std::cos(beta);
  EquatorialCoords c;
  // This is the usual tan(beta) form multiplied through by cos(beta), so beta = +-pi/2 needs no
  // tangent.
  c.ra = ArcTan2Rad(cosB * sinL * cosE - sinB * sinE, cosB * std::cos(lambda));
  if (c.ra < 0.0) c.ra += kTwoPi;
  if (c.ra >= kTwoPi) c.ra = 0.0;
  c.dec = ArcSinRad(sinB * cosE + cosB * sinE * sinL);
  return c;
}

HorizontalCoords EquatorialToHorizontal(double raHours, double decDeg, const DateTime& ut,
                                        double latDeg, double lonWestDeg,
                                        const HorizonOptions& options) {
  // Precession comes before the hour angle, so the hour angle is taken against the equinox of
  // date.
  if (options.precessToDisplay) Precess(raHours, decDeg, 2000.0, DecimalYear(ut));
  const double hourAngle = HourAngleHours(raHours, ut, lonWestDeg) * 15.0;
  const double sinLat = SinDeg(latDeg);
  const double cosLat = CosDeg(latDeg);
  double southAzimuth;  // from the south, westward
  // At the poles TanDeg(dec) has no finite value, so the south azimuth is set directly.
  if (decDeg == 90.0) {
    southAzimuth = 180.0;
  } else if (decDeg == -90.0) {
    southAzimuth = 0.0;
  } else {
    southAzimuth = ArcTan2Deg(SinDeg(hourAngle), CosDeg(hourAngle) * sinLat - TanDeg(decDeg) * cosLat);
  }
  HorizontalCoords h;
  // The altitude comes from the spherical cosine rule and is the true altitude until refraction is
  // added on the next line.
  h.altitude = ArcSinDeg(sinLat * SinDeg(decDeg) + cosLat * CosDeg(decDeg) * CosDeg(hourAngle));
  if (options.refraction) h.altitude += Refraction(h.altitude);
  // Adding 180 turns an azimuth counted from the south westward into one counted from the north
  // through east: a south azimuth of 90 (due west) becomes 270.
  h.azimuth = southAzimuth + 180.0;
  if (h.azimuth >= 360.0) h.azimuth -= 360.0;
  return h;
}

EquatorialCoords HorizontalToEquatorial(double azimuthDeg, double altitudeDeg, const DateTime& ut,
                                        double latDeg, double lonWestDeg,
                                        const HorizonOptions& options) {
  double southAzimuth = azimuthDeg + 180.0;
  if (southAzimuth >= 360.0) southAzimuth -= 360.0;
  double h = altitudeDeg;
  if (options.refraction) h -= Refraction(h);
  const double sinLat = SinDeg(latDeg);
  const double cosLat = CosDeg(latDeg);
  double hourAngle;
  // At the zenith and nadir TanDeg(h) has no finite value, so the hour angle is fixed at 0 or 180.
  if (h == 90.0) {
    hourAngle = 0.0;
  } else if (h == -90.0) {
    hourAngle = 180.0;
  } else {
    hourAngle = ArcTan2Deg(SinDeg(southAzimuth), CosDeg(southAzimuth) * sinLat + TanDeg(h) * cosLat);
  }
  EquatorialCoords c;
  c.dec = ArcSinDeg(sinLat * SinDeg(h) - cosLat * CosDeg(h) * CosDeg(southAzimuth));
  // The hour angle is in degrees here and divided by 15 into hours.
  c.ra = RightAscensionFromHourAngle(hourAngle / 15.0, ut, lonWestDeg);
  if (options.precessToDisplay) Precess(c.ra, c.dec, DecimalYear(ut), 2000.0);
  return c;
}

void HorizonCircle(const DateTime& ut, double latDeg, double lonWestDeg,
                   const HorizonOptions& options,
                   std::array<std::uint16_t, kHorizonCirclePoints>& raCodes,
                   std::array<std::int32_t, kHorizonCirclePoints>& decCodes) {
  const double h0 = options.refraction ? -Refraction(0.0) : 0.0;
  const double sinLat = SinDeg(latDeg);
  const double cosLat = CosDeg(latDeg);
  const double sinH0 = SinDeg(h0);
  const double cosH0 = CosDeg(h0);
  const double tanH0 = TanDeg(h0);
  // Sidereal time is taken once, because every point shares the same instant and observer.
  const double lst = LocalSiderealHours(GreenwichSiderealHours(ut), lonWestDeg);
  const double epoch = options.precessToDisplay ? DecimalYear(ut) : 2000.0;
  for (std::size_t i = 0; i < kHorizonCirclePoints; ++i) {
    // Point 0 has south azimuth 180, which is north after conversion; the points step 5 deg, and
    // point 72 gives 540 - 360 = 180, closing the circle.
    double southAzimuth = 5.0 * static_cast<double>(i) + 180.0;
    if (southAzimuth >= 360.0) southAzimuth -= 360.0;
    // Solves the inverse conversion at the fixed altitude h0, with its sine, cosine and tangent
    // precomputed above, then divides by 15 to get hours.
    const double hourAngle =
        ArcTan2Deg(SinDeg(southAzimuth), CosDeg(southAzimuth) * sinLat + tanH0 * cosLat) / 15.0;
    double dec = ArcSinDeg(sinLat * sinH0 - cosLat * cosH0 * CosDeg(southAzimuth));
    // A negative difference is wrapped by one 24-hour turn.
    double ra = lst - hourAngle;
    if (ra < 0.0) ra += 24.0;
    // The point is precessed from the date back to J2000.0, so the codes sit in the frame of the
    // catalogue positions.
    if (options.precessToDisplay) Precess(ra, dec, epoch, 2000.0);
    // Truncated and held in the code range, so that no value can leave it (a
    // longitude or latitude that is not a number gives 0).
    raCodes[i] = RaCodeTruncatedClamped(ra);
    decCodes[i] = DecCodeTruncatedClamped(dec);
  }
}

double AngularSeparation(double ra1Hours, double dec1Deg, double ra2Hours, double dec2Deg) {
  // This is the spherical cosine rule; ArcCosDeg maps rounding beyond +-1 to the limits, so
  // identical points give exactly 0.
  return ArcCosDeg(SinDeg(dec1Deg) * SinDeg(dec2Deg) +
                   CosDeg(dec1Deg) * CosDeg(dec2Deg) * CosDeg(15.0 * (ra1Hours - ra2Hours)));
}

}  // namespace cv
