// What the lab's page calls for its pixel's history and its window's
// readout: the history as lab/pixel_history.cpp reads it back, in the lines
// the desktop's frame renderer prints, and what the viewer last set.

#include <emscripten.h>

#include <string>

#include "glut_include.h"
#include "pixel_history.h"
#include "scene.h"
#include "switches.h"

// The history of a pixel of the picture on the screen, from the top left,
// a line each.
extern "C" EMSCRIPTEN_KEEPALIVE const char* labPixelHistory(int column, int row)
{
  static std::string text;
  text.clear();
  for (const std::string& line :
       historyLines(pixelHistory(column, row, glutGet(GLUT_WINDOW_HEIGHT), display)))
    text += line + "\n";
  return text.c_str();
}

// The box reshape last set, left, right, bottom, top, near and far.
extern "C" EMSCRIPTEN_KEEPALIVE const double* labViewBox() { return lastOrtho; }

extern "C" EMSCRIPTEN_KEEPALIVE double labFramesSwapped()
{
  return static_cast<double>(framesSwapped);
}
