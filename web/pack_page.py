#!/usr/bin/env python3
"""Packs the WebAssembly inside the single-file page more tightly: emscripten's -sSINGLE_FILE
writes the module as base64 of its bytes, which gzip can squeeze only to about 0.95 of the bytes
themselves; the module deflated first and then written as base64 takes about a fifth less once
the page is served gzip'd (deflated by zopfli where it is there, tighter still). The page's first
script inflates it again (DecompressionStream) and compiles it, and hands it to emscripten's loader
through Module.instantiateWasm. The page's own part loses its indentation and its comment lines,
and its scripts are minified (terser), as emscripten's script is.

    pack_page.py PAGE.html
"""

import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

from glue_cuts import cut

PLACEHOLDER = "__SELK_PACKED_WASM__"
# What the page's script and the tests use of emscripten's script besides the exported functions.
RUNTIME_NAMES = ["Module", "HEAP32", "HEAPU8", "UTF8ToString", "allocateUTF8OnStack", "stackSave",
                 "stackRestore", "_malloc", "_free"]


def minified(script, keep=None):
    """The script through terser (Debian's node-terser): compressed, its local names shortened.
    The names at its top level stay (the tests call the page's functions, and shortened they would
    be globals that other scripts' names could meet); with `keep`, what nothing reaches but those
    names is dropped (emscripten's script, of which the page uses little)."""
    options = {"compress": True, "mangle": True}
    if keep is not None:
        options = {"compress": {"toplevel": True, "top_retain": keep, "passes": 2}, "mangle": True}
    run = ("let s = ''; process.stdin.on('data', d => s += d).on('end', () => require('terser')"
           f".minify(s, {json.dumps(options)}).then(r => process.stdout.write(r.code)))")
    env = dict(os.environ, NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs"))
    return subprocess.run(["node", "-e", run], input=script, capture_output=True, text=True, check=True,
                          env=env).stdout.strip()


# The features the module is built with (CMakeLists.txt's -m options, and emscripten's own).
MODULE_FEATURES = ["--enable-exception-handling", "--enable-bulk-memory", "--enable-sign-ext",
                   "--enable-nontrapping-float-to-int", "--enable-mutable-globals"]


def optimized(module):
    """The module through binaryen's optimizer once more: emcc runs it before it drops the exports
    and imports the page does not use and shortens their names, and a pass after that finds a few
    hundred bytes more."""
    wasm_opt = shutil.which("wasm-opt")
    if not wasm_opt:
        sys.exit("pack_page: binaryen's wasm-opt (which emscripten uses) is not on the path")
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "module.wasm")
        with open(path, "wb") as file:
            file.write(module)
        subprocess.run([wasm_opt, "-Oz", *MODULE_FEATURES, path, "-o", path], check=True)
        with open(path, "rb") as file:
            return file.read()


def deflated(data):
    """Raw deflate, by zopfli (Debian's zopfli) where it is there: about 6 % smaller than zlib's
    best."""
    if shutil.which("zopfli"):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "module.wasm")
            with open(path, "wb") as file:
                file.write(data)
            return subprocess.run(["zopfli", "--deflate", "--i100", "-c", path], capture_output=True,
                                  check=True).stdout
    # (memLevel 8 makes blocks that pack this module smaller than 9 does.)
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15, 8)
    return deflate.compress(data) + deflate.flush()


def main(path):
    with open(path, encoding="utf-8") as file:
        page = file.read()
    found = re.search(r'"data:application/octet-stream;base64,([A-Za-z0-9+/=]{64,})"', page)
    if not found or page.count(PLACEHOLDER) != 1:
        sys.exit(f"pack_page: {path} has no module to pack or no place for it")
    module = base64.b64decode(found.group(1))
    packed = base64.b64encode(deflated(optimized(module))).decode("ascii")
    page = page[:found.start()] + '""' + page[found.end():]
    # The page's own part: everything before emscripten's script, its scripts minified.
    glue = page.index("<script>\nvar Module=typeof Module")
    own = "\n".join(line.strip() for line in page[:glue].splitlines()
                    if not line.strip().startswith("//"))
    at = 0
    while "<script>\n" in own[at:]:
        start = own.index("<script>\n", at) + len("<script>\n")
        end = own.index("</script>", start)
        script = minified(own[start:end])
        own = own[:start] + script + "\n" + own[end:]
        at = start + len(script)
    # Its style sheet without the blanks around its punctuation (none of its selectors has a blank
    # before a colon, where one would change the meaning).
    start = own.index("<style>") + len("<style>")
    end = own.index("</style>", start)
    own = own[:start] + re.sub(r"\s*([{};:,>])\s*", r"\1", own[start:end]).replace(";}", "}") + own[end:]
    # Emscripten's script keeps what the page's script and its tests call, without the paths the
    # page never takes (glue_cuts.py).
    start = glue + len("<script>\n")
    end = page.index("</script>", start)
    keep = RUNTIME_NAMES + re.findall(r"var (_selk_\w+)=", page[start:end])
    page = own + "\n" + page[glue:start] + minified(cut(page[start:end]), keep) + "\n" + page[end:]
    page = page.replace(PLACEHOLDER, packed)
    with open(path + ".tmp", "w", encoding="utf-8") as file:
        file.write(page)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
