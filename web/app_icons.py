#!/usr/bin/env python3
"""Writes the web page's icons from the program's Moon icon (a palette PNG the build draws):
icon-128.png as it is, icon-256.png and icon-512.png enlarged by whole pixels.

    app_icons.py MOON_ICON.png DIRECTORY
"""

import os
import shutil
import struct
import sys
import zlib


def chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def unfiltered(raw, width_bytes, height, pixel_bytes=1):
    rows, previous, at = [], bytearray(width_bytes), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + width_bytes])
        at += 1 + width_bytes
        for i in range(width_bytes):
            left = line[i - pixel_bytes] if i >= pixel_bytes else 0
            up, corner = previous[i], previous[i - pixel_bytes] if i >= pixel_bytes else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return rows


def read_palette_png(path):
    with open(path, "rb") as file:
        data = file.read()
    parts = {}
    idat = b""
    for kind, body in chunks(data):
        if kind == b"IDAT":
            idat += body
        else:
            parts[kind] = body
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", parts[b"IHDR"])
    if colour != 3 or depth not in (1, 2, 4, 8) or interlace:
        sys.exit(f"app_icons: {path} is not a palette PNG this script reads")
    width_bytes = (width * depth + 7) // 8
    rows = unfiltered(zlib.decompress(idat), width_bytes, height)
    per_byte = 8 // depth
    pixels = [[(row[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & ((1 << depth) - 1)
               for x in range(width)] for row in rows]
    return pixels, parts[b"PLTE"]


def write_palette_png(path, pixels, palette):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(row) for row in pixels)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)) +
                   chunk(b"PLTE", palette) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(source, directory):
    pixels, palette = read_palette_png(source)
    shutil.copyfile(source, os.path.join(directory, f"icon-{len(pixels)}.png"))
    for factor in (2, 4):
        enlarged = [[p for p in row for _ in range(factor)] for row in pixels for _ in range(factor)]
        write_palette_png(os.path.join(directory, f"icon-{len(enlarged)}.png"), enlarged, palette)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
