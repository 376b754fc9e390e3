#include "astro/refraction.h"

namespace cv {

double Refraction(double altitudeDeg) {
  double h = altitudeDeg;
  if (h < 0.0) h = 0.0;
  // Rational fit in the altitude; 1013.25 mbar and 288 K built in.
  return 1013.25 * (0.1594 + 0.0196 * h + 0.00002 * h * h) / (288.0 * (1.0 + 0.505 * h + 0.0845 * h * h));
}

}  // namespace cv
