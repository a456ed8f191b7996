// Frame renderer: plays the viewer from its start state with a script of key
// presses at given ticks and writes frames as PNG files, or finds the tick
// whose frame is a given picture. It runs the viewer's own idle, keyboard,
// reshape and display in a window of its own, so the same script and tick
// counts give the same pictures on the same renderer.
//
// Usage: scene-frames [--size WIDTHxHEIGHT] [--keys TICK:KEYS]... [--ticks N]
//                     [--every K] [--no-flip] OUT
//        scene-frames [script options] [--from K] [--tolerance P] --match PICTURE
//        scene-frames --renderer
//
// Frame 0 is the start view, drawn before the first tick; each tick runs the
// keys due at it, then one idle step and one frame. Without --every, OUT is
// the file for the last frame; with it, OUT is a folder that receives every
// K-th frame, tick 0 included, as frame-00000.png, frame-00005.png and so on.
// --no-flip puts the up direction back to +y after each tick, to show what
// the camera would draw without its flip at the poles.
// With --match, the first tick from K (0 without --from) up to N whose frame is
// PICTURE pixel for pixel (but for at most P pixels) is printed, and the exit
// status is 1 if there is none. --renderer prints the renderer the frames
// come from.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "camera.h"
#include "frame_script.h"
#include "png_frame.h"
#include "scene.h"
#include "window_harness.h"

namespace {

constexpr char usageText[] =
    "usage: scene-frames [--size WIDTHxHEIGHT] [--keys TICK:KEYS]... [--ticks N] [--every K]"
    " [--no-flip] OUT\n"
    "       scene-frames [--size WIDTHxHEIGHT] [--keys TICK:KEYS]... [--ticks N] [--from K]"
    " [--tolerance P] --match PICTURE\n"
    "       scene-frames --renderer\n";

struct Options {
  FrameScript script;
  long every = 0;      // 0: the last frame only
  long from = 0;       // the first tick --match looks at
  long tolerance = 0;  // pixels that may differ from the --match picture
  std::string out;
  std::string match;
  bool renderer = false;
  bool noFlip = false;
};

[[noreturn]] void usage(const std::string& problem)
{
  std::fprintf(stderr, "scene-frames: %s\n%s", problem.c_str(), usageText);
  std::exit(2);
}

Options parseOptions(int argc, char* argv[])
{
  Options options;
  std::vector<std::string> words(argv + 1, argv + argc);
  const std::string problem = takeScriptOptions(words, options.script);
  if (!problem.empty())
    usage(problem);
  for (std::size_t index = 0; index < words.size(); ++index) {
    const std::string& word = words[index];
    if (word == "--help" || word == "-h") {
      std::fputs(usageText, stdout);
      std::exit(0);
    }
    if (word == "--renderer" || word == "--no-flip") {
      (word == "--renderer" ? options.renderer : options.noFlip) = true;
      continue;
    }
    if (word.rfind("--", 0) != 0) {
      if (!options.out.empty())
        usage("more than one OUT");
      options.out = word;
      continue;
    }
    if (index + 1 == words.size())
      usage(word + " lacks its value");
    const std::string& value = words[++index];
    if (word == "--every" || word == "--from" || word == "--tolerance") {
      const bool every = word == "--every";
      char* end = nullptr;
      long& number = every ? options.every : word == "--from" ? options.from : options.tolerance;
      number = std::strtol(value.c_str(), &end, 10);
      if (end == value.c_str() || *end != '\0' || number < (every ? 1 : 0))
        usage(word + (every ? " takes a whole number from 1" : " takes a whole number from 0"));
    } else if (word == "--match") {
      options.match = value;
    } else {
      usage("unknown option " + word);
    }
  }
  if (options.renderer)
    return options;
  if (options.match.empty() == options.out.empty())
    usage("give either OUT or --match PICTURE");
  if (!options.match.empty() && options.every != 0)
    usage("--every writes frames; --match writes none");
  if (options.match.empty() && (options.from != 0 || options.tolerance != 0))
    usage("--from and --tolerance are for --match");
  if (!options.match.empty() && options.noFlip)
    usage("--no-flip draws what the viewer never shows; --match looks for what it does");
  return options;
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
  return options.every == 0 ? tick == options.script.ticks : tick % options.every == 0;
}

bool drawAndKeep(const Options& options, long tick)
{
  display();
  if (!wanted(options, tick))
    return true;
  const std::string problem = writePng(framePath(options, tick),
                                       readShownFrame(options.script.width, options.script.height));
  if (!problem.empty())
    std::fprintf(stderr, "scene-frames: %s\n", problem.c_str());
  return problem.empty();
}

int findMatch(const Options& options)
{
  Frame picture;
  const std::string problem = readPng(options.match, picture);
  if (!problem.empty())
    usage(problem);
  const FrameScript& script = options.script;
  if (picture.width != script.width || picture.height != script.height)
    usage("the picture is not " + std::to_string(script.width) + "x" +
          std::to_string(script.height) + "; give its size with --size");
  for (long tick = 0; tick <= script.ticks; ++tick) {
    if (tick > 0)
      playTick(script, tick);
    if (tick < options.from)
      continue;
    display();
    if (compareFrames(readShownFrame(script.width, script.height), picture).pixels <=
        options.tolerance) {
      std::printf("%ld\n", tick);
      return 0;
    }
  }
  return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
  const Options options = parseOptions(argc, argv);
  startHarness();
  if (!useWindow(options.script.width, options.script.height)) {
    std::fprintf(stderr, "scene-frames: the window never showed\n");
    return 1;
  }
  if (options.renderer) {
    std::printf("%s\n", rendererName().c_str());
    return 0;
  }
  if (!options.match.empty())
    return findMatch(options);

  if (!drawAndKeep(options, 0))
    return 1;
  for (long tick = 1; tick <= options.script.ticks; ++tick) {
    playTick(options.script, tick);
    if (options.noFlip)
      upY = 1;
    if (!drawAndKeep(options, tick))
      return 1;
  }
  return 0;
}
