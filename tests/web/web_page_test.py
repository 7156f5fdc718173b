#!/usr/bin/env python3
"""The web page in headless Chromium against the program: every picture the page draws on its
canvas is the one `selk --output` writes for the same request, pixel for pixel; the browsing
keys, a click and a touch swipe step as --browse does and the address follows; "Download PNG"
gives the program's bytes; the page served over http loads again once the server is gone.

    web_page_test.py SELK WEB_BUILD_DIR

Exit status 77 (skipped) when the page has not been built (scripts/web.sh) or Chromium is not
installed.
"""

import base64
import datetime
import gzip
import io
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

SELK = None
WEB = None
# What the page may weigh gzip'd, all of it: 40 KB.
PAGE_BUDGET_BYTES = 40 * 1024
# Every picture, the page's and the program's, in one fixed zone, so that "this month" and the
# Moon at another hour are the same for both.
ZONE = "Europe/Berlin"
MONTH_NAMES = ["January", "February", "March", "April", "May", "June", "July", "August",
               "September", "October", "November", "December"]


def selk_png(month=None, months=1, south=False, at=None):
    """The bytes of `selk --output` for the request."""
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "page.png")
        command = [SELK, f"--output={path}"]
        if month:
            command.append(f"--month={month}")
        if months > 1:
            command.append(f"--months={months}")
        if south:
            command.append("--south")
        if at:
            command.append(f"--at={at}")
        subprocess.run(command, check=True, env=dict(os.environ, TZ=ZONE), timeout=120,
                       stdout=subprocess.DEVNULL)
        with open(path, "rb") as file:
            return file.read()


def rgb(png):
    return Image.open(io.BytesIO(png)).convert("RGB")


def halved(png):
    """The picture halved as the program's window halves it: each 2 x 2 block one pixel, its
    colour number the OR of the block's."""
    import numpy
    image = Image.open(io.BytesIO(png))
    colours = numpy.array(image)
    blocks = colours[0::2, 0::2] | colours[1::2, 0::2] | colours[0::2, 1::2] | colours[1::2, 1::2]
    out = Image.fromarray(blocks.astype(numpy.uint8), "P")
    out.putpalette(image.getpalette())
    return out.convert("RGB")


def address(month=None, months=1, south=False, at=None, hash_month=False):
    query = []
    if month and not hash_month:
        query.append(f"month={month}")
    if months > 1:
        query.append(f"months={months}")
    if south:
        query.append("south=1")
    if at:
        query.append(f"at={at}")
    text = ("?" + "&".join(query)) if query else ""
    if month and hash_month:
        text += "#" + month
    return text


def this_month():
    now = datetime.datetime.now(datetime.timezone.utc).astimezone(_zone())
    return f"{now.year:04d}-{now.month:02d}"


def _zone():
    from zoneinfo import ZoneInfo
    return ZoneInfo(ZONE)


class Server:
    """python3 -m http.server on 127.0.0.1, on a port of its own choosing."""

    def __init__(self, directory):
        self.process = subprocess.Popen(
            [sys.executable, "-u", "-m", "http.server", "--bind", "127.0.0.1", "0", "--directory",
             directory], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            preexec_fn=browser.end_with_parent)
        line = self.process.stdout.readline()
        match = re.search(r"port (\d+)", line)
        if not match:
            self.stop()
            raise RuntimeError(f"the web server did not start: {line!r}")
        self.port = int(match.group(1))
        self.url = f"http://127.0.0.1:{self.port}/"

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=20)
        self.process.stdout.close()

    def refuses_connections(self):
        try:
            socket.create_connection(("127.0.0.1", self.port), timeout=5).close()
            return False
        except OSError:
            return True


class WebPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(os.path.join(WEB, "site"))
        # Room for the largest poster (1920 x 1600) at scale 1, so that no picture is halved.
        cls.browser = browser.Browser(width=2000, height=1760)
        cls.browser.time_zone(ZONE)
        cls.single_file = "file://" + os.path.abspath(os.path.join(WEB, "selk.html"))

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()

    def assert_shows(self, expected_png, what):
        shown = rgb(self.browser.canvas_png())
        expected = rgb(expected_png)
        self.assertEqual(shown.size, expected.size, what)
        if shown.tobytes() != expected.tobytes():
            differing = sum(1 for a, b in zip(shown.getdata(), expected.getdata()) if a != b)
            self.fail(f"{what}: {differing} pixels differ from selk --output")

    def assert_address(self, month):
        self.assertEqual(self.browser.evaluate("location.hash"), "#" + month)
        self.assertEqual(self.browser.evaluate("document.documentElement.dataset.shown"), month)

    # The table of requests, over http and from the single file.
    cases = [
        ("this month", dict()),
        ("1993-05", dict(month="1993-05")),
        ("2000-01 by the hash", dict(month="2000-01", hash_month=True)),
        ("0001-01", dict(month="0001-01")),
        ("9999-12 by the hash", dict(month="9999-12", hash_month=True)),
        ("a poster of 12 months", dict(month="1993-05", months=12)),
        ("a poster of 4 months at the end", dict(month="9999-11", months=4)),
        ("the south", dict(month="1993-05", south=True)),
        ("21:00 in Berlin", dict(month="1993-05", at="21:00")),
        ("02:30 skipped in Berlin", dict(month="2026-03", at="02:30")),
        ("02:30 repeated in Berlin", dict(month="2026-10", at="02:30")),
        ("local mean time in Berlin", dict(month="1850-01", at="20:00", south=True)),
    ]

    def check_cases(self, base, cases):
        for name, request in cases:
            with self.subTest(name, base=base):
                self.browser.navigate(base + address(**request))
                native = {k: v for k, v in request.items() if k != "hash_month"}
                self.assert_shows(selk_png(**native), name)
                month = request.get("month") or this_month()
                year, number = int(month[:4]), int(month[5:])
                title = self.browser.evaluate("document.title")
                self.assertTrue(title.startswith(f"selk \u2014 {MONTH_NAMES[number - 1]} {year}"), title)

    def test_pictures_over_http(self):
        self.check_cases(self.server.url, self.cases)

    def test_pictures_from_the_single_file(self):
        self.check_cases(self.single_file, [self.cases[i] for i in (0, 1, 4, 5, 9)])
        self.assertEqual(self.browser.evaluate("document.title"), "selk \u2014 March 2026, 02:30 Europe/Berlin")

    def test_the_page_on_screen_is_whole_square_pixels(self):
        """What the screen shows, not only the canvas: at the largest whole scale that fits,
        counted in device pixels, every pixel of the page a sharp square of that many."""
        b = self.browser
        native = rgb(selk_png("1993-05"))
        # (CSS width, height, device pixel ratio, the scale on the device)
        for width, height, ratio, scale in [(1320, 880, 1, 2), (1320, 880, 2, 4), (900, 700, 1.5, 2)]:
            with self.subTest(width=width, height=height, ratio=ratio):
                b.page("Emulation.setDeviceMetricsOverride", width=width, height=height,
                       deviceScaleFactor=ratio, mobile=False)
                try:
                    b.navigate(self.server.url + "#1993-05")
                    b.wait_for(f"innerWidth === {width} && devicePixelRatio === {ratio}",
                               what="the window's new size")
                    expected = native.resize((640 * scale, 400 * scale), Image.NEAREST).tobytes()
                    # A screenshot may come before the page has fitted the picture to the window
                    # or before the picture is on the screen: a few are taken.
                    matches = []
                    deadline = time.monotonic() + 30
                    while not matches and time.monotonic() < deadline:
                        b.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))",
                                   awaited=True)
                        x, y = b.evaluate("(() => { const r = document.getElementById('page')"
                                          ".getBoundingClientRect(); return [r.x, r.y]; })()")
                        # The canvas lies on whole device pixels, the nearest to its CSS place.
                        left, top = round(x * ratio), round(y * ratio)
                        places = [(left + dx, top + dy) for dy in (0, -1, 1) for dx in (0, -1, 1)]
                        shot = rgb(base64.b64decode(b.page("Page.captureScreenshot", format="png")["data"]))
                        matches = [p for p in places if shot.crop(
                            (p[0], p[1], p[0] + 640 * scale, p[1] + 400 * scale)).tobytes() == expected]
                    self.assertTrue(matches, f"the page at scale {scale} is not on the screen near {left}, {top}")
                finally:
                    b.page("Emulation.clearDeviceMetricsOverride")

    def test_a_picture_too_large_for_the_window_is_halved(self):
        b = self.browser
        b.page("Emulation.setDeviceMetricsOverride", width=1000, height=760, deviceScaleFactor=1, mobile=False)
        try:
            b.wait_for("innerWidth === 1000", what="the window's new size")
            b.navigate(self.server.url + "?months=3#1993-05")
            b.wait_for("document.title.endsWith(' (halved)')", what="the halved picture")
            self.assertEqual(b.evaluate("document.title"), "selk \u2014 May 1993 to July 1993 (halved)")
            shown = rgb(b.canvas_png())
            self.assertEqual(shown.tobytes(), halved(selk_png("1993-05", months=3)).tobytes())
        finally:
            b.page("Emulation.clearDeviceMetricsOverride")
        # With room enough, the whole picture again.
        b.wait_for("!document.title.endsWith(' (halved)')", what="the whole picture")
        self.assert_shows(selk_png("1993-05", months=3), "the whole poster")

    def test_browsing_keys_step_as_browse_does(self):
        b = self.browser
        b.navigate(self.server.url + "#1993-05")
        # (key, code, virtual key code, the month it leads to)
        steps = [("ArrowRight", "ArrowRight", 39, "1993-06"), ("PageDown", "PageDown", 34, "1993-07"),
                 ("n", "KeyN", 78, "1993-08"), ("j", "KeyJ", 74, "1993-09"),
                 ("ArrowLeft", "ArrowLeft", 37, "1993-08"), ("PageUp", "PageUp", 33, "1993-07"),
                 ("p", "KeyP", 80, "1993-06"), ("k", "KeyK", 75, "1993-05"),
                 ("ArrowDown", "ArrowDown", 40, "1994-05"), ("ArrowDown", "ArrowDown", 40, "1995-05"),
                 ("ArrowUp", "ArrowUp", 38, "1994-05"), ("Home", "Home", 36, "1993-05"),
                 ("ArrowDown", "ArrowDown", 40, "1994-05"), ("t", "KeyT", 84, "1993-05")]
        for key, code, key_code, month in steps:
            with self.subTest(key=key, month=month):
                before = b.draws()
                b.key(key, code, key_code)
                b.wait_for_draw(before)
                self.assert_address(month)
                self.assert_shows(selk_png(month), f"{key} to {month}")
        # Another key does nothing, and so does a step past either end of the years, as in
        # --browse; a step that can move still does.
        b.navigate(self.server.url + "#0001-03")
        before = b.draws()
        for key, code, key_code in [("x", "KeyX", 88), ("ArrowUp", "ArrowUp", 38)]:
            b.key(key, code, key_code)
        b.key("ArrowLeft", "ArrowLeft", 37)
        b.wait_for_draw(before)
        self.assertEqual(b.draws(), before + 1)
        self.assert_address("0001-02")
        b.navigate(self.server.url + "#9999-12")
        before = b.draws()
        b.key("ArrowRight", "ArrowRight", 39)
        b.key("p", "KeyP", 80)
        b.wait_for_draw(before)
        self.assertEqual(b.draws(), before + 1)
        self.assert_address("9999-11")

    def test_a_poster_steps_by_its_months(self):
        b = self.browser
        b.navigate(self.server.url + "?months=3&south=1#1993-05")
        before = b.draws()
        b.key("ArrowRight", "ArrowRight", 39)
        b.wait_for_draw(before)
        self.assert_address("1993-08")
        self.assert_shows(selk_png("1993-08", months=3, south=True), "three months on")

    def test_click_swipe_and_back(self):
        b = self.browser
        b.navigate(self.server.url + "#1993-05")
        before = b.draws()
        b.click("#next")
        b.wait_for_draw(before)
        self.assert_address("1993-06")
        self.assert_shows(selk_png("1993-06"), "clicked on")
        before = b.draws()
        b.swipe("#page", -250)
        b.wait_for_draw(before)
        self.assert_address("1993-07")
        before = b.draws()
        b.swipe("#page", 250)
        b.wait_for_draw(before)
        self.assert_address("1993-06")
        self.assert_shows(selk_png("1993-06"), "swiped back")
        before = b.draws()
        b.click("#back")
        b.wait_for_draw(before)
        self.assert_address("1993-05")
        # The browser's Back goes to the months shown before, each drawn again.
        for month in ("1993-06", "1993-07", "1993-06"):
            before = b.draws()
            b.evaluate("history.back()")
            b.wait_for_draw(before)
            self.assert_address(month)
        self.assert_shows(selk_png("1993-06"), "back in the history")

    def test_download_gives_the_programs_bytes(self):
        b = self.browser
        requests = [dict(month="1993-05"), dict(month="2026-03", months=12, south=True, at="02:30")]
        for request in requests:
            with self.subTest(**request), tempfile.TemporaryDirectory() as downloads:
                b.allow_downloads(downloads)
                b.navigate(self.server.url + address(**request))
                b.click("#download")
                name = os.path.join(downloads, f"selk-{request['month']}.png")
                deadline = time.monotonic() + 60
                while not os.path.exists(name) and time.monotonic() < deadline:
                    time.sleep(0.05)
                with open(name, "rb") as file:
                    self.assertEqual(file.read(), selk_png(**request))

    def test_a_shortage_of_memory_is_the_pages_message(self):
        b = self.browser
        b.navigate(self.server.url + "#1993-05")
        # All the memory the page may have taken by others; then a poster is asked for.
        taken = b.evaluate("""(() => {
            window.taken = [];
            for (let size = 1 << 24; size >= 1 << 10; size >>= 1)
              for (let block; (block = _malloc(size)) !== 0;) taken.push(block);
            return taken.length;
        })()""")
        self.assertGreater(taken, 0)
        b.evaluate("document.getElementById('months').value = 12; "
                   "document.getElementById('months').dispatchEvent(new Event('change'))")
        b.wait_for("document.documentElement.dataset.status === '1'", what="the memory shortage")
        self.assertIn("not enough memory", b.evaluate("document.getElementById('message').textContent"))
        # The page goes on: with the memory back the same request is drawn.
        b.evaluate("taken.forEach(block => _free(block)); taken = []; "
                   "document.getElementById('months').dispatchEvent(new Event('change'))")
        b.wait_for("document.documentElement.dataset.status === '0'", what="the poster")
        self.assertEqual(b.evaluate("document.getElementById('message').textContent"), "")
        self.assert_shows(selk_png("1993-05", months=12), "the poster after the shortage")

    def test_the_page_keeps_to_its_size(self):
        # The whole page (script and WebAssembly inside) as a server sends it compressed.
        with open(os.path.join(WEB, "selk.html"), "rb") as page:
            size = len(gzip.compress(page.read(), compresslevel=9))
        self.assertLessEqual(size, PAGE_BUDGET_BYTES,
                             f"the page is {size} bytes gzip'd, over its budget of {PAGE_BUDGET_BYTES}")

    def test_loads_again_with_the_server_gone(self):
        server = Server(os.path.join(WEB, "site"))
        b = self.browser
        try:
            b.navigate(server.url + "#1993-05")
            b.wait_for("navigator.serviceWorker.controller !== null", what="the service worker")
            b.wait_for("caches.match(new URL('./', location.href).href).then(r => !!r)",
                       what="the page kept by the service worker")
        finally:
            server.stop()
        self.assertTrue(server.refuses_connections(), "the server still answers")
        with self.assertRaises(OSError):
            urllib.request.urlopen(server.url, timeout=5)
        b.navigate(server.url + "?months=2#1993-05")
        self.assert_shows(selk_png("1993-05", months=2), "the page without its server")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SELK, WEB = sys.argv[1], sys.argv[2]
    del sys.argv[1:3]
    if not os.path.exists(os.path.join(WEB, "selk.html")):
        print(f"skipped: the web page is not built ({WEB}/selk.html; scripts/web.sh builds it)")
        sys.exit(77)
    if not browser.chromium_available():
        print("skipped: chromium is not installed")
        sys.exit(77)
    unittest.main(verbosity=2)
