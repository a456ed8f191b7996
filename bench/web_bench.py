"""Measures the live web page in one engine (chromium, firefox or webkit; see
tests/web_browser.py): idle ticks and shown frames a second, the time from
opening the page to the viewer running, and memory, at 1, 2 and 3 device
pixels to a CSS pixel where the engine can be set to them. Prints a
Markdown table for each.

Usage: web_bench.py BUILD-WEB-DIR ENGINE [SECONDS]
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from web_browser import ENGINES, open_browser  # noqa: E402

# Counts the idle ticks (GLUT's 4 ms timer) and the animation frames the page
# asks for; from before the page's own scripts run where the driver can, else
# from when it is called.
COUNTERS = """
if (!window.sceneViewerCounts) {
  window.sceneViewerCounts = {ticks: 0, frames: 0};
  const setTimeoutOfPage = window.setTimeout;
  window.setTimeout = function (callback, delay, ...rest) {
    if (delay === 4) window.sceneViewerCounts.ticks++;
    return setTimeoutOfPage.call(window, callback, delay, ...rest);
  };
  const requestFrameOfPage = window.requestAnimationFrame;
  window.requestAnimationFrame = function (callback) {
    return requestFrameOfPage.call(window, function (time) {
      window.sceneViewerCounts.frames++;
      callback(time);
    });
  };
}
"""

# A full turn at the start step of half a degree a tick.
TICKS_A_TURN = 720

# The page's own clock when the viewer was first seen running: the time
# from the start of the page's loading, without the driver's round trips.
RUNNING_AT = """const done = arguments[arguments.length - 1];
(function wait() {
  if (window.Module && Module.calledRun) done(performance.now());
  else setTimeout(wait, 5);
})();"""


def main():
    if len(sys.argv) < 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) >= 2 and sys.argv[1] in ("-h", "--help") else 2)
    page = os.path.join(sys.argv[1], "scene-viewer.html")
    engine = sys.argv[2]
    if engine not in ENGINES:
        sys.exit("web_bench.py: the engine is one of " + ", ".join(ENGINES))
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    # Chromium emulates each density in one browser, Firefox is started at
    # each; WebKit's driver sets none.
    ratios = {"chromium": (1, 2, 3), "firefox": (1, 2, 3), "webkit": (1,)}[engine]
    for ratio in ratios:
        measure(page, engine, ratio, seconds)
        print()


def measure(page, engine, ratio, seconds):
    browser = open_browser(engine, ratio=ratio if engine == "firefox" else 1)
    try:
        if engine == "chromium":
            browser.emulate_phone(800, 1000, ratio)
        from_start = browser.add_start_script(COUNTERS)
        browser.open("file://" + os.path.abspath(page), running=False)
        running_at = browser.run_async(RUNNING_AT)
        if not from_start:
            browser.run(COUNTERS)
        browser.next_frames()
        buffer = browser.run("return document.getElementById('canvas').width")
        read = "return [sceneViewerCounts.ticks, sceneViewerCounts.frames, performance.now()]"
        ticks0, frames0, now0 = browser.run(read)
        time.sleep(seconds)
        ticks1, frames1, now1 = browser.run(read)
        heap = browser.heap()
        wasm = browser.run("return Module.HEAP8.length")
    finally:
        browser.close()
    elapsed = (now1 - now0) / 1000
    mib = 1024 * 1024
    print("| the live page, %g s in %s at %d device pixels a CSS pixel | value |" % (seconds, engine, ratio))
    print("|---|---|")
    print("| drawing buffer | %d x %d |" % (buffer, buffer))
    ticks_a_second = (ticks1 - ticks0) / elapsed
    print("| idle ticks a second | %.0f |" % ticks_a_second)
    print("| frames shown a second | %.0f |" % ((frames1 - frames0) / elapsed))
    print("| orbit speed: degrees a second, and one turn (%d ticks) | %.0f degrees/s, %.1f s |" % (
        TICKS_A_TURN, ticks_a_second * 360 / TICKS_A_TURN, TICKS_A_TURN / ticks_a_second))
    print("| page loading to the viewer running | %.0f ms |" % running_at)
    if heap:
        print("| JavaScript heap used / allocated | %.1f / %.1f MiB |" % (heap[0] / mib, heap[1] / mib))
    else:
        print("| JavaScript heap | not told by this browser |")
    print("| WebAssembly memory | %.0f MiB |" % (wasm / mib))


if __name__ == "__main__":
    main()
