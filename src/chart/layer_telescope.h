// The telescope field marks around the chart centre: two eyepiece circles and
// a rectangle (a camera field), sized in degrees on the sky.
#pragma once

#include "chart/layer_context.h"

namespace cv {

// Marks switched on by fovCircle1On, fovCircle2On and fovRectOn, in the
// "Telescope Field Lines" pen. A mark whose half-height comes out at 4 pixels
// or less is not drawn; within 15 degrees of a pole the width is taken equal
// to the height.
void DrawTelescopeFieldMarks(const LayerContext& c);

}  // namespace cv
