"""Headless Chromium driven through the DevTools protocol and headless Firefox ESR through
WebDriver BiDi, for the web page's tests and its benchmark, with one interface.

Only what the tests need: open a page, evaluate script, send real key and mouse events, size the
viewport, print to PDF, take a screenshot, fix the time zone; in Chromium also touch events and
downloads. Every wait polls a condition with a deadline, never a bare sleep, so a loaded machine
makes a test slower, not wrong. Each browser has a profile of its own in a temporary directory
and a port the system chose, so that tests can run side by side.
"""

import base64
import ctypes
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time

import websocket

CHROMIUM = os.environ.get("SELK_CHROMIUM", "/usr/bin/chromium")
FIREFOX = os.environ.get("SELK_FIREFOX", "firefox-esr")


def end_with_parent():
    """For Popen's preexec_fn: the child is ended when the test that started it dies (a test
    killed at its timeout leaves no browser or server behind)."""
    pr_set_pdeathsig = 1
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(pr_set_pdeathsig, signal.SIGTERM)


def chromium_available():
    return shutil.which(CHROMIUM) is not None or os.path.exists(CHROMIUM)


def firefox_available():
    return shutil.which(FIREFOX) is not None


# The DevTools protocol's code and virtual key code of the keys without a character.
DEVTOOLS_KEYS = {"ArrowLeft": ("ArrowLeft", 37), "ArrowUp": ("ArrowUp", 38), "ArrowRight": ("ArrowRight", 39),
                 "ArrowDown": ("ArrowDown", 40), "PageUp": ("PageUp", 33), "PageDown": ("PageDown", 34),
                 "Home": ("Home", 36), "End": ("End", 35), "Tab": ("Tab", 9), "Enter": ("Enter", 13),
                 "Escape": ("Escape", 27)}


class BrowserError(Exception):
    pass


class BrowserGone(Exception):
    """The browser's connection closed under a test: what the browser said last goes with it.
    Not a BrowserError, so that a wait does not poll a browser that is no longer there."""


def account_of_end(process, log_path):
    """How the browser process ended (or that it still runs) and the last lines it logged."""
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        pass
    status = process.poll()
    if status is None:
        ended = "the browser is still running"
    elif status < 0:
        ended = f"the browser was ended by signal {signal.Signals(-status).name}"
    else:
        ended = f"the browser exited with status {status}"
    try:
        with open(log_path, errors="replace") as log:
            tail = log.read().splitlines()[-15:]
    except OSError:
        tail = []
    return ended + "; its last messages:\n  " + "\n  ".join(tail or ["(none)"])


def end_process(process, seconds):
    """Ends a browser process: asked first, then killed if it has not gone in the seconds given."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Common:
    """What both drivers share, on top of their evaluate()."""

    events = None  # the messages that are not answers, where a driver keeps them

    def exchange(self, method, message):
        """Sends a protocol message and returns the answer with its id. A closed connection is
        BrowserGone, with how the browser ended."""
        try:
            self.socket.send(json.dumps(message))
            while True:
                answer = json.loads(self.socket.recv())
                if answer.get("id") == message["id"]:
                    return answer
                if self.events is not None:
                    self.events.append(answer)
        except (websocket.WebSocketConnectionClosedException, ConnectionError) as error:
            raise BrowserGone(f"{method}: the connection to {self.name} closed ({error}): "
                              + account_of_end(self.process, self.log.name)) from None

    def wait_for(self, expression, timeout=60, what=None):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression, awaited=True)
            except BrowserError:
                value = None
            if value:
                return value
            time.sleep(0.02)
        raise BrowserError(f"timed out waiting for {what or expression}")

    def draws(self):
        return int(self.evaluate("document.documentElement.dataset.draws || 0"))

    def wait_for_draw(self, after):
        """Waits for the page's draw count to pass `after`."""
        self.wait_for(f"(+document.documentElement.dataset.draws || 0) > {after}", what="a new picture")

    def canvas_png(self):
        data = self.evaluate("document.getElementById('page').toDataURL('image/png')")
        return base64.b64decode(data.split(",", 1)[1])

    def centre_of(self, selector):
        box = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                            f".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; }})()")
        return box[0], box[1]

    def frames(self, count=2):
        """Waits for `count` animation frames."""
        self.evaluate("new Promise(r => { let n = %d; (function f() { if (--n < 0) r(); else "
                      "requestAnimationFrame(f); })(); })" % count, awaited=True)


class Browser(Common):
    name = "Chromium"

    def __init__(self, width=1400, height=1000, zone=None):
        self.profile = tempfile.mkdtemp(prefix="selk-chromium-")
        # Chromium's messages go to a file: a pipe nobody reads would fill and stop it.
        self.log = open(os.path.join(self.profile, "chromium.log"), "w+")
        self.process = subprocess.Popen(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--no-default-browser-check", "--disable-extensions", "--mute-audio",
             "--remote-debugging-port=0", "--remote-allow-origins=*",
             f"--user-data-dir={self.profile}", f"--window-size={width},{height}",
             "--force-device-scale-factor=1", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=self.log, preexec_fn=end_with_parent)
        url = None
        deadline = time.monotonic() + 60
        while url is None and time.monotonic() < deadline and self.process.poll() is None:
            with open(self.log.name) as log:
                match = re.search(r"DevTools listening on (ws://\S+)", log.read())
            if match:
                url = match.group(1)
            else:
                time.sleep(0.05)
        if url is None:
            self.socket = None
            self.close()
            raise BrowserError("chromium did not start")
        self.socket = None
        try:
            self.socket = websocket.create_connection(url, timeout=120, suppress_origin=True)
            self.next_id = 0
            self.events = []
            target = self.call("Target.createTarget", url="about:blank")["targetId"]
            self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
            for domain in ("Page", "Runtime"):
                self.page(f"{domain}.enable")
            if zone:
                self.time_zone(zone)
        except BaseException:
            self.close()
            raise

    def close(self):
        try:
            if self.socket is not None:
                self.socket.close()
        except Exception:
            pass
        end_process(self.process, 20)
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        answer = self.exchange(method, message)
        if "error" in answer:
            raise BrowserError(f"{method}: {answer['error']}")
        return answer.get("result", {})

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    def evaluate(self, expression, awaited=False):
        result = self.page("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=awaited)
        if "exceptionDetails" in result:
            raise BrowserError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def navigate(self, url, drawn=True):
        """Opens url and waits until the page has drawn its first picture (or has loaded)."""
        self.page("Page.navigate", url=url)
        self.wait_for("document.readyState === 'complete'" +
                      (" && document.documentElement.dataset.draws" if drawn else ""),
                      what=f"the page at {url}")

    def on_new_document(self, source):
        """Runs the script in every document the tab opens from now on, before the page's own."""
        self.page("Page.addScriptToEvaluateOnNewDocument", source=source)

    def key(self, key, code=None, key_code=None):
        """A real key press: keyDown and keyUp, as a keyboard sends them."""
        if code is None:
            code, key_code = DEVTOOLS_KEYS.get(key) or ("Key" + key.upper(), ord(key.upper()))
        text = key if len(key) == 1 else ""
        for kind in ("keyDown", "keyUp"):
            params = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": key_code,
                      "nativeVirtualKeyCode": key_code}
            if text and kind == "keyDown":
                params["text"] = text
            self.page("Input.dispatchKeyEvent", **params)

    def hold(self, key, repeats):
        """The key held down: its press, `repeats` autorepeats, and its release."""
        code, key_code = DEVTOOLS_KEYS[key]
        for kind, repeat in [("keyDown", False)] + [("keyDown", True)] * repeats + [("keyUp", False)]:
            self.page("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=key_code,
                      nativeVirtualKeyCode=key_code, autoRepeat=repeat)

    def warnings(self):
        """The console's warnings and errors since the last call (Log enabled on the first)."""
        if not getattr(self, "logging", False):
            self.page("Log.enable")
            self.logging = True
        found = [e["params"]["entry"]["text"] for e in self.events
                 if e.get("method") == "Log.entryAdded" and e["params"]["entry"]["level"] in ("warning", "error")]
        self.events.clear()
        return found

    def click(self, selector):
        x, y = self.centre_of(selector)
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.page("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def swipe(self, selector, dx):
        """A one-finger touch swipe of dx pixels across the middle of the element."""
        x, y = self.centre_of(selector)
        self.page("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        steps = 8
        for i in range(1, steps + 1):
            self.page("Input.dispatchTouchEvent", type="touchMove",
                      touchPoints=[{"x": x + dx * i / steps, "y": y}])
        self.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def allow_downloads(self, directory):
        self.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=directory,
                  eventsEnabled=True)

    def time_zone(self, zone):
        self.page("Emulation.setTimezoneOverride", timezoneId=zone)

    def before_scripts(self, source):
        """Runs source in every page this browser opens from now on, before the page's scripts."""
        self.page("Page.addScriptToEvaluateOnNewDocument", source=source)

    def locate(self, origin, latitude=None, longitude=None):
        """The page's origin may ask where the browser is, and learns (latitude, longitude); with
        neither, the position is unavailable."""
        self.call("Browser.grantPermissions", permissions=["geolocation"], origin=origin)
        where = {} if latitude is None else {"latitude": latitude, "longitude": longitude, "accuracy": 10}
        self.page("Emulation.setGeolocationOverride", **where)

    def viewport(self, width, height, ratio=1, mobile=False):
        self.page("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=ratio, mobile=mobile)

    def clear_viewport(self):
        self.page("Emulation.clearDeviceMetricsOverride")

    def screenshot(self):
        return base64.b64decode(self.page("Page.captureScreenshot", format="png")["data"])

    def print_pdf(self, landscape=False):
        return base64.b64decode(self.page("Page.printToPDF", landscape=landscape, printBackground=True,
                                          preferCSSPageSize=False)["data"])


# WebDriver's codes for the keys that have no character.
WEBDRIVER_KEYS = {"ArrowLeft": "\ue012", "ArrowUp": "\ue013", "ArrowRight": "\ue014", "ArrowDown": "\ue015",
                  "PageUp": "\ue00e", "PageDown": "\ue00f", "Home": "\ue011", "End": "\ue010",
                  "Tab": "\ue004", "Enter": "\ue007", "Escape": "\ue00c"}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Firefox(Common):
    """Headless Firefox ESR through WebDriver BiDi; its zone is the TZ it is started with."""

    name = "Firefox"

    def __init__(self, width=1400, height=1000, zone=None):
        self.profile = tempfile.mkdtemp(prefix="selk-firefox-")
        self.socket = None
        env = dict(os.environ, MOZ_HEADLESS="1")
        if zone:
            env["TZ"] = zone
        # A port of the system's choosing; a start that fails (the port taken by another test in
        # between, a slow machine) is tried again, up to five in all.
        for attempt in range(5):
            port = free_port()
            self.log = open(os.path.join(self.profile, f"firefox-{attempt}.log"), "w+")
            profile = os.path.join(self.profile, f"profile-{attempt}")
            os.mkdir(profile)
            self.process = subprocess.Popen(
                [FIREFOX, "--headless", "--no-remote", "--profile", profile,
                 f"--remote-debugging-port={port}", f"--width={width}", f"--height={height}", "about:blank"],
                stdout=self.log, stderr=self.log, env=env, preexec_fn=end_with_parent)
            try:
                self.connect(port)
                self.next_id = 0
                self.call("session.new", capabilities={"alwaysMatch": {"acceptInsecureCerts": True}})
                self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]
                return
            except (BrowserError, BrowserGone, OSError, websocket.WebSocketException):
                if self.socket is not None:
                    self.socket.close()
                self.socket = None
                self.stop()
        self.close()
        raise BrowserError("firefox did not start")

    def connect(self, port):
        deadline = time.monotonic() + 60
        while self.process.poll() is None and time.monotonic() < deadline:
            try:
                self.socket = websocket.create_connection(f"ws://127.0.0.1:{port}/session", timeout=120,
                                                          suppress_origin=True)
                return
            except (OSError, websocket.WebSocketException):
                time.sleep(0.2)
        raise BrowserError("firefox did not start")

    def call(self, method, **params):
        self.next_id += 1
        answer = self.exchange(method, {"id": self.next_id, "method": method, "params": params})
        if answer.get("type") == "error":
            raise BrowserError(f"{method}: {answer.get('error')}: {answer.get('message')}")
        return answer["result"]

    def evaluate(self, expression, awaited=False):
        result = self.call("script.evaluate", expression=expression, awaitPromise=True,
                           target={"context": self.context}, resultOwnership="none")
        if result.get("type") == "exception":
            raise BrowserError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return deserialize(result["result"])

    def navigate(self, url, drawn=True):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")
        if drawn:
            self.wait_for("document.documentElement.dataset.draws", what=f"the page at {url}")

    def on_new_document(self, source):
        self.call("script.addPreloadScript", functionDeclaration="() => {" + source + "}")

    def key(self, key, code=None, key_code=None):
        value = WEBDRIVER_KEYS.get(key, key)
        self.call("input.performActions", context=self.context, actions=[
            {"type": "key", "id": "keyboard", "actions": [{"type": "keyDown", "value": value},
                                                          {"type": "keyUp", "value": value}]}])

    def hold(self, key, repeats):
        """The key held down: keyDowns without a keyUp are autorepeats."""
        value = WEBDRIVER_KEYS.get(key, key)
        self.call("input.performActions", context=self.context, actions=[
            {"type": "key", "id": "keyboard",
             "actions": [{"type": "keyDown", "value": value}] * (repeats + 1) + [{"type": "keyUp", "value": value}]}])

    def warnings(self):
        """(The console's warnings are Chromium's business here: its throttling is the one looked for.)"""
        return []

    def click(self, selector):
        x, y = self.centre_of(selector)
        self.call("input.performActions", context=self.context, actions=[
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
             "actions": [{"type": "pointerMove", "x": int(x), "y": int(y)},
                         {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}])

    def before_scripts(self, source):
        self.call("script.addPreloadScript", functionDeclaration=f"() => {{ {source} }}",
                  contexts=[self.context])

    def locate(self, origin, latitude, longitude):
        """The page's origin may ask where the browser is, and learns (latitude, longitude)."""
        self.call("permissions.setPermission", descriptor={"name": "geolocation"}, state="granted",
                  origin=origin)
        self.call("emulation.setGeolocationOverride", contexts=[self.context],
                  coordinates={"latitude": latitude, "longitude": longitude, "accuracy": 10})

    def viewport(self, width, height, ratio=1, mobile=False):
        self.call("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height}, devicePixelRatio=ratio)

    def clear_viewport(self):
        self.call("browsingContext.setViewport", context=self.context, viewport=None, devicePixelRatio=None)

    def screenshot(self):
        return base64.b64decode(self.call("browsingContext.captureScreenshot", context=self.context)["data"])

    def print_pdf(self, landscape=False):
        return base64.b64decode(self.call("browsingContext.print", context=self.context, background=True,
                                          orientation="landscape" if landscape else "portrait")["data"])

    def stop(self):
        end_process(self.process, 30)
        self.log.close()

    def close(self):
        try:
            if self.socket is not None:
                self.call("session.end")
                self.socket.close()
        except Exception:
            pass
        self.stop()
        shutil.rmtree(self.profile, ignore_errors=True)


def deserialize(value):
    """A BiDi remote value as Python's."""
    kind = value.get("type")
    if kind == "array":
        return [deserialize(v) for v in value["value"]]
    if kind == "object":
        return {k if isinstance(k, str) else deserialize(k): deserialize(v) for k, v in value["value"]}
    if kind in ("number", "string", "boolean"):
        return value["value"]
    return None
