// What the lab's page calls in the viewer, beside what the viewer's page
// calls (web/page_calls.cpp): its switches, the orbit run or stopped, one
// tick at a time, a start again, and the camera's state for its panel and
// its angle, from which a test counts the ticks.

#include <emscripten.h>

#include <array>

#include "camera.h"
#include "glut_include.h"
#include "outside.h"
#include "switches.h"
#include "viewer.h"

// Returns 0, or 1 for a fragment that names no switches, which leaves them as
// the program has them. Every switch takes effect at the next frame; the
// projection is set again, as GLUT's reshape sets it.
extern "C" EMSCRIPTEN_KEEPALIVE int labSetSwitches(const char* fragment)
{
  const bool understood = parseSwitches(fragment, labSwitches).empty();
  reshape(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
  glutPostRedisplay();
  return understood ? 0 : 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE void labRun(int running)
{
  glutIdleFunc(running ? idle : nullptr);
  outsideAsTheOrbitRuns(running != 0);
}

// The viewer's own idle, once: one orbit step and a redisplay.
extern "C" EMSCRIPTEN_KEEPALIVE void labTick() { idle(); }

// Started again, the program would open a window of its own: the next frame
// is drawn on a cleared picture, even where the frames themselves clear
// nothing.
extern "C" EMSCRIPTEN_KEEPALIVE void labRestart()
{
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  initCamera();
  glutPostRedisplay();
}

// The camera's thirteen variables: the eye, the centre and the up direction,
// then the radius, the angle, the step and the axis's letter.
extern "C" EMSCRIPTEN_KEEPALIVE const double* labCamera()
{
  static std::array<double, 13> state;
  // clang-format off
  state = {eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ,
           radius, angle, angleStep, static_cast<double>(orbitAxis)};
  // clang-format on
  return state.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE double orbitAngle() { return angle; }
