// Linked into the test page only: shows the frame of a frame script (the
// frame renderer's --keys and --ticks options) and stops the orbit there, so
// that a browser test can compare the page's frame with the desktop's; tells
// the orbit's angle, from which a test counts the ticks; and shows a frame
// that changes the projection between its draws.

#include <emscripten.h>

#include <string>
#include <vector>

#include "camera.h"
#include "frame_script.h"
#include "glut_include.h"

// Returns 0, or 1 for a script this page cannot show: one for a window of
// another size than the canvas's drawing buffer.
extern "C" EMSCRIPTEN_KEEPALIVE int showScript(const char* options)
{
  std::vector<std::string> words = splitWords(options);
  FrameScript script;
  if (!takeScriptOptions(words, script).empty() || !words.empty() ||
      script.width != glutGet(GLUT_WINDOW_WIDTH) || script.height != glutGet(GLUT_WINDOW_HEIGHT))
    return 1;
  glutIdleFunc(nullptr);
  initCamera();
  for (long tick = 1; tick <= script.ticks; ++tick)
    playTick(script, tick);
  glutPostRedisplay();
  return 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE double orbitAngle() { return angle; }

namespace {

// A white cube in the left quarter of the window and one in the right
// quarter, the same cube in two projections; the projection set after
// them, for a frame to come, draws nothing.
void drawInTwoProjections()
{
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3f(1, 1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  for (const double left : {-1.0, -3.0}) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, left + 4, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glutSolidCube(1);
  }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glutSwapBuffers();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void showTwoProjections()
{
  glutIdleFunc(nullptr);
  glutDisplayFunc(drawInTwoProjections);
  glutPostRedisplay();
}
