/*
 * Sets up GLUT and the viewer, opens windows by size and reads back what was drawn in them.
 * startHarness must run first, since useWindow creates GLUT windows. useWindow pumps events by
 * hand until reshapeAndRemember reports the requested size, then keeps the window in openWindows
 * for later calls. readShownFrame and rendererName work on whichever window is current.
 */
#include "window_harness.h"

#include <GL/freeglut.h>  // glutMainLoopEvent, to show a window without entering the loop

#include <chrono>
#include <thread>
#include <vector>

#include "camera.h"
#include "scene.h"
#include "viewer.h"

namespace {

struct OpenWindow {
  int width, height, id;
};

std::vector<OpenWindow> openWindows;
int shownWidth, shownHeight;

void reshapeAndRemember(int width, int height)
{
  reshape(width, height);
  shownWidth = width;
  shownHeight = height;
}

// Frames are drawn by the caller, never by GLUT on its own.
void drawNothing() {}

}  // namespace

void startHarness()
{
  int argc = 1;
  char program[] = "scene-viewer-harness";
  char* argv[] = {program, nullptr};
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
  initCamera();
  quadric = gluNewQuadric();
}

bool useWindow(int width, int height)
{
  for (const OpenWindow& window : openWindows)
    if (window.width == width && window.height == height) {
      glutSetWindow(window.id);
      // Making a window current sends no reshape event, so the viewer's reshape is called here
      // with this window's size.
      reshape(width, height);
      return true;
    }

  glutInitWindowSize(width, height);
  const int id = glutCreateWindow("Snapshot of my Scene");
  glutReshapeFunc(reshapeAndRemember);
  glutDisplayFunc(drawNothing);
  glClearColor(0, 0, 0, 1);
  // Clears the size left by an earlier window, so that only a new reshape event can end the wait.
  shownWidth = shownHeight = 0;
  const auto shown = [&] { return shownWidth == width && shownHeight == height; };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!shown() && std::chrono::steady_clock::now() < deadline) {
    glutMainLoopEvent();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!shown())
    return false;
  openWindows.push_back({width, height, id});
  return true;
}

Frame readShownFrame(int width, int height)
{
  constexpr std::size_t bytesPerPixel = 3;
  Frame frame{width, height, {}};
  frame.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                   bytesPerPixel);
  // GL's default alignment of 4 would pad rows: at width 601, 1803 bytes become 1804, and the read
  // would run past the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Mesa's software renderer cannot read a window's front buffer back, but
  // keeps the back buffer through a swap: the frame just shown.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
  return frame;
}

std::string rendererName()
{
  const auto text = [](GLenum name) {
    const GLubyte* value = glGetString(name);
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string("unknown");
  };
  return text(GL_RENDERER) + " | " + text(GL_VERSION);
}
