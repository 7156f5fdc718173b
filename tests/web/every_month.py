#!/usr/bin/env python3
"""Every month's page of the web build against the same code built natively, by hash, the
northern and the southern view: the WebAssembly build's arithmetic (the browser's Math.cos and
Math.sin among it) must give the program's pixels everywhere, not only for the months the page
test draws.

    every_month.py PAGE_HASHES WEB_BUILD_DIR [--first=1] [--last=9999] [--jobs=N] [--firefox]

PAGE_HASHES is selk-web-page-hashes of the native build. In Chromium, or with --firefox in
Firefox ESR. Exit status 77 (skipped) when the page has not been built or the browser is
missing.
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

YEARS_PER_CALL = 5


def native_hashes(tool, first, last):
    out = subprocess.run([tool, str(first), str(last)], check=True, capture_output=True, text=True).stdout
    return dict((line[:9], line[10:]) for line in out.splitlines())


def web_hashes(page, first, last, driver):
    b = driver(width=800, height=600)
    try:
        b.navigate("file://" + os.path.abspath(page))
        hashes = {}
        for start in range(first, last + 1, YEARS_PER_CALL):
            end = min(last, start + YEARS_PER_CALL - 1)
            lines = b.evaluate(f"""(() => {{
                const out = [];
                for (let y = {start}; y <= {end}; ++y)
                  for (let m = 1; m <= 12; ++m)
                    for (const s of [0, 1]) {{
                      // The page's own entry, as its address names the month and the view.
                      const month = String(y).padStart(4, '0') + '-' + String(m).padStart(2, '0');
                      if (call(_selk_open, s ? '?south=1' : '', '#' + month, '', y, m, 0) !== 0)
                        throw new Error('not drawn: ' + month);
                      out.push(month + ' ' + (s ? 's' : 'n') + ' ' + UTF8ToString(_selk_hash()));
                    }}
                return out;
            }})()""")
            hashes.update((line[:9], line[10:]) for line in lines)
        return hashes
    finally:
        b.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("web")
    parser.add_argument("--first", type=int, default=1)
    parser.add_argument("--last", type=int, default=9999)
    parser.add_argument("--jobs", type=int, default=max(1, min(8, (os.cpu_count() or 2) // 2)))
    parser.add_argument("--firefox", action="store_true")
    args = parser.parse_args()
    page = os.path.join(args.web, "selk.html")
    if not os.path.exists(page):
        print(f"skipped: the web page is not built ({page}; scripts/web.sh builds it)")
        return 77
    driver = browser.Firefox if args.firefox else browser.Browser
    if not (browser.firefox_available() if args.firefox else browser.chromium_available()):
        print(f"skipped: {driver.name} is not installed")
        return 77
    years = args.last - args.first + 1
    size = -(-years // args.jobs)
    ranges = [(a, min(args.last, a + size - 1)) for a in range(args.first, args.last + 1, size)]
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=2 * len(ranges)) as pool:
        natives = [pool.submit(native_hashes, args.tool, a, b) for a, b in ranges]
        webs = [pool.submit(web_hashes, page, a, b, driver) for a, b in ranges]
        native = {k: v for f in natives for k, v in f.result().items()}
        web = {k: v for f in webs for k, v in f.result().items()}
    expected = 24 * years
    differing = sorted(k for k in native if web.get(k) != native[k])
    print(f"{len(web)} web pages, {len(native)} native pages of {expected}, "
          f"{len(differing)} differ, in {time.monotonic() - started:.0f} s")
    for key in differing[:20]:
        print(f"  {key}: web {web.get(key)} native {native[key]}")
    passed = len(native) == expected and len(web) == expected and not differing
    print(f"{1 if passed else 0} passed, {0 if passed else 1} failed")
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
