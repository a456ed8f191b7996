// Writes bench/scene-floor.html, the floor the page benchmark measures the
// viewer against: the triangles and lines of one frame of the viewer (the y
// orbit a quarter turn on), with their colours, in clip space, which the
// page puts into buffers once and draws once a frame with one minimal
// shader: the least any page can spend to draw this scene.
//
// The frame is the viewer's own display, with the web layer's solids, run
// against this stand-in for the GL calls it makes, which transforms each
// vertex as the fixed-function pipeline does. Built with Emscripten and run
// with Node.js by the web build; scripts/web.sh --check compares what it
// writes with the committed page.
//
// Usage: node scene-floor-page.js > scene-floor.html

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "camera.h"
#include "glut_include.h"
#include "scene.h"
#include "viewer.h"

namespace {

constexpr int windowSide = 600;  // pixels, as the viewer opens
constexpr int ticksShown = 180;  // the y orbit a quarter turn on
constexpr double pi = 3.14159265358979323846;

using Matrix = std::array<double, 16>;  // column-major, as GL keeps it

constexpr Matrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Matrix product(const Matrix& a, const Matrix& b)
{
  Matrix result{};
  for (std::size_t column = 0; column < 4; ++column)
    for (std::size_t row = 0; row < 4; ++row)
      for (std::size_t k = 0; k < 4; ++k)
        result[4 * column + row] += a[4 * k + row] * b[4 * column + k];
  return result;
}

std::vector<Matrix> modelview{identity};
std::vector<Matrix> projection{identity};
std::vector<Matrix>* matrices = &modelview;

void multiply(const Matrix& by) { matrices->back() = product(matrices->back(), by); }

struct Vertex {
  float x, y, z;
  float red, green, blue;

  bool operator<(const Vertex& other) const
  {
    return std::tie(x, y, z, red, green, blue) <
           std::tie(other.x, other.y, other.z, other.red, other.green, other.blue);
  }
};

std::array<float, 3> colour{1, 1, 1};

// The frame's vertices once each, and the triangles and lines drawn of them
// in the order they are drawn.
std::vector<Vertex> vertices;
std::map<Vertex, unsigned> vertexIndex;
std::vector<unsigned> triangles;
std::vector<unsigned> lines;

unsigned clipSpaceVertex(float x, float y, float z)
{
  const Matrix whole = product(projection.back(), modelview.back());
  double clip[4];
  for (std::size_t row = 0; row < 4; ++row)
    clip[row] = whole[row] * x + whole[4 + row] * y + whole[8 + row] * z + whole[12 + row];
  const Vertex vertex{static_cast<float>(clip[0] / clip[3]),
                      static_cast<float>(clip[1] / clip[3]),
                      static_cast<float>(clip[2] / clip[3]),
                      colour[0],
                      colour[1],
                      colour[2]};
  const auto [place, isNew] =
      vertexIndex.try_emplace(vertex, static_cast<unsigned>(vertices.size()));
  if (isNew)
    vertices.push_back(vertex);
  return place->second;
}

// Assembles what one draw sends into triangles and lines; triangles of no
// area, where a strip joins its parts, draw nothing and are left out.
void assemble(GLenum mode, const std::vector<unsigned>& drawn)
{
  const auto addTriangle = [](unsigned a, unsigned b, unsigned c) {
    if (a != b && b != c && a != c)
      triangles.insert(triangles.end(), {a, b, c});
  };
  switch (mode) {
  case GL_LINES:
    lines.insert(lines.end(), drawn.begin(), drawn.end() - static_cast<long>(drawn.size() % 2));
    break;
  case GL_TRIANGLES:
    for (std::size_t i = 0; i + 2 < drawn.size(); i += 3)
      addTriangle(drawn[i], drawn[i + 1], drawn[i + 2]);
    break;
  case GL_TRIANGLE_STRIP:
    for (std::size_t i = 0; i + 2 < drawn.size(); ++i)
      if (i % 2 == 0)
        addTriangle(drawn[i], drawn[i + 1], drawn[i + 2]);
      else
        addTriangle(drawn[i + 1], drawn[i], drawn[i + 2]);
    break;
  default:
    std::fprintf(stderr, "scene-floor-page: the frame draws a mode this page does not: %u\n", mode);
    std::exit(1);
  }
}

GLenum beganMode = 0;
std::vector<unsigned> begun;

const char base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

template <typename Value> std::string base64(const std::vector<Value>& values)
{
  const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
  const std::size_t size = values.size() * sizeof(Value);
  std::string text;
  for (std::size_t i = 0; i < size; i += 3) {
    unsigned group = static_cast<unsigned>(bytes[i]) << 16;
    if (i + 1 < size)
      group |= static_cast<unsigned>(bytes[i + 1]) << 8;
    if (i + 2 < size)
      group |= bytes[i + 2];
    text += base64Digits[(group >> 18) & 63];
    text += base64Digits[(group >> 12) & 63];
    text += i + 1 < size ? base64Digits[(group >> 6) & 63] : '=';
    text += i + 2 < size ? base64Digits[group & 63] : '=';
  }
  return text;
}

// clang-format off
constexpr char pageHead[] = R"(<!doctype html>
<html lang="en">
<head>
  <meta charset="utf-8">
  <meta name="viewport" content="width=device-width, initial-scale=1">
  <title>The scene's floor</title>
  <!-- Made by bench/scene_floor_page.cpp: do not edit. The floor the page
       benchmark measures the viewer against: the triangles and lines of one
       frame of the viewer in clip space, with their colours, in buffers made
       once, drawn once a frame with one minimal shader, on a canvas of the
       viewer's size and density. -->
  <style>
    body { margin: 0; background: #181818; }
    canvas { display: block; margin: 48px auto 0; width: 600px; height: 600px; }
  </style>
</head>
<body>
  <canvas id="canvas"></canvas>
  <script>
)";
constexpr char pageTail[] = R"(
    function bytes(text) {
      var decoded = atob(text), array = new Uint8Array(decoded.length);
      for (var i = 0; i < decoded.length; i++) array[i] = decoded.charCodeAt(i);
      return array;
    }
    var canvas = document.getElementById('canvas');
    var side = Math.floor(600 * (window.devicePixelRatio || 1));
    canvas.width = canvas.height = side;
    var gl = canvas.getContext('webgl', {alpha: false, antialias: false, depth: true, stencil: false});
    function shader(type, source) {
      var made = gl.createShader(type);
      gl.shaderSource(made, source);
      gl.compileShader(made);
      return made;
    }
    var program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER,
      'attribute vec3 position; attribute vec3 colour; varying vec3 shade;' +
      ' void main() { gl_Position = vec4(position, 1.0); shade = colour; }'));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
      'precision mediump float; varying vec3 shade; void main() { gl_FragColor = vec4(shade, 1.0); }'));
    gl.bindAttribLocation(program, 0, 'position');
    gl.bindAttribLocation(program, 1, 'colour');
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, bytes(vertices), gl.STATIC_DRAW);
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, bytes(indices), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 24, 0);
    gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 24, 12);
    gl.enable(gl.DEPTH_TEST);
    gl.clearColor(0, 0, 0, 1);
    (function frame() {
      gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
      gl.drawElements(gl.TRIANGLES, triangleIndices, gl.UNSIGNED_SHORT, 0);
      gl.drawElements(gl.LINES, lineIndices, gl.UNSIGNED_SHORT, 2 * triangleIndices);
      requestAnimationFrame(frame);
    })();
  </script>
</body>
</html>
)";
// clang-format on

}  // namespace

// The GL calls of the viewer's reshape and display, and of the web layer's
// solids and look-at.
extern "C" {

void glClear(GLbitfield /*mask*/) {}
void glEnable(GLenum /*cap*/) {}
void glViewport(GLint /*x*/, GLint /*y*/, GLsizei /*width*/, GLsizei /*height*/) {}
void glMatrixMode(GLenum mode) { matrices = mode == GL_PROJECTION ? &projection : &modelview; }
void glLoadIdentity() { matrices->back() = identity; }
void glPushMatrix() { matrices->push_back(matrices->back()); }
void glPopMatrix() { matrices->pop_back(); }
void glMultMatrixf(const GLfloat* m)
{
  Matrix by{};
  for (std::size_t i = 0; i < by.size(); ++i)
    by[i] = m[i];
  multiply(by);
}
void glTranslated(GLdouble x, GLdouble y, GLdouble z)
{
  multiply({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { glTranslated(x, y, z); }
void glScalef(GLfloat x, GLfloat y, GLfloat z)
{
  multiply({x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1});
}
void glRotatef(GLfloat degrees, GLfloat axisX, GLfloat axisY, GLfloat axisZ)
{
  const double length =
      std::sqrt(double{axisX} * axisX + double{axisY} * axisY + double{axisZ} * axisZ);
  const double x = axisX / length;
  const double y = axisY / length;
  const double z = axisZ / length;
  const double c = std::cos(degrees * pi / 180);
  const double s = std::sin(degrees * pi / 180);
  const double t = 1 - c;
  multiply({t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0,  //
            t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0,  //
            t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0,  //
            0, 0, 0, 1});
}
void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
             GLdouble zFar)
{
  multiply({2 / (right - left), 0, 0, 0, 0, 2 / (top - bottom), 0, 0, 0, 0, -2 / (zFar - zNear), 0,
            -(right + left) / (right - left), -(top + bottom) / (top - bottom),
            -(zFar + zNear) / (zFar - zNear), 1});
}
void glColor3f(GLfloat red, GLfloat green, GLfloat blue) { colour = {red, green, blue}; }
void glBegin(GLenum mode)
{
  beganMode = mode;
  begun.clear();
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { begun.push_back(clipSpaceVertex(x, y, z)); }
void glEnd() { assemble(beganMode, begun); }
void glutPostRedisplay() {}
void glutSwapBuffers() {}

// The web layer's draw of a kept shape.
void drawKeptShape(GLenum mode, const GLfloat* coordinates, GLsizei count)
{
  std::vector<unsigned> drawn;
  for (GLsizei i = 0; i < count; ++i)
    drawn.push_back(
        clipSpaceVertex(coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2]));
  assemble(mode, drawn);
}

}  // extern "C"

int main()
{
  reshape(windowSide, windowSide);
  initCamera();
  quadric = gluNewQuadric();
  for (int tick = 0; tick < ticksShown; ++tick)
    idle();
  display();

  std::vector<float> vertexData;
  for (const Vertex& vertex : vertices)
    vertexData.insert(vertexData.end(),
                      {vertex.x, vertex.y, vertex.z, vertex.red, vertex.green, vertex.blue});
  if (vertices.size() > 65536) {
    std::fprintf(stderr, "scene-floor-page: %zu vertices are more than 16-bit indices reach\n",
                 vertices.size());
    return 1;
  }
  std::vector<unsigned short> indices(triangles.begin(), triangles.end());
  indices.insert(indices.end(), lines.begin(), lines.end());
  std::printf("%s", pageHead);
  std::printf("    var vertices = '%s';\n", base64(vertexData).c_str());
  std::printf("    var indices = '%s';\n", base64(indices).c_str());
  std::printf("    var triangleIndices = %zu, lineIndices = %zu;", triangles.size(), lines.size());
  std::printf("%s", pageTail);
  return 0;
}
