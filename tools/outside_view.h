// The scene seen from far outside, with what the viewer's camera does drawn
// in: the one drawing of it that the how-it-works page's figures
// (scene-outside) and the lab's view from outside (lab/outside.cpp) share.
// It draws with the viewer's own GL calls, in immediate mode.
#pragma once

#include <array>
#include <utility>

#include "camera_geometry.h"
#include "glut_include.h"

struct Colour {
  GLfloat red, green, blue;
};

constexpr Colour nearPlaneColour{1, 1, 1};
constexpr Colour farPlaneColour{0.3f, 0.6f, 1};

// Where the outside view looks from, and how much of the world it spans.
struct Viewpoint {
  Point eye;
  double halfSide;  // world units from the picture's centre to its edge
};

// Far enough out and up to see the whole of the eye's view box.
constexpr Viewpoint boxView{{-40, 120, 160}, 110};

inline void setColour(const Colour& colour) { glColor3f(colour.red, colour.green, colour.blue); }

inline void vertex(const Point& p)
{
  glVertex3f(static_cast<GLfloat>(p[0]), static_cast<GLfloat>(p[1]), static_cast<GLfloat>(p[2]));
}

// Sets the matrices that look at the origin from the viewpoint, upright.
inline void lookFromOutside(const Viewpoint& view)
{
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-view.halfSide, view.halfSide, -view.halfSide, view.halfSide, 1, 1000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(view.eye[0], view.eye[1], view.eye[2], 0, 0, 0, 0, 1, 0);
}

// A cross of three lines through a point, each HALF_LENGTH units each way.
inline void markPoint(const Point& p, const Colour& colour, double halfLength)
{
  setColour(colour);
  glBegin(GL_LINES);
  for (std::size_t axis = 0; axis < 3; ++axis) {
    Point from = p;
    Point to = p;
    from[axis] -= halfLength;
    to[axis] += halfLength;
    vertex(from);
    vertex(to);
  }
  glEnd();
}

// The view box of a projection matrix, orthographic or perspective: its half
// width and height (at a distance of 1 in front of the eye, for a
// perspective, whose box widens with the distance) and its planes.
struct ViewBox {
  double halfWidth, halfHeight;
  bool widens;
  double nearDistance, farDistance;
};

// A projection maps x to x / halfWidth (over the distance, for a
// perspective), and depth likewise: the planes are where depth reaches -1
// and 1.
inline ViewBox viewBoxOf(const std::array<double, 16>& projection)
{
  const bool perspective = projection[11] != 0;
  const double depth = projection[10];
  const double offset = projection[14];
  return {1 / projection[0], 1 / projection[5], perspective,
          perspective ? offset / (depth - 1) : (offset + 1) / depth,
          perspective ? offset / (depth + 1) : (offset - 1) / depth};
}

// The box around the eye the camera holds: its near and far planes and the
// four sides between them.
inline void drawViewBox(const ViewBox& box)
{
  const Point eye{eyeX, eyeY, eyeZ};
  const ViewFrame view = lookAtFrame(eye, {centerX, centerY, centerZ}, {upX, upY, upZ});
  const auto corner = [&](double x, double y, double distance) {
    const double scale = box.widens ? distance : 1;
    Point p = eye;
    for (std::size_t i = 0; i < 3; ++i)
      p[i] += x * box.halfWidth * scale * view.side[i] + y * box.halfHeight * scale * view.up[i] +
              distance * view.forward[i];
    return p;
  };
  const double corners[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  for (const auto& [distance, colour] :
       {std::pair{box.nearDistance, nearPlaneColour}, {box.farDistance, farPlaneColour}}) {
    setColour(colour);
    glBegin(GL_LINE_STRIP);
    for (const auto& c : corners)
      vertex(corner(c[0], c[1], distance));
    glEnd();
  }
  setColour(farPlaneColour);
  glBegin(GL_LINES);
  for (int index = 0; index < 4; ++index) {
    vertex(corner(corners[index][0], corners[index][1], box.nearDistance));
    vertex(corner(corners[index][0], corners[index][1], box.farDistance));
  }
  glEnd();
}
