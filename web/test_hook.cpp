// Linked into the test page only: shows the frame of a frame script (the
// frame renderer's --keys and --ticks options) and stops the orbit there, so
// that a browser test can compare the page's frame with the desktop's; and
// tells the orbit's angle, from which a test counts the ticks.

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
