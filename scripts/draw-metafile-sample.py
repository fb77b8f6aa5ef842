#!/usr/bin/env python3
"""Draws resources/Samples/sailboat.wmf: a placeable Windows metafile written record by record."""
import struct
import sys
from pathlib import Path

W, H = 4800, 3600  # twips, 1440 an inch: 320 x 240 pixels at 96 dpi
records = []


def rec(function, *words):
    records.append(struct.pack("<IH", 3 + len(words), function) + struct.pack(f"<{len(words)}H", *(w & 0xFFFF for w in words)))


def colorref(rgb):
    r, g, b = rgb
    return [r | (g << 8), b]  # 0x00BBGGRR as two words


def with_brush(rgb, draw):
    rec(0x02FC, 0, *colorref(rgb), 0)  # CREATEBRUSHINDIRECT, solid: takes slot 1
    rec(0x012D, 1)  # SELECTOBJECT
    draw()
    rec(0x01F0, 1)  # DELETEOBJECT frees slot 1 again


def rect(l, t, r, b):
    rec(0x041B, b, r, t, l)


def ellipse(l, t, r, b):
    rec(0x0418, b, r, t, l)


def polygon(points):
    flat = [c for p in points for c in p]
    rec(0x0324, len(points), *flat)


rec(0x020B, 0, 0)  # SETWINDOWORG
rec(0x020C, H, W)  # SETWINDOWEXT
rec(0x02FA, 5, 0, 0, 0, 0)  # CREATEPENINDIRECT, PS_NULL: slot 0, outlines off
rec(0x012D, 0)

sky = [(250, 214, 165), (246, 185, 140), (236, 150, 120), (214, 120, 110)]
band = 2400 // len(sky)
for i, c in enumerate(sky):
    with_brush(c, lambda i=i: rect(0, i * band, W, (i + 1) * band + 15))
with_brush((255, 236, 170), lambda: ellipse(3000, 1150, 4000, 2150))
with_brush((40, 84, 130), lambda: rect(0, 2400, W, H))
for k, y in enumerate((2600, 2900, 3250)):
    with_brush((70, 120, 165), lambda y=y, k=k: polygon(
        [(x, y + (60 if (x // 300) % 2 else 0)) for x in range(300 * k, W, 300)] + [(W, y + 40), (300 * k, y + 40)]))
with_brush((90, 60, 45), lambda: rect(1690, 700, 1750, 2350))          # mast
with_brush((250, 248, 240), lambda: polygon([(1780, 760), (1780, 2180), (2700, 2180)]))  # mainsail
with_brush((232, 90, 70), lambda: polygon([(1660, 900), (1660, 2180), (1000, 2180)]))    # jib
with_brush((60, 45, 40), lambda: polygon([(900, 2280), (2800, 2280), (2500, 2620), (1150, 2620)]))  # hull

body = b"".join(records) + struct.pack("<IH", 3, 0)  # EOF
max_record = max(len(r) for r in records) // 2
header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 2, max_record, 0)
placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, W, H, 1440, 0)
checksum = 0
for (word,) in struct.iter_unpack("<H", placeable):
    checksum ^= word
out = Path(sys.argv[1] if len(sys.argv) > 1 else "resources/Samples/sailboat.wmf")
out.write_bytes(placeable + struct.pack("<H", checksum) + header + body)
print(out)
