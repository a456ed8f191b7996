// The program's own frames drawn by the real GLUT, GLU and Mesa into a window
// of a virtual X display, read back whole and compared pixel for pixel with
// the reference frames listed in the states table. On the renderer that made
// them, named in renderer.txt beside them, they must be exact. Another
// renderer (another Mesa release, or another of Mesa's rasterisers) settles
// ties otherwise: edge pixels, and the outlines that lie at their faces'
// depth. There a pixel may differ where its colour is in the other frame
// within a pixel of it, up to one pixel in a hundred, and a pixel whose
// colour is nowhere near only one in ten thousand times; only the exact run
// tells finer faults. The references are drawn on x86-64; an architecture
// listed in architectures.txt beside them has a renderer of its own there,
// on which its frames must be exact but for the pixels that file allows it,
// each within a pixel of its colour in the reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "camera.h"
#include "frame_script.h"
#include "png_frame.h"
#include "scene.h"
#include "window_harness.h"

namespace {

struct ReferenceFrame {
  std::string picture;  // relative to the project's root
  std::string script;
};

void PrintTo(const ReferenceFrame& reference, std::ostream* out) { *out << reference.picture; }

std::vector<ReferenceFrame> referenceFrames()
{
  std::ifstream table(SCENE_VIEWER_SOURCE_DIR "/tests/reference/states.txt");
  std::vector<ReferenceFrame> references;
  for (std::string line; std::getline(table, line);) {
    const std::size_t split = line.find_first_of(" \t");
    if (line.empty() || line[0] == '#' || split == std::string::npos)
      continue;
    references.push_back({line.substr(0, split), line.substr(split)});
  }
  return references;
}

// On another renderer, how many pixels there are to each that may differ,
// and to each that may differ with no tie to explain it.
constexpr long pixelsPerDifferingOne = 100;
constexpr long pixelsPerUnexplainedOne = 10000;

std::string recordedRenderer()
{
  std::ifstream file(SCENE_VIEWER_SOURCE_DIR "/tests/reference/renderer.txt");
  std::string name;
  std::getline(file, name);
  return name;
}

// What architectures.txt expects of the architecture the tests are built
// for: the renderer its frames are exact on, and how many pixels each frame
// that differs there may differ by.
struct ArchitectureExpectations {
  bool listed = false;
  std::string renderer;
  std::map<std::string, long> allowedPixels;  // by picture
};

ArchitectureExpectations architectureExpectations()
{
  std::ifstream table(SCENE_VIEWER_SOURCE_DIR "/tests/reference/architectures.txt");
  ArchitectureExpectations expectations;
  for (std::string line; std::getline(table, line);) {
    std::istringstream words(line);
    std::string architecture;
    std::string what;
    if (!(words >> architecture >> what) || architecture != SCENE_VIEWER_ARCHITECTURE)
      continue;
    expectations.listed = true;
    if (what == "renderer") {
      std::getline(words >> std::ws, expectations.renderer);
    } else {
      long pixels = 0;
      words >> pixels;
      expectations.allowedPixels[what] = pixels;
    }
  }
  return expectations;
}

long litPixels(const Frame& frame)
{
  long lit = 0;
  for (std::size_t index = 0; index + 2 < frame.rgb.size(); index += 3)
    lit += frame.rgb[index] != 0 || frame.rgb[index + 1] != 0 || frame.rgb[index + 2] != 0;
  return lit;
}

class ReferenceFrames : public ::testing::TestWithParam<ReferenceFrame> {
protected:
  static void SetUpTestSuite() { startHarness(); }
};

TEST_P(ReferenceFrames, AreDrawnPixelForPixel)
{
  std::vector<std::string> words = splitWords(GetParam().script);
  FrameScript script;
  ASSERT_EQ(takeScriptOptions(words, script), "");
  ASSERT_TRUE(words.empty()) << "not a script option: " << words.front();

  Frame reference;
  ASSERT_EQ(readPng(SCENE_VIEWER_SOURCE_DIR "/" + GetParam().picture, reference), "");
  ASSERT_EQ(reference.width, script.width);
  ASSERT_EQ(reference.height, script.height);
  ASSERT_GT(litPixels(reference), reference.width * reference.height / 50)
      << "a nearly blank reference proves nothing";

  ASSERT_TRUE(useWindow(script.width, script.height)) << "the window never showed";
  initCamera();
  for (long tick = 1; tick <= script.ticks; ++tick)
    playTick(script, tick);
  display();
  const FrameDifference difference =
      compareFrames(readShownFrame(script.width, script.height), reference);
  const ArchitectureExpectations architecture = architectureExpectations();
  const std::string expectedRenderer =
      architecture.listed ? architecture.renderer : recordedRenderer();
  const bool madeHere = rendererName() == expectedRenderer;
  const auto allowance = architecture.allowedPixels.find(GetParam().picture);
  const long allowedHere = allowance == architecture.allowedPixels.end() ? 0 : allowance->second;
  const long pixels = static_cast<long>(reference.rgb.size() / 3);
  std::string otherRenderer =
      madeHere ? ""
               : "; the expected renderer is " + expectedRenderer + ", this is " + rendererName();
  if (architecture.listed)
    otherRenderer += std::string("; on ") + SCENE_VIEWER_ARCHITECTURE +
                     " architectures.txt allows " + std::to_string(allowedHere) + " here";
  EXPECT_LE(difference.pixels, madeHere ? allowedHere : pixels / pixelsPerDifferingOne)
      << "the first at column " << difference.firstColumn << ", row " << difference.firstRow
      << otherRenderer;
  EXPECT_LE(difference.notNearby, madeHere ? 0 : pixels / pixelsPerUnexplainedOne)
      << "pixels whose colour is nowhere near in the reference; the first at column "
      << difference.firstNotNearbyColumn << ", row " << difference.firstNotNearbyRow
      << otherRenderer;
}

INSTANTIATE_TEST_SUITE_P(States, ReferenceFrames, ::testing::ValuesIn(referenceFrames()),
                         [](const auto& testCase) {
                           std::string name = testCase.param.picture;
                           name = name.substr(name.rfind('/') + 1);
                           name = name.substr(0, name.rfind('.'));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
