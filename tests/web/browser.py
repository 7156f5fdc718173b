"""Headless Chromium driven through the DevTools protocol, for the web page's tests.

Only what the tests need: open a page, evaluate script, send real key, mouse and touch events,
allow downloads, fix the time zone. Every wait polls a condition with a deadline, never a bare
sleep, so a loaded machine makes a test slower, not wrong.
"""

import base64
import ctypes
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

import websocket

CHROMIUM = os.environ.get("SELK_CHROMIUM", "/usr/bin/chromium")


def end_with_parent():
    """For Popen's preexec_fn: the child is ended when the test that started it dies (a test
    killed at its timeout leaves no browser or server behind)."""
    pr_set_pdeathsig = 1
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(pr_set_pdeathsig, signal.SIGTERM)


def chromium_available():
    return shutil.which(CHROMIUM) is not None or os.path.exists(CHROMIUM)


class BrowserError(Exception):
    pass


class Browser:
    def __init__(self, width=1400, height=1000):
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
        except BaseException:
            self.close()
            raise

    def close(self):
        try:
            if self.socket is not None:
                self.socket.close()
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        while True:
            answer = json.loads(self.socket.recv())
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise BrowserError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            self.events.append(answer)

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    def evaluate(self, expression, awaited=False):
        result = self.page("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=awaited)
        if "exceptionDetails" in result:
            raise BrowserError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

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

    def navigate(self, url):
        """Opens url and waits until the page has drawn its first picture."""
        self.page("Page.navigate", url=url)
        self.wait_for("document.readyState === 'complete' && document.documentElement.dataset.draws",
                      what=f"the page at {url}")

    def draws(self):
        return int(self.evaluate("document.documentElement.dataset.draws || 0"))

    def wait_for_draw(self, after):
        """Waits for the page's draw count to pass `after`."""
        self.wait_for(f"(+document.documentElement.dataset.draws || 0) > {after}", what="a new picture")

    def canvas_png(self):
        data = self.evaluate("document.getElementById('page').toDataURL('image/png')")
        return base64.b64decode(data.split(",", 1)[1])

    def key(self, key, code, key_code):
        """A real key press: keyDown and keyUp, as a keyboard sends them."""
        text = key if len(key) == 1 else ""
        for kind in ("keyDown", "keyUp"):
            params = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": key_code,
                      "nativeVirtualKeyCode": key_code}
            if text and kind == "keyDown":
                params["text"] = text
            self.page("Input.dispatchKeyEvent", **params)

    def centre_of(self, selector):
        box = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                            f".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; }})()")
        return box[0], box[1]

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
