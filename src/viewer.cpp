// Snapshot of my Scene: a fixed scene of simple solids seen through an
// orthographic projection by a camera that orbits the origin, one small step
// per idle tick of GLUT's loop. Closing the window ends the program.
//
// Keys: x y z  orbit about that axis
//       i m    move in / out
//       j k    slow down / speed up

#include "viewer.h"

#include "camera.h"
#include "glut_include.h"
#include "scene.h"

namespace {

constexpr int windowWidth = 600;  // pixels
constexpr int windowHeight = 600;
constexpr char windowTitle[] = "Snapshot of my Scene";

constexpr double halfShortSide = 30;  // world units from the centre to the shorter edge
constexpr float nearPlane = 0.1f;     // distance along the view direction, widened when passed
constexpr double farPlane = 100;

}  // namespace

int runViewer(int argc, char* argv[])
{
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
  glutInitWindowSize(windowWidth, windowHeight);
  glutCreateWindow(windowTitle);
  glutReshapeFunc(reshape);
  glutDisplayFunc(display);
  glClearColor(0, 0, 0, 1);
  glutIdleFunc(idle);
  glutKeyboardFunc(keyboard);
  initCamera();
  quadric = gluNewQuadric();
  glutMainLoop();
  return 0;
}

void reshape(int width, int height)
{
  glViewport(0, 0, width, height);
  // A minimised window has no shape to fit; the projection in force stays
  // until the next real size.
  if (width <= 0 || height <= 0)
    return;

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (width < height) {
    const double ratio = static_cast<double>(height) / width;
    glOrtho(-halfShortSide, halfShortSide, -halfShortSide * ratio, halfShortSide * ratio, nearPlane,
            farPlane);
  } else {
    const double ratio = static_cast<double>(width) / height;
    glOrtho(-halfShortSide * ratio, halfShortSide * ratio, -halfShortSide, halfShortSide, nearPlane,
            farPlane);
  }
  glMatrixMode(GL_MODELVIEW);
}
