#!/usr/bin/env python3
"""The web page's figures in Chromium and Firefox ESR, both headless, the page served over http
from 127.0.0.1 (its service worker in between) and opened as a file: the time from the start of the navigation to the first picture on the canvas
with a new browser profile (cold: nothing compiled or kept yet) and on reloads (warm), and the
time the page takes to draw the next month (its draw(): the page code, the canvas and the title).

    bench/web_page.py [WEB_BUILD_DIR] [--runs=5] [--steps=200]
"""

import argparse
import json
import os
import re
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

import websocket

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402
from web_page_test import Server  # noqa: E402

FIRST = "window.selkTimes && selkTimes.first"
# Draws the months after 1993-05 one by one and gives each draw's time in milliseconds.
STEPS = """(() => {{
  const times = [];
  for (let i = 0; i < {steps}; ++i) {{
    const to = _selk_step(selkState.year, selkState.month, 1, 0x100, selkState.first);
    selkState.year = Math.floor(to / 100); selkState.month = to % 100;
    const start = performance.now();
    draw();
    times.push(performance.now() - start);
  }}
  return times;
}})()"""


class Firefox:
    """Firefox ESR through WebDriver BiDi."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="selk-firefox-")
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        self.process = subprocess.Popen(
            ["firefox-esr", "--headless", "--no-remote", "--profile", self.profile,
             f"--remote-debugging-port={port}", "--width=1400", "--height=1000", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=browser.end_with_parent)
        try:
            deadline = time.monotonic() + 60
            while True:
                try:
                    self.socket = websocket.create_connection(f"ws://127.0.0.1:{port}/session",
                                                              timeout=120, suppress_origin=True)
                    break
                except OSError:
                    if time.monotonic() > deadline:
                        raise
                    time.sleep(0.2)
            self.next_id = 0
            self.call("session.new", capabilities={})
            self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]
        except BaseException:
            self.stop()
            raise

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            answer = json.loads(self.socket.recv())
            if answer.get("id") == self.next_id:
                if answer.get("type") == "error":
                    raise RuntimeError(f"{method}: {answer}")
                return answer["result"]

    def evaluate(self, expression):
        result = self.call("script.evaluate", expression=expression, awaitPromise=True,
                           target={"context": self.context})
        value = result["result"]
        return deserialize(value)

    def navigate(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")
        wait_for(self, FIRST)

    def close(self):
        try:
            self.call("session.end")
        except Exception:
            pass
        self.stop()

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def deserialize(value):
    kind = value.get("type")
    if kind == "array":
        return [deserialize(v) for v in value["value"]]
    if kind in ("number", "string", "boolean"):
        return value["value"]
    return None


class Chromium:
    def __init__(self):
        self.b = browser.Browser()

    def evaluate(self, expression):
        return self.b.evaluate(expression, awaited=True)

    def navigate(self, url):
        self.b.navigate(url)
        wait_for(self, FIRST)

    def close(self):
        self.b.close()


def wait_for(b, expression, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = b.evaluate(expression)
        if value:
            return value
        time.sleep(0.02)
    raise RuntimeError(f"timed out: {expression}")


def same_as_program(make, url, selk):
    """Whether the canvas of 1993-05 is the program's PNG, pixel for pixel."""
    import base64
    import io
    from PIL import Image
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "page.png")
        subprocess.run([selk, "--month=1993-05", f"--output={path}"], check=True, stdout=subprocess.DEVNULL)
        expected = Image.open(path).convert("RGB").tobytes()
    b = make()
    try:
        b.navigate(url)
        data = b.evaluate("document.getElementById('page').toDataURL('image/png')")
    finally:
        b.close()
    shown = Image.open(io.BytesIO(base64.b64decode(data.split(",", 1)[1]))).convert("RGB").tobytes()
    return shown == expected


def measure(make, url, runs, steps):
    cold, warm, draw = [], [], []
    for _ in range(runs):
        b = make()
        try:
            b.navigate(url)
            cold.append(b.evaluate(FIRST))
            for _ in range(runs):
                b.navigate(url + "&again=" + str(time.monotonic()))
                warm.append(b.evaluate(FIRST))
            draw += b.evaluate(STEPS.format(steps=steps))
        finally:
            b.close()
    draw.sort()
    return {"cold": statistics.median(cold), "warm": statistics.median(warm),
            "step": statistics.median(draw), "step90": draw[int(len(draw) * 0.9)]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("web", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build-web"))
    parser.add_argument("--selk", default=os.path.join(os.path.dirname(__file__), "..", "build", "selk"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--steps", type=int, default=200)
    args = parser.parse_args()
    page = os.path.join(args.web, "selk.html")
    with open(page, "rb") as file:
        data = file.read()
    import gzip
    print(f"page: {len(data)} bytes, {len(gzip.compress(data, 9))} gzip -9")
    server = Server(os.path.join(args.web, "site"))
    try:
        url = server.url + "?month=1993-05"
        for name, make in (("Chromium", Chromium), ("Firefox ESR", Firefox)):
            if name == "Firefox ESR" and shutil.which("firefox-esr") is None:
                print("Firefox ESR: not installed")
                continue
            for where, address in (("http", url), ("file", "file://" + os.path.abspath(page) + "?month=1993-05")):
                r = measure(make, address, args.runs, args.steps)
                same = same_as_program(make, address, args.selk)
                print(f"{name}, {where}: first page {r['cold']:.0f} ms cold, {r['warm']:.0f} ms warm; "
                      f"a step {r['step']:.2f} ms (90 % within {r['step90']:.2f} ms); "
                      f"1993-05 {'is' if same else 'is NOT'} selk --output's picture")
    finally:
        server.stop()


if __name__ == "__main__":
    main()
