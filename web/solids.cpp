// GLUT's solids, GLU's quadric cylinder and GLU's look-at for the web build.
// Emscripten's GLUT and GL emulation leave the solids and the quadric out and
// get the look-at wrong, so these stand in for them, with the vertices
// freeglut 3 and Mesa's GLU 9 compute, in the same single-precision steps,
// so that a frame on the web is the frame on the desktop. No normals are
// sent: the viewer never turns lighting on.
//
// A solid's vertices are computed the first time it is drawn at a size and
// kept, and each drawing of it is one draw of them from a buffer made once:
// the GL emulation spends far more on each glBegin, glVertex and draw than
// the browser spends drawing. The emulation has no quad strips, so the
// cylinder's quads go as triangle strips. A solid's strips are joined into
// one by repeating the vertices between them: the triangles that makes have
// no area and draw nothing, and each strip's own triangles stay as they
// were. A wire cube's loops go as the segments they are made of.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "glut_include.h"

struct GLUquadric {
  GLenum drawStyle = GLU_FILL;
};

namespace {

constexpr float pi = 3.14159265358979323846f;

struct Vertex {
  float x, y, z;
};

// A solid's vertices in the order they are drawn.
struct Shape {
  GLenum mode = GL_TRIANGLES;
  std::vector<Vertex> vertices;

  // Adds a triangle strip to a shape of strips. Between the last strip and
  // this one go the last's last vertex and this one's first, and its first
  // once more where needed, so that its first triangle is an even one of
  // the joined strip, as when a strip is drawn alone.
  void addStrip(const std::vector<Vertex>& strip)
  {
    if (!vertices.empty() && !strip.empty()) {
      vertices.push_back(vertices.back());
      vertices.push_back(strip.front());
      if (vertices.size() % 2 != 0)
        vertices.push_back(strip.front());
    }
    vertices.insert(vertices.end(), strip.begin(), strip.end());
  }
};

}  // namespace

// Draws the vertices of a kept shape, three coordinates each, in the current
// matrices and colour (web/kept_shapes.js). They stay where they are.
extern "C" void drawKeptShape(GLenum mode, const GLfloat* vertices, GLsizei count);

namespace {

// Draws the shape MAKE makes of these arguments: made the first time it is
// asked for and kept from then on. A page draws a handful of them.
template <auto make, typename... Arguments> void drawKept(Arguments... arguments)
{
  static std::vector<std::pair<std::tuple<Arguments...>, Shape>> kept;
  const std::tuple<Arguments...> key{arguments...};
  auto place =
      std::find_if(kept.begin(), kept.end(), [&](const auto& made) { return made.first == key; });
  if (place == kept.end())
    place = kept.insert(kept.end(), {key, make(arguments...)});
  const Shape& shape = place->second;
  drawKeptShape(shape.mode, &shape.vertices.data()->x, static_cast<GLsizei>(shape.vertices.size()));
}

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
constexpr int cornersOfAFace = 4;
// clang-format on

Vertex cubeCorner(float edge, int corner)
{
  const float* xyz = cubeCorners[corner];
  return {edge * xyz[0], edge * xyz[1], edge * xyz[2]};
}

Shape solidCube(float edge)
{
  Shape cube;
  for (const auto& face : cubeFaces)
    for (const int corner : quadAsTriangles)
      cube.vertices.push_back(cubeCorner(edge, face[corner]));
  return cube;
}

// Each face's loop, edge by edge in the loop's order.
Shape wireCube(float edge)
{
  Shape cube{GL_LINES, {}};
  for (const auto& face : cubeFaces)
    for (int corner = 0; corner < cornersOfAFace; ++corner) {
      cube.vertices.push_back(cubeCorner(edge, face[corner]));
      cube.vertices.push_back(cubeCorner(edge, face[(corner + 1) % cornersOfAFace]));
    }
  return cube;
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

// freeglut's sphere: a pole at +z and -z, stacks - 1 rings of slices points
// between them, and one triangle strip for each stack.
Shape solidSphere(float r, GLint slices, GLint stacks)
{
  const CircleTable around = circleTable(-slices, false);
  const CircleTable down = circleTable(stacks, true);
  const auto ringPoint = [&](int ring, int slice) -> Vertex {  // ring 1 is next to the top pole
    const float x = around.cosine[slice] * down.sine[ring];
    const float y = around.sine[slice] * down.sine[ring];
    const float z = down.cosine[ring];
    return {x * r, y * r, z * r};
  };

  Shape sphere{GL_TRIANGLE_STRIP, {}};
  for (int stack = 0; stack < stacks; ++stack) {
    std::vector<Vertex> strip;
    for (int step = 0; step <= slices; ++step) {
      const int slice = step % slices;
      if (stack == 0) {
        strip.push_back(ringPoint(1, slice));
        strip.push_back({0, 0, r});
      } else if (stack == stacks - 1) {
        strip.push_back({0, 0, -r});
        strip.push_back(ringPoint(stacks - 1, slice));
      } else {
        strip.push_back(ringPoint(stack + 1, slice));
        strip.push_back(ringPoint(stack, slice));
      }
    }
    sphere.addStrip(strip);
  }
  return sphere;
}

// GLU's cylinder along +z from the base at z = 0, its slices starting at +y
// and turning towards +x, a triangle strip for each stack.
Shape cylinder(GLdouble base, GLdouble top, GLdouble height, GLint slices, GLint stacks)
{
  constexpr int largestSlices = 239;
  constexpr double piDouble = 3.14159265358979323846;
  slices = std::min(slices, largestSlices);
  float sine[largestSlices + 1];
  float cosine[largestSlices + 1];
  for (int i = 0; i < slices; ++i) {
    const auto angle = static_cast<float>(2 * piDouble * i / slices);
    sine[i] = static_cast<float>(std::sin(static_cast<double>(angle)));
    cosine[i] = static_cast<float>(std::cos(static_cast<double>(angle)));
  }
  sine[slices] = sine[0];
  cosine[slices] = cosine[0];

  Shape shape{GL_TRIANGLE_STRIP, {}};
  const auto deltaRadius = static_cast<float>(base - top);
  for (int stack = 0; stack < stacks; ++stack) {
    const auto zLow = static_cast<float>(stack * height / stacks);
    const auto zHigh = static_cast<float>((stack + 1) * height / stacks);
    const auto radiusLow = static_cast<float>(
        base - deltaRadius * (static_cast<float>(stack) / static_cast<float>(stacks)));
    const auto radiusHigh = static_cast<float>(
        base - deltaRadius * (static_cast<float>(stack + 1) / static_cast<float>(stacks)));
    std::vector<Vertex> strip;
    for (int i = 0; i <= slices; ++i) {
      strip.push_back({radiusLow * sine[i], radiusLow * cosine[i], zLow});
      strip.push_back({radiusHigh * sine[i], radiusHigh * cosine[i], zHigh});
    }
    shape.addStrip(strip);
  }
  return shape;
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

void glutSolidCube(double size) { drawKept<solidCube>(static_cast<float>(size)); }

void glutWireCube(double size) { drawKept<wireCube>(static_cast<float>(size)); }

void glutSolidSphere(double radius, GLint slices, GLint stacks)
{
  if (slices < 1 || stacks < 2 || slices > CircleTable::largest || stacks > CircleTable::largest)
    return;
  drawKept<solidSphere>(static_cast<float>(radius), slices, stacks);
}

GLUquadric* gluNewQuadric() { return new GLUquadric; }

void gluQuadricDrawStyle(GLUquadric* quad, GLenum draw) { quad->drawStyle = draw; }

// Only the filled style is drawn.
void gluCylinder(GLUquadric* quad, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                 GLint stacks)
{
  if (quad->drawStyle != GLU_FILL || slices < 2 || stacks < 1 || base < 0 || top < 0 || height < 0)
    return;
  drawKept<cylinder>(base, top, height, slices, stacks);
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
