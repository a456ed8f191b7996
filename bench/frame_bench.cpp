// Frame-cost benchmark: the program's own tick and frame (idle, then display,
// swap included) against a frame that only clears and swaps, the floor of
// this display path. The two are timed in alternation so that a machine
// whose speed drifts slows both alike. Then the viewer's frames alone, back
// to back as GLUT's loop runs them, for the processor time they take: Mesa's
// llvmpipe draws on several threads, so it can pass one core. Prints Markdown
// tables.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "camera.h"
#include "glut_include.h"
#include "scene.h"
#include "window_harness.h"

namespace {

constexpr int warmUpFrames = 300;
// Frames of each kind; a first argument may give another count.
constexpr int defaultMeasuredFrames = 3000;
constexpr int maxMeasuredFrames = 1000000;
constexpr int ticksPerTurn = 720;  // a full turn at the start step of half a degree

using Clock = std::chrono::steady_clock;

// Seconds since this process was started, from the kernel's record of its
// start (in clock ticks since boot, so to within one tick).
double secondsSinceProcessStart()
{
  std::ifstream stat("/proc/self/stat");
  std::string line;
  std::getline(stat, line);
  // The command name may hold spaces; the fields after it do not.
  std::size_t position = line.rfind(')') + 2;
  for (int field = 3; field < 22; ++field)
    position = line.find(' ', position) + 1;
  const double startTicks = std::stod(line.substr(position, line.find(' ', position) - position));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
         startTicks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void programFrame()
{
  idle();
  display();
}

void clearOnlyFrame()
{
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glutSwapBuffers();
}

double processorSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double secondsFor(void (*frame)())
{
  const auto start = Clock::now();
  frame();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Spread {
  double median, low, high;  // low and high: the 10th and 90th percentiles
};

Spread spreadOf(std::vector<double> samples)
{
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double fraction) {
    return samples[static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1))];
  };
  return {at(0.5), at(0.1), at(0.9)};
}

void printRow(const char* what, const Spread& spread)
{
  std::printf("| %s | %.3f | %.3f – %.3f | %.0f |\n", what, spread.median * 1e3, spread.low * 1e3,
              spread.high * 1e3, 1 / spread.median);
}

}  // namespace

int main(int argc, char* argv[])
{
  int measuredFrames = defaultMeasuredFrames;
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("usage: %s [FRAMES]\nTimes FRAMES ticks and frames of the viewer (3000 if not"
                " given) against as many frames that only clear and swap.\n",
                argv[0]);
    return 0;
  }
  if (argc > 1) {
    char* end = nullptr;
    const long count = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || count < 1 || count > maxMeasuredFrames) {
      std::fprintf(stderr, "usage: %s [FRAMES], FRAMES from 1 to %d\n", argv[0], maxMeasuredFrames);
      return 2;
    }
    measuredFrames = static_cast<int>(count);
  }
  startHarness();
  if (!useWindow(600, 600)) {
    std::fprintf(stderr, "the window never showed\n");
    return 1;
  }
  display();
  const double startUpSeconds = secondsSinceProcessStart();

  for (int frame = 0; frame < warmUpFrames; ++frame) {
    programFrame();
    clearOnlyFrame();
  }
  std::vector<double> program;
  std::vector<double> clearOnly;
  program.reserve(static_cast<std::size_t>(measuredFrames));
  clearOnly.reserve(static_cast<std::size_t>(measuredFrames));
  for (int frame = 0; frame < measuredFrames; ++frame) {
    program.push_back(secondsFor(programFrame));
    clearOnly.push_back(secondsFor(clearOnlyFrame));
  }

  const double processorAtStart = processorSeconds();
  const auto runAtStart = Clock::now();
  for (int frame = 0; frame < measuredFrames; ++frame)
    programFrame();
  const double cores = (processorSeconds() - processorAtStart) /
                       std::chrono::duration<double>(Clock::now() - runAtStart).count();

  const Spread programSpread = spreadOf(program);
  const Spread clearSpread = spreadOf(clearOnly);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);

  std::printf(
      "| frame, %d of each, alternating | median ms | 10th – 90th percentile ms | frames/s |\n",
      measuredFrames);
  std::printf("|---|---|---|---|\n");
  printRow("tick and frame of the viewer", programSpread);
  printRow("clear and swap only", clearSpread);
  std::printf("\n");
  std::printf("| measure | value |\n|---|---|\n");
  std::printf("| frame / clear-only, medians | %.1f |\n",
              programSpread.median / clearSpread.median);
  std::printf("| process start to first swapped frame | %.0f ms |\n", startUpSeconds * 1e3);
  std::printf("| peak resident memory | %.1f MiB |\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::printf("| one turn (%d frames) at the median frame rate | %.2f s |\n", ticksPerTurn,
              ticksPerTurn * programSpread.median);
  std::printf("| orbit speed at the median frame rate | %.0f degrees/s |\n",
              360.0 / ticksPerTurn / programSpread.median);
  std::printf("| processor time of the running viewer, %d frames back to back | %.2f cores |\n",
              measuredFrames, cores);
  return 0;
}
