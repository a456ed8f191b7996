// The lab's view from outside, drawn after the viewer's frames: the
// viewer's own axes and objects (through the lab's stand-ins, so hidden rows
// are hidden here too) seen from far off, with the eye, its orbit's circle
// traced by the viewer's own idle, and its view box, from the projection the
// eye's frame was drawn with, drawn as the how-it-works page's figures draw
// them (tools/outside_view.h). It is drawn in the WebGL context of the
// page's second canvas, so that the eye's picture, and the frames a left-out
// glClear piles up, stay as the viewer drew them, and nothing is read back.

#include <emscripten.h>

#include <algorithm>
#include <array>

#include "camera.h"
#include "camera_geometry.h"
#include "glut_include.h"
#include "outside.h"
#include "outside_view.h"
#include "scene.h"
#include "switches.h"

// The page's script makes the view from outside a WebGL context of its own
// canvas; the lab draws there after each of the viewer's frames, and then
// in the viewer's context again.
// clang-format off
EM_JS(void, drawInOutsideContext, (int outside), {
  Module.drawInOutsideContext(outside);
});
// clang-format on

namespace {

constexpr double markerSize = 2;  // world units from the eye to its cross's ends

constexpr Colour orbitColour{1, 1, 0};
constexpr Colour eyeColour{1, 0.5f, 0};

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

void drawOutside()
{
  std::array<GLfloat, 16> eyeProjection{};
  glGetFloatv(GL_PROJECTION_MATRIX, eyeProjection.data());
  std::array<double, 16> projection{};
  std::copy(eyeProjection.begin(), eyeProjection.end(), projection.begin());
  drawInOutsideContext(1);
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
  // The scene's draws go to the GPU apart from the eye's marks, which move
  // at every tick, so that the web layer keeps the scene's buffer.
  glFlush();
  drawOrbit();
  markPoint(currentEye(), eyeColour, markerSize);
  drawViewBox(viewBoxOf(projection));
  glFlush();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  drawInOutsideContext(0);
}

// As the orbit runs, the view from outside is drawn at every second frame,
// where its eye moves a pixel or two: drawn at every frame, its canvas cost
// the browser's software renderers half as much again as the viewer's whole
// page. Stopped, it is drawn with each frame the viewer draws.
bool orbitRuns = true;  // the viewer's main starts it
bool outsideBehind = false;

void drawOutsideNow()
{
  drawOutside();
  outsideBehind = false;
}

void afterEachFrame()
{
  if (orbitRuns && !outsideBehind)
    outsideBehind = true;
  else
    drawOutsideNow();
}

}  // namespace

// From the page's start on, the frames have their view from outside.
extern "C" EMSCRIPTEN_KEEPALIVE void labShowOutside() { afterFrame = afterEachFrame; }

// Stopped after a frame that left it behind, the view from outside is drawn
// at once.
void outsideAsTheOrbitRuns(bool runs)
{
  orbitRuns = runs;
  if (!runs && outsideBehind && afterFrame == afterEachFrame)
    drawOutsideNow();
}
