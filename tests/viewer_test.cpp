/*
 * Runs runViewer and reshape against the recording GL double and compares the calls they make. The
 * start-up test follows runViewer to its return, which the double's main loop makes possible, and
 * looks at camera and quadric from inside that loop. The reshape tests call the callback directly
 * with window sizes, clearing the recorder before each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera.h"
#include "gl_recorder.h"
#include "scene.h"
#include "viewer.h"

namespace {

constexpr double nearPlane = 0.10000000149011612;  // 0.1 in single precision, widened

std::vector<std::string> functionNames()
{
  std::vector<std::string> names;
  names.reserve(recordedCalls.size());
  for (const GlCall& call : recordedCalls)
    names.push_back(call.function);
  return names;
}

TEST(StartUp, OpensTheWindowWiresTheCallbacksThenEntersTheLoop)
{
  resetRecorder();
  // Spoiled on purpose, so the values seen in the loop must have been set by runViewer.
  quadric = nullptr;
  radius = -1;
  orbitAxis = '?';
  bool readyAtMainLoop = false;
  // Runs inside glutMainLoop and so catches setup done too late; a check after runViewer returns
  // could not tell the difference. It writes to a local of this test.
  onMainLoop = [&] {
    readyAtMainLoop = quadric == fakeQuadric() && radius == 20 && orbitAxis == 'y';
  };
  // argv needs writable characters, which a string literal does not give.
  char program[] = "scene-viewer";
  char* argv[] = {program, nullptr};

  EXPECT_EQ(runViewer(1, argv), 0);

  EXPECT_EQ(functionNames(),
            (std::vector<std::string>{"glutInit", "glutInitDisplayMode", "glutInitWindowSize",
                                      "glutCreateWindow", "glutReshapeFunc", "glutDisplayFunc",
                                      "glClearColor", "glutIdleFunc", "glutKeyboardFunc",
                                      "gluNewQuadric", "glutMainLoop"}));
  // The indices are positions in the list of names above.
  EXPECT_EQ(recordedCalls[0].arguments, std::vector<double>{1});
  EXPECT_EQ(recordedCalls[1].arguments, std::vector<double>{GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH});
  EXPECT_EQ(recordedCalls[2].arguments, (std::vector<double>{600, 600}));
  EXPECT_EQ(recordedCalls[3].text, "Snapshot of my Scene");
  EXPECT_EQ(recordedCalls[6].arguments, (std::vector<double>{0, 0, 0, 1}));
  EXPECT_EQ(registeredCallbacks.reshape, &reshape);
  EXPECT_EQ(registeredCallbacks.display, &display);
  EXPECT_EQ(registeredCallbacks.idle, &idle);
  EXPECT_EQ(registeredCallbacks.keyboard, &keyboard);
  EXPECT_TRUE(readyAtMainLoop) << "camera and quadric must be ready before the loop starts";
}

struct ReshapeCase {
  std::string name;
  int width, height;
  double left, right, bottom, top;

  friend void PrintTo(const ReshapeCase& c, std::ostream* out) { *out << c.name; }
};

class Reshape : public ::testing::TestWithParam<ReshapeCase> {};

TEST_P(Reshape, FitsTheShorterSideToSixtyUnits)
{
  const ReshapeCase& c = GetParam();
  resetRecorder();

  reshape(c.width, c.height);

  // The longer side grows with the aspect ratio: 1200 by 600 is 2 to 1, so the width spans -60 to
  // 60 while the height stays at -30 to 30.
  const std::vector<GlCall> expected{
      {"glViewport", {0, 0, double(c.width), double(c.height)}},
      {"glMatrixMode", {GL_PROJECTION}},
      {"glLoadIdentity", {}},
      {"glOrtho", {c.left, c.right, c.bottom, c.top, nearPlane, 100}},
      {"glMatrixMode", {GL_MODELVIEW}}};
  EXPECT_EQ(recordedCalls, expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, Reshape,
                         ::testing::Values(ReshapeCase{"square", 600, 600, -30, 30, -30, 30},
                                           ReshapeCase{"wide", 1200, 600, -60, 60, -30, 30},
                                           ReshapeCase{"tall", 600, 1200, -30, 30, -60, 60},
                                           ReshapeCase{"tallThreeToOne", 300, 900, -30, 30, -90,
                                                       90},
                                           ReshapeCase{"onePixel", 1, 1, -30, 30, -30, 30}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST(ReshapeToNothing, KeepsTheProjectionInForce)
{
  for (auto [width, height] : {std::pair{0, 600}, std::pair{600, 0}, std::pair{0, 0}}) {
    resetRecorder();

    reshape(width, height);

    // With a zero side there is no ratio to work out, so the viewport call alone is expected and
    // the projection is not touched.
    const std::vector<GlCall> expected{{"glViewport", {0, 0, double(width), double(height)}}};
    EXPECT_EQ(recordedCalls, expected) << width << " x " << height;
  }
}

}  // namespace
