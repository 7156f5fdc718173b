#!/usr/bin/env python3
"""Two or more builds of selk side by side on the same command, interleaved: how one change is
measured alone. Every round runs each program once, in an order that rotates from round to
round, spawned directly (no shell, standard output and error to /dev/null) in the fixed
environment PATH=/usr/bin:/bin LANG=C.UTF-8; after the warm-up rounds, each program's figure is
the median of its times, and the ratios are to the first program's. Give each program as a copy
(cp build/selk /tmp/a): a file as the linker wrote it starts several per cent slower.

    bench/compare_builds.py [--rounds=3000] [--warmup=30] [--phases] PROGRAM...

The command is `PROGRAM --month=1993-05 -o FILE` with FILE on tmpfs (/dev/shm), or with --phases
`PROGRAM --phases --month=1993-05`. Give the same program twice to see what the machine's noise
is between two identical files.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=3000)
    parser.add_argument("--warmup", type=int, default=30)
    parser.add_argument("--phases", action="store_true", help="the month's phase list instead of its PNG")
    parser.add_argument("programs", nargs="+")
    options = parser.parse_args()
    environment = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}
    with tempfile.TemporaryDirectory(dir="/dev/shm") as shm:
        commands = []
        for i, program in enumerate(options.programs):
            program = os.path.abspath(program)
            if options.phases:
                commands.append([program, "--phases", "--month=1993-05"])
            else:
                commands.append([program, "--month=1993-05", "-o", os.path.join(shm, f"page-{i}.png")])
        null = os.open(os.devnull, os.O_WRONLY)
        actions = [(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)]
        times = [[] for _ in commands]
        for r in range(options.warmup + options.rounds):
            for k in range(len(commands)):
                i = (k + r) % len(commands)
                start = time.perf_counter_ns()
                pid = os.posix_spawn(commands[i][0], commands[i], environment, file_actions=actions)
                _, status = os.waitpid(pid, 0)
                elapsed = time.perf_counter_ns() - start
                if os.waitstatus_to_exitcode(status) != 0:
                    sys.exit(f"compare_builds: {' '.join(commands[i])} ended with status {status}")
                if r >= options.warmup:
                    times[i].append(elapsed / 1e6)
    medians = [statistics.median(t) for t in times]
    for program, median in zip(options.programs, medians):
        print(f"{median:.4f} ms  {median / medians[0]:.4f}  {program}")


if __name__ == "__main__":
    main()
