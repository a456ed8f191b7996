"""Measures the live web page in Debian's headless Chromium: idle ticks and
shown frames a second, and the page's JavaScript heap. Prints a Markdown
table.

Usage: web_bench.py BUILD-WEB-DIR [SECONDS]
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from web_browser import open_browser  # noqa: E402

# Counts the idle ticks (GLUT's 4 ms timer) and the animation frames the page
# asks for, from before the page's own scripts run.
COUNTERS = """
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
"""


def main():
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    page = os.path.join(sys.argv[1], "scene-viewer.html")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    browser = open_browser("chromium")
    try:
        browser.driver.execute_cdp_cmd(
            "Page.addScriptToEvaluateOnNewDocument", {"source": COUNTERS}
        )
        started = time.monotonic()
        browser.open("file://" + os.path.abspath(page))
        loaded = time.monotonic() - started
        read = "return [sceneViewerCounts.ticks, sceneViewerCounts.frames, performance.now()]"
        ticks0, frames0, now0 = browser.driver.execute_script(read)
        time.sleep(seconds)
        ticks1, frames1, now1 = browser.driver.execute_script(read)
        heap = browser.driver.execute_script(
            "return [performance.memory.usedJSHeapSize, performance.memory.totalJSHeapSize,"
            " Module.HEAP8.length]"
        )
    finally:
        browser.close()
    elapsed = (now1 - now0) / 1000
    mib = 1024 * 1024
    print("| the live page, %g s in headless Chromium | value |" % seconds)
    print("|---|---|")
    print("| idle ticks a second | %.0f |" % ((ticks1 - ticks0) / elapsed))
    print("| frames shown a second | %.0f |" % ((frames1 - frames0) / elapsed))
    print("| page opened to the viewer running | %.0f ms |" % (loaded * 1000))
    print("| JavaScript heap used / allocated | %.1f / %.1f MiB |" % (heap[0] / mib, heap[1] / mib))
    print("| WebAssembly memory | %.0f MiB |" % (heap[2] / mib))


if __name__ == "__main__":
    main()
