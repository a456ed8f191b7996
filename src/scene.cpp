// The scene, drawn in immediate mode from scratch in every frame. Nothing in it
// moves; only the camera does.

#include "scene.h"

#include <optional>

#include "camera.h"

namespace {

struct Colour {
  GLfloat red, green, blue;
};

struct Vector {
  GLfloat x, y, z;
};

struct Rotation {
  GLfloat degrees;
  Vector axis;
};

enum class Drawn { outlinedCube, solidCube, figure };

// An object is placed by a translation, up to two rotations (applied in
// order; rows list only the ones they use, the rest stay zero and are
// skipped) and a scale. Figures set their own colours.
struct SceneObject {
  std::optional<Colour> colour;
  Vector translation{};
  Rotation rotations[2]{};
  Vector scale{};
  Drawn drawn{};
  double cubeEdge{};
};

constexpr Colour black{0, 0, 0};
constexpr Colour red{1, 0, 0};
constexpr Colour green{0, 1, 0};
constexpr Colour crimson{0.65f, 0, 0.25f};
constexpr Colour grey{0.5f, 0.5f, 0.5f};
constexpr Colour teal{0, 0.7f, 0.6f};
constexpr std::optional<Colour> setByFigure = std::nullopt;

constexpr Vector xAxis{1, 0, 0};
constexpr Vector yAxis{0, 1, 0};

constexpr Vector uniform(GLfloat factor) { return {factor, factor, factor}; }

constexpr double barEdge = 2;
constexpr double blockEdge = 5;
constexpr double noEdge = 0;

// One row per object, in drawing order.
// clang-format off
constexpr SceneObject sceneObjects[] = {
  //            colour       translation        rotations                    scale               drawn                edge
  /* bar    */ {crimson,     {9, 0, 0},         {{90, yAxis}, {50, xAxis}},  {1, 1, 20},         Drawn::outlinedCube, barEdge},
  /* bar    */ {crimson,     {0, -3, -7},       {{-60, xAxis}},              {1, 1, 14},         Drawn::outlinedCube, barEdge},
  /* bar    */ {crimson,     {-3.5f, -7, -1},   {{-30, yAxis}, {50, xAxis}}, {1, 1, 9.3f},       Drawn::outlinedCube, barEdge},
  /* figure */ {setByFigure, {-1, -7, -5},      {},                          uniform(0.75f),     Drawn::figure,       noEdge},
  /* figure */ {setByFigure, {2, 2.5f, 0},      {},                          uniform(0.75f),     Drawn::figure,       noEdge},
  /* figure */ {setByFigure, {5, -1, 0},        {},                          uniform(0.7f),      Drawn::figure,       noEdge},
  /* figure */ {setByFigure, {8, -4, 0},        {},                          uniform(0.6f),      Drawn::figure,       noEdge},
  /* figure */ {setByFigure, {10.5f, -6.5f, 0}, {},                          uniform(0.5f),      Drawn::figure,       noEdge},
  /* block  */ {red,         {20, -14, 0},      {},                          {1.5f, 0.6f, 1.5f}, Drawn::outlinedCube, blockEdge},
  /* slab   */ {green,       {20, -12, 0},      {},                          {1, 0.1f, 1},       Drawn::solidCube,    blockEdge},
  /* block  */ {red,         {0, -14, -13},     {},                          {1.5f, 0.6f, 1.5f}, Drawn::outlinedCube, blockEdge},
  /* slab   */ {green,       {0, -12, -13},     {},                          {1, 0.1f, 1},       Drawn::solidCube,    blockEdge},
  /* block  */ {red,         {-6, -14, 4},      {},                          {1.5f, 0.6f, 1.5f}, Drawn::outlinedCube, blockEdge},
  /* slab   */ {green,       {-6, -12, 4},      {},                          {1, 0.1f, 1},       Drawn::solidCube,    blockEdge},
};
// clang-format on

constexpr GLfloat axisHalfLength = 10;

// gluCylinder builds along +z; this turns its axis to +y so it rises from its
// base.
constexpr GLfloat standUprightDegrees = -90;

void setColour(const Colour& colour) { glColor3f(colour.red, colour.green, colour.blue); }

void drawCylinder(double baseRadius, double topRadius, double height, int slices, int stacks)
{
  gluQuadricDrawStyle(quadric, GLU_FILL);
  gluCylinder(quadric, baseRadius, topRadius, height, slices, stacks);
}

// The outline shares the faces' depth, so the depth test may hide parts of it.
void drawOutlinedCube(double edge)
{
  glutSolidCube(edge);
  setColour(black);
  glutWireCube(edge);
}

void drawObject(const SceneObject& object)
{
  // clang-format off
  glPushMatrix();
    if (object.colour)
      setColour(*object.colour);
    glTranslatef(object.translation.x, object.translation.y, object.translation.z);
    for (const Rotation& rotation : object.rotations)
      if (rotation.degrees != 0)
        glRotatef(rotation.degrees, rotation.axis.x, rotation.axis.y, rotation.axis.z);
    glScalef(object.scale.x, object.scale.y, object.scale.z);
    switch (object.drawn) {
    case Drawn::outlinedCube:
      drawOutlinedCube(object.cubeEdge);
      break;
    case Drawn::solidCube:
      glutSolidCube(object.cubeEdge);
      break;
    case Drawn::figure:
      drawFigure();
      break;
    }
  glPopMatrix();
  // clang-format on
}

}  // namespace

GLUquadric* quadric;

void display()
{
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);

  drawAxes();
  drawObjects();

  glutSwapBuffers();
}

void drawAxes()
{
  setColour(red);
  // clang-format off
  glBegin(GL_LINES);
    glVertex3f(axisHalfLength, 0, 0);
    glVertex3f(-axisHalfLength, 0, 0);
    glVertex3f(0, axisHalfLength, 0);
    glVertex3f(0, -axisHalfLength, 0);
    glVertex3f(0, 0, axisHalfLength);
    glVertex3f(0, 0, -axisHalfLength);
  glEnd();
  // clang-format on
}

void drawObjects()
{
  for (const SceneObject& object : sceneObjects)
    drawObject(object);
}

void drawFigure()
{
  // clang-format off
  glPushMatrix();  // rod, heights 3 to 6
    setColour(grey);
    glTranslatef(0, 3, 0);
    glRotatef(standUprightDegrees, 1, 0, 0);
    drawCylinder(0.3, 0.3, 3, 5, 5);
  glPopMatrix();

  glPushMatrix();  // ball, heights -0.15 to 3.15
    setColour(teal);
    glTranslatef(0, 1.5, 0);
    glutSolidSphere(1.65, 10, 10);
  glPopMatrix();

  glPushMatrix();  // upper frustum, heights 0 to 1.75
    setColour(teal);
    glRotatef(standUprightDegrees, 1, 0, 0);
    drawCylinder(1.75, 1.5, 1.75, 10, 10);
  glPopMatrix();

  glPushMatrix();  // lower frustum, heights -0.75 to 0
    setColour(teal);
    glTranslatef(0, -0.75, 0);
    glRotatef(standUprightDegrees, 1, 0, 0);
    drawCylinder(2.5, 1.75, 0.75, 10, 10);
  glPopMatrix();
  // clang-format on
}
