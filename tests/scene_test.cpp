/*
 * Checks the calls that display and drawFigure make, in order and with their arguments, against
 * lists built by hand. Small helpers make single calls, pushedRows wraps each table row in a push
 * and a pop, and expectedFrame joins the opening calls, the objects and the buffer swap into one
 * frame. Drawing reads the camera globals and the quadric, so the Frame fixture readies both after
 * clearing the recorder, and expectCalls reports where two lists part.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "camera.h"
#include "gl_recorder.h"
#include "scene.h"

namespace {

using Calls = std::vector<GlCall>;

// The parameters are float because GL takes float here: 0.7f widened to double is about
// 0.69999999, not 0.7, and the recorded value has had the same rounding.
GlCall colour(float r, float g, float b) { return {"glColor3f", {r, g, b}}; }
GlCall translate(float x, float y, float z) { return {"glTranslatef", {x, y, z}}; }
GlCall rotate(float degrees, float x, float y, float z)
{
  return {"glRotatef", {degrees, x, y, z}};
}
GlCall scale(float x, float y, float z) { return {"glScalef", {x, y, z}}; }
GlCall vertex(float x, float y, float z) { return {"glVertex3f", {x, y, z}}; }
GlCall solidCube(double edge) { return {"glutSolidCube", {edge}}; }

// Leaves the colour black, so a row drawn after it has to set its own.
Calls outlinedCube(double edge)
{
  return {solidCube(edge), colour(0, 0, 0), {"glutWireCube", {edge}}};
}

// The sizes are double, as gluCylinder takes them, so 0.3 is compared without rounding to float.
Calls cylinder(double base, double top, double height, int slices, int stacks)
{
  return {{"gluQuadricDrawStyle", {GLU_FILL}, {}, fakeQuadric()},
          {"gluCylinder", {base, top, height, double(slices), double(stacks)}, {}, fakeQuadric()}};
}

Calls sphere(double radius, int slices, int stacks)
{
  return {{"glutSolidSphere", {radius, double(slices), double(stacks)}}};
}

// One row of a drawing table: colour (if any), transforms, what is drawn.
struct Row {
  // Empty for the figures, whose parts set their own colours.
  std::optional<GlCall> colour;
  Calls transforms;
  Calls drawn;
};

// The order in a row is the order of the calls: push, colour, transforms, drawing, pop. GL applies
// the transform nearest the drawing first, so a row's scale works before its rotation and its
// translation.
Calls pushedRows(const std::vector<Row>& rows)
{
  Calls calls;
  for (const Row& row : rows) {
    calls.push_back({"glPushMatrix", {}});
    if (row.colour)
      calls.push_back(*row.colour);
    calls.insert(calls.end(), row.transforms.begin(), row.transforms.end());
    calls.insert(calls.end(), row.drawn.begin(), row.drawn.end());
    calls.push_back({"glPopMatrix", {}});
  }
  return calls;
}

// The expected calls, a row per part or object, laid out like the tables they mirror.
// clang-format off
Calls figure()
{
  const GlCall teal = colour(0, 0.7f, 0.6f);
  return pushedRows({
      {colour(0.5f, 0.5f, 0.5f), {translate(0, 3, 0), rotate(-90, 1, 0, 0)}, cylinder(0.3, 0.3, 3, 5, 5)},
      {teal, {translate(0, 1.5f, 0)}, sphere(1.65, 10, 10)},
      {teal, {rotate(-90, 1, 0, 0)}, cylinder(1.75, 1.5, 1.75, 10, 10)},
      {teal, {translate(0, -0.75f, 0), rotate(-90, 1, 0, 0)}, cylinder(2.5, 1.75, 0.75, 10, 10)},
  });
}

Calls objects()
{
  const GlCall crimson = colour(0.65f, 0, 0.25f);
  const GlCall red = colour(1, 0, 0);
  const GlCall green = colour(0, 1, 0);
  // The scale acts along the cube's own axes: edge 2 scaled by 20 in z gives a beam 40 units long,
  // which the rotations then tilt.
  return pushedRows({
      {crimson, {translate(9, 0, 0), rotate(90, 0, 1, 0), rotate(50, 1, 0, 0), scale(1, 1, 20)}, outlinedCube(2)},
      {crimson, {translate(0, -3, -7), rotate(-60, 1, 0, 0), scale(1, 1, 14)}, outlinedCube(2)},
      {crimson, {translate(-3.5f, -7, -1), rotate(-30, 0, 1, 0), rotate(50, 1, 0, 0), scale(1, 1, 9.3f)}, outlinedCube(2)},
      {std::nullopt, {translate(-1, -7, -5), scale(0.75f, 0.75f, 0.75f)}, figure()},
      {std::nullopt, {translate(2, 2.5f, 0), scale(0.75f, 0.75f, 0.75f)}, figure()},
      {std::nullopt, {translate(5, -1, 0), scale(0.7f, 0.7f, 0.7f)}, figure()},
      {std::nullopt, {translate(8, -4, 0), scale(0.6f, 0.6f, 0.6f)}, figure()},
      {std::nullopt, {translate(10.5f, -6.5f, 0), scale(0.5f, 0.5f, 0.5f)}, figure()},
      {red, {translate(20, -14, 0), scale(1.5f, 0.6f, 1.5f)}, outlinedCube(5)},
      {green, {translate(20, -12, 0), scale(1, 0.1f, 1)}, {solidCube(5)}},
      {red, {translate(0, -14, -13), scale(1.5f, 0.6f, 1.5f)}, outlinedCube(5)},
      {green, {translate(0, -12, -13), scale(1, 0.1f, 1)}, {solidCube(5)}},
      {red, {translate(-6, -14, 4), scale(1.5f, 0.6f, 1.5f)}, outlinedCube(5)},
      {green, {translate(-6, -12, 4), scale(1, 0.1f, 1)}, {solidCube(5)}},
  });
}
// clang-format on

Calls expectedFrame(const std::vector<double>& lookAt)
{
  Calls calls{{"glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}},
              {"glEnable", {GL_DEPTH_TEST}},
              {"glMatrixMode", {GL_MODELVIEW}},
              {"glLoadIdentity", {}},
              {"gluLookAt", lookAt},
              colour(1, 0, 0),
              {"glBegin", {GL_LINES}},
              vertex(10, 0, 0),
              vertex(-10, 0, 0),
              vertex(0, 10, 0),
              vertex(0, -10, 0),
              vertex(0, 0, 10),
              vertex(0, 0, -10),
              {"glEnd", {}}};
  const Calls drawn = objects();
  calls.insert(calls.end(), drawn.begin(), drawn.end());
  calls.push_back({"glutSwapBuffers", {}});
  return calls;
}

// Compares call by call, so a failure names the first call that differs.
void expectCalls(const Calls& actual, const Calls& expected)
{
  // With both ends given, mismatch stops at the end of the shorter list, so a missing or extra
  // call shows as one iterator at its end and the other not.
  const auto mismatch =
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  if (mismatch.first != actual.end() || mismatch.second != expected.end()) {
    const auto index = mismatch.first - actual.begin();
    ADD_FAILURE() << "calls differ from call " << index << ": got "
                  << (mismatch.first != actual.end() ? ::testing::PrintToString(*mismatch.first)
                                                     : "nothing")
                  << ", expected "
                  << (mismatch.second != expected.end() ? ::testing::PrintToString(*mismatch.second)
                                                        : "nothing");
  }
}

class Frame : public ::testing::Test {
protected:
  void SetUp() override
  {
    resetRecorder();
    initCamera();
    // Set by hand, since these tests draw without runViewer, which makes the quadric at start-up.
    quadric = fakeQuadric();
  }
};

TEST_F(Frame, DrawsTheWholeSceneFromTheStartEye)
{
  display();

  expectCalls(recordedCalls, expectedFrame({0, 0, 20, 0, 0, 0, 0, 1, 0}));
}

TEST_F(Frame, LooksFromTheCurrentCameraState)
{
  // These values are exact in binary and differ from the start eye, so a frame drawn from fixed
  // numbers would fail.
  eyeX = 1.25;
  eyeY = -2.5;
  eyeZ = 3.75;
  upY = -1;

  display();

  expectCalls(recordedCalls, expectedFrame({1.25, -2.5, 3.75, 0, 0, 0, 0, -1, 0}));
}

TEST_F(Frame, KeepsTheMatrixStackBalancedAndShallow)
{
  display();

  int depth = 0;
  int deepest = 0;
  for (const GlCall& call : recordedCalls) {
    depth += call.function == "glPushMatrix";
    depth -= call.function == "glPopMatrix";
    // Checked at each call, since a pop ahead of its push could still end at depth 0.
    ASSERT_GE(depth, 0);
    deepest = std::max(deepest, depth);
  }
  EXPECT_EQ(depth, 0);
  // One level is for the object and one for a figure's part inside it.
  EXPECT_EQ(deepest, 2);  // GL guarantees 32 modelview levels
}

TEST_F(Frame, RepeatsItselfExactly)
{
  display();
  // A copy, because the recorder is cleared before the second frame.
  const Calls first = recordedCalls;
  recordedCalls.clear();

  display();

  expectCalls(recordedCalls, first);
}

// glPopMatrix restores the matrix but not the colour, so the teal of the last part stays in force
// after the figure.
TEST(Figure, LeavesTheColourTealAndTheMatrixAsFound)
{
  resetRecorder();
  quadric = fakeQuadric();

  drawFigure();

  expectCalls(recordedCalls, figure());
  EXPECT_EQ(recordedCalls.back().function, "glPopMatrix");
}

}  // namespace
