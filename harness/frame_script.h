// A frame script: the viewer played from its start state, with key presses
// at given ticks, up to a last tick, in a window of a given size. The frame
// renderer, the render tests and the web page's test build all read scripts
// in the renderer's own option syntax:
//
//   [--size WIDTHxHEIGHT] [--keys TICK:KEYS]... [--ticks N]
//
// Frame 0 is the start view, drawn before the first tick; each tick runs the
// keys due at it, then one idle step.
#pragma once

#include <map>
#include <string>
#include <vector>

struct FrameScript {
  static constexpr int defaultWindowSide = 600;  // pixels, as the viewer opens
  int width = defaultWindowSide;
  int height = defaultWindowSide;
  long ticks = 0;
  std::map<long, std::string> keysAtTick;
};

// Takes the script's options out of words and leaves the rest in order.
// Returns an empty string, or what is wrong with them.
std::string takeScriptOptions(std::vector<std::string>& words, FrameScript& script);

// Splits a line at white space.
std::vector<std::string> splitWords(const std::string& line);

// Runs one tick of the script: the keys due at it, then the viewer's idle.
void playTick(const FrameScript& script, long tick);
