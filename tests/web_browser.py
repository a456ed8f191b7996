"""Debian's Chromium, headless with WebGL on its software renderer, driven
through Debian's chromedriver, for the web page's tests and benchmark."""

import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def find_chromium():
    """The browser named in CHROMIUM, or Debian's chromium on PATH."""
    browser = os.environ.get("CHROMIUM") or shutil.which("chromium")
    if not browser:
        raise RuntimeError("No chromium: install Debian's chromium or name one in CHROMIUM")
    return browser


class Browser:
    """One headless Chromium with a profile of its own, removed on close."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="scene-viewer-chromium.")
        options = webdriver.ChromeOptions()
        options.binary_location = find_chromium()
        for argument in (
            "--headless=new",
            # WebGL on the CPU: there is no GPU to run it on.
            "--use-angle=swiftshader",
            "--enable-unsafe-swiftshader",
            # No calls home: a closed network refuses them.
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-quic",
            "--no-first-run",
            "--window-size=800,1000",
            "--user-data-dir=" + self.profile,
        ):
            options.add_argument(argument)
        # Chromium's sandbox will not start as root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        self.driver = webdriver.Chrome(service=Service(driver), options=options)

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, page):
        """Opens a page file and waits until the viewer has started."""
        self.driver.get("file://" + os.path.abspath(page))
        self.driver.execute_async_script(
            """const done = arguments[0];
            (function wait() {
              if (window.Module && Module.calledRun) requestAnimationFrame(() => done());
              else setTimeout(wait, 20);
            })();"""
        )

    def next_frames(self, count=2):
        """Waits for the browser to show this many more frames."""
        self.driver.execute_async_script(
            """let left = arguments[0];
            const done = arguments[1];
            (function next() { if (left-- > 0) requestAnimationFrame(next); else done(); })();""",
            count,
        )

    def canvas_png(self):
        """The canvas as the page shows it, as PNG bytes."""
        return self.driver.find_element("id", "canvas").screenshot_as_png
