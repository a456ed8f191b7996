"""Makes the learner's lab's pictures for docs/lab.md, as a screen shows
the lab in headless Chromium: on a phone of 390 x 844 CSS pixels held
upright and held sideways, at 400 % zoom of a 1280 x 650 window (scrolled
to its switches), and in a desktop window of 1000 x 1300 with its WebGL
context lost and once it is back. Each is taken with the orbit stopped at
the same tick, after the same keys, so that a picture changes only where
the page does (and where the scroll bar's thumb is fading, at the edge of
a phone's), and written by icon.py's rules for an RGB picture, whatever
the browser's own encoder writes.

Usage: lab_pictures.py BUILD-WEB-DIR DOCS-DIR
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import answers_help  # noqa: E402,F401
from web_browser import open_browser  # noqa: E402
from web_test import LAB_PLAY_TICKS, LAB_START_AGAIN, parse_script  # noqa: E402
from icon import read_png, rgb_png  # noqa: E402

# (file, CSS width, CSS height, device pixels to a CSS pixel, touch, the
# element scrolled to the top, if any)
SCREENS = [("lab-phone-upright.png", 390, 844, 2, True, None),
           ("lab-phone-sideways.png", 844, 390, 2, True, None),
           # 400 % of 1280 x 650: a quarter of its CSS pixels, each four
           # device pixels wide; scrolled to the lab's switches, under the
           # picture.
           ("lab-zoom-400.png", 320, 162, 4, False, "switches")]
DESKTOP = (1000, 1300)
# Where the pictures stop: the orbit turned about y by 20 ticks, then about
# x by 20 more, as a frame script says it and the lab's tests play it.
SCRIPT = "--keys 21:x --ticks 40"

LOST = "!document.getElementById('gpu-lost').hidden"


def stopped(browser):
    keys_at, ticks, _ = parse_script(SCRIPT)
    browser.run(LAB_START_AGAIN)
    browser.run_async(LAB_PLAY_TICKS, keys_at, ticks, False)
    browser.next_frames(3)


def write(path, png):
    with open(path, "wb") as picture:
        picture.write(rgb_png(*read_png(png)))
    print("   " + os.path.relpath(path))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build_web, docs = sys.argv[1:]
    lab = "file://" + os.path.abspath(os.path.join(build_web, "lab.html"))
    browser = open_browser("chromium")
    try:
        for name, width, height, ratio, touch, top in SCREENS:
            browser.emulate_phone(width, height, ratio, touch)
            browser.open(lab)
            stopped(browser)
            if top:
                browser.run("document.getElementById(arguments[0]).scrollIntoView()", top)
                browser.next_frames()
            write(os.path.join(docs, name), browser.screen_png())
        browser.emulate_phone(*DESKTOP, 1, touch=False)
        browser.open(lab)
        stopped(browser)
        if not browser.run("window.loser = document.getElementById('canvas').getContext('webgl')"
                           ".getExtension('WEBGL_lose_context'); return !!loser"):
            sys.exit("lab_pictures.py: this Chromium cannot act out a lost context")
        browser.run("loser.loseContext()")
        if not browser.wait_until(LOST, 10):
            sys.exit("lab_pictures.py: the lab did not say its context was lost")
        browser.next_frames()
        write(os.path.join(docs, "lab-context-lost.png"), browser.screen_png())
        browser.run("loser.restoreContext()")
        if not browser.wait_until("!(%s)" % LOST, 10):
            sys.exit("lab_pictures.py: the lab's context did not come back")
        browser.next_frames(3)
        write(os.path.join(docs, "lab-context-back.png"), browser.screen_png())
    finally:
        browser.close()


if __name__ == "__main__":
    main()
