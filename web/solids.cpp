// GLUT's solids, GLU's quadric cylinder and GLU's look-at for the web build.
// Emscripten's GLUT and GL emulation leave the solids and the quadric out and
// get the look-at wrong, so these stand in for them. They draw in immediate
// mode (the emulation has no quad strips, so the cylinder's quads go as
// triangle strips) with the vertices freeglut 3 and Mesa's GLU 9 compute, in
// the same single-precision steps, so that a frame on the web is the frame
// on the desktop. No normals are sent: the viewer never turns lighting on.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "glut_include.h"

struct GLUquadric {
  GLenum drawStyle = GLU_FILL;
};

namespace {

constexpr float pi = 3.14159265358979323846f;

// freeglut's cube: eight corners of a unit cube, each face a quad of four of
// them, drawn as the triangles (0 1 2) and (0 2 3) of the quad.
// clang-format off
constexpr float cubeCorners[8][3] = {
  { .5f,  .5f,  .5f}, {-.5f,  .5f,  .5f}, {-.5f, -.5f,  .5f}, { .5f, -.5f,  .5f},
  { .5f, -.5f, -.5f}, { .5f,  .5f, -.5f}, {-.5f,  .5f, -.5f}, {-.5f, -.5f, -.5f},
};
constexpr int cubeFaces[6][4] = {
  {0, 1, 2, 3}, {0, 3, 4, 5}, {0, 5, 6, 1}, {1, 6, 7, 2}, {7, 4, 3, 2}, {4, 7, 6, 5},
};
constexpr int quadAsTriangles[6] = {0, 1, 2, 0, 2, 3};
// clang-format on

void cubeCorner(float edge, int corner)
{
  const float* xyz = cubeCorners[corner];
  glVertex3f(edge * xyz[0], edge * xyz[1], edge * xyz[2]);
}

// freeglut's circle table: n + 1 samples of a full circle (a half one with
// halfCircle), running backwards for a negative n, the last repeating the
// first (or ending at pi).
struct CircleTable {
  static constexpr int largest = 64;
  float sine[largest + 1];
  float cosine[largest + 1];
};

CircleTable circleTable(int n, bool halfCircle)
{
  CircleTable table{};
  const int size = std::abs(n);
  const float step = static_cast<float>(halfCircle ? 1 : 2) * pi / static_cast<float>(n);
  table.sine[0] = 0;
  table.cosine[0] = 1;
  for (int i = 1; i < size; ++i) {
    const auto angle = static_cast<double>(step * static_cast<float>(i));
    table.sine[i] = static_cast<float>(std::sin(angle));
    table.cosine[i] = static_cast<float>(std::cos(angle));
  }
  table.sine[size] = halfCircle ? 0.0f : table.sine[0];
  table.cosine[size] = halfCircle ? -1.0f : table.cosine[0];
  return table;
}

// Mesa's GLU normalises in single precision and leaves a zero vector alone.
void normalise(float v[3])
{
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length == 0)
    return;
  for (int i = 0; i < 3; ++i)
    v[i] /= length;
}

void cross(const float a[3], const float b[3], float result[3])
{
  result[0] = a[1] * b[2] - a[2] * b[1];
  result[1] = a[2] * b[0] - a[0] * b[2];
  result[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

void glutSolidCube(double size)
{
  const auto edge = static_cast<float>(size);
  glBegin(GL_TRIANGLES);
  for (const auto& face : cubeFaces)
    for (const int corner : quadAsTriangles)
      cubeCorner(edge, face[corner]);
  glEnd();
}

void glutWireCube(double size)
{
  const auto edge = static_cast<float>(size);
  for (const auto& face : cubeFaces) {
    glBegin(GL_LINE_LOOP);
    for (const int corner : face)
      cubeCorner(edge, corner);
    glEnd();
  }
}

// freeglut's sphere: a pole at +z and -z, stacks - 1 rings of slices points
// between them, and one triangle strip for each stack.
void glutSolidSphere(double radius, GLint slices, GLint stacks)
{
  if (slices < 1 || stacks < 2 || slices > CircleTable::largest || stacks > CircleTable::largest)
    return;
  const auto r = static_cast<float>(radius);
  const CircleTable around = circleTable(-slices, false);
  const CircleTable down = circleTable(stacks, true);
  const auto ringPoint = [&](int ring, int slice) {  // ring 1 is next to the top pole
    const float x = around.cosine[slice] * down.sine[ring];
    const float y = around.sine[slice] * down.sine[ring];
    const float z = down.cosine[ring];
    glVertex3f(x * r, y * r, z * r);
  };

  for (int stack = 0; stack < stacks; ++stack) {
    glBegin(GL_TRIANGLE_STRIP);
    for (int step = 0; step <= slices; ++step) {
      const int slice = step % slices;
      if (stack == 0) {
        ringPoint(1, slice);
        glVertex3f(0, 0, r);
      } else if (stack == stacks - 1) {
        glVertex3f(0, 0, -r);
        ringPoint(stacks - 1, slice);
      } else {
        ringPoint(stack + 1, slice);
        ringPoint(stack, slice);
      }
    }
    glEnd();
  }
}

GLUquadric* gluNewQuadric() { return new GLUquadric; }

void gluQuadricDrawStyle(GLUquadric* quad, GLenum draw) { quad->drawStyle = draw; }

// GLU's cylinder along +z from the base at z = 0, its slices starting at +y
// and turning towards +x; only the filled style is drawn.
void gluCylinder(GLUquadric* quad, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                 GLint stacks)
{
  constexpr int largestSlices = 239;
  constexpr double piDouble = 3.14159265358979323846;
  slices = std::min(slices, largestSlices);
  if (quad->drawStyle != GLU_FILL || slices < 2 || stacks < 1 || base < 0 || top < 0 || height < 0)
    return;
  float sine[largestSlices + 1];
  float cosine[largestSlices + 1];
  for (int i = 0; i < slices; ++i) {
    const auto angle = static_cast<float>(2 * piDouble * i / slices);
    sine[i] = static_cast<float>(std::sin(static_cast<double>(angle)));
    cosine[i] = static_cast<float>(std::cos(static_cast<double>(angle)));
  }
  sine[slices] = sine[0];
  cosine[slices] = cosine[0];

  const auto deltaRadius = static_cast<float>(base - top);
  for (int stack = 0; stack < stacks; ++stack) {
    const auto zLow = static_cast<float>(stack * height / stacks);
    const auto zHigh = static_cast<float>((stack + 1) * height / stacks);
    const auto radiusLow = static_cast<float>(
        base - deltaRadius * (static_cast<float>(stack) / static_cast<float>(stacks)));
    const auto radiusHigh = static_cast<float>(
        base - deltaRadius * (static_cast<float>(stack + 1) / static_cast<float>(stacks)));
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i <= slices; ++i) {
      glVertex3f(radiusLow * sine[i], radiusLow * cosine[i], zLow);
      glVertex3f(radiusHigh * sine[i], radiusHigh * cosine[i], zHigh);
    }
    glEnd();
  }
}

// GLU's look-at, in GLU's own single-precision steps.
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
  float forward[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                      static_cast<float>(centerZ - eyeZ)};
  float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
  float side[3];
  normalise(forward);
  cross(forward, up, side);
  normalise(side);
  cross(side, forward, up);

  // Column-major, as glMultMatrixf takes it: the rows of the view basis.
  // clang-format off
  const GLfloat view[16] = {
    side[0], up[0], -forward[0], 0,
    side[1], up[1], -forward[1], 0,
    side[2], up[2], -forward[2], 0,
    0,       0,     0,           1,
  };
  // clang-format on
  glMultMatrixf(view);
  glTranslated(-eyeX, -eyeY, -eyeZ);
}
