// Scene from outside: draws the viewer's own axes and objects from a fixed
// far viewpoint, with what the viewer's camera does drawn in, and writes the
// picture as a PNG file for docs/how-it-works.md.
//
//   orbits OUT  the eye's circle on the x, y and z orbits, traced by the
//               viewer's own idle, with the start eye and the first tick's eye
//   box OUT     the view box of the eye after the first tick: its near and
//               far planes and the sides between them, from the projection
//               the viewer's own reshape sets
//
// It prints what the picture's words need: "label AXIS COLUMN ROW" where
// each axis's name goes, just past the axis's end, and "legend #RRGGBB
// WORDS" for each colour drawn in.
//
// Usage: scene-outside orbits|box OUT

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "camera.h"
#include "camera_geometry.h"
#include "glut_include.h"
#include "outside_view.h"
#include "png_frame.h"
#include "scene.h"
#include "viewer.h"
#include "window_harness.h"

namespace {

constexpr char usageText[] = "usage: scene-outside orbits|box OUT\n";
constexpr int pictureSide = 600;      // pixels
constexpr double markerSize = 1.5;    // world units from a marked point to its cross's ends
constexpr double labelDistance = 12;  // world units from the origin to an axis's name

constexpr Colour xOrbitColour{0, 1, 1};
constexpr Colour yOrbitColour{1, 1, 0};
constexpr Colour zOrbitColour{1, 0, 1};
constexpr Colour startColour{1, 1, 1};
constexpr Colour firstTickColour{1, 0.5f, 0};

constexpr Viewpoint orbitsView{{60, 45, 75}, 34};

void printLegend(const Colour& colour, const char* words)
{
  const auto byte = [](GLfloat channel) { return static_cast<int>(std::lround(channel * 255)); };
  std::printf("legend #%02x%02x%02x %s\n", byte(colour.red), byte(colour.green), byte(colour.blue),
              words);
}

// Where each axis's name goes in the picture, from the matrices in force.
void printAxisLabels()
{
  GLdouble modelview[16];
  GLdouble projection[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  for (const auto& [name, end] : {std::pair{'x', Point{labelDistance, 0, 0}},
                                  {'y', Point{0, labelDistance, 0}},
                                  {'z', Point{0, 0, labelDistance}}}) {
    GLdouble column = 0;
    GLdouble row = 0;
    GLdouble depth = 0;
    gluProject(end[0], end[1], end[2], modelview, projection, viewport, &column, &row, &depth);
    std::printf("label %c %.0f %.0f\n", name, column, viewport[3] - row);
  }
}

void drawSceneFrom(const Viewpoint& view)
{
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  lookFromOutside(view);
  drawAxes();
  drawObjects();
  printAxisLabels();
}

Point currentEye() { return {eyeX, eyeY, eyeZ}; }

void drawOrbits()
{
  for (const auto& [axis, colour] :
       {std::pair{'x', xOrbitColour}, {'y', yOrbitColour}, {'z', zOrbitColour}}) {
    initCamera();
    orbitAxis = axis;
    setColour(colour);
    glBegin(GL_LINE_LOOP);
    playOneTurn([] { vertex(currentEye()); });
    glEnd();
  }
  initCamera();
  markPoint(currentEye(), startColour, markerSize);
  idle();
  markPoint(currentEye(), firstTickColour, markerSize);
}

// The orthographic box of the viewer's projection, set by its own reshape,
// around the eye the camera holds, read back from GL.
void drawFirstTickViewBox()
{
  initCamera();
  idle();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  reshape(pictureSide, pictureSide);
  std::array<double, 16> projection{};
  glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  drawViewBox(viewBoxOf(projection));
  markPoint(currentEye(), firstTickColour, markerSize);
}

}  // namespace

int main(int argc, char* argv[])
{
  const std::string what = argc == 3 ? argv[1] : "";
  if (what != "orbits" && what != "box") {
    const bool help =
        argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
    std::fputs(usageText, help ? stdout : stderr);
    return help ? 0 : 2;
  }
  startHarness();
  if (!useWindow(pictureSide, pictureSide)) {
    std::fprintf(stderr, "scene-outside: the window never showed\n");
    return 1;
  }
  if (what == "orbits") {
    drawSceneFrom(orbitsView);
    drawOrbits();
    printLegend(xOrbitColour, "the x orbit");
    printLegend(yOrbitColour, "the y orbit");
    printLegend(zOrbitColour, "the z orbit");
    printLegend(startColour, "the start eye");
    printLegend(firstTickColour, "the eye after the first tick");
  } else {
    drawSceneFrom(boxView);
    drawFirstTickViewBox();
    printLegend(nearPlaneColour, "the near plane, at the eye");
    printLegend(farPlaneColour, "the far plane and the box's sides");
    printLegend(firstTickColour, "the eye after the first tick");
  }
  glutSwapBuffers();
  const std::string problem = writePng(argv[2], readShownFrame(pictureSide, pictureSide));
  if (!problem.empty()) {
    std::fprintf(stderr, "scene-outside: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}
