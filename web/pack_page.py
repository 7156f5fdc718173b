#!/usr/bin/env python3
"""Packs the WebAssembly inside the single-file page more tightly: emscripten's -sSINGLE_FILE
writes the module as base64 of its bytes, which gzip can squeeze only to about 0.95 of the bytes
themselves; the module deflated first and then written as base64 takes about a fifth less once
the page is served gzip'd. The page's script inflates it again (DecompressionStream) and hands it
to emscripten's loader through Module.instantiateWasm. The page's own part loses its indentation
and its comment lines, as emscripten's script is minified.

    pack_page.py PAGE.html
"""

import base64
import os
import re
import sys
import zlib

PLACEHOLDER = "__SELK_PACKED_WASM__"


def main(path):
    with open(path, encoding="utf-8") as file:
        page = file.read()
    found = re.search(r'"data:application/octet-stream;base64,([A-Za-z0-9+/=]{64,})"', page)
    if not found or page.count(PLACEHOLDER) != 1:
        sys.exit(f"pack_page: {path} has no module to pack or no place for it")
    module = base64.b64decode(found.group(1))
    # (memLevel 8 makes blocks that pack this module smaller than 9 does.)
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15, 8)
    packed = base64.b64encode(deflate.compress(module) + deflate.flush()).decode("ascii")
    page = page[:found.start()] + '""' + page[found.end():]
    # The page's own part: everything before emscripten's script.
    glue = page.index("<script>\nvar Module=typeof Module")
    own = "\n".join(line.strip() for line in page[:glue].splitlines()
                    if not line.strip().startswith("//"))
    page = own + "\n" + page[glue:]
    page = page.replace(PLACEHOLDER, packed)
    with open(path + ".tmp", "w", encoding="utf-8") as file:
        file.write(page)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
