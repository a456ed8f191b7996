// The lab's view from outside, drawn after each of the viewer's frames: the
// viewer's own axes and objects (through the lab's stand-ins, so hidden rows
// are hidden here too) seen from far off, with the eye, its orbit's circle
// traced by the viewer's own idle, and its view box, from the projection the
// eye's frame was drawn with, drawn as the how-it-works page's figures draw
// them (tools/outside_view.h). It is drawn into a framebuffer of its own and read back
// into the page's second canvas, so that the eye's picture, and the frames a
// left-out glClear piles up, stay as the viewer drew them.

#define GL_GLEXT_PROTOTYPES
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <vector>

#include "camera.h"
#include "camera_geometry.h"
#include "glut_include.h"
#include "outside_view.h"
#include "scene.h"
#include "switches.h"

// The page's script puts the pixels read back into its canvas.
// clang-format off
EM_JS(void, showOutside, (const unsigned char* rgba, int side), {
  Module.showOutside(HEAPU8.subarray(rgba, rgba + side * side * 4), side);
});
// clang-format on

namespace {

constexpr int outsideSide = 400;  // pixels
constexpr double markerSize = 2;  // world units from the eye to its cross's ends

constexpr Colour orbitColour{1, 1, 0};
constexpr Colour eyeColour{1, 0.5f, 0};

GLuint framebuffer = 0;
std::vector<unsigned char> pixels;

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

// The circle the eye is on: one turn of the viewer's own idle at the start
// step on the orbit's axis and radius as they stand, asking for no frame;
// the camera is then put back.
void drawOrbit()
{
  const Camera saved = savedCamera();
  initCamera();
  const double startStep = angleStep;
  restoreCamera(saved);
  angle = 0;
  angleStep = startStep;
  redisplayAsked = false;
  setColour(orbitColour);
  glBegin(GL_LINE_STRIP);
  playOneTurn([] { vertex(currentEye()); });
  glEnd();
  redisplayAsked = true;
  restoreCamera(saved);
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
  std::array<double, 16> projection{};
  std::copy(eyeProjection.begin(), eyeProjection.end(), projection.begin());
  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  if (useFramebuffer()) {
    glViewport(0, 0, outsideSide, outsideSide);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    lookFromOutside(boxView);
    beginRows();
    drawAxes();
    drawObjects();
    drawOrbit();
    markPoint(currentEye(), eyeColour, markerSize);
    drawViewBox(viewBoxOf(projection));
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

// A restored context has none of the lost one's objects: the framebuffer is
// made again for the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void labContextRestored() { framebuffer = 0; }
