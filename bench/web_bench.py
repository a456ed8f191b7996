"""Measures the live web page and the learner's lab in the engines given
(chromium, firefox, webkit; see tests/web_browser.py; all three if none is
given), in turns in the same browser with two floors: bench/scene-floor.html, which draws the
triangles and lines of one of the viewer's frames from buffers made once
with one minimal shader, the least any page can spend to draw this scene;
and bench/bare-webgl.html, which only clears its canvas. Each once a frame,
on a canvas of the viewer's size and density, at 1 and 2 device pixels to a
CSS pixel where the engine can be set to them (Chromium's emulation,
Firefox's layout.css.devPixelsPerPx; WebKit's driver sets none).

It counts on each page's own clock the pictures it shows a second (the
frames in which it clears or draws), on the viewer the orbit's ticks from
one picture to the next (from the angle at the picture's first draw), and
the processor time of the whole browser, every process of it, a second,
and a picture against the viewer's; in Chromium, the main thread's time a
frame too.
With --slow-processor it also runs Chromium with its processor slowed four
times, as Lighthouse's phone, and tells the pictures a second and the main
thread's time a frame (Chromium's own TaskDuration and ScriptDuration).
The viewer is the test build of the page, which tells the orbit's angle.

Prints the tables as Markdown, and writes them with the date, the machine,
the engines' versions and the command to FILE (build-web/web-bench.md
unless given).

Usage: web_bench.py BUILD-WEB-DIR [--seconds SECONDS] [--slow-processor]
                    [--output FILE] [ENGINE...]
"""

import argparse
import datetime
import os
import platform
import re
import shlex
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import answers_help  # noqa: E402,F401
from web_browser import ENGINES, open_browser  # noqa: E402

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
FLOORS = {"scene floor": os.path.join(BENCH_DIR, "scene-floor.html"),
          "bare WebGL": os.path.join(BENCH_DIR, "bare-webgl.html")}
RATIOS = {"chromium": (1, 2), "firefox": (1, 2), "webkit": (1,)}
TURNS = 2  # of each page, in turn
RUNNING = ("viewer", "lab")  # the pages that run the viewer's program
SLOWDOWN = 4  # Lighthouse's phone: the processor slowed four times
ENGINE_NAMES = {"chromium": "Chromium", "firefox": "Firefox", "webkit": "WebKit"}

# Marks each animation frame's callbacks with the frame's time, and counts
# the frames in which the page clears or draws with WebGL, with the viewer's
# orbit angle at each picture's first draw. Installed before the page's own
# scripts where the driver can, else once it runs.
WATCH_PICTURES = """if (!window.pictures) {
  window.pictures = {frames: null, time: null, request: window.requestAnimationFrame.bind(window)};
  window.requestAnimationFrame = (callback) => pictures.request((time) => { pictures.time = time; callback(time); });
  for (const context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    for (const name of context ? ['clear', 'drawArrays', 'drawElements'] : []) {
      const call = context.prototype[name];
      context.prototype[name] = function (...given) {
        if (pictures.frames && pictures.time !== null && !pictures.frames.has(pictures.time))
          pictures.frames.set(pictures.time, null);
        if (pictures.frames && name !== 'clear' && pictures.frames.get(pictures.time) === null &&
            window.Module && Module._orbitAngle)
          pictures.frames.set(pictures.time, Module._orbitAngle());
        return call.apply(this, given);
      };
    }
  }
}"""

# Over a time on the page's own clock: the frames shown, the pictures, and
# the orbit's angle at each picture's first draw.
COUNT_PICTURES = """const done = arguments[arguments.length - 1];
const until = performance.now() + 1000 * arguments[0];
let frames = 0;
const started = performance.now();
pictures.frames = new Map();
pictures.request(function count() {
  frames++;
  if (performance.now() < until) { pictures.request(count); return; }
  const angles = Array.from(pictures.frames.values());
  pictures.frames = null;
  done([frames, angles.length, angles.filter((angle) => angle !== null),
        window.Module && Module._orbitAngleStep ? Module._orbitAngleStep() : 0, (performance.now() - started) / 1000]);
});"""
FULL_TURN = 6.2831853071794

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


def stat_seconds(path):
    """(name, user and system seconds) of a process's or a thread's stat
    file, or None once it is gone."""
    try:
        with open(path, encoding="utf-8") as stat:
            text = stat.read()
    except OSError:
        return None
    name, fields = text[text.index("(") + 1:text.rindex(")")], text.rsplit(")", 1)[1].split()
    return name, (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def processor_seconds(root):
    """User and system time of ROOT's whole tree so far, in seconds."""
    stats = (stat_seconds("/proc/%d/stat" % process) for process in process_tree(root))
    return sum(seconds for _, seconds in filter(None, stats))


def thread_seconds(root):
    """The same by the kind of thread: its name without its numbers (one
    kind for all of SwiftShader's Thread<N>, or of llvmpipe-N)."""
    kinds = {}
    for process in process_tree(root):
        try:
            threads = os.listdir("/proc/%d/task" % process)
        except OSError:
            continue
        for stat in filter(None, (stat_seconds("/proc/%d/task/%s/stat" % (process, thread)) for thread in threads)):
            kind = re.sub(r"\d+", "", stat[0])
            kinds[kind] = kinds.get(kind, 0) + stat[1]
    return kinds


def main_thread_seconds(browser):
    """Chromium's own count of its main thread's time in tasks and in script."""
    metrics = {metric["name"]: metric["value"]
               for metric in browser.driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}
    return metrics["TaskDuration"], metrics["ScriptDuration"]


def ticks_between(angles, step):
    """The orbit's ticks from each picture to the next."""
    ticks = []
    for before, after in zip(angles, angles[1:]):
        moved = after - before
        if moved < 0:
            moved += FULL_TURN
        ticks.append(round(moved / step) if step else 0)
    return ticks


def measure_turn(browser, name, url, seconds, slowed):
    browser.open(url, running=name in RUNNING)
    browser.run(WATCH_PICTURES)
    browser.next_frames()
    buffer = browser.run("return document.getElementById('canvas').width")
    if slowed:
        browser.driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": SLOWDOWN})
        browser.next_frames()
    timed = browser.name == "chromium"
    if timed:
        main_before = main_thread_seconds(browser)
    before, threads_before = processor_seconds(browser.root_process()), thread_seconds(browser.root_process())
    frames, pictured, angles, step, elapsed = browser.run_async(COUNT_PICTURES, seconds)
    threads = thread_seconds(browser.root_process())
    turn = {"buffer": buffer, "pictures": pictured / elapsed, "frames": frames / elapsed,
            "ticks": ticks_between(angles, step), "cores": (processor_seconds(browser.root_process()) - before) / elapsed,
            "threads": {kind: (threads[kind] - threads_before.get(kind, 0)) / elapsed for kind in threads}}
    if timed:
        tasks, script = (after - was for after, was in zip(main_thread_seconds(browser), main_before))
        turn["task ms"] = 1000 * tasks / max(frames, 1)
        turn["script ms"] = 1000 * script / max(frames, 1)
    if slowed:
        browser.driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 1})
    return turn


def measure(pages, engine, ratio, seconds, slowed=False):
    """Each page's turns, in turns, in one browser; and the browser's version."""
    browser = open_browser(engine, ratio=ratio if engine == "firefox" else 1)
    results = {name: [] for name in pages}
    try:
        browser.add_start_script(WATCH_PICTURES)
        if engine == "chromium":
            browser.emulate_phone(800, 1000, ratio, touch=False)
            browser.driver.execute_cdp_cmd("Performance.enable", {})
        for _ in range(TURNS):
            for name, url in pages.items():
                results[name].append(measure_turn(browser, name, url, seconds, slowed))
        version = browser.version()
    finally:
        browser.close()
    return results, version


def both(turns, key, form):
    return " / ".join(form % turn[key] for turn in turns)


def ticks_cell(turns):
    """Ticks from one picture to the next: the mean, and the most."""
    return " / ".join("%.2f, %d" % (sum(turn["ticks"]) / max(len(turn["ticks"]), 1), max(turn["ticks"], default=0))
                      for turn in turns)


def against_floor(turns, floor, key, form="%.2f"):
    return " / ".join(form % (turn[key] / max(base[key], 1e-9)) for turn, base in zip(turns, floor))


def per_picture_against_viewer(turns, viewer):
    return " / ".join("%.2f" % ((turn["cores"] / max(turn["pictures"], 1e-9)) /
                                max(base["cores"] / max(base["pictures"], 1e-9), 1e-9))
                      for turn, base in zip(turns, viewer))


def engine_table(engine, ratio, results):
    lines = []
    floor, viewer = results["scene floor"], results["viewer"]
    for name, turns in results.items():
        lines.append("| %s %g | %s | %d | %s | %s | %s | %s | %s | %s |" % (
            ENGINE_NAMES[engine], ratio, name, turns[0]["buffer"], both(turns, "pictures", "%.0f"),
            ticks_cell(turns) if name in RUNNING else "-", both(turns, "cores", "%.2f"),
            against_floor(turns, floor, "cores") if name != "scene floor" else "1",
            per_picture_against_viewer(turns, viewer) if name != "viewer" else "1",
            both(turns, "task ms", "%.2f") if "task ms" in turns[0] else "-"))
    return lines


def threads_table(engine, ratio, results, kinds=4):
    """Where the viewer's and the lab's processor time went."""
    lines = []
    for name in RUNNING:
        turns = results[name]
        mean = {kind: sum(turn["threads"].get(kind, 0) for turn in turns) / len(turns) for kind in turns[0]["threads"]}
        most = sorted(mean, key=mean.get, reverse=True)[:kinds]
        lines.append("| %s %g | %s | %s |" % (ENGINE_NAMES[engine], ratio, name,
                                             ", ".join("`%s` %.2f" % (kind.replace("|", "\\|"), mean[kind])
                                                       for kind in most)))
    return lines


def slowed_table(results):
    lines = []
    floor = results["scene floor"]
    for name, turns in results.items():
        lines.append("| %s | %s | %s | %s | %s | %s |" % (
            name, both(turns, "pictures", "%.0f"), both(turns, "frames", "%.0f"), both(turns, "task ms", "%.2f"),
            both(turns, "script ms", "%.2f"),
            against_floor(turns, floor, "task ms") if name != "scene floor" else "1"))
    return lines


def shown_path(word):
    """A path under the working folder as from there, as a reader runs it."""
    if os.path.isabs(word) and word.startswith(os.getcwd() + os.sep):
        return os.path.relpath(word)
    return word


def machine():
    model = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as info:
            for line in info:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%s, %d cores" % (model, os.cpu_count())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0], usage=__doc__.rsplit("Usage: ", 1)[1])
    parser.add_argument("build_web")
    parser.add_argument("engines", nargs="*", default=list(ENGINES))
    parser.add_argument("--seconds", type=float, default=5.0, help="the time of each turn of each page")
    parser.add_argument("--slow-processor", action="store_true",
                        help="also measure Chromium with its processor slowed %d times" % SLOWDOWN)
    parser.add_argument("--output", help="the Markdown file to write (build-web/web-bench.md)")
    options = parser.parse_intermixed_args()
    for engine in options.engines:
        if engine not in ENGINES:
            parser.error("the engine is one of " + ", ".join(ENGINES))
    output = options.output or os.path.join(options.build_web, "web-bench.md")
    pages = {"viewer": "file://" + os.path.abspath(os.path.join(options.build_web, "test", "scene-viewer.html"))}
    pages["lab"] = "file://" + os.path.abspath(os.path.join(options.build_web, "lab.html"))
    pages.update((name, "file://" + path) for name, path in FLOORS.items())

    started = datetime.datetime.now(datetime.timezone.utc)
    load_before = os.getloadavg()
    versions = {}
    report = ["| engine, ratio | page | buffer | pictures/s | ticks a picture, mean and most | processor, cores"
              " | processor to the scene floor's | processor a picture to the viewer's | main thread ms a frame |",
              "|---|---|---|---|---|---|---|---|---|"]
    print("\n".join(report))
    where = ["", "| engine, ratio | page | the kinds of thread that took the most, cores, the turns' mean |", "|---|---|---|"]
    for engine in options.engines:
        for ratio in RATIOS[engine]:
            results, versions[engine] = measure(pages, engine, ratio, options.seconds)
            lines = engine_table(engine, ratio, results)
            print("\n".join(lines))
            sys.stdout.flush()
            report += lines
            where += threads_table(engine, ratio, results)
    print("\n".join(where))
    report += where
    if options.slow_processor:
        results, versions["chromium"] = measure(pages, "chromium", 1, options.seconds, slowed=True)
        lines = ["", "| Chromium, processor slowed %d times, ratio 1 | pictures/s | frames/s | main thread ms a frame"
                 " | of it script | main thread to the scene floor's |" % SLOWDOWN, "|---|---|---|---|---|---|"]
        lines += slowed_table(results)
        print("\n".join(lines))
        report += lines
    load_after = os.getloadavg()

    header = [
        "Measured by `%s` on %s." % (" ".join(shlex.quote(shown_path(word)) for word in sys.argv),
                                     started.strftime("%Y-%m-%d %H:%M UTC")),
        "Machine: %s; load average %.1f before, %.1f after." % (machine(), load_before[0], load_after[0]),
        "Engines: %s." % ", ".join("%s %s" % (ENGINE_NAMES[engine], version) for engine, version in versions.items()),
        "%d turns of %g s of each page, in turns; each cell gives the turns." % (TURNS, options.seconds),
        "",
    ]
    with open(output, "w", encoding="utf-8") as markdown:
        markdown.write("\n".join(header + report) + "\n")
    print("\nThe table, with the date, machine and engines: " + os.path.abspath(output))


if __name__ == "__main__":
    main()
