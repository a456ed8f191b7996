// The lab's frame renderer: draws the viewer's frame with the lab's
// switches, through the same stand-ins as the lab's page, and writes it as a
// PNG file. It draws what the page shows when it is switched, started again,
// stopped and stepped on one tick at a time: the start frame as the program
// draws it, the start frame again with the switches, and a frame with the
// switches after each of the script's ticks, as the program draws a frame
// at every tick. Only the frames a left-out glClear piles up depend on that.
//
// Usage: scene-lab-frames [--switches FRAGMENT] [--size WIDTHxHEIGHT]
//                         [--keys TICK:KEYS]... [--ticks N] OUT

#include <cstdio>
#include <string>
#include <vector>

#include "camera.h"
#include "frame_script.h"
#include "png_frame.h"
#include "scene.h"
#include "switches.h"
#include "viewer.h"
#include "window_harness.h"

namespace {

constexpr char usageText[] = "usage: scene-lab-frames [--switches FRAGMENT] [--size WIDTHxHEIGHT]"
                             " [--keys TICK:KEYS]... [--ticks N] OUT\n";

int usage(const std::string& problem)
{
  std::fprintf(stderr, "scene-lab-frames: %s\n%s", problem.c_str(), usageText);
  return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
  std::vector<std::string> words(argv + 1, argv + argc);
  if (!words.empty() && (words[0] == "--help" || words[0] == "-h")) {
    std::fputs(usageText, stdout);
    return 0;
  }
  FrameScript script;
  std::string problem = takeScriptOptions(words, script);
  if (!problem.empty())
    return usage(problem);
  LabSwitches switches;
  if (words.size() > 2 && words[0] == "--switches") {
    problem = parseSwitches(words[1], switches);
    if (!problem.empty())
      return usage(problem);
    words.erase(words.begin(), words.begin() + 2);
  }
  if (words.size() != 1 || words[0].rfind("--", 0) == 0)
    return usage("give the switches first, then one OUT");

  startHarness();
  if (!useWindow(script.width, script.height)) {
    std::fprintf(stderr, "scene-lab-frames: the window never showed\n");
    return 1;
  }
  display();
  labSwitches = switches;
  reshape(script.width, script.height);
  display();
  for (long tick = 1; tick <= script.ticks; ++tick) {
    playTick(script, tick);
    display();
  }
  problem = writePng(words[0], readShownFrame(script.width, script.height));
  if (!problem.empty()) {
    std::fprintf(stderr, "scene-lab-frames: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}
