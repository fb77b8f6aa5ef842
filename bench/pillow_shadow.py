#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The batch's job in Pillow, for bench/compare.sh and bench/compare-formats.sh: each picture
enlarged by 14 px right and down with a grey border, written as OUTDIR/NAME-shadowed.EXT: JPEG
at quality 85, 4:2:0; PNG at Pillow's default compression; WebP at quality 85, default method.
With --transparent the border is transparent instead and the picture RGBA (PNG and WebP).

Usage: pillow_shadow.py [-j PROCESSES] [--format jpg|png|webp] [--transparent] -o OUTDIR
                        (FILES... | --files-from LIST)

Runs under Debian's own interpreter, where python3-pil installs (compare.sh installs it).
"""
import argparse
import multiprocessing
import os
import sys

from PIL import Image

BORDER = 14
GREY = (128, 128, 128)


SAVE_OPTIONS = {
    "jpg": ("JPEG", {"quality": 85, "subsampling": 2}),
    "png": ("PNG", {}),
    "webp": ("WEBP", {"quality": 85}),
}


def shadow(job):
    path, out_dir, ext, transparent = job
    mode, border = ("RGBA", (0, 0, 0, 0)) if transparent else ("RGB", GREY)
    try:
        with Image.open(path) as im:
            im = im.convert(mode)
            canvas = Image.new(mode, (im.width + BORDER, im.height + BORDER), border)
            canvas.paste(im, (0, 0))
        name = os.path.splitext(os.path.basename(path))[0]
        kind, options = SAVE_OPTIONS[ext]
        canvas.save(os.path.join(out_dir, name + "-shadowed." + ext), kind, **options)
        return None
    except (OSError, ValueError) as e:
        return f"{path}: {e}"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("-j", type=int, default=1)
    p.add_argument("--format", choices=sorted(SAVE_OPTIONS), default="jpg")
    p.add_argument("--transparent", action="store_true")
    p.add_argument("-o", required=True)
    p.add_argument("--files-from")
    p.add_argument("files", nargs="*")
    a = p.parse_args()
    files = list(a.files)
    if a.files_from:
        with open(a.files_from, encoding="utf-8", errors="surrogateescape") as f:
            files += [line.rstrip("\n") for line in f if line.strip()]
    if not files or a.j < 1:
        p.error("no files, or -j below 1")
    if a.transparent and a.format == "jpg":
        p.error("--transparent needs --format png or webp")
    jobs = [(f, a.o, a.format, a.transparent) for f in files]
    if a.j == 1:
        errors = [e for e in map(shadow, jobs) if e]
    else:
        with multiprocessing.Pool(a.j) as pool:
            errors = [e for e in pool.imap_unordered(shadow, jobs, chunksize=1) if e]
    for e in errors:
        print(e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
