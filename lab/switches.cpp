// The stand-ins of lab_calls.h, compiled without it: each makes the real
// call of GL, GLU or GLUT unless a switch says otherwise.

#include "switches.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "glut_include.h"

LabSwitches labSwitches;
void (*afterFrame)() = nullptr;
bool redisplayAsked = true;
DrawReplay drawReplay;
double lastOrtho[6] = {};
long framesSwapped = 0;

namespace {

int pushDepth = 0;   // the frame's pushes not yet popped, kept ones or left out
int currentRow = 0;  // the row the outermost push last began; 0 before the first

constexpr double degreesPerRadian = 180 / 3.14159265358979323846;
constexpr int largestWindowSide = 4096;  // pixels

// A row's transform held back, to be made in the switched order.
struct Transform {
  char letter;
  GLfloat degrees, x, y, z;
};

std::vector<Transform> heldTransforms;
GLenum begunMode = GL_LINES;
int begunVertices = 0;
bool begunDrawn = true;

bool rowIsDrawn()
{
  return pushDepth == 0 || currentRow < 1 || currentRow > LabSwitches::rowCount ||
         !labSwitches.rowHidden[currentRow];
}

bool rowsOwnMatrix() { return pushDepth == 1 && currentRow == labSwitches.rowWithoutPushPop; }

bool transformsHeld() { return pushDepth == 1 && currentRow == labSwitches.reorderedRow; }

// The row's transforms, each kind in the switched order and each kind's own
// in the order written.
void makeHeldTransforms()
{
  for (const char letter : labSwitches.transformOrder)
    for (const Transform& held : heldTransforms)
      if (held.letter == letter) {
        if (letter == 't')
          glTranslatef(held.x, held.y, held.z);
        else if (letter == 'r')
          glRotatef(held.degrees, held.x, held.y, held.z);
        else
          glScalef(held.x, held.y, held.z);
      }
  heldTransforms.clear();
}

std::string number(double value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Whether the frame's next draw is made: every draw, but in a pixel's
// history only the ones it asks for.
bool nextDrawWanted()
{
  const int number = static_cast<int>(drawReplay.draws.size()) + 1;
  return !drawReplay.active || (number >= drawReplay.first && number <= drawReplay.last);
}

// Counts a draw of the frame and tells whether to make it.
bool drawMade(const std::string& call)
{
  makeHeldTransforms();
  const bool wanted = nextDrawWanted();
  const int number = static_cast<int>(drawReplay.draws.size()) + 1;
  drawReplay.draws.push_back({number, pushDepth == 0 ? 0 : currentRow, call});
  return wanted;
}

// Two whole numbers with the separator between them, each from least to
// most, or false: a window's width x height, a pixel's column,row.
bool numberPair(const std::string& text, char separator, long least, long most, int& first,
                int& second)
{
  char* end = nullptr;
  const long one = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != separator)
    return false;
  const char* rest = end + 1;
  const long other = std::strtol(rest, &end, 10);
  if (end == rest || *end != '\0' || one < least || other < least || one > most || other > most)
    return false;
  first = static_cast<int>(one);
  second = static_cast<int>(other);
  return true;
}

bool isTransformOrder(std::string letters)
{
  std::sort(letters.begin(), letters.end());
  return letters == "rst";
}

// A row number from 1, or 0 for text that is not one.
int rowNumber(const std::string& text)
{
  char* end = nullptr;
  const long row = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || row < 1 || row > LabSwitches::rowCount)
    return 0;
  return static_cast<int>(row);
}

std::string takeSwitch(const std::string& name, const std::string& value, LabSwitches& switches)
{
  std::string problem = name + "=" + value + " is no switch";
  if (name == "window")
    return numberPair(value, 'x', 1, largestWindowSide, switches.windowWidth, switches.windowHeight)
               ? ""
               : problem;
  if (name == "pixel")
    return numberPair(value, ',', 0, largestWindowSide - 1, switches.pixelColumn, switches.pixelRow)
               ? ""
               : problem;
  if (name == "depth" && value == "off")
    switches.depthTest = false;
  else if (name == "clear" && value == "off")
    switches.clear = false;
  else if (name == "outlines" && value == "off")
    switches.outlines = false;
  else if (name == "projection" && (value == "perspective" || value == "ortho"))
    switches.perspective = value == "perspective";
  else if (name == "pushpop" && rowNumber(value) != 0)
    switches.rowWithoutPushPop = rowNumber(value);
  else if (name == "order" && value.find(':') != std::string::npos &&
           rowNumber(value.substr(0, value.find(':'))) != 0 &&
           isTransformOrder(value.substr(value.find(':') + 1))) {
    switches.reorderedRow = rowNumber(value.substr(0, value.find(':')));
    switches.transformOrder = value.substr(value.find(':') + 1);
  } else if (name == "hide") {
    // Each comma must stand between two rows.
    for (std::size_t start = 0; start <= value.size();) {
      const std::size_t comma = std::min(value.find(',', start), value.size());
      const int row = rowNumber(value.substr(start, comma - start));
      if (row == 0)
        return problem;
      switches.rowHidden[row] = true;
      start = comma + 1;
    }
  } else {
    return problem;
  }
  return "";
}

}  // namespace

std::string parseSwitches(const std::string& fragment, LabSwitches& switches)
{
  switches = LabSwitches{};
  const std::string parts = fragment.rfind('#', 0) == 0 ? fragment.substr(1) : fragment;
  for (std::size_t start = 0; start < parts.size();) {
    const std::size_t end = std::min(parts.find('&', start), parts.size());
    const std::string part = parts.substr(start, end - start);
    start = end + 1;
    if (part.empty())
      continue;
    const std::size_t equals = part.find('=');
    std::string problem =
        equals == std::string::npos
            ? part + " is no switch"
            : takeSwitch(part.substr(0, equals), part.substr(equals + 1), switches);
    if (!problem.empty()) {
      switches = LabSwitches{};
      return problem;
    }
  }
  return "";
}

std::string formatSwitches(const LabSwitches& switches)
{
  std::string fragment;
  const auto add = [&fragment](const std::string& part) {
    fragment += (fragment.empty() ? "" : "&") + part;
  };
  if (!switches.depthTest)
    add("depth=off");
  if (switches.rowWithoutPushPop != 0)
    add("pushpop=" + std::to_string(switches.rowWithoutPushPop));
  if (switches.perspective)
    add("projection=perspective");
  if (!switches.clear)
    add("clear=off");
  if (!switches.outlines)
    add("outlines=off");
  std::string hidden;
  for (int row = 1; row <= LabSwitches::rowCount; ++row)
    if (switches.rowHidden[row])
      hidden += (hidden.empty() ? "" : ",") + std::to_string(row);
  if (!hidden.empty())
    add("hide=" + hidden);
  if (switches.reorderedRow != 0 && switches.transformOrder != "trs")
    add("order=" + std::to_string(switches.reorderedRow) + ":" + switches.transformOrder);
  if (switches.windowWidth != 0)
    add("window=" + std::to_string(switches.windowWidth) + "x" +
        std::to_string(switches.windowHeight));
  if (switches.pixelColumn >= 0)
    add("pixel=" + std::to_string(switches.pixelColumn) + "," + std::to_string(switches.pixelRow));
  return fragment;
}

void beginRows()
{
  pushDepth = 0;
  currentRow = 0;
  heldTransforms.clear();
  drawReplay.draws.clear();
}

void labEnable(GLenum capability)
{
  // Depth testing lasts from frame to frame: left on, it would stay on.
  if (capability == GL_DEPTH_TEST && !labSwitches.depthTest && drawReplay.depthWritten) {
    glEnable(capability);
    glDepthFunc(GL_ALWAYS);
  } else if (capability == GL_DEPTH_TEST && !labSwitches.depthTest)
    glDisable(capability);
  else
    glEnable(capability);
}

void labClear(GLbitfield mask)
{
  beginRows();
  if (labSwitches.clear)
    glClear(mask);
}

void labPushMatrix()
{
  makeHeldTransforms();
  if (pushDepth++ == 0)
    ++currentRow;
  if (!rowsOwnMatrix())
    glPushMatrix();
}

void labPopMatrix()
{
  makeHeldTransforms();
  const bool leftOut = rowsOwnMatrix();
  --pushDepth;
  if (!leftOut)
    glPopMatrix();
}

// The same near and far planes, and at the camera's start distance the same
// span as the box: the shorter side's 60 units, the longer one's more.
void labOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearPlane,
              GLdouble farPlane)
{
  const double box[] = {left, right, bottom, top, nearPlane, farPlane};
  std::copy(std::begin(box), std::end(box), std::begin(lastOrtho));
  if (!labSwitches.perspective) {
    glOrtho(left, right, bottom, top, nearPlane, farPlane);
    return;
  }
  const double fieldOfViewDegrees = 2 * std::atan(top / framedDistance) * degreesPerRadian;
  gluPerspective(fieldOfViewDegrees, (right - left) / (top - bottom), nearPlane, farPlane);
}

void labSolidCube(GLdouble edge)
{
  if (rowIsDrawn() && drawMade("glutSolidCube(" + number(edge) + ")"))
    glutSolidCube(edge);
}

void labWireCube(GLdouble edge)
{
  if (labSwitches.outlines && rowIsDrawn() && drawMade("glutWireCube(" + number(edge) + ")"))
    glutWireCube(edge);
}

void labSolidSphere(GLdouble radius, GLint slices, GLint stacks)
{
  if (rowIsDrawn() && drawMade("glutSolidSphere(" + number(radius) + ", " + number(slices) + ", " +
                               number(stacks) + ")"))
    glutSolidSphere(radius, slices, stacks);
}

void labCylinder(GLUquadric* quadric, GLdouble baseRadius, GLdouble topRadius, GLdouble height,
                 GLint slices, GLint stacks)
{
  if (rowIsDrawn() &&
      drawMade("gluCylinder(quadric, " + number(baseRadius) + ", " + number(topRadius) + ", " +
               number(height) + ", " + number(slices) + ", " + number(stacks) + ")"))
    gluCylinder(quadric, baseRadius, topRadius, height, slices, stacks);
}

// The axes' lines are one draw, named at its glEnd by its vertices.
void labBegin(GLenum mode)
{
  begunMode = mode;
  begunVertices = 0;
  begunDrawn = nextDrawWanted();
  if (begunDrawn)
    glBegin(mode);
}

void labVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
  ++begunVertices;
  if (begunDrawn)
    glVertex3f(x, y, z);
}

void labEnd()
{
  const std::string shape = begunMode == GL_LINES ? "GL_LINES" : number(begunMode);
  drawMade("glBegin(" + shape + "), " + std::to_string(begunVertices) + " glVertex3f, glEnd()");
  if (begunDrawn)
    glEnd();
}

void labTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
  if (transformsHeld())
    heldTransforms.push_back({'t', 0, x, y, z});
  else
    glTranslatef(x, y, z);
}

void labRotatef(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z)
{
  if (transformsHeld())
    heldTransforms.push_back({'r', degrees, x, y, z});
  else
    glRotatef(degrees, x, y, z);
}

void labScalef(GLfloat x, GLfloat y, GLfloat z)
{
  if (transformsHeld())
    heldTransforms.push_back({'s', 0, x, y, z});
  else
    glScalef(x, y, z);
}

void labSwapBuffers()
{
  if (drawReplay.active)
    return;
  glutSwapBuffers();
  ++framesSwapped;
  if (afterFrame != nullptr)
    afterFrame();
}

void labPostRedisplay()
{
  if (redisplayAsked)
    glutPostRedisplay();
}
