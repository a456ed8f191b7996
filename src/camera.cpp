// Orbit camera. The eye circles the origin by one angle step per idle tick,
// so the orbit's speed follows the frame rate: there is no clock.
//
// Keys: x y z  orbit about that axis (the angle carries over)
//       i m    move 2 units in / out
//       j k    slow down / speed up by half a degree per tick

#include "camera.h"

#include <cmath>

#include "glut_include.h"

namespace {

// The wrap and the step share this approximation of a full turn: 720 start
// steps reach it without passing it, and the wrap comes on the 721st.
constexpr double fullTurnRadians = 6.2831853071794;
constexpr double halfDegreeRadians = fullTurnRadians / 720;

constexpr double startDistance = 20;                   // world units from the origin
constexpr double yOrbitHeight = 5;                     // the y orbit circles in the plane y = 5
constexpr double radiusStep = 2;                       // world units per i or m press
constexpr double angleStepChange = halfDegreeRadians;  // per j or k press

// The up vector flips when the eye crosses a pole of the y axis, so the
// picture rolls through the pole instead of jumping half a turn.
double upSignFacing(double eyeCoordinate) { return eyeCoordinate > 0 ? 1 : -1; }

}  // namespace

double eyeX, eyeY, eyeZ;
double centerX, centerY, centerZ;
double upX, upY, upZ;
double radius;
double angle;
double angleStep;
char orbitAxis;

void initCamera()
{
  eyeX = 0;
  eyeY = 0;
  eyeZ = startDistance;
  centerX = 0;
  centerY = 0;
  centerZ = 0;
  upX = 0;
  upY = 1;
  upZ = 0;
  radius = startDistance;
  angle = 0;
  angleStep = halfDegreeRadians;
  orbitAxis = 'y';
}

void idle()
{
  angle += angleStep;
  // A negative step lets the angle fall below zero unwrapped; sin and cos
  // do not mind.
  if (angle > fullTurnRadians)
    angle -= fullTurnRadians;

  switch (orbitAxis) {
  case 'x':
    eyeX = 0;
    eyeY = radius * std::sin(angle);
    eyeZ = radius * std::cos(angle);
    upY = upSignFacing(eyeZ);
    break;
  case 'y':
    // upY is left as the last x or z tick set it.
    eyeX = radius * std::cos(angle);
    eyeY = yOrbitHeight;
    eyeZ = radius * std::sin(angle);
    break;
  case 'z':
    eyeX = radius * std::cos(angle);
    eyeY = radius * std::sin(angle);
    eyeZ = 0;
    upY = upSignFacing(eyeX);
    break;
  default:
    break;
  }

  glutPostRedisplay();
}

void keyboard(unsigned char key, int /*x*/, int /*y*/)
{
  switch (key) {
  case 'i':
    radius -= radiusStep;
    break;
  case 'm':
    radius += radiusStep;
    break;
  case 'j':
    angleStep -= angleStepChange;
    break;
  case 'k':
    angleStep += angleStepChange;
    break;
  case 'x':
  case 'y':
  case 'z':
    orbitAxis = static_cast<char>(key);
    break;
  default:
    break;
  }
}
