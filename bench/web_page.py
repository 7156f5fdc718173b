#!/usr/bin/env python3
"""The web page's figures in Chromium and Firefox ESR, both headless, the page served over http
from 127.0.0.1 (its service worker in between) and opened as a file, each beside a floor page
that does the least a page can (a canvas that draws a ready picture from its key handler):

- the first page: from the start of the navigation to the first picture on the canvas, with a new
  browser profile (cold: nothing compiled or kept yet) and on reloads (warm);
- a step: from a browsing key to the first animation frame after the page has drawn the next
  month (measured inside the page: the key's event is dispatched, and the frame callback reads the
  clock), the median of 20 steps and its 90th percentile over all runs.

The machine may be shared, so a cold start is measured in rounds: each round starts a new browser
for every place in turn (the order turned by one each round), so that the page and the floor page
meet the same load; the figures are medians over the rounds with their quartiles, and the ratio to
the floor page is the median of each round's own ratio.

With --breakdown, a script run before the page's own (so the first page is a little slower) times
what the first page spends its time on: the navigation, the file's parse and its scripts up to
the module, the module's decoding and inflating, its compile and instantiation (and the rest of
the file's parse), the start of the page code, its first call (the first picture), and fitting
and putting it on the canvas.

    bench/web_page.py [WEB_BUILD_DIR] [--rounds=15] [--reloads=3] [--steps=20] [--breakdown]
                      [--browsers=chromium,firefox] [--places=http,file,floor]
"""

import argparse
import gzip
import io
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
# Run before the page's scripts: the clock at the page's stages, from the start of the navigation.
# The module's compile and instantiation are seen through WebAssembly's functions, the page code's
# first call through the instance's exports (wrapped), the end of the parse by the document.
BREAKDOWN = """(() => {
  const t = window.selkBreakdown = {};
  const mark = name => { if (!(name in t)) t[name] = performance.now(); };
  const Instance = WebAssembly.Instance, Module = WebAssembly.Module;
  // An instance whose exported functions are timed: the longest call before the first picture is
  // on the canvas is the first picture's.
  function timed(instance) {
    mark("instantiated");
    const exports = {};
    for (const [key, value] of Object.entries(instance.exports))
      exports[key] = typeof value !== "function" ? value : function () {
        const start = performance.now(), r = value.apply(this, arguments), took = performance.now() - start;
        if (!(window.selkTimes && selkTimes.first) && took > (t.longest || 0)) { t.longest = took; t.called = start; }
        return r;
      };
    return { exports };
  }
  for (const name of ["instantiateStreaming", "instantiate", "compileStreaming", "compile"]) {
    const real = WebAssembly[name];
    if (real) WebAssembly[name] = function () {
      mark("compile");
      return real.apply(this, arguments).then(result => result instanceof Module ? result
        : result instanceof Instance ? timed(result) : { instance: timed(result.instance), module: result.module });
    };
  }
  WebAssembly.Module = function (bytes) { mark("compile"); return new Module(bytes); };
  // The module's text decoded: where the page's own work begins.
  for (const [owner, name] of [[window, "atob"], [Uint8Array, "fromBase64"]]) {
    const real = owner[name];
    if (real) owner[name] = function () { mark("decode"); return real.apply(this, arguments); };
  }
  WebAssembly.Instance = function (module, imports) { return timed(new Instance(module, imports)); };
  document.addEventListener("DOMContentLoaded", () => mark("parsed"));
})();"""
# The stages, as (name, from, to) of the marks above ("to the module": the navigation, the file's
# parse and its scripts up to the module's text); "called" is the start of the longest call
# into the page code before the first picture (its first picture), "longest" its length.
STAGES = [("to the module", None, "decode"), ("decode and inflate", "decode", "compile"),
          ("compile and instantiate", "compile", "instantiated"),
          ("to the first call", "instantiated", "called"), ("first call", None, "longest"),
          ("fit and canvas", "drawn", "first")]


def quartiles(values):
    values = sorted(values)
    if len(values) < 2:
        return values[0], values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], statistics.median(values), q[2]


def first_page(make, url, reloads, steps, breakdown):
    """One browser: the cold first page, the warm ones on reloads, the steps, and with breakdown the
    stages of the cold one."""
    b = make()
    try:
        if breakdown:
            b.on_new_document(BREAKDOWN)
        b.navigate(url, drawn=False)
        cold = b.wait_for(FIRST)
        stages = None
        if breakdown:
            marks = b.evaluate("window.selkBreakdown || {}") or {}
            marks["first"] = cold
            if "longest" in marks:
                marks["drawn"] = marks["called"] + marks["longest"]
            stages = {name: (marks[end] - (marks[start] if start else 0))
                      for name, start, end in STAGES if end in marks and (start is None or start in marks)}
        warm = []
        for again in range(reloads):
            b.navigate(url + ("&" if "?" in url else "?") + f"again={again}", drawn=False)
            warm.append(b.wait_for(FIRST))
        step = b.evaluate(STEPS.format(steps=steps), awaited=True) if steps else []
        return cold, warm, step, stages
    finally:
        b.close()


def measure(make, places, rounds, reloads, steps, breakdown):
    """Every place's first pages over the rounds, the places in a turning order."""
    results = {where: {"cold": [], "warm": [], "step": [], "stages": []} for where, _ in places}
    for r in range(rounds):
        for where, url in places[r % len(places):] + places[:r % len(places)]:
            cold, warm, step, stages = first_page(make, url, reloads, steps, breakdown)
            result = results[where]
            result["cold"].append(cold)
            result["warm"] += warm
            result["step"] += step
            if stages:
                result["stages"].append(stages)
    return results


def same_as_program(make, url, selk):
    """Whether the canvas of 1993-05, brought back to its own pixels, is the program's PNG."""
    from PIL import Image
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


def report(name, results, floor):
    for where, r in results.items():
        low, middle, high = quartiles(r["cold"])
        line = f"{name}, {where}: first page cold {middle:.1f} ms ({low:.1f}-{high:.1f})"
        if floor in results and where != floor:
            ratios = [page / base for page, base in zip(r["cold"], results[floor]["cold"])]
            low_ratio, ratio, high_ratio = quartiles(ratios)
            line += f", {ratio:.2f} x the floor page's ({low_ratio:.2f}-{high_ratio:.2f})"
        if r["warm"]:
            low, middle, high = quartiles(r["warm"])
            line += f"; warm {middle:.1f} ms ({low:.1f}-{high:.1f})"
        if r["step"]:
            step = sorted(r["step"])
            line += (f"; key to frame {statistics.median(step):.2f} ms "
                     f"(90 % within {step[int(len(step) * 0.9)]:.2f} ms)")
        print(line + f"; {len(r['cold'])} rounds", flush=True)
        if r["stages"]:
            parts = []
            for stage, _, _ in STAGES:
                values = [s[stage] for s in r["stages"] if stage in s]
                if values:
                    low, middle, high = quartiles(values)
                    parts.append(f"{stage} {middle:.1f} ({low:.1f}-{high:.1f})")
            print("    " + ", ".join(parts), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("web", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build-web"))
    parser.add_argument("--selk", default=os.path.join(os.path.dirname(__file__), "..", "build", "selk"))
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--reloads", type=int, default=3)
    parser.add_argument("--steps", type=int, default=20)
    parser.add_argument("--breakdown", action="store_true")
    parser.add_argument("--browsers", default="chromium,firefox")
    parser.add_argument("--places", default="http,file,floor")
    args = parser.parse_args()
    page = os.path.join(args.web, "selk.html")
    with open(page, "rb") as file:
        data = file.read()
    print(f"page: {len(data)} bytes, {len(gzip.compress(data, 9))} gzip -9", flush=True)
    with tempfile.TemporaryDirectory() as site:
        for name in os.listdir(os.path.join(args.web, "site")):
            shutil.copy(os.path.join(args.web, "site", name), site)
        with open(os.path.join(site, "floor.html"), "w") as file:
            file.write(FLOOR_PAGE)
        server = Server(site)
        try:
            drivers = []
            if "chromium" in args.browsers:
                drivers.append(("Chromium", browser.Browser))
            if "firefox" in args.browsers:
                if browser.firefox_available():
                    drivers.append(("Firefox ESR", browser.Firefox))
                else:
                    print("Firefox ESR: not installed")
            addresses = {"http": server.url + "?month=1993-05",
                         "file": "file://" + os.path.abspath(page) + "?month=1993-05",
                         "floor": server.url + "floor.html"}
            places = [(where, addresses[where]) for where in args.places.split(",")]
            for name, make in drivers:
                results = measure(make, places, args.rounds, args.reloads, args.steps, args.breakdown)
                report(name, results, "floor")
                for where, url in places:
                    if where != "floor":
                        same = same_as_program(make, url, args.selk)
                        print(f"{name}, {where}: 1993-05 {'is' if same else 'is NOT'} selk --output's picture",
                              flush=True)
        finally:
            server.stop()


if __name__ == "__main__":
    main()
