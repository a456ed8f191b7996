// Scene calls: runs the viewer's own start-up, reshape, idle, keyboard and
// display against the recording double of GL, GLU and GLUT, and prints what
// they did as Markdown for the pages in docs/: the start-up calls in order,
// what each callback calls once the loop runs, one frame's calls grouped as
// the code makes them, the object table as the
// frame draws it, where each object lands in the start view, the camera's
// and the scene's numbers, and what each key changes of the camera.
//
// Usage: scene-calls start-up | loop | frame | table | labels | numbers | keys

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "camera.h"
#include "camera_geometry.h"
#include "gl_recorder.h"
#include "scene.h"
#include "viewer.h"

namespace {

constexpr int windowSide = 600;                 // pixels, as the viewer opens
constexpr std::size_t mostFunctionsListed = 6;  // calls in the loop's figure, for one callback

// The names of the constants the viewer passes, by function.
const std::map<std::string, std::map<double, std::string>> constantNames = {
    {"glClear",
     {{GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, "GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT"}}},
    {"glEnable", {{GL_DEPTH_TEST, "GL_DEPTH_TEST"}}},
    {"glMatrixMode", {{GL_MODELVIEW, "GL_MODELVIEW"}, {GL_PROJECTION, "GL_PROJECTION"}}},
    {"glBegin", {{GL_LINES, "GL_LINES"}}},
    {"gluQuadricDrawStyle", {{GLU_FILL, "GLU_FILL"}}},
    {"glutInitDisplayMode",
     {{GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH, "GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH"}}},
};

std::string number(double value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%g", value == 0 ? 0.0 : value);
  return text;
}

std::string triple(double x, double y, double z)
{
  return "(" + number(x) + ", " + number(y) + ", " + number(z) + ")";
}

std::string callbackName(const std::string& function)
{
  if (function == "glutReshapeFunc")
    return registeredCallbacks.reshape == reshape ? "reshape" : "?";
  if (function == "glutDisplayFunc")
    return registeredCallbacks.display == display ? "display" : "?";
  if (function == "glutIdleFunc")
    return registeredCallbacks.idle == idle ? "idle" : "?";
  if (function == "glutKeyboardFunc")
    return registeredCallbacks.keyboard == keyboard ? "keyboard" : "?";
  return "";
}

std::string arguments(const GlCall& call)
{
  std::string text;
  const auto add = [&](const std::string& word) {
    if (!word.empty())
      text += (text.empty() ? "" : ", ") + word;
  };
  if (call.function == "glutInit")
    add("&argc, argv");
  else if (!call.text.empty())
    add('"' + call.text + '"');
  else if (call.handle)
    add("quadric");
  add(callbackName(call.function));
  if (call.function == "glutInit")
    return text;
  const auto names = constantNames.find(call.function);
  for (const double argument : call.arguments) {
    if (names != constantNames.end() && names->second.count(argument))
      add(names->second.at(argument));
    else
      add(number(argument));
  }
  return text;
}

std::string written(const GlCall& call) { return call.function + "(" + arguments(call) + ")"; }

// A call in a cell of a Markdown table, where a bar would end the cell.
std::string inCell(const GlCall& call)
{
  std::string text;
  for (const char c : written(call))
    text += c == '|' ? std::string("\\|") : std::string(1, c);
  return text;
}

// One frame's calls, cut where the code's groups begin and end: each of
// the objects is named by this and its row number.
const std::string objectPrefix = "object ";

struct Group {
  std::string name;
  std::vector<GlCall> calls;
};

bool isObject(const Group& group) { return group.name.rfind(objectPrefix, 0) == 0; }

// How a call changes the depth of the matrix stack.
int depthChange(const GlCall& call)
{
  return call.function == "glPushMatrix" ? 1 : call.function == "glPopMatrix" ? -1 : 0;
}

std::vector<Group> frameGroups(const std::vector<GlCall>& calls)
{
  std::vector<Group> groups{{"clear", {}}, {"view", {}}, {"axes", {}}};
  std::size_t index = 0;
  while (index < calls.size() && calls[index].function != "glMatrixMode")
    groups[0].calls.push_back(calls[index++]);
  while (index < calls.size() && calls[index].function != "glColor3f")
    groups[1].calls.push_back(calls[index++]);
  while (index < calls.size() && calls[index].function != "glPushMatrix")
    groups[2].calls.push_back(calls[index++]);
  int objects = 0;
  while (index < calls.size() && calls[index].function == "glPushMatrix") {
    Group object{objectPrefix + std::to_string(++objects), {}};
    int depth = 0;
    do {
      const GlCall& call = calls[index++];
      depth += depthChange(call);
      object.calls.push_back(call);
    } while (depth > 0 && index < calls.size());
    groups.push_back(object);
  }
  Group rest{"swap", {}};
  while (index < calls.size())
    rest.calls.push_back(calls[index++]);
  groups.push_back(rest);
  return groups;
}

std::vector<GlCall> recordFrame()
{
  initCamera();
  resetRecorder();
  display();
  return recordedCalls;
}

bool isFigure(const Group& object)
{
  return std::any_of(object.calls.begin(), object.calls.end(),
                     [](const GlCall& call) { return call.function == "glutSolidSphere"; });
}

// What each callback asks of GL, GLU and GLUT once the loop runs, as a
// figure of the loop.
int printLoop()
{
  initCamera();
  const auto callsOf = [](const std::function<void()>& callback) {
    resetRecorder();
    callback();
    // In the order made, a run of the same call written once with its count.
    std::vector<std::pair<std::string, int>> runs;
    for (const GlCall& call : recordedCalls) {
      if (runs.empty() || runs.back().first != call.function)
        runs.emplace_back(call.function, 0);
      ++runs.back().second;
    }
    std::string text;
    for (const auto& [function, count] : runs)
      text +=
          (text.empty() ? "" : ", ") + function + (count > 1 ? " x" + std::to_string(count) : "");
    // A whole frame's list is section 3's table.
    if (runs.size() > mostFunctionsListed)
      text = "the last " + recordedCalls.back().function;
    return std::to_string(recordedCalls.size()) + (recordedCalls.size() == 1 ? " call" : " calls") +
           (text.empty() ? "" : ": " + text);
  };
  const std::string idleCalls = callsOf(idle);
  const std::string displayCalls = callsOf(display);
  const std::string reshapeCalls = callsOf([] { reshape(windowSide, windowSide); });
  const std::string keyCalls = callsOf([] { keyboard('x', 0, 0); });
  std::printf("```\nglutMainLoop()   GLUT's loop, which never returns, calls back:\n"
              "  |\n"
              "  +-- when it has nothing else to do: idle()\n"
              "  |     one orbit step; %s\n"
              "  |\n"
              "  +-- when a redisplay is due: display()\n"
              "  |     the whole frame; %s\n"
              "  |\n"
              "  +-- at the first showing and on every resize: reshape(width, height)\n"
              "  |     viewport and projection; %s\n"
              "  |\n"
              "  +-- on a key: keyboard(key, x, y)\n"
              "        axis, radius or step; %s\n```\n",
              idleCalls.c_str(), displayCalls.c_str(), reshapeCalls.c_str(), keyCalls.c_str());
  return 0;
}

// The calls of the viewer's start-up, calling atMainLoop where GLUT's loop
// would start.
std::vector<GlCall> recordStartUp(const std::function<void()>& atMainLoop)
{
  resetRecorder();
  quadric = nullptr;
  onMainLoop = atMainLoop;
  char program[] = "scene-viewer";
  char* argv[] = {program, nullptr};
  runViewer(1, argv);
  return recordedCalls;
}

int printStartUp()
{
  bool ready = false;
  int step = 0;
  for (const GlCall& call :
       recordStartUp([&] { ready = quadric == fakeQuadric() && radius > 0; })) {
    std::string line = call.function == "gluNewQuadric" ? "quadric = " : "";
    line += written(call);
    std::printf("%d. `%s`\n", ++step, line.c_str());
    if (call.function == "glutKeyboardFunc")
      std::printf("%d. `initCamera()`: the camera's start values, set in the program's own code\n",
                  ++step);
  }
  std::printf("\nWhen `glutMainLoop` is entered the camera and the quadric are %s.\n",
              ready ? "ready" : "NOT ready");
  return 0;
}

int printFrame()
{
  resetRecorder();
  reshape(windowSide, windowSide);
  std::printf("On every reshape (`reshape` in `src/viewer.cpp`), not every frame, for a %d x %d "
              "window:\n\n```\n",
              windowSide, windowSide);
  for (const GlCall& call : recordedCalls)
    std::printf("%s\n", written(call).c_str());
  std::printf("```\n\nEvery frame (`display` in `src/scene.cpp`), at the start view:\n\n");
  const std::vector<GlCall> calls = recordFrame();
  std::printf("| part | calls | how many |\n|---|---|---|\n");
  std::string firstFigure;
  for (const Group& group : frameGroups(calls)) {
    std::string listed;
    if (isFigure(group) && !firstFigure.empty()) {
      listed = "as " + firstFigure + ", with its own translation and scale";
    } else {
      for (const GlCall& call : group.calls)
        listed += (listed.empty() ? "`" : "`, `") + inCell(call);
      listed += "`";
      if (isFigure(group))
        firstFigure = group.name;
    }
    std::printf("| %s | %s | %zu |\n", group.name.c_str(), listed.c_str(), group.calls.size());
  }
  std::map<std::string, int> counts;
  for (const GlCall& call : calls)
    ++counts[call.function];
  std::printf("\nIn all, one frame makes %zu calls:\n\n| function | calls |\n|---|---|\n",
              calls.size());
  for (const auto& [function, count] : counts)
    std::printf("| `%s` | %d |\n", function.c_str(), count);
  return 0;
}

int printTable()
{
  std::printf("| # | colour | transforms, in order | drawn |\n|---|---|---|---|\n");
  const std::vector<Group> groups = frameGroups(recordFrame());
  int row = 0;
  for (const Group& group : groups) {
    if (!isObject(group))
      continue;
    std::string colour = "set by the figure";
    std::string transforms;
    std::string drawn;
    int depth = 0;
    for (const GlCall& call : group.calls) {
      const std::string& function = call.function;
      depth += depthChange(call);
      if (depth != 1)
        continue;
      const auto& a = call.arguments;
      const auto addTransform = [&](const std::string& transform) {
        transforms += (transforms.empty() ? "" : "; ") + transform;
      };
      if (function == "glColor3f" && drawn.empty())
        colour = triple(a[0], a[1], a[2]);
      else if (function == "glTranslatef")
        addTransform("translate " + triple(a[0], a[1], a[2]));
      else if (function == "glScalef")
        addTransform("scale " + triple(a[0], a[1], a[2]));
      else if (function == "glRotatef")
        addTransform("rotate " + number(a[0]) + " about " + triple(a[1], a[2], a[3]));
      else if (function == "glutSolidCube")
        drawn = "`glutSolidCube(" + number(a[0]) + ")`";
      else if (function == "glutWireCube")
        drawn += ", outlined";
    }
    if (isFigure(group))
      drawn = "`drawFigure()`";
    std::printf("| %d | %s | %s | %s |\n", ++row, colour.c_str(), transforms.c_str(),
                drawn.c_str());
  }
  return 0;
}

// Where a point of the world lands in the start view's window, from the
// look-at and projection the program itself passes.
int printLabels()
{
  resetRecorder();
  reshape(windowSide, windowSide);
  const std::vector<double> ortho = recordedCalls[3].arguments;
  const std::vector<GlCall> calls = recordFrame();
  const std::vector<double>& look = calls[4].arguments;
  const Point eye{look[0], look[1], look[2]};
  const ViewFrame view = lookAtFrame(eye, {look[3], look[4], look[5]}, {look[6], look[7], look[8]});
  const auto print = [&](const std::string& label, const std::vector<double>& point) {
    const Point fromEye{point[0] - eye[0], point[1] - eye[1], point[2] - eye[2]};
    const double x = dot(fromEye, view.side);
    const double y = dot(fromEye, view.up);
    const double column = (x - ortho[0]) / (ortho[1] - ortho[0]) * windowSide;
    const double row = (ortho[3] - y) / (ortho[3] - ortho[2]) * windowSide;
    std::printf("%s %.0f %.0f\n", label.c_str(), column, row);
  };
  for (const Group& group : frameGroups(calls)) {
    if (group.name == "axes")
      print("A", group.calls[4].arguments);
    else if (isObject(group))
      for (const GlCall& call : group.calls)
        if (call.function == "glTranslatef") {
          print(group.name.substr(objectPrefix.size()), call.arguments);
          break;
        }
  }
  return 0;
}

// A point of the model as the modelview's transforms after the look-at
// carry it into the world: a linear part, row by row, and a translation.
using Matrix = std::array<Point, 3>;

struct Placement {
  Matrix linear{Point{1, 0, 0}, Point{0, 1, 0}, Point{0, 0, 1}};
  Point offset{0, 0, 0};

  Point apply(const Point& p) const
  {
    Point out = offset;
    for (std::size_t row = 0; row < 3; ++row)
      out[row] += dot(linear[row], p);
    return out;
  }
  // The linear part followed by the transform with this matrix.
  void compose(const Matrix& by)
  {
    Matrix product{};
    for (std::size_t row = 0; row < 3; ++row)
      for (std::size_t column = 0; column < 3; ++column)
        for (std::size_t k = 0; k < 3; ++k)
          product[row][column] += linear[row][k] * by[k][column];
    linear = product;
  }
  // How far a model's unit sphere, or its unit circle in the model's x-y
  // plane, reaches along a world direction: the length of the linear part's
  // transpose applied to it, with only the model's x and y kept for a circle.
  double reach(const Point& along, bool circle) const
  {
    double length = 0;
    for (std::size_t column = 0; column < (circle ? 2U : 3U); ++column) {
      double component = 0;
      for (std::size_t row = 0; row < 3; ++row)
        component += linear[row][column] * along[row];
      length += component * component;
    }
    return std::sqrt(length);
  }
};

// The rotation glRotatef makes, by an angle in degrees about an axis.
Matrix rotation(double degrees, const Point& about)
{
  const Point axis = unit(about);
  const double radians = degrees * std::acos(-1.0) / 180;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const double t = 1 - c;
  const double x = axis[0];
  const double y = axis[1];
  const double z = axis[2];
  return {Point{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
          Point{t * x * y + s * z, t * y * y + c, t * y * z - s * x},
          Point{t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
}

// How far beyond the eye, along the way it looks, the farthest point of one
// frame's geometry lies: its line ends, its cubes' corners, and the surfaces
// of its spheres and its cylinders' end circles.
double farthestDepth(const std::vector<GlCall>& calls)
{
  Point eye{};
  Point forward{};
  std::vector<Placement> stack{Placement{}};
  double farthest = -HUGE_VAL;
  const auto depth = [&](const Point& p) {
    return dot({p[0] - eye[0], p[1] - eye[1], p[2] - eye[2]}, forward);
  };
  for (const GlCall& call : calls) {
    const auto& a = call.arguments;
    Placement& now = stack.back();
    if (call.function == "gluLookAt") {
      eye = {a[0], a[1], a[2]};
      forward = lookAtFrame(eye, {a[3], a[4], a[5]}, {a[6], a[7], a[8]}).forward;
    } else if (call.function == "glPushMatrix") {
      stack.push_back(now);
    } else if (call.function == "glPopMatrix") {
      stack.pop_back();
    } else if (call.function == "glTranslatef") {
      now.offset = now.apply({a[0], a[1], a[2]});
    } else if (call.function == "glScalef") {
      now.compose({Point{a[0], 0, 0}, Point{0, a[1], 0}, Point{0, 0, a[2]}});
    } else if (call.function == "glRotatef") {
      now.compose(rotation(a[0], {a[1], a[2], a[3]}));
    } else if (call.function == "glVertex3f") {
      farthest = std::max(farthest, depth(now.apply({a[0], a[1], a[2]})));
    } else if (call.function == "glutSolidCube" || call.function == "glutWireCube") {
      const double half = a[0] / 2;
      for (const double x : {-half, half})
        for (const double y : {-half, half})
          for (const double z : {-half, half})
            farthest = std::max(farthest, depth(now.apply({x, y, z})));
    } else if (call.function == "glutSolidSphere") {
      farthest = std::max(farthest, depth(now.offset) + a[0] * now.reach(forward, false));
    } else if (call.function == "gluCylinder") {
      farthest = std::max(farthest, depth(now.offset) + a[0] * now.reach(forward, true));
      farthest =
          std::max(farthest, depth(now.apply({0, 0, a[2]})) + a[1] * now.reach(forward, true));
    }
  }
  return farthest;
}

// The ticks of one turn of the orbit about an axis, with m pressed that many
// times, and how many of them show a part of the scene past the far plane.
// The turn starts after the first tick, which moves the eye onto the orbit.
struct FarPlaneCut {
  long ticks = 0, cut = 0;
};

FarPlaneCut cutByFarPlane(char axis, int presses, double farDistance)
{
  initCamera();
  keyboard(static_cast<unsigned char>(axis), 0, 0);
  for (int press = 0; press < presses; ++press)
    keyboard('m', 0, 0);
  idle();
  FarPlaneCut turn;
  turn.ticks = playOneTurn([&] {
    resetRecorder();
    display();
    turn.cut += farthestDepth(recordedCalls) > farDistance;
  });
  return turn;
}

// From how many presses of m on each orbit the far plane cuts into the
// scene, and at how many ticks of a turn, then and two presses on.
void printFarPlaneNumbers()
{
  resetRecorder();
  reshape(windowSide, windowSide);
  const double farDistance = recordedCalls[3].arguments[5];
  for (const char axis : {'x', 'y', 'z'}) {
    int presses = 0;
    FarPlaneCut first = cutByFarPlane(axis, presses, farDistance);
    while (first.cut == 0)
      first = cutByFarPlane(axis, ++presses, farDistance);
    if (axis == 'x')
      std::printf("farTurnTicks %ld\n", first.ticks);
    std::printf("farFirstPresses%c %d\nfarFirstTicks%c %ld\n", axis, presses, axis, first.cut);
    std::printf("farTwoMoreTicks%c %ld\n", axis, cutByFarPlane(axis, presses + 2, farDistance).cut);
  }
}

// The words the docs give the scene's colours; a colour not among them is
// written as its numbers.
const std::pair<const char*, Point> colourNames[] = {
    {"black", {0, 0, 0}},         {"red", {1, 0, 0}},        {"green", {0, 1, 0}},
    {"crimson", {0.65, 0, 0.25}}, {"grey", {0.5, 0.5, 0.5}}, {"teal", {0, 0.7, 0.6}},
};

std::string colourName(const std::vector<double>& rgb)
{
  for (const auto& [name, colour] : colourNames)
    if (std::equal(colour.begin(), colour.end(), rgb.begin(), [](double named, double given) {
          return static_cast<float>(named) == static_cast<float>(given);
        }))
      return name;
  return triple(rgb[0], rgb[1], rgb[2]);
}

// How many objects of each colour and kind the frame draws, the axes'
// colour, how many colours the frame and its clear colour give, and the
// window and callbacks start-up asks for.
void printSceneCounts()
{
  std::map<std::string, int> kinds;
  std::set<std::vector<double>> colours;
  for (const Group& group : frameGroups(recordFrame())) {
    std::string colour;
    bool outlined = false;
    for (const GlCall& call : group.calls) {
      if (call.function == "glColor3f") {
        colours.insert(call.arguments);
        if (colour.empty())
          colour = colourName(call.arguments);
      }
      outlined = outlined || call.function == "glutWireCube";
    }
    if (group.name == "axes")
      std::printf("axesColour %s\n", colour.c_str());
    else if (isFigure(group))
      ++kinds["figures"];
    else if (isObject(group))
      ++kinds[colour + (outlined ? "OutlinedCubes" : "SolidCubes")];
  }
  for (const auto& [kind, count] : kinds)
    std::printf("%s %d\n", kind.c_str(), count);
  int callbacks = 0;
  for (const GlCall& call : recordStartUp([] {})) {
    callbacks += !callbackName(call.function).empty();
    if (call.function == "glClearColor")
      colours.insert({call.arguments.begin(), call.arguments.begin() + 3});
    if (call.function == "glutInitWindowSize")
      std::printf("windowWidth %s\nwindowHeight %s\n", number(call.arguments[0]).c_str(),
                  number(call.arguments[1]).c_str());
  }
  std::printf("sceneColours %zu\ncallbacks %d\n", colours.size(), callbacks);
}

std::vector<std::pair<std::string, std::string>> cameraValues();

// How many of the 256 key values change the camera, pressed at the start or
// after x (y is the start's axis).
void printActingKeys()
{
  int acting = 0;
  for (int key = 0; key < 256; ++key) {
    bool changes = false;
    for (const bool afterX : {false, true}) {
      initCamera();
      if (afterX)
        keyboard('x', 0, 0);
      const auto before = cameraValues();
      keyboard(static_cast<unsigned char>(key), 0, 0);
      changes = changes || cameraValues() != before;
    }
    acting += changes;
  }
  std::printf("actingKeys %d\n", acting);
}

int printNumbers()
{
  const auto eyeNow = [] { return triple(eyeX, eyeY, eyeZ); };
  initCamera();
  std::printf("startEye %s\nstartUpY %s\nstartRadius %s\nstartStep %.15g\n", eyeNow().c_str(),
              number(upY).c_str(), number(radius).c_str(), angleStep);
  const double degreesPerRadian = 180 / std::acos(-1.0);
  std::printf("stepDegrees %s\n", number(angleStep * degreesPerRadian).c_str());
  idle();
  std::printf("firstTickEye %s\nfirstTickAngle %.15g\nyOrbitHeight %s\n", eyeNow().c_str(), angle,
              number(eyeY).c_str());
  const long ticks = 1 + playOneTurn([] {});
  std::printf("ticksToWrap %ld\nangleAfterWrap %.15g\n", ticks, angle);
  initCamera();
  keyboard('j', 0, 0);
  std::printf("stepAfterJ %s\n", number(angleStep).c_str());
  keyboard('j', 0, 0);
  std::printf("stepAfterJJ %.15g\n", angleStep);
  initCamera();
  keyboard('k', 0, 0);
  std::printf("stepAfterK %.15g\nstepAfterKDegrees %s\n", angleStep,
              number(angleStep * degreesPerRadian).c_str());
  initCamera();
  keyboard('i', 0, 0);
  const double nearer = radius;
  initCamera();
  std::printf("radiusStep %s\n", number(radius - nearer).c_str());
  int presses = 0;
  while (radius > 0) {
    keyboard('i', 0, 0);
    ++presses;
  }
  std::printf("pressesToAxis %d\n", presses);
  std::vector<int> figureRows;
  int row = 0;
  for (const Group& group : frameGroups(recordFrame())) {
    if (!isObject(group))
      continue;
    ++row;
    if (isFigure(group))
      figureRows.push_back(row);
  }
  if (!figureRows.empty())
    std::printf("figureRows %d to %d\nobjectRows %d\n", figureRows.front(), figureRows.back(), row);
  printSceneCounts();
  for (const auto& [width, height] : {std::pair{600, 600}, {1200, 600}, {600, 1200}}) {
    resetRecorder();
    reshape(width, height);
    const std::vector<double>& o = recordedCalls[3].arguments;
    std::printf("ortho%dx%d %s to %s across, %s to %s up\n", width, height, number(o[0]).c_str(),
                number(o[1]).c_str(), number(o[2]).c_str(), number(o[3]).c_str());
    if (width == height)
      std::printf("near %s\nfar %s\nshortSideSpan %s\n", number(o[4]).c_str(), number(o[5]).c_str(),
                  number(o[1] - o[0]).c_str());
  }
  printActingKeys();
  printFarPlaneNumbers();
  return 0;
}

// The camera's thirteen variables, each by name with its value as text.
std::vector<std::pair<std::string, std::string>> cameraValues()
{
  std::vector<std::pair<std::string, std::string>> values;
  const std::pair<const char*, const double*> numbers[] = {
      {"eyeX", &eyeX},       {"eyeY", &eyeY},       {"eyeZ", &eyeZ},   {"centerX", &centerX},
      {"centerY", &centerY}, {"centerZ", &centerZ}, {"upX", &upX},     {"upY", &upY},
      {"upZ", &upZ},         {"radius", &radius},   {"angle", &angle}, {"angleStep", &angleStep},
  };
  for (const auto& [name, value] : numbers) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", *value == 0 ? 0.0 : *value);
    values.emplace_back(name, text);
  }
  values.emplace_back("orbitAxis", std::string("'") + orbitAxis + "'");
  return values;
}

// What each key changes in the camera's variables, pressed once: from the
// start, or for y (already the start's axis) after x.
int printKeys()
{
  std::printf("| key | pressed | changes |\n|---|---|---|\n");
  for (const char key : std::string("xyzimjk")) {
    initCamera();
    const bool afterX = key == 'y';
    if (afterX)
      keyboard('x', 0, 0);
    const auto before = cameraValues();
    keyboard(static_cast<unsigned char>(key), 0, 0);
    const auto after = cameraValues();
    std::string changes;
    for (std::size_t index = 0; index < before.size(); ++index)
      if (before[index].second != after[index].second)
        changes += (changes.empty() ? "`" : "; `") + before[index].first + "` " +
                   before[index].second + " to " + after[index].second;
    std::printf("| `%c` | %s | %s |\n", key, afterX ? "after `x`" : "at the start",
                changes.empty() ? "nothing" : changes.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
  const std::pair<const char*, int (*)()> parts[] = {
      {"start-up", printStartUp}, {"loop", printLoop},     {"frame", printFrame},
      {"table", printTable},      {"labels", printLabels}, {"numbers", printNumbers},
      {"keys", printKeys},
  };
  const std::string what = argc == 2 ? argv[1] : "";
  std::string usage = "usage: scene-calls";
  const char* separator = " ";
  for (const auto& [name, print] : parts) {
    if (what == name)
      return print();
    usage += separator + std::string(name);
    separator = " | ";
  }
  const bool help = what == "--help" || what == "-h";
  std::fprintf(help ? stdout : stderr, "%s\n", usage.c_str());
  return help ? 0 : 2;
}
