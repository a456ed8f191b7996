// The program's own frame drawn by the real GLUT, GLU and Mesa into a window
// of a virtual X display, read back pixel by pixel. Pixel positions come from
// world coordinates through the look-at and the orthographic bounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "camera.h"
#include "glut_include.h"
#include "scene.h"
#include "window_harness.h"

namespace {

constexpr int tolerance = 3;  // per channel, out of 255
constexpr double worldPerHalfShortSide = 30;

struct Rgb {
  int red, green, blue;
};

constexpr Rgb black{0, 0, 0};
constexpr Rgb red{255, 0, 0};
constexpr Rgb green{0, 255, 0};
constexpr Rgb crimson{166, 0, 64};  // (0.65, 0, 0.25)
constexpr Rgb teal{0, 179, 153};    // (0, 0.7, 0.6)
constexpr Rgb grey{128, 128, 128};

bool near(const Rgb& a, const Rgb& b)
{
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
  return out << '(' << c.red << ", " << c.green << ", " << c.blue << ')';
}

struct Vec3 {
  double x, y, z;
};

Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b)
{
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 normalised(const Vec3& v)
{
  const double length = std::sqrt(dot(v, v));
  return {v.x / length, v.y / length, v.z / length};
}

struct Pixel {
  int column, row;  // row 0 is the bottom, as glReadPixels counts
};

class Picture {
public:
  Picture(int width, int height)
      : width_(width), height_(height), bytes_(readShownFrame(width, height))
  {
  }

  Rgb at(Pixel p) const
  {
    const auto index = static_cast<std::size_t>(p.row * width_ + p.column) * 3;
    const std::uint8_t* c = &bytes_[index];
    return {c[0], c[1], c[2]};
  }

  // How many pixels of this colour run through p along a row or a column.
  int runThrough(Pixel p, bool alongRow) const
  {
    const Rgb colour = at(p);
    int run = 1;
    for (int step : {-1, 1})
      for (Pixel q = advance(p, step, alongRow); inside(q) && near(at(q), colour);
           q = advance(q, step, alongRow))
        ++run;
    return run;
  }

  bool operator==(const Picture& other) const { return bytes_ == other.bytes_; }

  int width() const { return width_; }
  int height() const { return height_; }

private:
  static Pixel advance(Pixel p, int step, bool alongRow)
  {
    return alongRow ? Pixel{p.column + step, p.row} : Pixel{p.column, p.row + step};
  }
  bool inside(Pixel p) const
  {
    return p.column >= 0 && p.row >= 0 && p.column < width_ && p.row < height_;
  }

  int width_, height_;
  std::vector<std::uint8_t> bytes_;
};

// Every test starts from the camera's start state in the 600 x 600 window.
class RenderTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { startHarness(); }

  void SetUp() override
  {
    ASSERT_TRUE(useWindow(600, 600)) << "the window never showed";
    initCamera();
  }

  static Picture frame(int width = 600, int height = 600)
  {
    EXPECT_TRUE(useWindow(width, height)) << "the window never showed";
    display();
    return {width, height};
  }

  // Where a world point lands in a window of this size, seen from the current
  // camera state: the look-at basis, then the orthographic bounds.
  static Pixel project(Vec3 point, int width = 600, int height = 600)
  {
    const Vec3 eye{eyeX, eyeY, eyeZ};
    const Vec3 forward = normalised(Vec3{centerX, centerY, centerZ} - eye);
    const Vec3 side = normalised(cross(forward, {upX, upY, upZ}));
    const Vec3 up = cross(side, forward);
    const double pixelsPerUnit = std::min(width, height) / (2 * worldPerHalfShortSide);
    const double x = dot(point - eye, side) * pixelsPerUnit + width / 2.0;
    const double y = dot(point - eye, up) * pixelsPerUnit + height / 2.0;
    return {int(std::floor(x)), int(std::floor(y))};
  }
};

struct Sample {
  const char* what;
  Vec3 point;  // on a surface facing the eye
  Rgb colour;
};

void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.what; }

class FromTheStartEye : public RenderTest, public ::testing::WithParamInterface<Sample> {};

TEST_P(FromTheStartEye, ShowsEachKindWhereTheProjectionPutsIt)
{
  const Picture picture = frame();
  const Pixel pixel = project(GetParam().point);
  EXPECT_TRUE(near(picture.at(pixel), GetParam().colour))
      << "at column " << pixel.column << ", row " << pixel.row << ": " << picture.at(pixel);
}

// Eye (0, 0, 20) looking down -z with +y up; the z coordinates name the face
// that looks at the eye.
INSTANTIATE_TEST_SUITE_P(
    Scene, FromTheStartEye,
    ::testing::Values(
        Sample{"background", {-29.5, 29.5, 0}, black},
        Sample{"backgroundBelow", {0, -29.5, 0}, black}, Sample{"blockFront", {20, -14, 3.75}, red},
        Sample{"slabFront", {20, -12, 2.5}, green}, Sample{"barFace", {9, 0.5, 1}, crimson},
        Sample{"figureBall", {2, 3.625, 1.2375}, teal}, Sample{"figureRod", {2, 5.2, 0.225}, grey},
        Sample{"figureLowerFrustum", {10.5, -6.5 - 0.2, 1.2}, teal}),
    [](const auto& testCase) { return std::string(testCase.param.what); });

// The axes lie on pixel edges; the line may land on either side of one.
bool lineShows(const Picture& picture, Pixel pixel, bool horizontal)
{
  const Pixel other =
      horizontal ? Pixel{pixel.column, pixel.row - 1} : Pixel{pixel.column - 1, pixel.row};
  return near(picture.at(pixel), red) || near(picture.at(other), red);
}

TEST_F(RenderTest, DrawsTheAxesAsRedLines)
{
  const Picture picture = frame();
  EXPECT_TRUE(lineShows(picture, project({-5, 0, 0}), true)) << "x axis";
  EXPECT_TRUE(lineShows(picture, project({0, -8, 0}), false)) << "y axis";
  EXPECT_TRUE(near(picture.at(project({0, 0, 0})), crimson))
      << "the z axis seen end-on hides in bar 2";
}

TEST_F(RenderTest, DepthTestHidesWhatLiesBehindWhateverTheOrder)
{
  // The y axis, drawn first, passes in front of the second bar, whose face at
  // this height lies near z = -5.
  const Picture picture = frame();
  EXPECT_TRUE(lineShows(picture, project({0, -1, 0}), false));
  EXPECT_TRUE(near(picture.at(project({0.5, -1, -5.8})), crimson));
  // The block's front face hides the end of the first bar inside it.
  EXPECT_TRUE(near(picture.at(project({21, -14.5, 3.75})), red));
}

TEST_F(RenderTest, FromTheFirstYOrbitEyeTheSceneTurnsAQuarter)
{
  idle();  // eye about (20, 5, 0.17): world -z runs to the right
  const Picture picture = frame();
  EXPECT_TRUE(near(picture.at(project({23.75, -14, 0})), red)) << "near block's +x face";
  // Off z = 0, where the first bar pokes up through the slab.
  EXPECT_TRUE(near(picture.at(project({20, -11.75, 1.8})), green)) << "its slab's top";
  const Pixel farBlock = project({3.75, -14, -13});
  EXPECT_GT(farBlock.column, 400);
  EXPECT_TRUE(near(picture.at(farBlock), red)) << "the block at z = -13 shows right of centre";
  EXPECT_TRUE(near(picture.at({5, 595}), black));
}

int litPixels(const Picture& picture)
{
  int lit = 0;
  for (int row = 0; row < picture.height(); ++row)
    for (int column = 0; column < picture.width(); ++column)
      lit += !near(picture.at({column, row}), black);
  return lit;
}

int differingPixels(const Picture& a, const Picture& b, bool rotateB)
{
  int differing = 0;
  for (int row = 0; row < a.height(); ++row)
    for (int column = 0; column < a.width(); ++column) {
      const Pixel other =
          rotateB ? Pixel{a.width() - 1 - column, a.height() - 1 - row} : Pixel{column, row};
      differing += !near(a.at({column, row}), b.at(other));
    }
  return differing;
}

TEST_F(RenderTest, UpsideDownXOrbitShowsTheBackViewTurnedOver)
{
  orbitAxis = 'x';
  angleStep = 0;
  angle = std::acos(-1.0);
  idle();  // eye (0, 0, -20), behind the scene
  ASSERT_EQ(upY, -1);
  const Picture upsideDown = frame();
  const Pixel block = project({20, -14, -3.75});
  EXPECT_GT(block.row, 300) << "the blocks, below the origin, show above the centre";
  EXPECT_TRUE(near(upsideDown.at(block), red));

  upY = 1;
  const Picture upright = frame();
  EXPECT_LT(differingPixels(upsideDown, upright, true), 600 * 600 / 100)
      << "one is the other turned by half a turn, but for rasterisation at edges";
}

TEST_F(RenderTest, EqualStatesDrawIdenticalFrames)
{
  for (int tick = 0; tick < 37; ++tick)
    idle();
  const Picture first = frame();
  const Picture second = frame();
  EXPECT_TRUE(first == second);
  EXPECT_GT(litPixels(first), 10000) << "a blank window proves nothing";
}

struct WindowSize {
  int width, height;
};

void PrintTo(const WindowSize& size, std::ostream* out)
{
  *out << size.width << " x " << size.height;
}

class AnyWindowShape : public RenderTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(AnyWindowShape, KeepsTheBlockFaceItsShapeAndSize)
{
  const auto [width, height] = GetParam();
  const Picture picture = frame(width, height);
  // The block's front face is 7.5 by 3 units; the shorter side of any window
  // spans 60 units, so 10 pixels a unit on both axes.
  const Pixel centre = project({20, -14, 3.75}, width, height);
  ASSERT_TRUE(near(picture.at(centre), red)) << picture.at(centre);
  EXPECT_NEAR(picture.runThrough(centre, true), 75, 3);
  EXPECT_NEAR(picture.runThrough(centre, false), 30, 3);
}

INSTANTIATE_TEST_SUITE_P(Windows, AnyWindowShape,
                         ::testing::Values(WindowSize{600, 600}, WindowSize{1200, 600},
                                           WindowSize{600, 1200}),
                         [](const auto& testCase) {
                           return std::to_string(testCase.param.width) + "x" +
                                  std::to_string(testCase.param.height);
                         });

}  // namespace
