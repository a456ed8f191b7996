// The lab's frame renderer: draws the viewer's frame with the lab's
// switches, through the same stand-ins as the lab's page, and writes it as a
// PNG file. It draws what the page shows when it is switched, started again,
// stopped and stepped on one tick at a time: the start frame as the program
// draws it, the start frame again with the switches, and a frame with the
// switches after each of the script's ticks, as the program draws a frame
// at every tick. Only the frames a left-out glClear piles up depend on that.
// With --pixel it also prints the history of each pixel named (column and
// row from the top left) in the last frame, as the lab's page lists it, a
// blank line after each, as it does for a pixel=COLUMN,ROW among the
// switches.
//
// Usage: scene-lab-frames [--switches FRAGMENT] [--pixel COLUMN,ROW]...
//                         [--size WIDTHxHEIGHT] [--keys TICK:KEYS]... [--ticks N] OUT

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "camera.h"
#include "frame_script.h"
#include "pixel_history.h"
#include "png_frame.h"
#include "scene.h"
#include "switches.h"
#include "viewer.h"
#include "window_harness.h"

namespace {

constexpr char usageText[] = "usage: scene-lab-frames [--switches FRAGMENT] [--pixel COLUMN,ROW]..."
                             " [--size WIDTHxHEIGHT] [--keys TICK:KEYS]... [--ticks N] OUT\n";

struct Pixel {
  int column, row;
};

// Takes each --pixel and its value out of words. Returns an empty string, or
// what is wrong with one.
std::string takePixels(std::vector<std::string>& words, std::vector<Pixel>& pixels)
{
  for (std::size_t at = 0; at < words.size();) {
    if (words[at] != "--pixel") {
      ++at;
      continue;
    }
    if (at + 1 == words.size())
      return "--pixel takes COLUMN,ROW";
    const char* text = words[at + 1].c_str();
    char* end = nullptr;
    const long column = std::strtol(text, &end, 10);
    const bool hasComma = end != text && *end == ',';
    const char* rowText = hasComma ? end + 1 : end;
    const long row = std::strtol(rowText, &end, 10);
    if (!hasComma || end == rowText || *end != '\0' || column < 0 || row < 0 ||
        column > std::numeric_limits<int>::max() || row > std::numeric_limits<int>::max())
      return "--pixel takes COLUMN,ROW";
    pixels.push_back({static_cast<int>(column), static_cast<int>(row)});
    words.erase(words.begin() + static_cast<long>(at), words.begin() + static_cast<long>(at) + 2);
  }
  return "";
}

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
  std::vector<Pixel> pixels;
  std::string problem = takePixels(words, pixels);
  if (problem.empty())
    problem = takeScriptOptions(words, script);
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
  if (switches.windowWidth != 0) {
    script.width = switches.windowWidth;
    script.height = switches.windowHeight;
  }
  if (switches.pixelColumn >= 0)
    pixels.push_back({switches.pixelColumn, switches.pixelRow});
  for (const Pixel& pixel : pixels)
    if (pixel.column < 0 || pixel.row < 0 || pixel.column >= script.width ||
        pixel.row >= script.height)
      return usage("a --pixel lies outside the window");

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
  for (const Pixel& pixel : pixels) {
    std::printf("pixel %d,%d\n", pixel.column, pixel.row);
    for (const std::string& line :
         historyLines(pixelHistory(pixel.column, pixel.row, script.height, display)))
      std::printf("%s\n", line.c_str());
    std::printf("\n");
  }
  return 0;
}
