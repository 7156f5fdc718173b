#!/usr/bin/env python3
"""The web page's figures in Chromium and Firefox ESR, both headless, the page served over http
from 127.0.0.1 (its service worker in between) and opened as a file, each beside a floor page
that does the least a page can (a canvas that draws a ready picture from its key handler):

- the first page: from the start of the navigation to the first picture on the canvas, with a new
  browser profile (cold: nothing compiled or kept yet) and on reloads (warm);
- a step: from a browsing key to the first animation frame after the page has drawn the next
  month (measured inside the page: the key's event is dispatched, and the frame callback reads the
  clock), the median of 20 steps and its 90th percentile over all runs.

    bench/web_page.py [WEB_BUILD_DIR] [--runs=5] [--steps=20]
"""

import argparse
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402
from web_page_test import Server  # noqa: E402

FIRST = "window.selkTimes && selkTimes.first"
# A key to the first frame after what it drew, `steps` times, one after another.
STEPS = """new Promise(done => {{
  const times = [];
  (function step() {{
    if (times.length === {steps}) return done(times);
    const start = performance.now();
    document.dispatchEvent(new KeyboardEvent("keydown", {{ key: "ArrowRight", bubbles: true }}));
    requestAnimationFrame(() => {{ times.push(performance.now() - start); setTimeout(step, 20); }});
  }})();
}})"""
# The floor: a canvas of the page's size that puts a ready picture on it from its key handler.
FLOOR_PAGE = """<!doctype html><meta charset="utf-8"><title>floor</title>
<body style="margin:0;background:#000"><canvas id="page" width="1280" height="800" style="width:1280px"></canvas>
<script>
const canvas = document.getElementById("page"), context = canvas.getContext("2d");
const plain = document.createElement("canvas"); plain.width = 640; plain.height = 400;
const pictures = [0, 1].map(n => { const p = new ImageData(640, 400);
  for (let i = 0; i < p.data.length; i += 4) p.data[i] = p.data[i + 3] = (i >> 2) % (n + 2) ? 255 : 0; return p; });
let shown = 0;
function draw() {
  plain.getContext("2d").putImageData(pictures[shown ^= 1], 0, 0);
  context.imageSmoothingEnabled = false;
  context.drawImage(plain, 0, 0, 1280, 800);
}
document.addEventListener("keydown", draw);
draw();
window.selkTimes = { first: performance.now() };
</script>"""


def measure(make, url, runs, steps):
    cold, warm, step = [], [], []
    for _ in range(runs):
        b = make()
        try:
            b.navigate(url, drawn=False)
            cold.append(b.wait_for(FIRST))
            for again in range(runs):
                b.navigate(url + ("&" if "?" in url else "?") + f"again={again}", drawn=False)
                warm.append(b.wait_for(FIRST))
            step += b.evaluate(STEPS.format(steps=steps), awaited=True)
        finally:
            b.close()
    step.sort()
    return {"cold": statistics.median(cold), "warm": statistics.median(warm),
            "step": statistics.median(step), "step90": step[int(len(step) * 0.9)]}


def same_as_program(make, url, selk):
    """Whether the canvas of 1993-05, brought back to its own pixels, is the program's PNG."""
    from PIL import Image
    import io
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "page.png")
        subprocess.run([selk, "--month=1993-05", f"--output={path}"], check=True, stdout=subprocess.DEVNULL)
        expected = Image.open(path).convert("RGB")
    b = make()
    try:
        b.navigate(url)
        scale = int(b.evaluate("document.documentElement.dataset.scale"))
        shown = Image.open(io.BytesIO(b.canvas_png())).convert("RGB")
    finally:
        b.close()
    return shown.resize((shown.width // scale, shown.height // scale), Image.NEAREST).tobytes() == expected.tobytes()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("web", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build-web"))
    parser.add_argument("--selk", default=os.path.join(os.path.dirname(__file__), "..", "build", "selk"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--steps", type=int, default=20)
    args = parser.parse_args()
    page = os.path.join(args.web, "selk.html")
    with open(page, "rb") as file:
        data = file.read()
    print(f"page: {len(data)} bytes, {len(gzip.compress(data, 9))} gzip -9")
    with tempfile.TemporaryDirectory() as site:
        for name in os.listdir(os.path.join(args.web, "site")):
            shutil.copy(os.path.join(args.web, "site", name), site)
        with open(os.path.join(site, "floor.html"), "w") as file:
            file.write(FLOOR_PAGE)
        server = Server(site)
        try:
            drivers = [("Chromium", browser.Browser)]
            if browser.firefox_available():
                drivers.append(("Firefox ESR", browser.Firefox))
            else:
                print("Firefox ESR: not installed")
            for name, make in drivers:
                places = [("http", server.url + "?month=1993-05"),
                          ("file", "file://" + os.path.abspath(page) + "?month=1993-05"),
                          ("floor page", server.url + "floor.html")]
                for where, url in places:
                    r = measure(make, url, args.runs, args.steps)
                    same = "" if where == "floor page" else "; 1993-05 " + (
                        "is" if same_as_program(make, url, args.selk) else "is NOT") + " selk --output's picture"
                    print(f"{name}, {where}: first page {r['cold']:.0f} ms cold, {r['warm']:.0f} ms warm; "
                          f"key to frame {r['step']:.2f} ms (90 % within {r['step90']:.2f} ms){same}")
        finally:
            server.stop()


if __name__ == "__main__":
    main()
