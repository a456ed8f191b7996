/*
 * Drives the orbiting camera through initCamera, idle and keyboard, and checks the global state
 * they leave behind. CameraTest clears the recorder and resets the camera before each test, so
 * tests can set the globals directly without upsetting one another. Keys change the radius, the
 * step or the axis; the next idle adds the step to the angle, places the eye and posts a
 * redisplay, which the GL double records.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <tuple>

#include "camera.h"
#include "gl_recorder.h"

namespace {

constexpr double fullTurn = 6.2831853071794;
constexpr double startStep = 0.00872664625997139;
const double pi = std::acos(-1.0);

// Copies the thirteen camera globals into one tuple that compares as a whole. The order matters:
// Keys replaces the radius, the step and the axis by their positions 9, 11 and 12.
auto cameraState()
{
  return std::make_tuple(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ, radius, angle,
                         angleStep, orbitAxis);
}

int redisplaysPosted()
{
  int count = 0;
  for (const GlCall& call : recordedCalls)
    count += call.function == "glutPostRedisplay";
  return count;
}

class CameraTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    resetRecorder();
    initCamera();
  }
};

TEST_F(CameraTest, StartsAtTheStartValues)
{
  // Each global gets a value that is not its start value, so one that initCamera forgot to set
  // would show.
  eyeX = eyeY = eyeZ = centerX = centerY = centerZ = upX = upY = upZ = -7;
  radius = angle = angleStep = -7;
  orbitAxis = 'q';

  initCamera();

  EXPECT_EQ(cameraState(), std::make_tuple(0.0, 0.0, 20.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 20.0, 0.0,
                                           startStep, 'y'));
  EXPECT_TRUE(recordedCalls.empty());
}

TEST_F(CameraTest, FirstTickMovesTheEyeOntoTheYOrbit)
{
  // The eye starts at (0, 0, 20), which is not on the y orbit; the first tick turns by half a
  // degree and moves it to about (20, 5, 0.17).
  idle();

  EXPECT_EQ(angle, startStep);
  EXPECT_DOUBLE_EQ(eyeX, 20 * std::cos(startStep));
  EXPECT_EQ(eyeY, 5);
  EXPECT_DOUBLE_EQ(eyeZ, 20 * std::sin(startStep));
  EXPECT_NEAR(eyeX, 20, 0.001);
  EXPECT_NEAR(eyeZ, 0.1745, 0.0001);
  EXPECT_EQ(upY, 1);
  EXPECT_EQ(redisplaysPosted(), 1);
}

struct OrbitCase {
  std::string name;
  char axis;
  double angle;
  double radius;
  double upBefore;
  double eyeX, eyeY, eyeZ;
  double upAfter;

  friend void PrintTo(const OrbitCase& c, std::ostream* out) { *out << c.name; }
};

class OrbitTick : public CameraTest, public ::testing::WithParamInterface<OrbitCase> {};

TEST_P(OrbitTick, PlacesTheEyeAndSetsUp)
{
  const OrbitCase& c = GetParam();
  orbitAxis = c.axis;
  angle = c.angle;
  // With no step the tick leaves the angle as given, so the eye is placed at exactly the case's
  // angle.
  angleStep = 0;
  radius = c.radius;
  upY = c.upBefore;

  idle();

  EXPECT_NEAR(eyeX, c.eyeX, 1e-12);
  EXPECT_NEAR(eyeY, c.eyeY, 1e-12);
  EXPECT_NEAR(eyeZ, c.eyeZ, 1e-12);
  EXPECT_EQ(upY, c.upAfter);
  EXPECT_EQ(std::make_tuple(centerX, centerY, centerZ, upX, upZ),
            std::make_tuple(0.0, 0.0, 0.0, 0.0, 0.0));
  EXPECT_EQ(redisplaysPosted(), 1);
}

// On x and z, up follows the sign of the eye's cosine coordinate: above zero gives 1, otherwise
// -1, so radius 0 gives -1. At pi / 2 the cosine in double is about 6e-17, still above zero, hence
// 1 over the pole. On y, up stays as it was before the tick.
INSTANTIATE_TEST_SUITE_P(
    Axes, OrbitTick,
    ::testing::Values(OrbitCase{"xAtStart", 'x', 0, 20, -1, 0, 0, 20, 1},
                      OrbitCase{"xOverThePole", 'x', pi / 2, 20, 1, 0, 20, 0, 1},
                      OrbitCase{"xBehind", 'x', pi, 20, 1, 0, 0, -20, -1},
                      OrbitCase{"xOnTheCentre", 'x', 1, 0, 1, 0, 0, 0, -1},
                      OrbitCase{"yQuarterTurn", 'y', pi / 2, 20, 1, 0, 5, 20, 1},
                      OrbitCase{"yKeepsUpsideDown", 'y', pi, 20, -1, -20, 5, 0, -1},
                      OrbitCase{"yNegativeRadius", 'y', 0, -2, 1, -2, 5, 0, 1},
                      OrbitCase{"zAtStart", 'z', 0, 20, -1, 20, 0, 0, 1},
                      OrbitCase{"zBehind", 'z', pi, 20, 1, -20, 0, 0, -1},
                      OrbitCase{"zOnTheCentre", 'z', 1, 0, 1, 0, 0, 0, -1}),
    [](const auto& testCase) { return testCase.param.name; });

struct WrapCase {
  std::string name;
  double angle;
  double step;
  double expected;

  friend void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }
};

class AngleWrap : public CameraTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(AngleWrap, SubtractsOneTurnOnlyAboveIt)
{
  angle = GetParam().angle;
  angleStep = GetParam().step;

  idle();

  EXPECT_DOUBLE_EQ(angle, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ticks, AngleWrap,
                         ::testing::Values(WrapCase{"justAbove", 6.28, 0.01, 6.29 - fullTurn},
                                           WrapCase{"exactlyOneTurn", fullTurn, 0, fullTurn},
                                           WrapCase{"hugeStepWrapsOnce", 0, 20, 20 - fullTurn},
                                           WrapCase{"belowZeroStaysNegative", -6, -1, -7},
                                           WrapCase{"fromZeroBackwards", 0, -startStep,
                                                    -startStep}),
                         [](const auto& testCase) { return testCase.param.name; });

struct AxisSwitch {
  char from, to;
};

class AfterAnotherAxis : public CameraTest, public ::testing::WithParamInterface<AxisSwitch> {};

// Each axis leaves its own eye behind; the next axis must place all three
// coordinates itself.
TEST_P(AfterAnotherAxis, TheNewAxisPlacesTheWholeEye)
{
  keyboard(static_cast<unsigned char>(GetParam().from), 0, 0);
  // A hundred half-degree steps reach about 50 degrees, where neither sine nor cosine is near
  // zero, so a coordinate left over from the first axis differs from the one expected.
  for (int tick = 0; tick < 100; ++tick)
    idle();
  keyboard(static_cast<unsigned char>(GetParam().to), 0, 0);

  idle();

  // The tick has already advanced the angle, so the expected eye is worked out from the value
  // after it. The comparison is exact, with no tolerance.
  const double a = angle;
  const std::tuple<double, double, double> expected =
      GetParam().to == 'x'   ? std::make_tuple(0.0, 20 * std::sin(a), 20 * std::cos(a))
      : GetParam().to == 'y' ? std::make_tuple(20 * std::cos(a), 5.0, 20 * std::sin(a))
                             : std::make_tuple(20 * std::cos(a), 20 * std::sin(a), 0.0);
  EXPECT_EQ(std::make_tuple(eyeX, eyeY, eyeZ), expected);
  EXPECT_EQ(std::make_tuple(centerX, centerY, centerZ, upX, upZ),
            std::make_tuple(0.0, 0.0, 0.0, 0.0, 0.0));
}

INSTANTIATE_TEST_SUITE_P(Switches, AfterAnotherAxis,
                         ::testing::Values(AxisSwitch{'y', 'x'}, AxisSwitch{'z', 'x'},
                                           AxisSwitch{'x', 'y'}, AxisSwitch{'z', 'y'},
                                           AxisSwitch{'x', 'z'}, AxisSwitch{'y', 'z'}),
                         [](const auto& testCase) {
                           return std::string{testCase.param.from} + "Then" + testCase.param.to;
                         });

TEST_F(CameraTest, SevenHundredTwentyStartStepsComeRoundOnce)
{
  double previous = angle;
  int wraps = 0;
  // 720 steps add up to one turn within rounding, so whether tick 720 or 721 wraps hangs on the
  // last digits. Going on to 721 gives the same end either way: one wrap and an angle of one step.
  for (int tick = 0; tick < 721; ++tick) {
    idle();
    wraps += angle < previous;
    previous = angle;
  }
  EXPECT_EQ(wraps, 1);
  EXPECT_NEAR(angle, startStep, 1e-9);
}

TEST_F(CameraTest, AStoppedOrbitStillRedrawsEveryTick)
{
  angleStep = 0;
  idle();
  const auto placed = cameraState();
  for (int tick = 0; tick < 4; ++tick)
    idle();
  EXPECT_EQ(cameraState(), placed);
  EXPECT_EQ(redisplaysPosted(), 5);
}

TEST_F(CameraTest, SwitchingFromZToYBehindTheOriginKeepsTheOrbitUpsideDown)
{
  orbitAxis = 'z';
  // One step short of pi, so the tick lands behind the origin on z, where up turns to -1.
  angle = pi - startStep;
  idle();
  ASSERT_EQ(upY, -1);

  keyboard('y', 0, 0);
  // These ticks carry the eye through half a turn on y, and none of them may set up back to 1.
  for (int tick = 0; tick < 360; ++tick) {
    idle();
    ASSERT_EQ(upY, -1);
  }
}

TEST_F(CameraTest, ChoosingAnAxisKeepsTheAngle)
{
  for (int tick = 0; tick < 30; ++tick)
    idle();
  const double before = angle;

  keyboard('x', 0, 0);
  idle();

  EXPECT_DOUBLE_EQ(angle, before + startStep);
  EXPECT_DOUBLE_EQ(eyeY, 20 * std::sin(angle));
  EXPECT_DOUBLE_EQ(eyeZ, 20 * std::cos(angle));
}

struct KeyCase {
  std::string keys;
  double radius;
  double angleStep;
  char orbitAxis;

  friend void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.keys; }
};

class Keys : public CameraTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, ChangeOnlyTheOrbitParameters)
{
  const auto before = cameraState();
  for (char key : GetParam().keys)
    keyboard(static_cast<unsigned char>(key), 123, 456);

  auto expected = before;
  std::get<9>(expected) = GetParam().radius;
  std::get<11>(expected) = GetParam().angleStep;
  std::get<12>(expected) = GetParam().orbitAxis;
  EXPECT_EQ(cameraState(), expected);
  EXPECT_TRUE(recordedCalls.empty()) << "keys post no redisplay";
}

// Each i takes 2 off the radius and each m adds 2, with no floor: ten i reach 0 and the eleventh
// gives -2. Capitals do nothing.
INSTANTIATE_TEST_SUITE_P(
    Presses, Keys,
    ::testing::Values(KeyCase{"i", 18, startStep, 'y'}, KeyCase{"m", 22, startStep, 'y'},
                      KeyCase{"iiiiiiiiii", 0, startStep, 'y'},
                      KeyCase{"iiiiiiiiiii", -2, startStep, 'y'}, KeyCase{"j", 20, 0, 'y'},
                      KeyCase{"jj", 20, -startStep, 'y'}, KeyCase{"k", 20, 2 * startStep, 'y'},
                      // k after j and after k: each adds one half-degree step
                      // to the speed it finds, not to the start speed.
                      KeyCase{"jk", 20, startStep, 'y'}, KeyCase{"jjk", 20, 0, 'y'},
                      KeyCase{"kk", 20, 3 * startStep, 'y'},
                      KeyCase{"jjkkk", 20, 2 * startStep, 'y'}, KeyCase{"xjjk", 20, 0, 'x'},
                      KeyCase{"x", 20, startStep, 'x'}, KeyCase{"y", 20, startStep, 'y'},
                      KeyCase{"z", 20, startStep, 'z'}, KeyCase{"zy", 20, startStep, 'y'},
                      KeyCase{"xx", 20, startStep, 'x'}, KeyCase{"XYZIMJK", 20, startStep, 'y'}),
    [](const auto& testCase) {
      // Capitals are spelled out, so X becomes UpperX and cannot be taken for x in a case name.
      std::string name;
      for (char key : testCase.param.keys)
        name += std::isupper(static_cast<unsigned char>(key)) ? std::string("Upper") + key
                                                              : std::string(1, key);
      return name;
    });

TEST_F(CameraTest, EveryOtherKeyValueDoesNothing)
{
  const std::string actingKeys = "ijkmxyz";
  // An int counter, since an unsigned char could never reach 256 and the loop would not end.
  for (int value = 0; value < 256; ++value) {
    const auto key = static_cast<unsigned char>(value);
    // find does not see the string's terminator, so key value 0 is tested too.
    if (actingKeys.find(static_cast<char>(key)) != std::string::npos)
      continue;
    initCamera();
    const auto before = cameraState();

    keyboard(key, 0, 0);

    EXPECT_EQ(cameraState(), before) << "key value " << value;
  }
  EXPECT_TRUE(recordedCalls.empty());
}

}  // namespace
