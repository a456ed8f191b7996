// Frame renderer: plays the viewer from its start state with a script of key
// presses at given ticks and writes frames as PNG files. It runs the viewer's
// own idle, keyboard, reshape and display in a window of its own, so the same
// script and tick counts give the same pictures on the same renderer.
//
// Usage: scene-frames [--size WIDTHxHEIGHT] [--keys TICK:KEYS]... [--ticks N]
//                     [--every K] OUT
//
// Frame 0 is the start view, drawn before the first tick; each tick runs the
// keys due at it, then one idle step and one frame. Without --every, OUT is
// the file for the last frame; with it, OUT is a folder that receives every
// K-th frame, tick 0 included, as frame-00000.png, frame-00005.png and so on.

#include <png.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "camera.h"
#include "glut_include.h"
#include "scene.h"
#include "window_harness.h"

namespace {

constexpr int defaultWindowSide = 600;   // pixels, as the viewer opens
constexpr int largestWindowSide = 4096;  // pixels
constexpr int bytesPerPixel = 3;         // 8-bit RGB

struct Options {
  int width = defaultWindowSide;
  int height = defaultWindowSide;
  long ticks = 0;
  long every = 0;  // 0: the last frame only
  std::map<long, std::string> keysAtTick;
  std::string out;
};

[[noreturn]] void usage(const char* problem)
{
  std::fprintf(stderr,
               "scene-frames: %s\n"
               "usage: scene-frames [--size WIDTHxHEIGHT] [--keys TICK:KEYS]... [--ticks N]"
               " [--every K] OUT\n",
               problem);
  std::exit(2);
}

// A whole number from low to high, and where it ended in the text.
long wholeNumber(const char* text, long low, long high, char** end)
{
  errno = 0;
  const long value = std::strtol(text, end, 10);
  if (*end == text || errno != 0 || value < low || value > high)
    usage("a number is missing or out of range");
  return value;
}

long wholeArgument(const char* text, long low, long high)
{
  char* end = nullptr;
  const long value = wholeNumber(text, low, high, &end);
  if (*end != '\0')
    usage("a number has something after it");
  return value;
}

Options parseOptions(int argc, char* argv[])
{
  Options options;
  for (int index = 1; index < argc; ++index) {
    const std::string option = argv[index];
    const bool hasValue = index + 1 < argc;
    if (option.rfind("--", 0) != 0) {
      if (!options.out.empty())
        usage("more than one OUT");
      options.out = option;
      continue;
    }
    if (!hasValue)
      usage("an option lacks its value");
    const char* value = argv[++index];
    char* end = nullptr;
    if (option == "--size") {
      options.width = static_cast<int>(wholeNumber(value, 1, largestWindowSide, &end));
      if (*end != 'x')
        usage("--size takes WIDTHxHEIGHT");
      options.height = static_cast<int>(wholeArgument(end + 1, 1, largestWindowSide));
    } else if (option == "--keys") {
      const long tick = wholeNumber(value, 1, LONG_MAX, &end);
      if (*end != ':' || end[1] == '\0')
        usage("--keys takes TICK:KEYS");
      options.keysAtTick[tick] += end + 1;
    } else if (option == "--ticks") {
      options.ticks = wholeArgument(value, 0, LONG_MAX);
    } else if (option == "--every") {
      options.every = wholeArgument(value, 1, LONG_MAX);
    } else {
      usage("unknown option");
    }
  }
  if (options.out.empty())
    usage("OUT is missing");
  return options;
}

// GL hands the rows over bottom first, which a negative row stride tells libpng.
bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& pixels)
{
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const png_int_32 bottomUpRowStride = -width * bytesPerPixel;
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), bottomUpRowStride, nullptr) ==
      0) {
    std::fprintf(stderr, "scene-frames: cannot write %s: %s\n", path.c_str(), image.message);
    return false;
  }
  return true;
}

std::string framePath(const Options& options, long tick)
{
  if (options.every == 0)
    return options.out;
  char name[32];
  std::snprintf(name, sizeof name, "/frame-%05ld.png", tick);
  return options.out + name;
}

bool wanted(const Options& options, long tick)
{
  return options.every == 0 ? tick == options.ticks : tick % options.every == 0;
}

bool drawAndKeep(const Options& options, long tick)
{
  display();
  if (!wanted(options, tick))
    return true;
  return writePng(framePath(options, tick), options.width, options.height,
                  readShownFrame(options.width, options.height));
}

}  // namespace

int main(int argc, char* argv[])
{
  const Options options = parseOptions(argc, argv);
  startHarness();
  if (!useWindow(options.width, options.height)) {
    std::fprintf(stderr, "scene-frames: the window never showed\n");
    return 1;
  }

  if (!drawAndKeep(options, 0))
    return 1;
  for (long tick = 1; tick <= options.ticks; ++tick) {
    const auto keys = options.keysAtTick.find(tick);
    if (keys != options.keysAtTick.end())
      for (const char key : keys->second)
        keyboard(static_cast<unsigned char>(key), 0, 0);
    idle();
    if (!drawAndKeep(options, tick))
      return 1;
  }
  return 0;
}
