/*
 * Turns option words into a FrameScript and plays it one tick at a time. takeScriptOptions walks
 * the words, hands each option with its value to takeOption and keeps the rest. Numbers go through
 * leadingNumber, which wholeNumber tightens to the full text. Problems come back as text, empty on
 * success. playTick then feeds a tick's keys to the viewer before its idle step.
 */
#include "frame_script.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "camera.h"

namespace {

constexpr long largestWindowSide = 4096;  // pixels

// A whole number from low to high at the start of text; end is left just
// after it. False if there is none or it is out of range.
bool leadingNumber(const char* text, long low, long high, long& value, const char*& end)
{
  // strtol reports overflow only through errno and never clears it, so a stale value would reject
  // a good number.
  errno = 0;
  char* after = nullptr;
  value = std::strtol(text, &after, 10);
  end = after;
  return end != text && errno == 0 && value >= low && value <= high;
}

bool wholeNumber(const std::string& text, long low, long high, long& value)
{
  const char* end = nullptr;
  return leadingNumber(text.c_str(), low, high, value, end) && *end == '\0';
}

std::string takeOption(const std::string& option, const std::string& value, FrameScript& script)
{
  long number = 0;
  const char* end = nullptr;
  if (option == "--size") {
    long height = 0;
    // For 600x400 the first number stops at the x, and what follows, 400, must be a number to its
    // end.
    if (!leadingNumber(value.c_str(), 1, largestWindowSide, number, end) || *end != 'x' ||
        !wholeNumber(end + 1, 1, largestWindowSide, height))
      return "--size takes WIDTHxHEIGHT, each from 1 to 4096";
    script.width = static_cast<int>(number);
    script.height = static_cast<int>(height);
  } else if (option == "--keys") {
    if (!leadingNumber(value.c_str(), 1, LONG_MAX, number, end) || *end != ':' || end[1] == '\0')
      return "--keys takes TICK:KEYS, with TICK from 1";
    // A repeated tick appends: 5:a and then 5:b press a, then b, at tick 5.
    script.keysAtTick[number] += end + 1;
  } else if (!wholeNumber(value, 0, LONG_MAX, script.ticks)) {
    return "--ticks takes a whole number from 0";
  }
  return {};
}

}  // namespace

std::string takeScriptOptions(std::vector<std::string>& words, FrameScript& script)
{
  std::vector<std::string> rest;
  for (std::size_t index = 0; index < words.size(); ++index) {
    const std::string& word = words[index];
    if (word != "--size" && word != "--keys" && word != "--ticks") {
      rest.push_back(word);
      continue;
    }
    if (index + 1 == words.size())
      return word + " lacks its value";
    std::string problem = takeOption(word, words[++index], script);
    if (!problem.empty())
      return problem;
  }
  // Reached only once every option has parsed; after a problem words is unchanged, though script
  // may already hold earlier options.
  words = rest;
  return {};
}

std::vector<std::string> splitWords(const std::string& line)
{
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

void playTick(const FrameScript& script, long tick)
{
  const auto keys = script.keysAtTick.find(tick);
  if (keys != script.keysAtTick.end())
    for (const char key : keys->second)
      keyboard(static_cast<unsigned char>(key), 0, 0);
  idle();
}
