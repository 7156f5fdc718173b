#!/usr/bin/python3
"""The terminal display against fake terminals on a pty.

Each fake answers the program's questions (device attributes, the kitty graphics query, the
pixel sizes, the largest sixel image) as one real emulator does, or not at all. The program must
recognise each, draw the harness frame with that terminal's pixels at the right whole scale and
exactly (the kitty image and the sixel image are decoded and compared with the frame), never
wait long for a terminal that is silent, never take a late answer for a key, and give the
terminal back after a key. Then the faults: a terminal that stops reading in the middle of a
large image and a signal (the program ends at once, the open sequence ended properly), and
TMUX naming a tmux server that is stopped.

    terminal_fake_pty.py SELK-FRAME-HARNESS          (exit 77: skipped)
"""
import base64
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import fcntl
import zlib

HARNESS = os.path.realpath(sys.argv[1])
WIDTH, HEIGHT = 640, 400

KITTY_OK = b"\033_Gi=31;OK\033\\"

# name: DA1 reply, kitty answer, XTSMGRAPHICS reply, CSI 14 t reply, TERM
# clang-format off
PROFILES = {
    "xterm-vt340": dict(da1=b"\033[?63;1;2;4;6;9;15;16;22;28c", kitty=None, sixel_max=None,
                        text_px=None, term="xterm"),
    "kitty":       dict(da1=b"\033[?62;c", kitty=KITTY_OK, sixel_max=None, text_px=None,
                        term="xterm-kitty"),
    "foot":        dict(da1=b"\033[?62;4;22c", kitty=None, sixel_max=b"\033[?2;0;1694;1134S",
                        text_px=b"\033[4;1000;1600t", term="foot"),
    "mlterm":      dict(da1=b"\033[?63;1;2;3;4;6;7;15;18;22;29c", kitty=None,
                        sixel_max=b"\033[?1;3;0S", text_px=b"\033[4;1000;1600t", term="xterm"),
    "konsole":     dict(da1=b"\033[?62;1;4c", kitty=KITTY_OK, sixel_max=b"\033[?2;0;16384;16384S",
                        text_px=b"\033[4;1000;1600t", term="xterm-256color"),
    "wezterm":     dict(da1=b"\033[?65;4;6;18;22c", kitty=KITTY_OK, sixel_max=None,
                        text_px=b"\033[4;1000;1600t", term="xterm-256color"),
    "silent":      dict(da1=None, kitty=None, sixel_max=None, text_px=None, term="xterm-256color"),
}
# clang-format on

failures = []
passes = []


def check(condition, what):
    print(("ok: " if condition else "FAIL: ") + what, flush=True)
    (passes if condition else failures).append(what)


def reference_frame():
    """The harness frame as rows of RGB bytes."""
    with tempfile.NamedTemporaryFile(suffix=".ppm") as ppm:
        subprocess.run([HARNESS, "--write-ppm=" + ppm.name], check=True)
        data = open(ppm.name, "rb").read()
    header = re.match(rb"P6\n(\d+) (\d+)\n255\n", data)
    return data[header.end():]


def scaled(rgb, scale):
    rows = []
    for y in range(HEIGHT):
        row = rgb[y * WIDTH * 3:(y + 1) * WIDTH * 3]
        wide = b"".join(row[x * 3:x * 3 + 3] * scale for x in range(WIDTH))
        rows.extend([wide] * scale)
    return b"".join(rows)


class Fake:
    """The harness on a pty of columns x rows cells and the given pixel size."""

    def __init__(self, profile, columns=160, rows=50, width_px=1600, height_px=1000,
                 env=None, answer_delay=0.0, arguments=()):
        self.profile = profile
        self.answer_delay = answer_delay
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, width_px, height_px))
        environment = dict(os.environ, TERM=profile["term"], LANG="C.UTF-8")
        for name in ("TMUX", "TMUX_PANE", "KITTY_WINDOW_ID", "TERM_PROGRAM", "VTE_VERSION", "MLTERM",
                     "WEZTERM_EXECUTABLE", "KONSOLE_VERSION", "DISPLAY", "WAYLAND_DISPLAY"):
            environment.pop(name, None)
        environment.update(env or {})
        self.started = time.monotonic()
        self.process = subprocess.Popen([HARNESS, "terminal", *arguments], stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                                        env=environment, start_new_session=True,
                                        preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.output = bytearray()
        self.answered_upto = 0
        self.pending = []  # (time, bytes) answers not yet sent
        self.first_image_at = None

    def answer(self):
        """Answers the questions that have arrived, in their order."""
        asked = self.output[self.answered_upto:]
        questions = re.finditer(rb"\033_Gi=31[^\033]*\033\\|\033\[14t|\033\[16t|\033\[\?2;1S|\033\[c", asked)
        last = 0
        for question in questions:
            q = question.group(0)
            reply = None
            if q.startswith(b"\033_G"):
                reply = self.profile["kitty"]
            elif q == b"\033[14t":
                reply = self.profile["text_px"]
            elif q == b"\033[?2;1S":
                reply = self.profile["sixel_max"]
            elif q == b"\033[c":
                reply = self.profile["da1"]
            if reply:
                self.pending.append((time.monotonic() + self.answer_delay, reply))
            last = question.end()
        # A question cut at the end of the output is looked at again with its rest.
        self.answered_upto += max(last, len(asked) - 64)
        now = time.monotonic()
        while self.pending and self.pending[0][0] <= now:
            os.write(self.master, self.pending.pop(0)[1])

    def pump(self, seconds, until=None, read=True):
        """Reads and answers for up to seconds, or until until(output) holds."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if until is not None and until(self.output):
                return True
            if not read:
                time.sleep(0.01)
                continue
            ready = select.select([self.master], [], [], 0.01)[0]
            if ready:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:
                    return until is not None and until(self.output)
                if not chunk:
                    break
                self.output += chunk
            self.answer()
        return until is not None and until(self.output)

    def finish(self, seconds=5):
        """Reads until the program ends; returns its status (None when it does not end)."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.pump(0.05)
            if self.process.poll() is not None:
                self.pump(0.2)
                return self.process.returncode
        self.process.kill()
        self.process.wait()
        return None


def page_drawn(output):
    """True when the output ends with a whole image, or holds a page of symbols."""
    if output.endswith(b"\033\\"):
        tail = output[-8300:]
        if re.search(rb"\033_G(a=T[^;]*)?m=0;[A-Za-z0-9+/=]*\033\\$", tail):
            return True
        if b"\033P9;1;0q" in output:
            return True
    return len(output) < 400000 and output.count(b"\033[") > 2000


def decode_kitty(output):
    """The first kitty image of the output, a PNG file (f=100): (width, height, RGB bytes, keys)."""
    output = bytes(output)
    start = output.index(b"\033_Ga=T")
    keys = dict(k.split(b"=") for k in output[start + 3:output.index(b";", start)].split(b","))
    payload = []
    for chunk in re.finditer(rb"\033_G([^;\033]*);([^\033]*)\033\\", output[start:]):
        payload.append(chunk.group(2))
        if b"m=0" in chunk.group(1):
            break
    return decode_png(base64.b64decode(b"".join(payload))) + (keys,)


def decode_png(data):
    """An indexed PNG of 1, 2, 4 or 8 bits a pixel, any filters: (width, height, RGB bytes)."""
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "a PNG signature")
    at, idat, palette = 8, b"", b""
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        check(zlib.crc32(kind + body) == struct.unpack(">I", data[at + 8 + size:at + 12 + size])[0],
              f"the CRC of {kind}")
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + size
    check(colour_type == 3, "an indexed PNG")
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    previous = bytearray(stride)
    rgb = bytearray()
    for y in range(height):
        kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - 1] if i > 0 else 0
            up, corner = previous[i], previous[i - 1] if i > 0 else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = row
        per_byte = 8 // depth
        for x in range(width):
            index = row[x // per_byte] >> (8 - depth * (x % per_byte + 1)) & (1 << depth) - 1
            rgb += palette[index * 3:index * 3 + 3]
    return width, height, bytes(rgb)


def decode_sixel(output, palette_of_reference):
    """The first sixel image: (width, height, RGB bytes), colours as the terminal would read them."""
    output = bytes(output)
    match = re.search(rb"\033P9;1;0q\"1;1;(\d+);(\d+)(.*?)\033\\", output, re.S)
    width, height, body = int(match.group(1)), int(match.group(2)), match.group(3)
    registers = {}
    pixels = bytearray(width * height * 3)
    x, band, colour = 0, 0, 0
    i = 0
    while i < len(body):
        c = body[i:i + 1]
        if c == b"#":
            m = re.match(rb"#(\d+)(;2;(\d+);(\d+);(\d+))?", body[i:])
            colour = int(m.group(1))
            if m.group(2):
                registers[colour] = tuple((int(m.group(k)) * 255 + 50) // 100 for k in (3, 4, 5))
            i += m.end()
            continue
        if c == b"$":
            x = 0
        elif c == b"-":
            x, band = 0, band + 1
        elif c == b"!":
            m = re.match(rb"!(\d+)(.)", body[i:], re.S)
            count, bits = int(m.group(1)), m.group(2)[0] - 0x3F
            for _ in range(count):
                paint(pixels, width, height, x, band, bits, registers[colour])
                x += 1
            i += m.end()
            continue
        elif 0x3F <= c[0] <= 0x7E:
            paint(pixels, width, height, x, band, c[0] - 0x3F, registers[colour])
            x += 1
        i += 1
    return width, height, bytes(pixels)


def paint(pixels, width, height, x, band, bits, rgb):
    for r in range(6):
        y = band * 6 + r
        if bits >> r & 1 and y < height and x < width:
            pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] = bytes(rgb)


def sixel_colours(rgb):
    """The reference as sixel carries it: each channel through whole percent."""
    return bytes((round(v * 100 / 255) * 255 + 50) // 100 for v in rgb)


def recognised(name, expect_kind, expect_scale, reference, **fake_options):
    fake = Fake(PROFILES[name], **fake_options)
    drawn = fake.pump(5, page_drawn)
    check(drawn, f"{name}: the page is drawn")
    if drawn:
        out = fake.output
        if expect_kind == "kitty":
            ok = b"\033_Ga=T" in out
            check(ok, f"{name}: a kitty image")
            if ok:
                w, h, rgb, keys = decode_kitty(out)
                check((w, h) == (WIDTH * expect_scale, HEIGHT * expect_scale),
                      f"{name}: kitty image {w}x{h} at scale {expect_scale}")
                check(keys.get(b"f") == b"100" and rgb == scaled(reference, expect_scale),
                      f"{name}: every pixel of the kitty image right")
        elif expect_kind == "sixel":
            ok = b"\033P9;1;0q" in out
            check(ok, f"{name}: a sixel image")
            if ok:
                w, h, rgb = decode_sixel(out, None)
                check((w, h) == (WIDTH * expect_scale, HEIGHT * expect_scale),
                      f"{name}: sixel image {w}x{h} at scale {expect_scale}")
                check(rgb == sixel_colours(scaled(reference, expect_scale)),
                      f"{name}: every pixel of the sixel image right")
        else:
            check(b"\033_G" not in out[out.find(b"\033[c") + 3:] and b"\033P9" not in out,
                  f"{name}: symbols, no pixel image")
        os.write(fake.master, b"q")
    status = fake.finish()
    check(status == 0, f"{name}: status {status} after a key")
    check(b"\033[?1049l" in fake.output and b"\033[?25h" in fake.output[-64:] + fake.output,
          f"{name}: the main screen and the cursor given back")
    out = fake.output
    check(out.find(b"\033[22;0t") < out.find(b"\033]2;selk-frame-harness\033\\") < out.rfind(b"\033[23;0t"),
          f"{name}: the title saved, set to the page's and put back")
    return fake


def main():
    if not os.access(HARNESS, os.X_OK):
        print("SKIP: no harness")
        sys.exit(77)
    if not os.path.exists(os.path.join(os.path.dirname(HARNESS), "modules", "selk-terminal.so")):
        print("SKIP: selk-terminal.so is not built")
        sys.exit(77)
    reference = reference_frame()

    # Each emulator as it answers: 1600 x 1000 px in 160 x 50 cells fits scale 2.
    recognised("kitty", "kitty", 2, reference)
    recognised("konsole", "kitty", 2, reference)
    recognised("wezterm", "kitty", 2, reference)
    recognised("foot", "sixel", 2, reference)
    recognised("mlterm", "sixel", 2, reference)
    # xterm answers no XTSMGRAPHICS: its default limit of 1000 x 1000 allows only scale 1.
    recognised("xterm-vt340", "sixel", 1, reference)
    # No pixel size from TIOCGWINSZ: the size the terminal answers to CSI 14 t.
    recognised("foot", "sixel", 2, reference, width_px=0, height_px=0)

    # A terminal that answers nothing: symbols, after a fraction of a second.
    fake = Fake(PROFILES["silent"])
    fake.pump(3, lambda out: out.count(b"\033[") > 500)
    waited = time.monotonic() - fake.started
    check(waited < 1.0, f"silent: the page drawn after {waited:.2f} s")
    os.write(fake.master, b"q")
    check(fake.finish() == 0, "silent: status 0 after a key")

    # Answers that come late (after the program stopped waiting) are no key.
    fake = Fake(PROFILES["kitty"], answer_delay=0.6)
    fake.pump(1.5)
    fake.answer()
    fake.pump(0.5)
    check(fake.process.poll() is None, "late answers: the page still waits for its key")
    os.write(fake.master, b"\033[6~")
    check(fake.finish() == 0, "late answers: status 0 after a key")

    # A terminal that stops reading in the middle of a large image (random pixels, which the PNG
    # does not make small), then SIGTERM: the program ends at once; the kitty string it was
    # writing is ended, the transfer closed, the image removed, the screen given back.
    fake = Fake(PROFILES["kitty"], columns=384, rows=108, width_px=3840, height_px=2160,
                arguments=("--noise",))
    fake.pump(30, lambda out: len(out) > 200000)
    fake.pump(0.5, read=False)  # the terminal stops reading; the program's writes block
    check(fake.process.poll() is None, "slow terminal: still writing the image")
    signalled = time.monotonic()
    fake.process.send_signal(signal.SIGTERM)
    fake.pump(0.3, read=False)
    status = fake.finish()
    ended = time.monotonic() - signalled
    check(status == -signal.SIGTERM, f"slow terminal: ended by SIGTERM (status {status})")
    check(ended < 1.0, f"slow terminal: ended {ended:.2f} s after the signal")
    tail = fake.output[fake.output.rfind(b"\033_Gm=1;"):]
    check(re.search(rb"\033_Gm=1;[A-Za-z0-9+/=]*\033\\", tail) is not None,
          "slow terminal: the cut kitty string is ended with ST")
    check(b"\033_Gm=0;\033\\" in tail and b"a=d" in tail and b"\033[?1049l" in tail,
          "slow terminal: the transfer closed, the image removed, the screen given back")

    # TMUX names a tmux server that is stopped: the question times out, the page is drawn; and
    # SIGTERM while tmux is being asked ends the program at once.
    socket_dir = tempfile.mkdtemp()
    sock = os.path.join(socket_dir, "stopped")
    server = subprocess.Popen(["tmux", "-S", sock, "-f", "/dev/null", "-D"], stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(sock):
            break
        time.sleep(0.02)
    server.send_signal(signal.SIGSTOP)
    try:
        env = {"TMUX": f"{sock},{server.pid},0", "TMUX_PANE": "%0"}
        fake = Fake(PROFILES["silent"], env=env)
        drawn = fake.pump(3, lambda out: out.count(b"\033[") > 500)
        check(drawn, f"stopped tmux: the page drawn after {time.monotonic() - fake.started:.2f} s")
        os.write(fake.master, b"q")
        check(fake.finish() == 0, "stopped tmux: status 0 after a key")

        fake = Fake(PROFILES["silent"], env=env)
        fake.pump(0.15)
        signalled = time.monotonic()
        fake.process.send_signal(signal.SIGTERM)
        status = fake.finish()
        ended = time.monotonic() - signalled
        check(status == -signal.SIGTERM and ended < 0.5,
              f"stopped tmux: SIGTERM while asking ends it (status {status}, {ended:.2f} s)")
    finally:
        server.send_signal(signal.SIGCONT)
        server.kill()
        server.wait()

    print(f"{len(passes)} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
