// The stand-ins of lab_calls.h, compiled without it: each makes the real
// call of GL, GLU or GLUT unless a switch says otherwise.

#include "switches.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "glut_include.h"

LabSwitches labSwitches;
void (*afterFrame)() = nullptr;
bool redisplayAsked = true;

namespace {

int pushDepth = 0;   // the frame's pushes not yet popped, kept ones or left out
int currentRow = 0;  // the row the outermost push last began; 0 before the first

constexpr double degreesPerRadian = 180 / 3.14159265358979323846;

bool rowIsDrawn()
{
  return pushDepth == 0 || currentRow < 1 || currentRow > LabSwitches::rowCount ||
         !labSwitches.rowHidden[currentRow];
}

bool rowsOwnMatrix() { return pushDepth == 1 && currentRow == labSwitches.rowWithoutPushPop; }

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
  else if (name == "hide") {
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
  return fragment;
}

void beginRows()
{
  pushDepth = 0;
  currentRow = 0;
}

void labEnable(GLenum capability)
{
  // Depth testing lasts from frame to frame: left on, it would stay on.
  if (capability == GL_DEPTH_TEST && !labSwitches.depthTest)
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
  if (pushDepth++ == 0)
    ++currentRow;
  if (!rowsOwnMatrix())
    glPushMatrix();
}

void labPopMatrix()
{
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
  if (!labSwitches.perspective) {
    glOrtho(left, right, bottom, top, nearPlane, farPlane);
    return;
  }
  const double fieldOfViewDegrees = 2 * std::atan(top / framedDistance) * degreesPerRadian;
  gluPerspective(fieldOfViewDegrees, (right - left) / (top - bottom), nearPlane, farPlane);
}

void labSolidCube(GLdouble edge)
{
  if (rowIsDrawn())
    glutSolidCube(edge);
}

void labWireCube(GLdouble edge)
{
  if (labSwitches.outlines && rowIsDrawn())
    glutWireCube(edge);
}

void labSolidSphere(GLdouble radius, GLint slices, GLint stacks)
{
  if (rowIsDrawn())
    glutSolidSphere(radius, slices, stacks);
}

void labCylinder(GLUquadric* quadric, GLdouble baseRadius, GLdouble topRadius, GLdouble height,
                 GLint slices, GLint stacks)
{
  if (rowIsDrawn())
    gluCylinder(quadric, baseRadius, topRadius, height, slices, stacks);
}

void labSwapBuffers()
{
  glutSwapBuffers();
  if (afterFrame != nullptr)
    afterFrame();
}

void labPostRedisplay()
{
  if (redisplayAsked)
    glutPostRedisplay();
}
