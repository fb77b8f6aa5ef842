#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the hand pointer and writes it as a Windows cursor file (resources/HAND-M.CUR).

The picture is the ASCII drawing below: '#' outline, '.' white fill, anything else
transparent. The hotspot is the tip of the pointing finger. Only the standard library
is used, so the file can be remade anywhere: python3 scripts/make-hand-cursor.py
"""
import pathlib
import struct

HAND = [
    "      ##",
    "     #..#",
    "     #..#",
    "     #..#",
    "     #..#",
    "     #..###",
    "     #..#..###",
    "     #..#..#..##",
    "     #..#..#..#.#",
    " ##  #........#..#",
    "#..# #...........#",
    "#...##...........#",
    " #...#...........#",
    "  #..............#",
    "   #.............#",
    "   #............#",
    "    #...........#",
    "    #..........#",
    "     #.........#",
    "     #.........#",
    "      #.......#",
    "      #########",
]
HOTSPOT = (6, 0)
SIZE = 32


def pixel(x, y):
    """(b, g, r, a) of the drawing at x, y."""
    row = HAND[y] if y < len(HAND) else ""
    c = row[x] if x < len(row) else " "
    if c == "#":
        return (0, 0, 0, 255)
    if c == ".":
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


def cursor_bytes():
    # Colour rows bottom-up, 32 bits per pixel with alpha; then the 1-bit AND mask,
    # 1 where transparent, rows padded to 32 bits.
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):
        bits = 0
        for x in range(SIZE):
            b, g, r, a = pixel(x, y)
            xor += bytes((b, g, r, a))
            bits = (bits << 1) | (0 if a else 1)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, HOTSPOT[0], HOTSPOT[1],
                        len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    out = pathlib.Path(__file__).resolve().parent.parent / "resources" / "HAND-M.CUR"
    out.write_bytes(cursor_bytes())
    print(f"wrote {out}")
