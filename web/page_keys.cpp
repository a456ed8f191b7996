// The page's key buttons: each hands its letter to the viewer's keyboard
// callback, just as GLUT does for a key press.

#include <emscripten.h>

#include "camera.h"

extern "C" EMSCRIPTEN_KEEPALIVE void pressKey(int key)
{
  keyboard(static_cast<unsigned char>(key), 0, 0);
}
