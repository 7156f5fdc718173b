#!/usr/bin/env python3
"""The web page in headless Chromium and headless Firefox ESR against the program: every
picture the page draws on its canvas is the one `selk --output` writes for the same request,
pixel for pixel (read back at the scale the canvas holds it); the picture fills a phone, a small
window and a laptop; the browsing keys, a click and a touch swipe step as --browse does, whatever
has the focus, and Back and Forward come back; a value the command line would refuse is the
command line's message; the phase list and the iCalendar file are selk --phases' and selk
--ics's in three zones; with ?place= (typed in, or from the browser's location when the button
asks for it) the Moons are turned as --place turns them and the rise and set lines are selk
--rise-set's; the page prints alone on one sheet; Chromium finds it accessible and
installable; the service worker answers for the calendar's own files only.

    web_page_test.py SELK WEB_BUILD_DIR

Exit status 77 (skipped) when the page has not been built (scripts/web.sh) or Chromium is not
installed; the Firefox tests are skipped when Firefox ESR is not.
"""

import base64
import datetime
import gzip
import io
import json
import os
import re
import shutil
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
# What the page may weigh gzip'd, all of it: 44 KiB.
PAGE_BUDGET_BYTES = 44 * 1024
# Every picture, the page's and the program's, in one fixed zone, so that "this month" and the
# Moon at another hour are the same for both.
ZONE = "Europe/Berlin"
MONTH_NAMES = ["January", "February", "March", "April", "May", "June", "July", "August",
               "September", "October", "November", "December"]


def selk_output(arguments, zone=None):
    """What the program writes to standard output and to standard error."""
    done = subprocess.run([SELK] + arguments, env=dict(os.environ, TZ=zone or ZONE), timeout=120,
                          capture_output=True)
    return done.stdout, done.stderr.decode()


def selk_png(month=None, months=1, south=False, at=None, reform=None, place=None):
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
        if reform:
            command.append(f"--reform={reform}")
        if place:
            command.append(f"--place={place}")
        subprocess.run(command, check=True, env=dict(os.environ, TZ=ZONE), timeout=120,
                       stdout=subprocess.DEVNULL)
        with open(path, "rb") as file:
            return file.read()


def rgb(png):
    return Image.open(io.BytesIO(png)).convert("RGB")


def address(month=None, months=1, south=False, at=None, reform=None, place=None, hash_month=False):
    query = [f"reform={reform}"] if reform else []
    if place:
        query.append(f"place={place}")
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


def reduced(png, scale):
    """The canvas brought back to the picture's own pixels: one of each scale x scale square."""
    image = rgb(png)
    return image if scale == 1 else image.resize((image.width // scale, image.height // scale), Image.NEAREST)


def pdf_pages(pdf):
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "page.pdf")
        with open(path, "wb") as file:
            file.write(pdf)
        info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
        pages = int(re.search(r"Pages:\s+(\d+)", info).group(1))
        subprocess.run(["pdftoppm", "-r", "40", "-png", "-f", "1", "-l", "1", path,
                        os.path.join(scratch, "sheet")], check=True)
        sheet = next(name for name in os.listdir(scratch) if name.startswith("sheet"))
        return pages, Image.open(os.path.join(scratch, sheet)).convert("L")


class Behaviours:
    """What the page does, in either browser (the class's driver): self.browser is open in ZONE,
    self.make(zone) opens another of the same kind."""

    @classmethod
    def setUpClass(cls):
        cls.server = Server(os.path.join(WEB, "site"))
        # Room for the largest poster (1920 x 1600) at scale 1.
        cls.browser = cls.driver(width=2000, height=1760, zone=ZONE)
        cls.browser.clear_viewport()
        cls.single_file = "file://" + os.path.abspath(os.path.join(WEB, "selk.html"))

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()

    def make(self, zone):
        return self.driver(width=1400, height=1000, zone=zone)

    def assert_shows(self, expected_png, what, expected=None):
        b = self.browser
        scale = int(b.evaluate("document.documentElement.dataset.scale || 1"))
        shown = reduced(b.canvas_png(), scale)
        expected = expected or rgb(expected_png)
        self.assertEqual(shown.size, expected.size, what)
        if shown.tobytes() != expected.tobytes():
            differing = sum(1 for a, c in zip(shown.getdata(), expected.getdata()) if a != c)
            self.fail(f"{what}: {differing} pixels differ from selk --output")

    def assert_address(self, month):
        self.assertEqual(self.browser.evaluate("location.hash"), "#" + month)
        self.assertEqual(self.browser.evaluate("document.documentElement.dataset.shown"), month)

    def step(self, key):
        b = self.browser
        before = b.draws()
        b.key(key)
        b.wait_for_draw(before)

    def sized(self, width, height, ratio=1, mobile=False):
        """The window at that size (a page wider than a phone's screen widens its viewport: the
        width is waited for once the page is open)."""
        b = self.browser
        b.viewport(width, height, ratio, mobile)
        b.wait_for(f"devicePixelRatio === {ratio}", what="the window's new size")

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
        # The calendar reform: only the days the calendar has, each on its own weekday.
        ("the Julian leap day of 1900", dict(month="1900-02", reform="julian")),
        ("October 1582 without the dropped days", dict(month="1582-10")),
        ("the British reform on a poster", dict(month="1752-08", months=3, reform="1752", hash_month=True)),
        # Each Moon turned as the place's sky shows it at 20:00 (or the hour), grey below the horizon.
        ("the evening crescent at the equator", dict(month="2027-01", place="0.5S,78.5W")),
        ("a poster at 60 degrees north", dict(month="2027-02", months=2, place="60.17,24.94")),
        ("35 degrees south at 06:00", dict(month="2026-03", at="06:00", place="-35.3,149.13", hash_month=True)),
    ]

    def check_cases(self, base, cases):
        for name, request in cases:
            with self.subTest(name, base=base):
                self.browser.navigate(base + address(**request))
                native = {k: v for k, v in request.items() if k != "hash_month"}
                self.assert_shows(selk_png(**native), name)
                month = request.get("month") or this_month()
                title = self.browser.evaluate("document.title")
                # Years below 1000 as years: "January 0001".
                self.assertTrue(title.startswith(f"selk \u2014 {MONTH_NAMES[int(month[5:]) - 1]} {month[:4]}"), title)

    def test_pictures_over_http(self):
        self.check_cases(self.server.url, self.cases)

    def test_pictures_from_the_single_file(self):
        self.check_cases(self.single_file, [self.cases[i] for i in (0, 1, 4, 5, 9)])
        self.assertEqual(self.browser.evaluate("document.title"), "selk \u2014 March 2026, 02:30 Europe/Berlin")

    def test_the_picture_fills_a_phone_a_small_window_and_a_laptop(self):
        b = self.browser
        geometry = """(() => {
            const c = document.getElementById('page').getBoundingClientRect();
            const nav = document.querySelector('nav').getBoundingClientRect();
            return [c.left, c.top, c.width, c.height, nav.bottom, document.documentElement.clientWidth,
                    innerHeight, +document.documentElement.dataset.scale, document.title];
        })()"""
        # (what, CSS width, height, device pixel ratio, mobile, request, how the room is filled)
        rooms = [("a phone", 390, 844, 3, True, dict(month="1993-05"), "width"),
                 ("a small window", 780, 437, 1, False, dict(month="1993-05"), "height"),
                 ("a laptop", 1366, 768, 1, False, dict(month="1993-05"), "height"),
                 ("a poster on a laptop", 1366, 768, 1, False, dict(month="1993-05", months=12), "scrolls"),
                 ("a poster on a wide screen", 1990, 1000, 1, False, dict(month="1993-05", months=12), "centred")]
        try:
            for what, width, height, ratio, mobile, request, filled in rooms:
                with self.subTest(what):
                    self.sized(width, height, ratio, mobile)
                    b.navigate(self.server.url + address(**request))
                    b.wait_for(f"innerWidth === {width}", what="the window's new size")
                    b.frames()
                    left, top, shown_width, shown_height, nav_bottom, room, high, scale, title = \
                        b.evaluate(geometry)
                    # Right under the toolbar, and the canvas holds the program's picture.
                    self.assertLessEqual(top - nav_bottom, 1, what)
                    self.assert_shows(selk_png(**request), what)
                    # Never smaller than its own pixels.
                    self.assertGreaterEqual(shown_width * ratio, 640 * min(3, request.get("months", 1)) - 0.5)
                    if filled == "scrolls":
                        # Too large to read whole: the rest scrolls, from its left edge.
                        self.assertEqual(left, 0)
                        self.assertGreater(b.evaluate("document.documentElement.scrollWidth"), room)
                        continue
                    if filled == "centred":
                        self.assertAlmostEqual(left, room - (left + shown_width), delta=1)
                        continue
                    if filled == "width":
                        self.assertGreaterEqual(shown_width, 0.97 * room, what)
                    else:
                        self.assertGreaterEqual(top + shown_height, 0.97 * high, what)
                        self.assertLessEqual(top + shown_height, high + 1, what)
        finally:
            b.clear_viewport()

    def test_the_page_on_screen_is_whole_square_pixels(self):
        """What the screen shows, not only the canvas: where the largest whole scale counted in
        device pixels fills the room, every pixel of the page is a sharp square of that many."""
        b = self.browser
        native = rgb(selk_png("1993-05"))
        # (CSS width, height, device pixel ratio, the scale on the device)
        try:
            for width, height, ratio, scale in [(1320, 880, 1, 2), (1320, 880, 2, 4), (900, 700, 1.5, 2)]:
                with self.subTest(width=width, height=height, ratio=ratio):
                    self.sized(width, height, ratio)
                    b.navigate(self.server.url + "#1993-05")
                    b.wait_for(f"innerWidth === {width}", what="the window's new size")
                    expected = native.resize((640 * scale, 400 * scale), Image.NEAREST).tobytes()
                    # A screenshot may come before the picture is on the screen: a few are taken.
                    matches = []
                    deadline = time.monotonic() + 30
                    while not matches and time.monotonic() < deadline:
                        b.frames()
                        x, y = b.evaluate("(() => { const r = document.getElementById('page')"
                                          ".getBoundingClientRect(); return [r.x, r.y]; })()")
                        left, top = round(x * ratio), round(y * ratio)
                        places = [(left + dx, top + dy) for dy in (0, -1, 1) for dx in (0, -1, 1)]
                        shot = rgb(b.screenshot())
                        matches = [p for p in places if shot.crop(
                            (p[0], p[1], p[0] + 640 * scale, p[1] + 400 * scale)).tobytes() == expected]
                    self.assertTrue(matches, f"the page at scale {scale} is not on the screen near {left}, {top}")
        finally:
            b.clear_viewport()

    def test_browsing_keys_step_as_browse_does(self):
        b = self.browser
        b.navigate(self.server.url + "#1993-05")
        steps = [("ArrowRight", "1993-06"), ("PageDown", "1993-07"), ("n", "1993-08"), ("j", "1993-09"),
                 ("ArrowLeft", "1993-08"), ("PageUp", "1993-07"), ("p", "1993-06"), ("k", "1993-05"),
                 ("ArrowDown", "1994-05"), ("ArrowDown", "1995-05"), ("ArrowUp", "1994-05"),
                 ("Home", "1993-05"), ("ArrowDown", "1994-05"), ("t", "1993-05")]
        for key, month in steps:
            with self.subTest(key=key, month=month):
                self.step(key)
                self.assert_address(month)
                self.assert_shows(selk_png(month), f"{key} to {month}")
        # Another key does nothing, and so does a step past either end of the years, as in
        # --browse; a step that can move still does.
        b.navigate(self.server.url + "#0001-03")
        before = b.draws()
        for key in ("x", "ArrowUp"):
            b.key(key)
        self.step("ArrowLeft")
        self.assertEqual(b.draws(), before + 1)
        self.assert_address("0001-02")
        b.navigate(self.server.url + "#9999-12")
        before = b.draws()
        b.key("ArrowRight")
        self.step("p")
        self.assertEqual(b.draws(), before + 1)
        self.assert_address("9999-11")

    def test_a_poster_steps_by_its_months(self):
        self.browser.navigate(self.server.url + "?months=3&south=1#1993-05")
        self.step("ArrowRight")
        self.assert_address("1993-08")
        self.assert_shows(selk_png("1993-08", months=3, south=True), "three months on")

    def test_keys_work_whatever_has_the_focus(self):
        b = self.browser
        # (the control focused, the key, whether the page steps: the month field and the hour
        # field take their keys themselves)
        controls = [("#back", "ArrowRight", True), ("#next", "ArrowLeft", True), ("#months", "ArrowDown", True),
                    ("#south", "ArrowRight", True), ("#download", "n", True), ("#ics", "PageDown", True),
                    ("#ink", "ArrowUp", True), ("#where", "j", True), ("body", "ArrowRight", True),
                    ("#month", "ArrowRight", False), ("#at", "ArrowUp", False), ("#place", "ArrowLeft", False)]
        for selector, key, steps in controls:
            with self.subTest(selector=selector, key=key):
                b.navigate(self.server.url + "?months=2#1993-05")
                b.evaluate(f"document.querySelector('{selector}').focus()")
                before = b.draws()
                b.key(key)
                b.frames(3)
                b.evaluate("new Promise(r => setTimeout(r, 50))", awaited=True)
                self.assertEqual(b.draws(), before + (1 if steps else 0))
                if steps:
                    # The control keeps its own value: the months stay 2.
                    self.assertEqual(b.evaluate("[document.getElementById('months').value, "
                                                "document.getElementById('south').checked]"), ["2", False])
                else:
                    self.assert_address("1993-05")

    def test_back_and_forward_redraw_what_the_address_names(self):
        b = self.browser
        b.navigate(self.server.url + "#1993-05")
        self.step("ArrowRight")
        before = b.draws()
        b.click("#south")
        b.wait_for_draw(before)
        self.assertEqual(b.evaluate("location.search + location.hash"), "?south=1#1993-06")
        before = b.draws()
        b.evaluate("location.hash = '#1994-01'")
        b.wait_for_draw(before)
        self.assert_shows(selk_png("1994-01", south=True), "a hash typed in")
        before = b.draws()
        b.evaluate("document.getElementById('months').value = 3; "
                   "document.getElementById('months').dispatchEvent(new Event('change'))")
        b.wait_for_draw(before)
        # (the address, the picture's request, the South box and the months the controls show)
        history = [("?months=3&south=1#1994-01", dict(month="1994-01", months=3, south=True)),
                   ("?south=1#1994-01", dict(month="1994-01", south=True)),
                   ("?south=1#1993-06", dict(month="1993-06", south=True)),
                   ("#1993-06", dict(month="1993-06")),
                   ("#1993-05", dict(month="1993-05"))]
        for way, entries in (("back", history[1:]), ("forward", history[-2::-1])):
            for where, request in entries:
                with self.subTest(way=way, where=where):
                    before = b.draws()
                    b.evaluate(f"history.{way}()")
                    b.wait_for_draw(before)
                    self.assertEqual(b.evaluate("location.search + location.hash"), where)
                    self.assert_shows(selk_png(**request), where)
                    self.assertEqual(b.evaluate("[document.getElementById('south').checked, "
                                                "+document.getElementById('months').value, "
                                                "document.getElementById('month').value]"),
                                     [request.get("south", False), request.get("months", 1), request["month"]])
        # The hour, from its field, read as the address's is; Back takes it away again.
        before = b.draws()
        b.evaluate("document.getElementById('at').value = '21:00'; "
                   "document.getElementById('at').dispatchEvent(new Event('change'))")
        b.wait_for_draw(before)
        self.assertEqual(b.evaluate("location.search + location.hash"), "?months=3&south=1&at=21:00#1994-01")
        self.assert_shows(selk_png("1994-01", months=3, south=True, at="21:00"), "at 21:00")
        before = b.draws()
        b.evaluate("history.back()")
        b.wait_for_draw(before)
        self.assertEqual(b.evaluate("document.getElementById('at').value"), "")
        self.assert_shows(selk_png("1994-01", months=3, south=True), "back from 21:00")

    def test_a_held_key_is_one_history_entry(self):
        """A key held down steps on every autorepeat; its steps are one entry, whose address
        names the picture once the key is up, and one Back returns to before the hold."""
        b = self.browser
        b.navigate(self.server.url + "#1993-05")
        self.step("ArrowRight")
        b.warnings()
        before = b.draws()
        b.hold("ArrowRight", 250)
        b.wait_for(f"+document.documentElement.dataset.draws === {before + 251}", what="the held key's steps")
        b.frames(2)
        self.assert_address("2014-05")
        self.assertEqual(b.warnings(), [])
        self.step("ArrowLeft")
        self.assert_address("2014-04")
        for where in ("#2014-05", "#1993-06"):
            before = b.draws()
            b.evaluate("history.back()")
            b.wait_for_draw(before)
            self.assert_address(where[1:])

    def test_a_refused_value_in_the_address_says_so(self):
        b = self.browser
        # (the address, the option the program is given for its message, or the message itself)
        refused = [("?month=abc", "--month=abc"), ("?month=0000-00", "--month=0000-00"),
                   ("#1993-13", "--month=1993-13"), ("?months=1000", "--months=1000"),
                   ("?months=0&month=1993-05", "--months=0"), ("?at=25:99", "--at=25:99"),
                   ("?reform=Julian#1900-02", "--reform=Julian"), ("?reform=1700", "--reform=1700"),
                   ("?south=maybe", "invalid value for south 'maybe': use south=1 or south=0"),
                   ("?place=91,0", "--place=91,0"), ("?place=35.68N,-139.69E", "--place=35.68N,-139.69E"),
                   ("?place=35.68", "--place=35.68"), ("?place=1e1,2", "--place=1e1,2"),
                   ("?place=35.68,139.69&south=1", "south cannot be used with place: every Moon is then "
                                                   "turned as that place's sky shows it")]
        for where, option in refused:
            with self.subTest(where):
                if option.startswith("--"):
                    _, errors = selk_output([option, "--output=/dev/null"])
                    message = re.match(r"selk: (.*)\n", errors).group(1)
                    # The page draws pictures only: the program's note on what the phase lists take
                    # is not its business.
                    message = message.removesuffix(" (any number with --phases or --ics)")
                else:
                    message = option
                b.navigate(self.server.url + where)
                self.assertEqual(b.evaluate("document.getElementById('message').textContent"),
                                 f"In the address: {message}. This month is shown.")
                self.assertEqual(b.evaluate("document.documentElement.dataset.shown"), this_month())
                self.assertTrue(b.evaluate("getComputedStyle(document.getElementById('message')).display "
                                           "!== 'none'"))
        # A very long refused value wraps within the window.
        b.navigate(self.server.url + "?month=" + "9" * 400)
        self.assertTrue(b.evaluate("(m => m.textContent.length > 400 && m.scrollWidth <= m.clientWidth)"
                                   "(document.getElementById('message'))"))
        # A month typed in that the command line would refuse: the message, the picture stays.
        b.navigate(self.server.url + "#1993-05")
        before = b.draws()
        b.evaluate("const f = document.getElementById('month'); f.value = '1993-5'; "
                   "f.dispatchEvent(new Event('change'))")
        self.assertEqual(b.evaluate("document.getElementById('message').textContent"),
                         "invalid month '1993-5': use YYYY-MM, for example 1993-05")
        self.assertEqual(b.draws(), before)
        self.assert_address("1993-05")
        # After a refused address, a month typed in is drawn with what is shown, the refused
        # value gone from the address.
        for where in ("?months=13", "?place=91,0", "?south=yes", "?reform=1753"):
            with self.subTest("a month typed after " + where):
                b.navigate(self.server.url + where + "#1993-05")
                before = b.draws()
                b.evaluate("const f = document.getElementById('month'); f.value = '1994-02'; "
                           "f.dispatchEvent(new Event('change'))")
                b.wait_for_draw(before)
                self.assertEqual(b.evaluate("document.getElementById('message').textContent"), "")
                self.assertEqual(b.evaluate("location.search"), "")
                self.assert_address("1994-02")

    def test_the_phases_and_the_icalendar_file_in_three_zones(self):
        request = ["--month=2026-03", "--months=2"]
        # (Chromium names Asia/Kolkata by its old name, Asia/Calcutta: zones with one name each.)
        for zone in ("Europe/Berlin", "Australia/Adelaide", "America/St_Johns"):
            with self.subTest(zone=zone):
                b = self.make(zone)
                try:
                    b.navigate(self.server.url + "?months=2#2026-03")
                    b.wait_for("document.getElementById('phase-list').textContent.startsWith('2026-03')",
                               what="the phase list")
                    lines, _ = selk_output(request + ["--phases"], zone)
                    self.assertEqual(b.evaluate("document.getElementById('phase-list').textContent"),
                                     lines.decode())
                    self.assertEqual(b.evaluate("document.getElementById('phases-title').textContent"),
                                     f"The Moon's phases, {zone}")
                    # The button's file, caught as the page hands it to the browser.
                    b.evaluate("save = (data, type, name) => { window.saved = [new Blob([data]), type, name]; }")
                    b.click("#ics")
                    data, kind, name = b.evaluate("""new Promise(r => saved[0].arrayBuffer().then(a => {
                        let s = ''; new Uint8Array(a).forEach(c => s += String.fromCharCode(c));
                        r([btoa(s), saved[1], saved[2]]); }))""", awaited=True)
                    ics, _ = selk_output(request + ["--ics=-"], zone)
                    self.assertEqual(base64.b64decode(data), ics)
                    self.assertEqual((kind, name), ("text/calendar", "selk-2026-03-2-months.ics"))
                finally:
                    if b is not self.browser:
                        b.close()

    def test_moonrise_and_moonset_beside_the_phases(self):
        """The lines of selk --rise-set for the place and the months shown, in the browser's own
        zone, beside the phase list: a day the clock goes back, a year past 2038 (the browser's
        zone rules, not a 32-bit clock), a zone half an hour off, a poster; a step keeps the place."""
        # (the zone, the address, the program's options)
        rows = [(ZONE, "?place=52.52,13.4#2026-10", ["--place=52.52,13.4", "--month=2026-10"]),
                (ZONE, "?place=52.52N,13.4E#2100-03", ["--place=52.52N,13.4E", "--month=2100-03"]),
                ("Australia/Adelaide", "?months=2&place=34.93S,138.6E#2027-03",
                 ["--place=34.93S,138.6E", "--month=2027-03", "--months=2"])]
        lines_shown = "document.getElementById('rise-list').textContent"
        for zone, where, options in rows:
            with self.subTest(zone=zone, where=where):
                b = self.browser if zone == ZONE else self.make(zone)
                try:
                    b.navigate(self.server.url + where)
                    b.wait_for(f"!document.getElementById('rise').hidden && {lines_shown}", what="the rise and set lines")
                    lines, _ = selk_output(options + ["--rise-set"], zone)
                    self.assertEqual(b.evaluate(lines_shown), lines.decode())
                    self.assertEqual(b.evaluate("document.getElementById('rise-title').textContent"),
                                     f"Moonrise and moonset at {options[0][8:]}, {zone}")
                    # The phases are the same everywhere, and still listed.
                    phases, _ = selk_output(options[1:] + ["--phases"], zone)
                    self.assertEqual(b.evaluate("document.getElementById('phase-list').textContent"), phases.decode())
                finally:
                    if b is not self.browser:
                        b.close()
        b = self.browser
        b.navigate(self.server.url + "?place=52.52,13.4#2026-10")
        self.step("ArrowRight")
        self.assertEqual(b.evaluate("location.search + location.hash"), "?place=52.52,13.4#2026-11")
        b.wait_for(f"{lines_shown}.startsWith('2026-11-01')", what="the next month's lines")
        lines, _ = selk_output(["--place=52.52,13.4", "--month=2026-11", "--rise-set"])
        self.assertEqual(b.evaluate(lines_shown), lines.decode())
        self.assert_shows(selk_png("2026-11", place="52.52,13.4"), "a step with the place")
        # The South box has no meaning beside a place; without one there are no lines.
        self.assertTrue(b.evaluate("document.getElementById('south').disabled"))
        b.navigate(self.server.url + "#2026-10")
        self.assertTrue(b.evaluate("document.getElementById('rise').hidden"))
        self.assertFalse(b.evaluate("document.getElementById('south').disabled"))

    def test_my_location_is_asked_only_when_the_button_is_pressed(self):
        """The browser's location is asked for when the button is pressed, never before, and goes
        into the address only: the picture is then the program's for that place."""
        b = self.browser
        b.before_scripts("""window.selkAsked = 0;
            const where = navigator.geolocation;
            for (const name of ["getCurrentPosition", "watchPosition"]) {
              const asked = where[name].bind(where);
              where[name] = function () { ++window.selkAsked; return asked.apply(null, arguments); };
            }""")
        b.locate(self.server.url.rstrip("/"), 51.5074, -0.1278)
        b.navigate(self.server.url + "?months=2&south=1#2027-01")
        b.wait_for("document.getElementById('phase-list').textContent", what="the phase list")
        self.assertEqual(b.evaluate("window.selkAsked"), 0)
        before = b.draws()
        b.click("#where")
        b.wait_for_draw(before)
        self.assertEqual(b.evaluate("window.selkAsked"), 1)
        # To a hundredth of a degree, in place of the South view, which it makes redundant.
        self.assertEqual(b.evaluate("location.search + location.hash"), "?months=2&place=51.51,-0.13#2027-01")
        self.assertEqual(b.evaluate("document.getElementById('place').value"), "51.51,-0.13")
        self.assert_shows(selk_png("2027-01", months=2, place="51.51,-0.13"), "the browser's location")
        # Kept nowhere else: no storage, no cookie, and the service worker keeps files by name.
        self.assertEqual(b.evaluate("localStorage.length + sessionStorage.length + document.cookie.length"), 0)
        kept = b.evaluate("caches.keys().then(names => Promise.all(names.map(n => caches.open(n).then(c => "
                          "c.keys())))).then(all => all.flat().map(r => r.url))", awaited=True)
        self.assertFalse([url for url in kept if "place" in url or "51.5" in url], kept)
        # Back takes the place away again.
        before = b.draws()
        b.evaluate("history.back()")
        b.wait_for_draw(before)
        self.assertEqual(b.evaluate("location.search + location.hash"), "?months=2&south=1#2027-01")
        self.assertEqual(b.evaluate("document.getElementById('place').value"), "")
        # A longitude a little west of Greenwich is 0.00, not -0.00.
        b.locate(self.server.url.rstrip("/"), 51.5074, -0.004)
        before = b.draws()
        b.click("#where")
        b.wait_for_draw(before)
        self.assertEqual(b.evaluate("location.search + location.hash"), "?months=2&place=51.51,0.00#2027-01")

    def test_a_place_typed_in(self):
        b = self.browser
        b.navigate(self.server.url + "#1993-05")
        before = b.draws()
        b.evaluate("const f = document.getElementById('place'); f.value = ' 35.68N, 139.69E '; "
                   "f.dispatchEvent(new Event('change'))")
        b.wait_for_draw(before)
        self.assertEqual(b.evaluate("location.search + location.hash"), "?place=35.68N,+139.69E#1993-05")
        self.assert_shows(selk_png("1993-05", place="35.68N,139.69E"), "a place typed in")
        # The field has room for a place to a hundredth of a degree.
        self.assertTrue(b.evaluate("(f => (f.value = '-35.68,-139.69', f.scrollWidth <= f.clientWidth))"
                                   "(document.getElementById('place'))"))
        # The keys that step are the field's own while it has the focus.
        b.evaluate("document.getElementById('place').focus()")
        before = b.draws()
        b.key("n")
        b.frames(3)
        self.assertEqual(b.draws(), before)
        # A place the command line would refuse: its message, and the picture stays.
        b.evaluate("{ const f = document.getElementById('place'); f.value = '35.68,190'; "
                   "f.dispatchEvent(new Event('change')); }")
        _, errors = selk_output(["--place=35.68,190", "--output=/dev/null"])
        self.assertEqual(b.evaluate("document.getElementById('message').textContent"),
                         re.match(r"selk: (.*)\n", errors).group(1))
        self.assertEqual(b.draws(), before)
        self.assertEqual(b.evaluate("location.search"), "?place=35.68N,+139.69E")

    def test_a_control_changes_only_its_own_value(self):
        """A refused value stays in its field for correcting, the other controls go on working
        and show what is drawn."""
        b = self.browser
        controls = ("JSON.stringify(['month', 'months', 'place', 'at'].map(id => document.getElementById(id).value)"
                    ".concat(document.getElementById('south').checked))")

        def change(control, value, drawn):
            before = b.draws()
            b.evaluate(f"{{ const f = document.getElementById('{control}'); "
                       + ("f.click(); }" if control == "south" else f"f.value = '{value}'; f.dispatchEvent(new Event('change')); }}"))
            if drawn:
                b.wait_for_draw(before)
            else:
                self.assertEqual(b.draws(), before)
            return json.loads(b.evaluate(controls))

        b.navigate(self.server.url + "#1993-05")
        # (the control, its new value, whether it is drawn, then the address and the controls)
        changes = [("place", "91,0", False, "#1993-05", ["1993-05", "1", "91,0", "", False]),
                   ("months", "3", True, "?months=3#1993-05", ["1993-05", "3", "", "", False]),
                   ("south", None, True, "?months=3&south=1#1993-05", ["1993-05", "3", "", "", True]),
                   ("month", "1993-13", False, "?months=3&south=1#1993-05", ["1993-13", "3", "", "", True]),
                   ("place", "35.68,190", False, "?months=3&south=1#1993-05", ["1993-05", "3", "35.68,190", "", True]),
                   ("at", "05:00", True, "?months=3&south=1&at=05:00#1993-05", ["1993-05", "3", "", "05:00", True]),
                   ("month", "1994-02", True, "?months=3&south=1&at=05:00#1994-02", ["1994-02", "3", "", "05:00", True]),
                   ("place", "35.68,139.69", True, "?months=3&at=05:00&place=35.68,139.69#1994-02",
                    ["1994-02", "3", "35.68,139.69", "05:00", False])]
        for control, value, drawn, where, shown in changes:
            with self.subTest(control=control, value=value):
                self.assertEqual(change(control, value, drawn), shown)
                self.assertEqual(b.evaluate("location.search + location.hash"), where)
                self.assertEqual(bool(b.evaluate("document.getElementById('message').textContent")), not drawn)
        self.assert_shows(selk_png("1994-02", months=3, at="05:00", place="35.68,139.69"), "after the changes")

    def test_the_phases_of_months_with_julian_dates(self):
        """The list and the file take the months of the page's calendar: the list's dates are
        written in it, the iCalendar file's in the Gregorian calendar, as the program's are."""
        b = self.browser
        # (the address, the program's options, the iCalendar file's name)
        months = [("?reform=julian#1900-02", ["--reform=julian", "--month=1900-02"], "selk-1900-02-reform-julian.ics"),
                  ("#1504-03", ["--month=1504-03"], "selk-1504-03.ics"),
                  ("?months=2&reform=1752#1752-09", ["--reform=1752", "--month=1752-09", "--months=2"],
                   "selk-1752-09-2-months-reform-1752.ics"),
                  # (Julian October 9999 runs into the Gregorian year 10000, which the file's
                  # four-digit years cannot write: the file stops where the program's does.)
                  ("?reform=julian#9999-10", ["--reform=julian", "--month=9999-10"], "selk-9999-10-reform-julian.ics")]
        for where, options, name in months:
            with self.subTest(where):
                b.navigate(self.server.url + where)
                b.wait_for("document.getElementById('phase-list').textContent", what="the phase list")
                lines, _ = selk_output(options + ["--phases"])
                self.assertEqual(b.evaluate("document.getElementById('phase-list').textContent"), lines.decode())
                b.evaluate("save = (data, type, name) => { window.saved = [data, name]; }")
                b.click("#ics")
                ics, _ = selk_output(options + ["--ics=-"])
                self.assertEqual(b.evaluate("saved"), [ics.decode(), name])

    def test_the_calendar_stays_in_the_address(self):
        b = self.browser
        b.navigate(self.server.url + "?reform=julian&utm_source=x#1900-02")
        self.assertEqual(b.evaluate("document.title"), "selk \u2014 February 1900, Julian calendar")
        # Its 29th day is the Gregorian 13 March: on the page, where the Gregorian calendar has none.
        self.assertTrue(b.evaluate("!!_selk_day_cell(1900, 3, 13)"))
        self.step("ArrowRight")
        self.assertEqual(b.evaluate("location.search + location.hash"), "?utm_source=x&reform=julian#1900-03")
        self.assert_shows(selk_png("1900-03", reform="julian"), "a step in the Julian calendar")
        before = b.draws()
        b.click("#south")
        b.wait_for_draw(before)
        self.assertEqual(b.evaluate("location.search + location.hash"), "?utm_source=x&reform=julian&south=1#1900-03")
        before = b.draws()
        b.evaluate("const f = document.getElementById('month'); f.value = '1900-01'; "
                   "f.dispatchEvent(new Event('change'))")
        b.wait_for_draw(before)
        self.assert_shows(selk_png("1900-01", south=True, reform="julian"), "a month typed in")
        for where, request in [("?utm_source=x&reform=julian&south=1#1900-03", dict(month="1900-03", south=True)),
                               ("?utm_source=x&reform=julian#1900-03", dict(month="1900-03")),
                               ("?reform=julian&utm_source=x#1900-02", dict(month="1900-02"))]:
            with self.subTest(back_to=where):
                before = b.draws()
                b.evaluate("history.back()")
                b.wait_for_draw(before)
                self.assertEqual(b.evaluate("location.search + location.hash"), where)
                self.assert_shows(selk_png(reform="julian", **request), where)
        # A refused calendar is not carried on: the next step's address has the default.
        b.navigate(self.server.url + "?reform=maybe")
        self.step("ArrowRight")
        self.assertNotIn("reform", b.evaluate("location.search"))

    def test_the_png_files_name_tells_requests_apart(self):
        b = self.browser
        names = [(dict(month="1993-05"), "selk-1993-05.png"),
                 (dict(month="2026-03", months=12, south=True, at="02:30"), "selk-2026-03-12-months-south-0230.png"),
                 (dict(month="0999-01", at="21:00"), "selk-0999-01-2100.png"),
                 (dict(month="1752-09", months=2, reform="1752", south=True), "selk-1752-09-2-months-reform-1752-south.png"),
                 # The default calendar named or not: the same file.
                 (dict(month="1582-10", reform="1582"), "selk-1582-10.png"),
                 (dict(month="2027-01", place="35.68N, 139.69E"), "selk-2027-01-place-35.68N,139.69E.png")]
        for request, name in names:
            with self.subTest(name):
                b.navigate(self.server.url + address(**request))
                b.evaluate("save = (data, type, name) => { window.saved = [type, name]; }")
                b.click("#download")
                self.assertEqual(b.evaluate("saved"), ["image/png", name])

    def test_prints_the_picture_alone_on_one_sheet(self):
        b = self.browser
        # (the request, landscape, ink saver, the picture's width over its height)
        sheets = [(dict(month="1993-05"), False, False, 640 / 400), (dict(month="1993-05"), True, False, 640 / 400),
                  (dict(month="1993-05", months=12), False, False, 1920 / 1600),
                  (dict(month="1993-05", months=12), True, False, 1920 / 1600),
                  (dict(month="1993-05"), False, True, 640 / 400)]
        for request, landscape, ink, aspect in sheets:
            with self.subTest(request=request, landscape=landscape, ink=ink):
                b.navigate(self.server.url + address(**request))
                if ink:
                    b.click("#ink")
                pages, sheet = pdf_pages(b.print_pdf(landscape))
                self.assertEqual(pages, 1)
                if ink:
                    # A white sky: the sheet is mostly paper, the drawing dark on it.
                    histogram = sheet.histogram()
                    dark = sum(histogram[:64]) / (sheet.width * sheet.height)
                    self.assertLess(dark, 0.25)
                    self.assertGreater(dark, 0.005)
                    continue
                # The black sky of the picture alone, fitted to the sheet, whole.
                box = sheet.point(lambda v: 255 if v < 64 else 0).getbbox()
                self.assertIsNotNone(box)
                width, height = box[2] - box[0], box[3] - box[1]
                self.assertAlmostEqual(width / height, aspect, delta=0.05 * aspect)
                self.assertTrue(width >= 0.85 * sheet.width or height >= 0.85 * sheet.height,
                                f"{width}x{height} on a sheet of {sheet.width}x{sheet.height}")

    def test_today_is_outlined_over_the_picture(self):
        b = self.browser
        outline = """(() => {
            const t = document.getElementById('today'), c = document.getElementById('page');
            const r = t.getBoundingClientRect(), p = c.getBoundingClientRect();
            return [t.hidden, r.left - p.left, r.top - p.top, r.width, r.height, p.width / c.width * +document.documentElement.dataset.scale];
        })()"""
        now = datetime.datetime.now(datetime.timezone.utc).astimezone(_zone())
        last_month = (now.replace(day=1) - datetime.timedelta(days=1)).strftime("%Y-%m")
        for where, pages in (("", 1), (f"?months=3#{last_month}", 3)):
            with self.subTest(where or "this month"):
                b.navigate(self.server.url + where)
                hidden, x, y, width, height, scale = b.evaluate(outline)
                self.assertFalse(hidden)
                # A day cell: 72 x 56 pixels of the picture, with the outline's border outside.
                self.assertAlmostEqual(width, 72 * scale + 4, delta=1.5)
                self.assertAlmostEqual(height, 56 * scale + 4, delta=1.5)
                self.assertGreaterEqual(x, -2)
                self.assertGreaterEqual(y, -2)
                self.assertLessEqual(x + width, 640 * min(pages, 3) * scale + 2)
        # The canvas is the program's picture: the outline is over it, not in it.
        b.navigate(self.server.url)
        self.assert_shows(selk_png(), "this month with today outlined")
        b.navigate(self.server.url + "#1993-05")
        self.assertTrue(b.evaluate("document.getElementById('today').hidden"))

    def test_the_outline_moves_at_midnight(self):
        """A page left open over midnight outlines the new day (the clock set to just before it)."""
        b = self.make(ZONE)
        try:
            b.before_scripts("""const real = Date, shift = new real(2027, 0, 14, 23, 59, 58, 500) - real.now();
                Date = class extends real {
                  constructor(...a) { super(...(a.length ? a : [real.now() + shift])); }
                  static now() { return real.now() + shift; }
                };""")
            b.navigate(self.server.url + "#2027-01")
            outline = "(t => t.hidden ? null : t.getBoundingClientRect().left)(document.getElementById('today'))"
            on_14th = b.evaluate(outline)
            self.assertIsNotNone(on_14th)
            b.wait_for(f"{outline} > {on_14th}", timeout=10, what="the outline on the 15th")
        finally:
            b.close()

    def test_the_picture_is_fitted_again_when_a_message_comes_and_goes(self):
        b = self.browser
        self.sized(1366, 768)
        try:
            b.navigate(self.server.url + "#1993-05")
            b.frames(2)
            place = ("(c => [c.top, c.bottom, innerHeight, document.getElementById('message').getBoundingClientRect().bottom])"
                     "(document.getElementById('page').getBoundingClientRect())")
            top, bottom, high, _ = b.evaluate(place)
            self.assertLessEqual(bottom, high + 0.5)
            b.evaluate("{ const f = document.getElementById('place'); f.value = '91,0'; f.dispatchEvent(new Event('change')); }")
            b.frames(3)
            with_message = b.evaluate(place)
            self.assertGreaterEqual(with_message[0], with_message[3] - 0.5)
            self.assertLessEqual(with_message[1], high + 0.5)
            self.step("ArrowRight")
            b.frames(3)
            self.assertEqual(b.evaluate(place)[:3], [top, bottom, high])
        finally:
            b.clear_viewport()

    def test_a_shortage_of_memory_is_the_pages_message(self):
        b = self.browser
        months = ("document.getElementById('months').value = 12; "
                  "document.getElementById('months').dispatchEvent(new Event('change'))")
        # All the memory the page may have taken by others, but for the last blocks of up to a few
        # hundred KiB, so that the shortage comes at another point of a poster's drawing each time.
        take_memory = """(() => {{
            window.taken = [];
            for (let size = 1 << 24; size >= 1 << 10; size >>= 1)
              for (let block; (block = _malloc(size)) !== 0;) taken.push([block, size]);
            for (let left = {} << 10; taken.length > 1 && taken.at(-1)[1] <= left;)
              left -= taken.at(-1)[1], _free(taken.pop()[0]);
            return taken.length;
        }})()"""
        for left_kib in [0, 16, 512]:
            with self.subTest(left_kib=left_kib):
                b.navigate(self.server.url + f"?left={left_kib}#1993-05")
                self.assertGreater(b.evaluate(take_memory.format(left_kib)), 0)
                b.evaluate(months)
                b.wait_for("document.documentElement.dataset.status === '1'", what="the memory shortage")
                self.assertIn("not enough memory", b.evaluate("document.getElementById('message').textContent"))
                # The page goes on: with the memory back the same request is drawn.
                b.evaluate("taken.forEach(block => _free(block[0])); taken = []")
                b.evaluate(months)
                b.wait_for("document.documentElement.dataset.status === '0'", what="the page again")
                self.assertEqual(b.evaluate("document.getElementById('message').textContent"), "")
                self.assertEqual(b.evaluate("document.documentElement.dataset.shown"), "1993-05")
                self.assert_shows(selk_png("1993-05", months=12), "the poster after the shortage")
        # A step draws into the memory the picture before it had: with none left it is drawn, and
        # it goes one step on.
        with self.subTest(request="step"):
            b.navigate(self.server.url + "?months=12&left=0#1993-05")
            self.assertGreater(b.evaluate(take_memory.format(0)), 0)
            draws = b.draws()
            b.key("ArrowRight")
            b.wait_for_draw(draws)
            self.assertEqual(b.evaluate("document.documentElement.dataset.status"), "0")
            self.assertEqual(b.evaluate("document.documentElement.dataset.shown"), "1994-05")
            self.assert_shows(selk_png("1994-05", months=12), "the step with no memory left")
            b.evaluate("taken.forEach(block => _free(block[0])); taken = []")

    def test_the_service_worker_keeps_and_answers_for_the_calendars_files_only(self):
        with tempfile.TemporaryDirectory() as site:
            for name in os.listdir(os.path.join(WEB, "site")):
                shutil.copy(os.path.join(WEB, "site", name), site)
            with open(os.path.join(site, "other.html"), "w") as file:
                file.write("<!doctype html><title>another page</title>")
            server = Server(site)
            b = self.make(ZONE)
            try:
                b.navigate(server.url + "#1993-05")
                b.wait_for("navigator.serviceWorker.controller !== null", what="the service worker")
                b.wait_for("caches.open('selk-page').then(c => c.keys()).then(k => k.length >= 6)",
                           what="the calendar's files kept")
                b.navigate(server.url + "other.html", drawn=False)
                self.assertEqual(b.evaluate("document.title"), "another page")
                kept = b.evaluate("caches.open('selk-page').then(c => c.keys()).then(k => k.map(r => "
                                  "new URL(r.url).pathname).sort())", awaited=True)
                self.assertEqual(kept, ["/", "/icon-128.png", "/icon-256.png", "/icon-512.png", "/index.html",
                                        "/manifest.webmanifest"])
            finally:
                server.stop()
            try:
                self.assertTrue(server.refuses_connections(), "the server still answers")
                b.navigate(server.url + "?months=2#1993-05")
                self.assert_shows_in(b, selk_png("1993-05", months=2), "the page without its server")
                # Another page of the same folder is not the calendar's to give.
                try:
                    b.navigate(server.url + "other.html", drawn=False)
                except browser.BrowserError:
                    pass  # Firefox reports the failed navigation; Chromium shows its error page
                self.assertNotEqual(b.evaluate("document.title"), "another page")
                self.assertFalse(b.evaluate("!!document.getElementById('page')"))
            finally:
                b.close()

    def assert_shows_in(self, b, expected_png, what):
        kept, self.browser = self.browser, b
        try:
            self.assert_shows(expected_png, what)
        finally:
            self.browser = kept


class Chromium(Behaviours, unittest.TestCase):
    driver = browser.Browser

    def test_a_poster_too_large_for_the_window_scrolls(self):
        b = self.browser
        try:
            self.sized(1000, 760)
            b.navigate(self.server.url + "?months=3#1993-05")
            b.wait_for("innerWidth === 1000", what="the window's new size")
            self.assertEqual(b.evaluate("document.title"), "selk \u2014 May 1993 to July 1993")
            self.assert_shows(selk_png("1993-05", months=3), "the poster at its own size")
            self.assertEqual(b.evaluate("+document.documentElement.dataset.scale"), 1)
            self.assertGreaterEqual(b.evaluate("document.documentElement.scrollWidth"), 1920)
        finally:
            b.clear_viewport()
        # With room enough, nothing scrolls.
        b.wait_for("innerWidth === 2000", what="the window's own size")
        b.frames()
        self.assertLessEqual(b.evaluate("document.documentElement.scrollWidth"),
                             b.evaluate("document.documentElement.clientWidth"))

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
        for month in ("1993-06", "1993-07", "1993-06"):
            before = b.draws()
            b.evaluate("history.back()")
            b.wait_for_draw(before)
            self.assert_address(month)
        self.assert_shows(selk_png("1993-06"), "back in the history")

    def test_a_poster_wider_than_a_phone_pans_by_touch(self):
        """On a phone a poster wider than the screen pans sideways under a finger and a swipe
        does not step it; a month that fits is still swiped."""
        b = self.browser
        try:
            self.sized(390, 844, 3, mobile=True)
            b.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            b.navigate(self.server.url + "?months=12#1993-05")
            before = b.draws()
            # (The screen shows a part of the wider page: the swipe moves that part.)
            b.swipe("#page", -150)
            b.wait_for("visualViewport.pageLeft > 100", timeout=10, what="the poster panned")
            self.assertEqual(b.draws(), before)
            self.assert_address("1993-05")
            b.navigate(self.server.url + "#1993-05")
            before = b.draws()
            b.swipe("#page", -150)
            b.wait_for_draw(before)
            self.assert_address("1993-06")
        finally:
            b.page("Emulation.setTouchEmulationEnabled", enabled=False)
            b.clear_viewport()

    def test_download_gives_the_programs_bytes(self):
        b = self.browser
        requests = [(dict(month="1993-05"), "selk-1993-05.png"),
                    (dict(month="2026-03", months=12, south=True, at="02:30"), "selk-2026-03-12-months-south-0230.png"),
                    (dict(month="1900-02", reform="julian"), "selk-1900-02-reform-julian.png"),
                    (dict(month="2027-01", months=2, place="-33.87,151.21"), "selk-2027-01-2-months-place--33.87,151.21.png")]
        for request, name in requests:
            with self.subTest(**request), tempfile.TemporaryDirectory() as downloads:
                b.allow_downloads(downloads)
                b.navigate(self.server.url + address(**request))
                b.click("#download")
                path = os.path.join(downloads, name)
                deadline = time.monotonic() + 60
                while not os.path.exists(path) and time.monotonic() < deadline:
                    time.sleep(0.05)
                with open(path, "rb") as file:
                    self.assertEqual(file.read(), selk_png(**request))

    def test_the_accessibility_tree(self):
        b = self.browser
        b.navigate(self.server.url + "#1993-05")
        b.wait_for("document.getElementById('phase-list').textContent", what="the phase list")
        b.page("Accessibility.enable")
        nodes = b.page("Accessibility.getFullAXTree")["nodes"]
        named = {}
        for node in nodes:
            role = node.get("role", {}).get("value")
            name = node.get("name", {}).get("value", "")
            named.setdefault(role, []).append(name)
        # The picture: an image named for its month and its phases.
        images = [n for n in named.get("image", []) if n.startswith("selk \u2014 May 1993")]
        self.assertEqual(len(images), 1, named.get("image"))
        self.assertIn("1993-05-06 05:34 +0200 full Moon", " ".join(images[0].split()))
        # Every control, named.
        for role, name in [("button", "previous"), ("button", "next"), ("button", "PNG"), ("button", "iCalendar"),
                           ("textbox", "month (YYYY-MM)"), ("combobox", "Months"), ("checkbox", "South"),
                           ("checkbox", "Ink saver"), ("textbox", "place"), ("button", "my location")]:
            self.assertIn(name, named.get(role, []), f"{role} {name}: {named.get(role)}")
        # The phase list is text.
        text = " ".join(" ".join(named.get("StaticText", [])).split())
        self.assertIn("1993-05-21 16:07 +0200 new Moon", text)
        # Each control in turn by Tab, each with a visible focus.
        b.evaluate("document.activeElement.blur()")
        seen = []
        # (The hour field takes a Tab for each of its parts.)
        for _ in range(18):
            b.key("Tab")
            seen.append(b.evaluate("(() => { const e = document.activeElement, s = getComputedStyle(e); "
                                   "return [e.id, s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2]; })()"))
        for control in ("back", "month", "next", "months", "south", "place", "where", "at", "download", "ics", "ink"):
            self.assertTrue(any(visible for i, visible in seen if i == control), f"{control}: {seen}")

    def test_installable_over_http(self):
        b = self.browser
        b.navigate(self.server.url + "#1993-05")
        b.wait_for("navigator.serviceWorker.controller !== null", what="the service worker")
        b.wait_for("!!document.querySelector('link[rel=manifest]')", what="the manifest's link")
        deadline = time.monotonic() + 30
        errors = None
        while time.monotonic() < deadline:
            errors = b.page("Page.getInstallabilityErrors")["installabilityErrors"]
            if not errors:
                break
            time.sleep(0.2)
        self.assertEqual(errors, [])
        # The favicon is there: no 404 for it.
        with urllib.request.urlopen(self.server.url + "icon-128.png", timeout=10) as icon:
            self.assertEqual(icon.read(8), b"\x89PNG\r\n\x1a\n")

    def test_a_location_the_browser_does_not_know(self):
        b = self.browser
        b.locate(self.server.url.rstrip("/"))
        b.navigate(self.server.url + "#1993-05")
        before = b.draws()
        b.click("#where")
        b.wait_for("document.getElementById('message').textContent", what="the message")
        self.assertTrue(b.evaluate("document.getElementById('message').textContent")
                        .startswith("The browser did not say where it is"))
        self.assertEqual(b.draws(), before)
        self.assert_address("1993-05")
        self.assertEqual(b.evaluate("location.search"), "")

    def test_the_page_keeps_to_its_size(self):
        # The whole page (script and WebAssembly inside) as a server sends it compressed.
        with open(os.path.join(WEB, "selk.html"), "rb") as page:
            size = len(gzip.compress(page.read(), compresslevel=9))
        self.assertLessEqual(size, PAGE_BUDGET_BYTES,
                             f"the page is {size} bytes gzip'd, over its budget of {PAGE_BUDGET_BYTES}")


@unittest.skipUnless(browser.firefox_available(), "Firefox ESR is not installed")
class Firefox(Behaviours, unittest.TestCase):
    driver = browser.Firefox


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
