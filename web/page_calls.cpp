// What the page's own script calls in the viewer: a key button hands its
// letter to the keyboard callback, just as GLUT does for a key press; the
// page reads the orbit back to say in words what a key changed, sizes the
// window to the canvas it lays out, and holds drawing back while the browser
// has taken the graphics away.

#include <emscripten.h>

#include "camera.h"
#include "glut_include.h"
#include "scene.h"

namespace {

void drawNothing() {}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pressKey(int key)
{
  keyboard(static_cast<unsigned char>(key), 0, 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE double orbitRadius() { return radius; }

extern "C" EMSCRIPTEN_KEEPALIVE double orbitAngleStep() { return angleStep; }

// GLUT calls reshape with the new size, as a window system would.
extern "C" EMSCRIPTEN_KEEPALIVE void resizeWindow(int width, int height)
{
  glutReshapeWindow(width, height);
}

// The orbit ticks on while drawing is held back, so the picture comes back
// where it would have been.
extern "C" EMSCRIPTEN_KEEPALIVE void holdDrawing(int held)
{
  glutDisplayFunc(held ? drawNothing : display);
}
