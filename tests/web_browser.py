"""The browsers the web page is tested and measured in, behind one interface:
Chromium and WebKitGTK's MiniBrowser through their WebDriver servers, and
Firefox over WebDriver BiDi. All are Debian's. Chromium runs headless with
WebGL on SwiftShader; Firefox and WebKit have WebGL only with a display, so
they run in the X display named by DISPLAY. Chromium and Firefox also come
without WebGL, turned off as a user or an administrator turns it off, and
all three without JavaScript for the page's own scripts (the driver's still
run).

Every browser sends its traffic through a proxy on 127.0.0.1 that lets
nothing through and records each connection made to it, so that a test can
see any connection a page opens to another host: a request, a preconnect or
prefetch, a socket. Loopback addresses bypass it, so that a page served on
127.0.0.1 loads directly.
"""

import base64
import http.server
import inspect
import itertools
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput

ENGINES = ("chromium", "firefox", "webkit")
SHIFT = "\ue008"  # WebDriver's code for the Shift key
# How long a browser may take to start, and a page to run the viewer.
START_SECONDS = 60
RUNNING_SECONDS = 20
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

# Waits until a script expression holds, or gives false once the seconds
# given have passed.
WAIT_UNTIL = """const done = arguments[arguments.length - 1];
const until = performance.now() + 1000 * arguments[0];
(function wait() {
  if (%s) done(true);
  else if (performance.now() > until) done(false);
  else setTimeout(wait, 20);
})();"""
WAIT_FRAMES = """let left = arguments[0];
const done = arguments[arguments.length - 1];
(function next() { if (left-- > 0) requestAnimationFrame(next); else done(); })();"""


# Every browser opened and not yet closed, so that a run stopped from outside
# can close them: their profiles and processes would outlive it.
open_browsers = set()


def close_browsers_when_terminated():
    """From now on a SIGTERM unwinds the run as Ctrl-C does, so that the
    caller's cleanup closes what is open (close_open_browsers)."""
    def stop(signum, frame):
        raise KeyboardInterrupt("terminated")
    signal.signal(signal.SIGTERM, stop)


def close_open_browsers():
    for browser in list(open_browsers):
        try:
            browser.close()
        except Exception:  # a driver stopped along with the run
            pass


def running_as_root():
    return hasattr(os, "geteuid") and os.geteuid() == 0


class Deadline:
    """Raises TimeoutError in the main thread if the block takes longer than
    SECONDS: a driver that waits on a browser which will never answer is cut
    short."""

    def __init__(self, seconds, what):
        self.seconds, self.what = seconds, what

    def _expired(self, *_):
        raise TimeoutError("%s within %d s" % (self.what, self.seconds))

    def __enter__(self):
        self.previous = signal.signal(signal.SIGALRM, self._expired)
        signal.alarm(self.seconds)

    def __exit__(self, *_):
        signal.alarm(0)
        signal.signal(signal.SIGALRM, self.previous)


class ConnectionWatch:
    """A proxy that refuses everything and remembers what came to it."""

    def __init__(self):
        self.server = socket.create_server(("127.0.0.1", 0))
        self.port = self.server.getsockname()[1]
        self.seen = []
        self.lock = threading.Lock()
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                connection, _ = self.server.accept()
            except OSError:
                return
            threading.Thread(target=self._answer, args=(connection,), daemon=True).start()

    def _answer(self, connection):
        connection.settimeout(5)
        try:
            first = connection.recv(4096).split(b"\r\n", 1)[0].decode("latin-1")
        except OSError:
            first = ""
        # A connection that names no host is the browser warming up its
        # pool of sockets to the proxy; whatever a page opens names its host.
        if first:
            with self.lock:
                self.seen.append(first)
            try:
                connection.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            except OSError:
                pass
        connection.close()

    def take(self):
        """The connections seen since the last call."""
        with self.lock:
            seen, self.seen = self.seen, []
        return seen

    def close(self):
        self.server.close()


class PageServer:
    """Serves one folder on 127.0.0.1, as a web server would, with each
    request it answered remembered."""

    def __init__(self, folder):
        served = []

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def log_message(self, *args):
                served.append(self.path)

        Handler.extensions_map = {**Handler.extensions_map, ".wasm": "application/wasm"}
        self.served = served
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """What the tests use of a browser. Scripts are function bodies that get
    their arguments as `arguments`; an async one calls its last argument."""

    name = None
    has_webgl = True

    def add_start_script(self, source):
        """Runs SOURCE in each page before the page's own scripts, where the
        driver can; returns whether it can."""
        return False

    def heap(self):
        """JavaScript heap used and allocated, in bytes, where the browser tells."""
        return None

    def root_process(self):
        """The process every process of the browser descends from."""
        return self.driver.service.process.pid

    def __init__(self):
        self.watch = ConnectionWatch()
        self.profile = tempfile.mkdtemp(prefix="scene-viewer-%s." % self.name)
        open_browsers.add(self)

    def close(self):
        open_browsers.discard(self)
        self.watch.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, url, running=True):
        """Opens a page and, unless told otherwise, waits until the viewer runs."""
        self.navigate(url)
        if not running:
            return
        if not self.wait_until("window.Module && Module.calledRun", RUNNING_SECONDS):
            raise AssertionError("the viewer did not run within %d s of opening %s" % (RUNNING_SECONDS, url))
        self.next_frames(1)

    def wait_until(self, condition, seconds):
        """Whether the script expression CONDITION came to hold within SECONDS."""
        return self.run_async(WAIT_UNTIL % condition, seconds)

    def next_frames(self, count=2):
        """Waits for the browser to show this many more frames."""
        self.run_async(WAIT_FRAMES, count)

    def zoom_in(self, steps=1):
        """Zooms the page in by STEPS of the browser's own, as a person does
        with Ctrl and +, or back to its own size with STEPS 0, in the X
        display; waits until the page has the new size."""
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", self.run("return document.title")],
                                 capture_output=True, text=True, check=True).stdout.split()
        for _ in range(max(steps, 1)):
            width = self.run("return innerWidth")
            subprocess.run(["xdotool", "windowfocus", "--sync", windows[0], "key", "ctrl+plus" if steps else "ctrl+0"],
                           check=True)
            if not self.wait_until("innerWidth != %d" % width, 10):
                raise AssertionError("the page did not zoom")

    def buttons(self):
        """(element, text, accessible name) of each button of the key row."""
        return [(element, self.run("return arguments[0].textContent.trim()", element),
                 self.accessible_name(element))
                for element in self.run("return Array.from(document.querySelectorAll('#keys button'))")]


class SeleniumBrowser(Browser):
    def navigate(self, url):
        self.driver.get(url)

    def run(self, script, *args):
        return self.driver.execute_script(script, *args)

    def run_async(self, script, *args):
        return self.driver.execute_async_script(script, *args)

    def press(self, *keys, shift=False):
        actions = ActionChains(self.driver)
        for key in keys:
            # A capital letter is typed with Shift held: WebKit's driver
            # would otherwise send it as with Caps Lock on.
            if key.isupper() or shift:
                actions.key_down(SHIFT).send_keys(key).key_up(SHIFT)
            else:
                actions.send_keys(key)
        actions.perform()

    def click(self, element):
        element.click()

    def set_window_size(self, width, height):
        self.driver.set_window_size(width, height)

    def accessible_name(self, element):
        return element.accessible_name

    def version(self):
        return self.driver.capabilities.get("browserVersion")

    def canvas_png(self):
        return self.driver.find_element("id", "canvas").screenshot_as_png

    def close(self):
        try:
            self.driver.quit()
        finally:
            super().close()


class Chromium(SeleniumBrowser):
    """Headless Chromium through chromedriver; WebGL on SwiftShader, or none."""

    name = "chromium"

    def __init__(self, webgl=True, webgl2=True, less_motion=False, scripts=True):
        super().__init__()
        self.has_webgl = webgl
        options = webdriver.ChromeOptions()
        options.binary_location = os.environ.get("CHROMIUM") or shutil.which("chromium") or "/usr/bin/chromium"
        arguments = [
            "--headless=new",
            # WebGL on the CPU: there is no GPU to run it on.
            "--use-angle=swiftshader",
            "--enable-unsafe-swiftshader",
            # No calls home of the browser's own.
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-quic",
            "--disable-domain-reliability",
            "--disable-client-side-phishing-detection",
            "--disable-features=NetworkTimeServiceQuerying,OptimizationHints,Translate,MediaRouter,"
            "AutofillServerCommunication,PreconnectToSearch,SearchPrefetchServicePrefetching",
            "--no-pings",
            "--no-first-run",
            # performance.memory as it is, not rounded and cached, and a
            # collection of the garbage before it is read.
            "--enable-precise-memory-info",
            "--js-flags=--expose-gc",
            "--window-size=800,1000",
            "--proxy-server=127.0.0.1:%d" % self.watch.port,
            "--user-data-dir=" + self.profile,
        ]
        if not webgl:
            arguments.append("--disable-webgl")
        if not webgl2:
            arguments.append("--disable-webgl2")
        for argument in arguments:
            options.add_argument(argument)
        # Chromium's sandbox will not start as root.
        if running_as_root():
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        # Chromium's singleton socket lies in TMPDIR, and a Unix socket's
        # path has room for 107 bytes: a deep TMPDIR stops it from starting.
        self.short_tmp = tempfile.mkdtemp(prefix="sv-", dir="/tmp")
        environment = dict(os.environ, TMPDIR=self.short_tmp)
        self.driver = webdriver.Chrome(service=ChromeService(driver, env=environment), options=options)
        if less_motion:
            self.ask_for_less_motion(True)
        # JavaScript as a user turns it off, for the page's own scripts.
        if not scripts:
            self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})

    def console(self):
        return [(entry["level"], entry["message"]) for entry in self.driver.get_log("browser")
                if entry["level"] in ("SEVERE", "WARNING")]

    def add_start_script(self, source):
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})
        return True

    def heap(self):
        """JavaScript heap used and allocated, in bytes, once the garbage is
        collected: twice, since what a lost WebGL context's objects held goes
        only at the second (measured over ten losses: the heap grew by
        16.8 MB with one, by 0.1 MB with two)."""
        return self.run("gc(); gc(); return [performance.memory.usedJSHeapSize, performance.memory.totalJSHeapSize]")

    def close(self):
        try:
            super().close()
        finally:
            shutil.rmtree(self.short_tmp, ignore_errors=True)

    def ask_for_less_motion(self, asked):
        """As a user asks the system for less motion, or stops asking."""
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [
            {"name": "prefers-reduced-motion", "value": "reduce" if asked else "no-preference"}]})

    def emulate_phone(self, width, height, ratio=2, touch=True):
        """Turns the tab into a touch phone of that many CSS pixels, or
        without TOUCH into a desktop window of them, as a zoom makes one."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": touch})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5})

    def screen_png(self):
        """The page as the screen shows it, a pixel for each of the screen's."""
        return base64.b64decode(self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})["data"])

    def tap(self, element, times):
        """A finger's quick taps on the middle of the element, sent at once."""
        finger = ActionBuilder(self.driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))
        for _ in range(times):
            finger.pointer_action.move_to(element).pointer_down().pointer_up()
        finger.perform()


class WebKit(SeleniumBrowser):
    """WebKitGTK's MiniBrowser through WebKitWebDriver, in the X display. The
    driver has no console log, and MiniBrowser writes no console to its
    output under automation: a hook installed as each page opens records
    console errors and warnings and uncaught errors from then on."""

    name = "webkit"
    HOOK = """if (!window.consoleProblems) {
      window.consoleProblems = [];
      for (const level of ['error', 'warn']) {
        const original = console[level];
        console[level] = function (...words) {
          consoleProblems.push([level, words.join(' ')]);
          return original.apply(console, words);
        };
      }
      addEventListener('error', (event) => consoleProblems.push(['uncaught', String(event.message)]));
      addEventListener('unhandledrejection', (event) => consoleProblems.push(['unhandled', String(event.reason)]));
    }"""

    def __init__(self, less_motion=False, scripts=True):
        super().__init__()
        options = webdriver.WebKitGTKOptions()
        options.binary_location = MINIBROWSER
        for argument in ("--automation", "--proxy=http://127.0.0.1:%d" % self.watch.port,
                         "--ignore-host=127.0.0.1", "--ignore-host=localhost", "--ignore-host=::1"):
            options.add_argument(argument)
        # JavaScript as a user turns it off: the page's scripts do not run
        # and its noscript shows; the driver's scripts still run.
        if not scripts:
            options.add_argument("--enable-javascript=false")
        # WebKitGTK takes the wish for less motion from GTK's animations
        # setting, which a user turns off in their desktop's settings; the
        # driver and the browser it starts read it from the environment.
        previous = os.environ.get("XDG_CONFIG_HOME")
        if less_motion:
            config = os.path.join(self.profile, "config")
            os.makedirs(os.path.join(config, "gtk-3.0"))
            with open(os.path.join(config, "gtk-3.0", "settings.ini"), "w", encoding="utf-8") as settings:
                settings.write("[Settings]\ngtk-enable-animations=false\n")
            os.environ["XDG_CONFIG_HOME"] = config
        try:
            self._start_driver(options)
        finally:
            if previous is None:
                os.environ.pop("XDG_CONFIG_HOME", None)
            else:
                os.environ["XDG_CONFIG_HOME"] = previous
        self.driver.set_window_rect(0, 0, 800, 1000)

    def _start_driver(self, options):
        driver = "/usr/bin/WebKitWebDriver"
        # Selenium 4.10 on (Debian 13's) takes the driver as a service;
        # Debian 12's 4.8 takes its path.
        if "service" in inspect.signature(webdriver.WebKitGTK.__init__).parameters:
            from selenium.webdriver.webkitgtk.service import Service as WebKitService

            self.driver = webdriver.WebKitGTK(service=WebKitService(executable_path=driver), options=options)
        else:
            self.driver = webdriver.WebKitGTK(executable_path=driver, options=options)

    def navigate(self, url):
        self.driver.get(url)
        self.driver.execute_script(self.HOOK)

    def canvas_png(self):
        # WebKit's element screenshot of a WebGL canvas comes out shifted:
        # the viewport's is right, and the canvas is cut from it.
        left, top, width, height = self.run(
            "const r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height].map(Math.round)")
        return subprocess.run(
            ["convert", "png:-", "-crop", "%dx%d+%d+%d" % (width, height, left, top), "+repage",
             "-define", "png:exclude-chunks=date,time", "png:-"],
            input=self.driver.get_screenshot_as_png(), capture_output=True, check=True).stdout

    def console(self):
        return [tuple(problem) for problem in
                self.driver.execute_script("const p = window.consoleProblems || []; window.consoleProblems = []; return p")]


class BiDiConnection:
    """A WebDriver BiDi session over the browser's WebSocket."""

    def __init__(self, url):
        import websocket  # Debian's python3-websocket

        self.socket = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.ids = itertools.count(1)
        self.events = []

    def send(self, method, **params):
        number = next(self.ids)
        self.socket.send(json.dumps({"id": number, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("type") == "event":
                self.events.append(message)
            elif message.get("id") == number:
                if message.get("type") == "error":
                    raise RuntimeError("%s: %s %s" % (method, message.get("error"), message.get("message")))
                return message["result"]

    def close(self):
        self.socket.close()


def bidi_value(remote):
    """A BiDi remote value as Python: nodes stay as they came, to be passed back."""
    kind = remote.get("type")
    if kind in ("undefined", "null"):
        return None
    if kind == "array":
        return [bidi_value(item) for item in remote["value"]]
    if kind == "object":
        return {key: bidi_value(value) for key, value in remote["value"]}
    if kind == "node":
        return {"sharedId": remote["sharedId"]}
    return remote.get("value")


def bidi_argument(value):
    if isinstance(value, dict) and "sharedId" in value:
        return value
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, dict):
        return {"type": "object", "value": [[key, bidi_argument(item)] for key, item in value.items()]}
    raise TypeError("no BiDi form for %r" % (value,))


class Firefox(Browser):
    """Firefox ESR over WebDriver BiDi: Debian has no geckodriver, and BiDi
    needs none. Headed in the X display for WebGL; without it, headless and
    with WebGL turned off in its settings."""

    name = "firefox"
    # Firefox's own traffic off, and everything else through the watch.
    PREFERENCES = {
        "network.proxy.type": 1,
        "network.proxy.http": "127.0.0.1",
        "network.proxy.ssl": "127.0.0.1",
        "network.proxy.allow_hijacking_localhost": False,
        "network.proxy.no_proxies_on": "127.0.0.1, localhost",
        "network.dns.disablePrefetch": True,
        "network.captive-portal-service.enabled": False,
        "network.connectivity-service.enabled": False,
        "app.update.disabledForTesting": True,
        "app.normandy.enabled": False,
        "browser.safebrowsing.malware.enabled": False,
        "browser.safebrowsing.phishing.enabled": False,
        "browser.safebrowsing.downloads.enabled": False,
        "browser.safebrowsing.update.enabled": False,
        "browser.shell.checkDefaultBrowser": False,
        "browser.startup.homepage_override.mstone": "ignore",
        "browser.startup.page": 0,
        "browser.newtabpage.enabled": False,
        "browser.aboutwelcome.enabled": False,
        "browser.topsites.contile.enabled": False,
        "browser.region.network.url": "",
        "browser.search.update": False,
        "datareporting.policy.dataSubmissionEnabled": False,
        "datareporting.healthreport.uploadEnabled": False,
        "toolkit.telemetry.enabled": False,
        "toolkit.telemetry.server": "",
        "extensions.update.enabled": False,
        "extensions.getAddons.cache.enabled": False,
        "extensions.blocklist.enabled": False,
        "services.settings.server": "data:,",
        "media.gmp-manager.url": "",
        "identity.fxaccounts.enabled": False,
        "geo.provider.network.url": "",
        "network.trr.mode": 5,
        "remote.prefs.recommended": True,
        "webgl.force-enabled": True,
    }
    # What a user or an administrator sets to turn WebGL off.
    WITHOUT_WEBGL = {"webgl.disabled": True, "webgl.force-enabled": False}

    def __init__(self, webgl=True, webgl2=True, ratio=1, less_motion=False, scripts=True):
        super().__init__()
        self.has_webgl = webgl
        preferences = dict(self.PREFERENCES, **({} if self.has_webgl else self.WITHOUT_WEBGL))
        if not scripts:
            preferences["javascript.enabled"] = False
        if less_motion:
            preferences["ui.prefersReducedMotion"] = 1
        if not webgl2:
            preferences["webgl.enable-webgl2"] = False
        # A screen of RATIO device pixels to a CSS pixel, in a window of as
        # many CSS pixels as at 1.
        if ratio != 1:
            preferences["layout.css.devPixelsPerPx"] = str(ratio)
        preferences["network.proxy.http_port"] = self.watch.port
        preferences["network.proxy.ssl_port"] = self.watch.port
        with open(os.path.join(self.profile, "user.js"), "w", encoding="utf-8") as user:
            for key, value in preferences.items():
                user.write("user_pref(%s, %s);\n" % (json.dumps(key), json.dumps(value)))
        command = [shutil.which("firefox-esr") or shutil.which("firefox") or "/usr/bin/firefox-esr",
                   "--remote-debugging-port=0", "--profile", self.profile, "--no-remote",
                   "--width=%d" % (800 * ratio), "--height=%d" % (1000 * ratio), "about:blank"]
        if not webgl:
            command.insert(1, "--headless")
        self.output = open(os.path.join(self.profile, "firefox.log"), "w+", encoding="utf-8")
        self.process = subprocess.Popen(command, stdout=self.output, stderr=subprocess.STDOUT)
        self.bidi = BiDiConnection(self._websocket_url() + "/session")
        self.capabilities = self.bidi.send("session.new", capabilities={})["capabilities"]
        self.bidi.send("session.subscribe", events=["log.entryAdded"])
        self.context = self.bidi.send("browsingContext.getTree")["contexts"][0]["context"]

    def _websocket_url(self):
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            self.output.seek(0)
            for line in self.output.read().splitlines():
                if line.startswith("WebDriver BiDi listening on "):
                    return line.split("listening on ", 1)[1].strip()
            if self.process.poll() is not None:
                break
            time.sleep(0.1)
        self.output.seek(0)
        raise RuntimeError("Firefox did not offer WebDriver BiDi:\n" + self.output.read())

    def close(self):
        try:
            try:
                self.bidi.send("browser.close")
            except Exception:  # it may be gone already
                pass
            self.bidi.close()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
            self.output.close()
        finally:
            super().close()

    def root_process(self):
        return self.process.pid

    def version(self):
        return self.capabilities.get("browserVersion")

    def add_start_script(self, source):
        self.bidi.send("script.addPreloadScript", functionDeclaration="() => {\n%s\n}" % source)
        return True

    def navigate(self, url):
        self.bidi.send("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def _call(self, declaration, args):
        result = self.bidi.send(
            "script.callFunction", functionDeclaration=declaration, awaitPromise=True,
            target={"context": self.context}, arguments=[bidi_argument(value) for value in args],
            resultOwnership="none")
        if result.get("type") == "exception":
            raise RuntimeError("script failed: " + result["exceptionDetails"]["text"])
        return bidi_value(result["result"])

    def run(self, script, *args):
        return self._call("function() {\n%s\n}" % script, args)

    def run_async(self, script, *args):
        return self._call(
            "function(...given) { return new Promise((done) => {"
            " (function() {\n%s\n}).apply(this, given.concat([done])); }); }" % script, args)

    def press(self, *keys, shift=False):
        strokes = []
        for key in keys:
            stroke = [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
            # A capital letter is typed with Shift held, as selenium does.
            if key.isupper() or shift:
                stroke = [{"type": "keyDown", "value": SHIFT}] + stroke + [{"type": "keyUp", "value": SHIFT}]
            strokes += stroke
        self.bidi.send("input.performActions", context=self.context,
                       actions=[{"type": "key", "id": "keyboard", "actions": strokes}])

    def click(self, element):
        self.bidi.send("input.performActions", context=self.context, actions=[{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": 0, "y": 0, "origin": {"type": "element", "element": element}},
                        {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}])
        self.bidi.send("input.releaseActions", context=self.context)

    def set_window_size(self, width, height):
        self.bidi.send("browsingContext.setViewport", context=self.context,
                       viewport={"width": width, "height": height})

    def accessible_name(self, element):
        # BiDi has no command for the computed name; Firefox computes it
        # from aria-label alone for these buttons.
        return self.run("return arguments[0].getAttribute('aria-label')", element)

    def canvas_png(self):
        canvas = self.run("return document.getElementById('canvas')")
        data = self.bidi.send("browsingContext.captureScreenshot", context=self.context,
                              clip={"type": "element", "element": canvas})["data"]
        return base64.b64decode(data)

    def console(self):
        problems = [(event["params"].get("level"), event["params"].get("text"))
                    for event in self.bidi.events
                    if event.get("method") == "log.entryAdded"
                    and event["params"].get("level") in ("warn", "error")]
        self.bidi.events = []
        return problems


def open_browser(engine, webgl=True, webgl2=True, ratio=1, less_motion=False, scripts=True):
    """Starts a browser of ENGINE, or raises within START_SECONDS. Firefox
    takes a screen density RATIO; Chromium emulates one per page. With
    LESS_MOTION the system asks pages for less motion; without SCRIPTS no
    page's own script runs."""
    with Deadline(START_SECONDS, "%s did not start" % engine):
        if engine == "chromium":
            return Chromium(webgl=webgl, webgl2=webgl2, less_motion=less_motion, scripts=scripts)
        if engine == "firefox":
            return Firefox(webgl=webgl, webgl2=webgl2, ratio=ratio, less_motion=less_motion, scripts=scripts)
        if engine == "webkit":
            if not webgl or not webgl2 or ratio != 1:
                raise ValueError("WebKit is tested with WebGL 1 and 2 at one device pixel only")
            return WebKit(less_motion=less_motion, scripts=scripts)
    raise ValueError("no such engine: " + engine)
