"""Measures the live web page in one engine (chromium, firefox or webkit; see
tests/web_browser.py), side by side with a bare WebGL page that only clears
its canvas once a frame, in the same browser, in turns: the frames shown a
second, the orbit's ticks in each frame, and the processor time the whole
browser (every process of it) takes a second shown. Also the time from
opening the page to the viewer running, and memory. At 1, 2 and 3 device
pixels to a CSS pixel and at 1.25, 1.75 and 2.625, where the engine can be
set to them (Chromium's emulation, Firefox's layout.css.devPixelsPerPx;
WebKit's driver sets none). The viewer is the test build of the page, the
same page with a hook that tells the orbit's angle. Prints a Markdown table.

Usage: web_bench.py BUILD-WEB-DIR ENGINE [SECONDS]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import answers_help  # noqa: E402,F401
from web_browser import ENGINES, open_browser  # noqa: E402

BARE_PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bare-webgl.html")
RATIOS = {"chromium": (1, 2, 3, 1.25, 1.75, 2.625), "firefox": (1, 2, 3, 1.25, 1.75, 2.625), "webkit": (1,)}
TURNS = 2  # of each page, in turn

# Frames shown and, on the viewer's page, the orbit's ticks in each, over a
# time on the page's own clock.
COUNT_FRAMES = """const done = arguments[arguments.length - 1];
const until = performance.now() + 1000 * arguments[0];
const viewer = !!(window.Module && Module._orbitAngle);
const fullTurn = 6.2831853071794, step = viewer ? Module._orbitAngleStep() : 1;
let last = viewer ? Module._orbitAngle() : 0, frames = 0, ticks = 0, most = 0;
const started = performance.now();
(function frame() {
  if (viewer) {
    const angle = Module._orbitAngle();
    let moved = angle - last;
    if (moved < 0) moved += fullTurn;
    last = angle;
    const now = Math.round(moved / step);
    if (frames > 0) { ticks += now; most = Math.max(most, now); }
  }
  frames++;
  if (performance.now() < until) requestAnimationFrame(frame);
  else done([frames - 1, ticks, most, (performance.now() - started) / 1000]);
})();"""

# The page's own clock when the viewer was first seen running: the time
# from the start of the page's loading, without the driver's round trips.
RUNNING_AT = """const done = arguments[arguments.length - 1];
(function wait() {
  if (window.Module && Module.calledRun) done(performance.now());
  else setTimeout(wait, 5);
})();"""


def process_tree(root):
    """ROOT and every process that descends from it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry, encoding="utf-8") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(parent, []).append(int(entry))
    tree, waiting = [], [root]
    while waiting:
        process = waiting.pop()
        tree.append(process)
        waiting.extend(children.get(process, []))
    return tree


def processor_seconds(root):
    """User and system time of ROOT's whole tree so far, in seconds."""
    ticks = 0
    for process in process_tree(root):
        try:
            with open("/proc/%d/stat" % process, encoding="utf-8") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        ticks += int(fields[11]) + int(fields[12])
    return ticks / os.sysconf("SC_CLK_TCK")


def main():
    if len(sys.argv) < 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) >= 2 and sys.argv[1] in ("-h", "--help") else 2)
    build_web = sys.argv[1]
    engine = sys.argv[2]
    if engine not in ENGINES:
        sys.exit("web_bench.py: the engine is one of " + ", ".join(ENGINES))
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    pages = {"viewer": "file://" + os.path.abspath(os.path.join(build_web, "test", "scene-viewer.html")),
             "bare WebGL": "file://" + BARE_PAGE}
    print("| %s, %g s a turn, %d turns of each page | buffer | frames/s | ticks a frame, mean and most |"
          " processor, cores | page loading to the viewer running |" % (engine, seconds, TURNS))
    print("|---|---|---|---|---|---|")
    for ratio in RATIOS[engine]:
        for line in measure(pages, engine, ratio, seconds):
            print(line)
        sys.stdout.flush()


def measure(pages, engine, ratio, seconds):
    browser = open_browser(engine, ratio=ratio if engine == "firefox" else 1)
    results = {name: [] for name in pages}
    try:
        if engine == "chromium":
            browser.emulate_phone(800, 1000, ratio, touch=False)
        for _ in range(TURNS):
            for name, url in pages.items():
                browser.open(url, running=False)
                running_at = browser.run_async(RUNNING_AT) if name == "viewer" else None
                browser.next_frames()
                buffer = browser.run("return document.getElementById('canvas').width")
                before = processor_seconds(browser.root_process())
                frames, ticks, most, elapsed = browser.run_async(COUNT_FRAMES, seconds)
                cores = (processor_seconds(browser.root_process()) - before) / elapsed
                results[name].append((buffer, frames / elapsed, ticks / max(frames, 1), most, cores, running_at))
    finally:
        browser.close()
    lines = []
    for name, turns in results.items():
        figures = lambda index, form: " / ".join(form % turn[index] for turn in turns)  # noqa: E731
        lines.append("| %s at %g | %d | %s | %s | %s | %s |" % (
            name, ratio, turns[0][0], figures(1, "%.0f"),
            "-" if name != "viewer" else " / ".join("%.2f, %d" % (turn[2], turn[3]) for turn in turns),
            figures(4, "%.2f"), "-" if name != "viewer" else figures(5, "%.0f ms")))
    return lines


if __name__ == "__main__":
    main()
