// The lab's view from outside, drawn after each of the viewer's frames: the
// viewer's own axes and objects (through the lab's stand-ins, so hidden rows
// are hidden here too) seen from far off, with the eye, its orbit's circle
// traced by the viewer's own idle, and its view box, from the projection the
// eye's frame was drawn with, as tools/scene_outside.cpp draws them for the
// how-it-works page. It is drawn into a framebuffer of its own and read back
// into the page's second canvas, so that the eye's picture, and the frames a
// left-out glClear piles up, stay as the viewer drew them.

#define GL_GLEXT_PROTOTYPES
#include <emscripten.h>

#include <array>
#include <vector>

#include "camera.h"
#include "camera_geometry.h"
#include "glut_include.h"
#include "scene.h"
#include "switches.h"

// The page's script puts the pixels read back into its canvas.
// clang-format off
EM_JS(void, showOutside, (const unsigned char* rgba, int side), {
  Module.showOutside(HEAPU8.subarray(rgba, rgba + side * side * 4), side);
});
// clang-format on

namespace {

constexpr int outsideSide = 400;   // pixels
constexpr GLfloat markerSize = 2;  // world units from the eye to its cross's ends
constexpr Point outsideEye{-40, 120, 160};
constexpr double outsideHalfSide = 110;  // world units from the picture's centre to its edge
constexpr double outsideNear = 1;
constexpr double outsideFar = 1000;
constexpr int ticksToTrace = 720;  // one turn at the start step

struct Colour {
  GLfloat red, green, blue;
};

constexpr Colour orbitColour{1, 1, 0};
constexpr Colour eyeColour{1, 0.5f, 0};
constexpr Colour nearPlaneColour{1, 1, 1};
constexpr Colour farPlaneColour{0.3f, 0.6f, 1};

GLuint framebuffer = 0;
std::vector<unsigned char> pixels;

void setColour(const Colour& colour) { glColor3f(colour.red, colour.green, colour.blue); }

void vertex(const Point& p)
{
  glVertex3f(static_cast<GLfloat>(p[0]), static_cast<GLfloat>(p[1]), static_cast<GLfloat>(p[2]));
}

Point currentEye() { return {eyeX, eyeY, eyeZ}; }

struct Camera {
  double eye[3], centre[3], up[3], radius, angle, angleStep;
  char axis;
};

Camera savedCamera()
{
  return {
      {eyeX, eyeY, eyeZ}, {centerX, centerY, centerZ}, {upX, upY, upZ}, radius, angle, angleStep,
      orbitAxis};
}

void restoreCamera(const Camera& camera)
{
  eyeX = camera.eye[0];
  eyeY = camera.eye[1];
  eyeZ = camera.eye[2];
  centerX = camera.centre[0];
  centerY = camera.centre[1];
  centerZ = camera.centre[2];
  upX = camera.up[0];
  upY = camera.up[1];
  upZ = camera.up[2];
  radius = camera.radius;
  angle = camera.angle;
  angleStep = camera.angleStep;
  orbitAxis = camera.axis;
}

// The circle the eye is on: the viewer's own idle played for one turn at the
// start step on the orbit's axis and radius as they stand, asking for no
// frame; the camera is then put back.
std::vector<Point> orbitCircle()
{
  const Camera saved = savedCamera();
  initCamera();
  const double startStep = angleStep;
  restoreCamera(saved);
  angle = 0;
  angleStep = startStep;
  std::vector<Point> circle;
  redisplayAsked = false;
  for (int tick = 0; tick <= ticksToTrace; ++tick) {
    idle();
    circle.push_back(currentEye());
  }
  redisplayAsked = true;
  restoreCamera(saved);
  return circle;
}

// The view box of the eye's projection, orthographic or perspective: its
// half width and height at a distance in front of the eye, and its planes.
struct Box {
  double halfWidth, halfHeight;  // at a distance of 1, or everywhere
  bool widens;                   // a perspective's box widens with the distance
  double nearDistance, farDistance;
};

Box boxOf(const std::array<GLfloat, 16>& projection)
{
  const bool perspective = projection[11] != 0;
  const double depth = projection[10];
  const double offset = projection[14];
  return {1 / projection[0], 1 / projection[5], perspective,
          perspective ? offset / (depth - 1) : (offset + 1) / depth,
          perspective ? offset / (depth + 1) : (offset - 1) / depth};
}

void drawViewBox(const Box& box)
{
  const Point eye = currentEye();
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

void drawEyeAndOrbit()
{
  setColour(orbitColour);
  glBegin(GL_LINE_STRIP);
  for (const Point& p : orbitCircle())
    vertex(p);
  glEnd();
  setColour(eyeColour);
  glBegin(GL_LINES);
  for (std::size_t axis = 0; axis < 3; ++axis) {
    Point from = currentEye();
    Point to = from;
    from[axis] -= markerSize;
    to[axis] += markerSize;
    vertex(from);
    vertex(to);
  }
  glEnd();
}

bool useFramebuffer()
{
  if (framebuffer != 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return true;
  }
  GLuint colour = 0;
  GLuint depth = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, outsideSide, outsideSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, outsideSide, outsideSide);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void drawOutside()
{
  std::array<GLfloat, 16> eyeProjection{};
  glGetFloatv(GL_PROJECTION_MATRIX, eyeProjection.data());
  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  if (useFramebuffer()) {
    glViewport(0, 0, outsideSide, outsideSide);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-outsideHalfSide, outsideHalfSide, -outsideHalfSide, outsideHalfSide, outsideNear,
            outsideFar);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(outsideEye[0], outsideEye[1], outsideEye[2], 0, 0, 0, 0, 1, 0);
    beginRows();
    drawAxes();
    drawObjects();
    drawEyeAndOrbit();
    drawViewBox(boxOf(eyeProjection));
    pixels.resize(static_cast<std::size_t>(outsideSide) * outsideSide * 4);
    glReadPixels(0, 0, outsideSide, outsideSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    showOutside(pixels.data(), outsideSide);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace

// From the page's start on, each frame has its view from outside.
extern "C" EMSCRIPTEN_KEEPALIVE void labShowOutside() { afterFrame = drawOutside; }
