// What the tools in this folder work out of the viewer's camera: the frame
// of a look-at, and one turn of an orbit, played by the viewer's own idle.
#pragma once

#include <array>
#include <cmath>

#include "camera.h"

using Point = std::array<double, 3>;

inline Point unit(const Point& v)
{
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] / length, v[1] / length, v[2] / length};
}

inline Point cross(const Point& a, const Point& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

inline double dot(const Point& a, const Point& b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The eye's own axes, as gluLookAt builds them: to its right, up the
// picture, and the way it looks.
struct ViewFrame {
  Point side, up, forward;
};

inline ViewFrame lookAtFrame(const Point& eye, const Point& centre, const Point& up)
{
  const Point forward = unit({centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]});
  const Point side = unit(cross(forward, up));
  return {side, cross(side, forward), forward};
}

// Runs the viewer's idle from the current camera state until the angle
// wraps, calling afterTick after each tick; returns the ticks it took.
template <typename AfterTick> long playOneTurn(AfterTick afterTick)
{
  long ticks = 0;
  for (double before = angle - 1; angle > before; ++ticks) {
    before = angle;
    idle();
    afterTick();
  }
  return ticks;
}
