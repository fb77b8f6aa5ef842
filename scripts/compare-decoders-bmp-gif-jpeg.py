#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Decodes real BMP, GIF, ICO/CUR and JPEG files twice, with penumbrix-cli (width 0.4 gives
no shadow, so the BMP it writes is the picture as loaded) and with Pillow (flattened onto
white, EXIF orientation applied), and lists every file where the two differ or one refuses.

    scripts/compare-decoders-bmp-gif-jpeg.py [--cli build/bin/penumbrix-cli] PATH...

Folders are searched for files whose first bytes are one of the four families. Lossless
families must agree exactly (--alpha-tolerance for pixels Pillow blends with partial alpha,
whose rounding may differ by one); JPEG within --jpeg-tolerance a channel.
"""

import argparse
import os
import subprocess
import sys
import tempfile
from collections import Counter, defaultdict

from PIL import Image, ImageChops, ImageOps

Image.MAX_IMAGE_PIXELS = 200_000_000

SIGNATURES = [
    (b"BM", "bmp"),
    (b"GIF87a", "gif"),
    (b"GIF89a", "gif"),
    (b"\xff\xd8\xff", "jpeg"),
    (b"\x00\x00\x01\x00", "ico"),
    (b"\x00\x00\x02\x00", "cur"),
]
# Pillow's names for each family; a file that only looks like one (a TGA starting as a cursor
# does) is some other format.
FAMILY_FORMATS = {
    "bmp": {"bmp", "dib"},
    "gif": {"gif"},
    "jpeg": {"jpeg", "mpo"},
    "ico": {"ico"},
    "cur": {"cur", "ico"},
}
BATCH = 200


def family_of(path):
    try:
        with open(path, "rb") as f:
            head = f.read(8)
    except OSError:
        return None
    for signature, family in SIGNATURES:
        if head.startswith(signature):
            return family
    return None


def find_files(paths):
    seen = set()
    for root in paths:
        if os.path.isfile(root):
            walker = [(os.path.dirname(root), [], [os.path.basename(root)])]
        else:
            walker = os.walk(root)
        for folder, _, names in walker:
            for name in names:
                path = os.path.realpath(os.path.join(folder, name))
                if path in seen or not os.path.isfile(path):
                    continue
                seen.add(path)
                family = family_of(path)
                if family:
                    yield path, family


def ours(cli, files, work):
    """Decodes `files` with the command line; {path: RGB image or None when refused}."""
    results = {}
    for start in range(0, len(files), BATCH):
        batch = files[start : start + BATCH]
        inputs = os.path.join(work, "in")
        outputs = os.path.join(work, "out")
        for folder in (inputs, outputs):
            os.makedirs(folder, exist_ok=True)
            for name in os.listdir(folder):
                os.unlink(os.path.join(folder, name))
        links = []
        for i, path in enumerate(batch):
            link = os.path.join(inputs, f"{i:05d}.dat")
            os.symlink(path, link)
            links.append(link)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   QT_QPA_PLATFORM="offscreen")
        subprocess.run([cli, "--width", "0.4", "--format", "bmp", "--output", outputs, *links],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=1800, check=False)
        for i, path in enumerate(batch):
            out = os.path.join(outputs, f"{i:05d}-shadowed.bmp")
            if os.path.exists(out):
                with Image.open(out) as im:
                    results[path] = im.convert("RGB")
            else:
                results[path] = None
    return results


def pillow(path, family):
    """Pillow's picture flattened onto white, or the reason it refused; and whether it had
    partial alpha."""
    try:
        with Image.open(path) as im:
            if im.format.lower() not in FAMILY_FORMATS[family]:
                return f"not this family: Pillow reads it as {im.format}", False
            if family == "gif":
                im.seek(0)
            im.load()
            if family == "jpeg":
                im = ImageOps.exif_transpose(im)
            has_alpha = im.mode in ("RGBA", "LA", "PA") or (
                im.mode == "P" and "transparency" in im.info
            )
            if not has_alpha:
                return im.convert("RGB"), False
            rgba = im.convert("RGBA")
            alpha_values = {a for _, a in rgba.getchannel("A").getcolors(256) or []}
            white = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
            flat = Image.alpha_composite(white, rgba).convert("RGB")
            return flat, bool(alpha_values - {0, 255})
    except Exception as e:  # Pillow refuses with many exception types
        return f"{type(e).__name__}: {e}", False


def compare(a, b, tolerance):
    """None when equal within `tolerance`; otherwise a short description."""
    if a.size != b.size:
        return f"size {a.size[0]}x{a.size[1]} vs Pillow {b.size[0]}x{b.size[1]}"
    diff = ImageChops.difference(a, b)
    worst = max(high for _, high in diff.getextrema())
    if worst <= tolerance:
        return None
    # Pixels beyond the tolerance in any channel.
    over = 0
    for channel in diff.split():
        over = max(over, sum(channel.histogram()[tolerance + 1 :]))
    return f"max channel difference {worst}, {over} pixels over {tolerance}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("paths", nargs="+")
    parser.add_argument("--cli", default="build/bin/penumbrix-cli")
    parser.add_argument("--jpeg-tolerance", type=int, default=2)
    parser.add_argument("--alpha-tolerance", type=int, default=1)
    args = parser.parse_args()

    files = list(find_files(args.paths))
    counts = defaultdict(Counter)
    findings = []
    with tempfile.TemporaryDirectory() as work:
        decoded = ours(os.path.abspath(args.cli), [p for p, _ in files], work)
        for path, family in files:
            mine = decoded[path]
            theirs, partial_alpha = pillow(path, family)
            if isinstance(theirs, str) and theirs.startswith("not this family"):
                counts[family]["other format" + (", we refuse" if mine is None else "")] += 1
                findings.append((family, path, theirs))
                continue
            if mine is None and isinstance(theirs, str):
                counts[family]["both refuse"] += 1
                findings.append((family, path, f"both refuse (Pillow: {theirs})"))
                continue
            if mine is None:
                counts[family]["only we refuse"] += 1
                findings.append((family, path, "we refuse; Pillow decodes it"))
                continue
            if isinstance(theirs, str):
                counts[family]["only Pillow refuses"] += 1
                findings.append((family, path, f"Pillow refuses ({theirs})"))
                continue
            if family == "jpeg":
                tolerance = args.jpeg_tolerance
            else:
                tolerance = args.alpha_tolerance if partial_alpha else 0
            difference = compare(mine, theirs, tolerance)
            if difference:
                counts[family]["differ"] += 1
                findings.append((family, path, difference))
            else:
                counts[family]["agree"] += 1

    for family, path, what in sorted(findings):
        print(f"{family}\t{path}\t{what}")
    print()
    for family in sorted(counts):
        total = sum(counts[family].values())
        parts = ", ".join(f"{n} {k}" for k, n in sorted(counts[family].items()))
        print(f"{family}: {total} files: {parts}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
