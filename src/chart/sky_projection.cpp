#include "chart/sky_projection.h"

#include <algorithm>
#include <cmath>

namespace cv {
namespace {

constexpr double kDegree = M_PI / 180.0;

// Standard plane coordinates (u to the west = right on the chart, v north
// = up) of a unit vector, before the turn and the flips.
bool Plane(const SkyView& v, const SkyVector& p, double& u, double& w, double minCos) {
  const double cosRa0 = v.cosRa0, sinRa0 = v.sinRa0;
  // Components in the frame of the centre: e toward the east, n north, c
  // toward the centre.
  const double c = v.cosDec0 * (cosRa0 * p[0] + sinRa0 * p[1]) + v.sinDec0 * p[2];
  if (!std::isfinite(c) || c < minCos) return false;
  const double e = -sinRa0 * p[0] + cosRa0 * p[1];
  const double n = -v.sinDec0 * (cosRa0 * p[0] + sinRa0 * p[1]) + v.cosDec0 * p[2];
  const double k = 2.0 * v.radius / (1.0 + c);
  u = -k * e;  // east is to the left
  w = k * n;
  return true;
}

}  // namespace

SkyVector SkyVectorOf(double ra, double dec) {
  const double cd = std::cos(dec);
  return {cd * std::cos(ra), cd * std::sin(ra), std::sin(dec)};
}

SkyView MakeSkyView(const RectF& rect, double ra0, double dec0, double fieldSize, bool flipH, bool flipV,
                    double turn) {
  SkyView v;
  v.rect = rect;
  v.centreX = rect.x + rect.w / 2;
  v.centreY = rect.y + rect.h / 2;
  v.ra0 = std::isfinite(ra0) ? ra0 : 0.0;
  v.dec0 = std::isfinite(dec0) ? std::clamp(dec0, -M_PI / 2, M_PI / 2) : 0.0;
  v.sinDec0 = std::sin(v.dec0);
  v.cosDec0 = std::cos(v.dec0);
  v.sinRa0 = std::sin(v.ra0);
  v.cosRa0 = std::cos(v.ra0);
  v.fieldSize = std::isfinite(fieldSize) ? std::clamp(fieldSize, 2.0, 180.0) : 180.0;
  const double half = std::max(rect.h, 1.0) / 2;
  v.radius = half / (2.0 * std::tan(v.fieldSize * kDegree / 4));
  v.pixelsPerDegree = v.radius * kDegree;
  if (!std::isfinite(turn)) turn = 0;
  v.cosTurn = std::cos(turn);
  v.sinTurn = std::sin(turn);
  v.flipHorizontal = flipH;
  v.flipVertical = flipV;
  return v;
}

bool ProjectSky(const SkyView& v, const SkyVector& p, double& x, double& y, double maxDistance) {
  return ProjectSkyWithin(v, p, std::cos(maxDistance * kDegree), x, y);
}

bool ProjectSkyWithin(const SkyView& v, const SkyVector& p, double minCos, double& x, double& y) {
  double u = 0, w = 0;
  if (!Plane(v, p, u, w, minCos)) return false;
  double ut = u * v.cosTurn - w * v.sinTurn;
  double wt = u * v.sinTurn + w * v.cosTurn;
  if (v.flipHorizontal) ut = -ut;
  if (v.flipVertical) wt = -wt;
  x = v.centreX + ut;
  y = v.centreY - wt;
  return true;
}

bool ProjectSky(const SkyView& v, double ra, double dec, double& x, double& y, double maxDistance) {
  return ProjectSky(v, SkyVectorOf(ra, dec), x, y, maxDistance);
}

void UnprojectSky(const SkyView& v, double x, double y, double& ra, double& dec) {
  double ut = x - v.centreX, wt = v.centreY - y;
  if (!std::isfinite(ut) || !std::isfinite(wt)) ut = wt = 0;
  if (v.flipHorizontal) ut = -ut;
  if (v.flipVertical) wt = -wt;
  // Undo the turn.
  const double u = ut * v.cosTurn + wt * v.sinTurn;
  const double w = -ut * v.sinTurn + wt * v.cosTurn;
  const double e = -u, n = w;  // plane coordinates, east and north
  const double rho = std::hypot(e, n);
  if (rho < 1e-12) {
    ra = v.ra0;
    dec = v.dec0;
  } else {
    const double c = 2.0 * std::atan(rho / (2.0 * v.radius));
    const double sc = std::sin(c), cc = std::cos(c);
    dec = std::asin(std::clamp(cc * v.sinDec0 + n * sc * v.cosDec0 / rho, -1.0, 1.0));
    ra = v.ra0 + std::atan2(e * sc, rho * v.cosDec0 * cc - n * v.sinDec0 * sc);
  }
  ra = std::fmod(ra, 2 * M_PI);
  if (ra < 0) ra += 2 * M_PI;
}

double TurnToward(const SkyView& unturned, const SkyVector& up) {
  double x = 0, y = 0;
  SkyView plain = unturned;
  plain.cosTurn = 1;
  plain.sinTurn = 0;
  plain.flipHorizontal = plain.flipVertical = false;
  if (!ProjectSky(plain, up, x, y, 178.0)) return 0;
  const double u = x - plain.centreX, w = plain.centreY - y;
  if (std::hypot(u, w) < 1e-9) return 0;
  return M_PI / 2 - std::atan2(w, u);
}

double ChartDirection(const SkyView& v, const SkyVector& a, const SkyVector& b) {
  // A small step from a toward b along the great circle.
  const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  SkyVector t{b[0] - dot * a[0], b[1] - dot * a[1], b[2] - dot * a[2]};
  const double len = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
  if (len < 1e-12) return 0;
  const double h = 1e-4;
  const SkyVector s{a[0] + h * t[0] / len, a[1] + h * t[1] / len, a[2] + h * t[2] / len};
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!ProjectSky(v, a, x0, y0) || !ProjectSky(v, s, x1, y1)) return 0;
  return std::atan2(-(y1 - y0), x1 - x0);
}

}  // namespace cv
