#!/usr/bin/python3
"""How long a browsing step takes in a real terminal: from the key to the terminal done with the
new page.

The terminal runs this script, which runs `selk --display=terminal --browse` on a pty of its own
and passes the bytes both ways. Once the first page is drawn it types Right, waits for the page's
end (the last kitty chunk or the sixel's ST), then asks the terminal for its device attributes:
the terminal answers only after it has read and shown everything before the question, so the
answer's arrival is the end of the step. Writes the median and the slowest of the steps, the
median time selk took to write a page, and the time a question alone takes to be answered.

    terminal_step.py SELK [STEPS]                     (inside the terminal; results to $RESULT)
    xvfb-run -s '-screen 0 2000x1400x24' kitty -o font_size=12 -o initial_window_width=1500 \\
        -o initial_window_height=1000 env RESULT=/tmp/steps bench/terminal_step.py build/selk 30
"""
import fcntl
import os
import pty
import re
import select
import statistics
import sys
import termios
import time
import tty

selk, steps = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 20
result = os.environ.get("RESULT", "/dev/stderr")
page_end = re.compile(rb"(\033_Gm=0;[A-Za-z0-9+/=]*|\033_Ga=T[^;]*m=0;[A-Za-z0-9+/=]*)\033\\|\033P9;1;0q[^\033]*\033\\")

size = fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8)
pid, master = pty.fork()
if pid == 0:
    os.execv(selk, [selk, "--display=terminal", "--browse", "9305"])
fcntl.ioctl(master, termios.TIOCSWINSZ, size)
saved = termios.tcgetattr(0)
tty.setraw(0)

output = bytearray()  # what selk wrote since the last page's end
answer = bytearray()  # what the terminal sent since the question


def pump(until, seconds=10.0):
    """Passes bytes both ways until until() holds; False after seconds."""
    deadline = time.monotonic() + seconds
    while not until():
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        ready, _, _ = select.select([master, 0], [], [], left)
        if master in ready:
            try:
                data = os.read(master, 1 << 16)
            except OSError:  # selk has ended
                return False
            os.write(1, data)
            output.extend(data)
        if 0 in ready:
            answer.extend(os.read(0, 1024))
    return True


def page_done():
    return page_end.search(output[-20000:]) is not None


times = []
asked = []  # the question alone
written = []  # from the key to the page's last byte read from selk
try:
    if pump(page_done):
        time.sleep(1.0)
        pump(lambda: False, 0.2)
        # The question alone, for what the terminal takes to answer at all.
        for _ in range(10):
            answer.clear()
            started = time.monotonic()
            os.write(1, b"\033[c")
            pump(lambda: re.search(rb"\033\[\?[0-9;]*c", answer) is not None)
            asked.append(time.monotonic() - started)
            time.sleep(0.05)
        for _ in range(steps):
            output.clear()
            answer.clear()
            started = time.monotonic()
            os.write(master, b"\033[C")
            if not pump(page_done):
                break
            written.append(time.monotonic() - started)
            os.write(1, b"\033[c")
            if not pump(lambda: re.search(rb"\033\[\?[0-9;]*c", answer) is not None):
                break
            times.append(time.monotonic() - started)
            time.sleep(0.1)
    os.write(master, b"q")
    pump(lambda: False, 1.0)
finally:
    termios.tcsetattr(0, termios.TCSADRAIN, saved)
with open(result, "w") as out:
    if times:
        print(f"{len(times)} steps: median {statistics.median(times) * 1000:.1f} ms, "
              f"slowest {max(times) * 1000:.1f} ms (the page written in {statistics.median(written) * 1000:.1f} ms; "
              f"{len(output)} bytes; the question alone answered in {statistics.median(asked) * 1000:.1f} ms)", file=out)
    else:
        print("no step was measured", file=out)
