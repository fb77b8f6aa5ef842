#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Cross-checks the loader's PNG, TIFF and WebP decoding against Pillow.

Every PNG, TIFF and WebP file under the given folders (recognised by its first bytes) goes
through `penumbrix-cli --width 0.4 --format bmp` (width 0.4 gives depth 0, so the output is the
picture itself) and through Pillow (first frame, EXIF orientation applied with
ImageOps.exif_transpose, transparency flattened onto white with the loader's formula
(c * a + 255 * (255 - a) + 127) // 255 on 8-bit values). The script lists the files that differ
(exactly, or beyond --tolerance for lossy codings) or that one side refuses, and prints counts
per format.

    scripts/compare-decoders.py [--cli build/bin/penumbrix-cli] [--tolerance 8] FOLDER...
"""

import argparse
import collections
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageMath, ImageOps

Image.MAX_IMAGE_PIXELS = None  # the loader has its own limit; files beyond it show as refusals

SIGNATURES = (
    (b"\x89PNG\r\n\x1a\n", "png"),
    (b"II*\x00", "tiff"),
    (b"MM\x00*", "tiff"),
)


def family(path):
    try:
        with open(path, "rb") as f:
            head = f.read(16)
    except OSError:
        return None
    for signature, name in SIGNATURES:
        if head.startswith(signature):
            return name
    if head.startswith(b"RIFF") and head[8:12] == b"WEBP":
        return "webp"
    return None


def lossy(path, fmt, image):
    """Whether exact agreement cannot be asked of two decoders for this file, and why."""
    if fmt == "tiff":
        compression = image.tag_v2.get(259, 1) if hasattr(image, "tag_v2") else 1
        if compression in (6, 7, 34892):
            return "JPEG in TIFF"
        if image.mode == "CMYK":
            return "CMYK conversion"
        if image.mode == "YCbCr":
            return "YCbCr conversion"
    if fmt == "webp":
        with open(path, "rb") as f:
            data = f.read()
        if b"VP8 " in data[12:4096] or b"ANMF" in data[12:4096]:
            return "lossy WebP"
    return None


def sixteen_bit(path, fmt, image):
    if fmt == "png":
        with open(path, "rb") as f:
            head = f.read(32)
        return head[24] == 16
    if fmt == "tiff":
        bits = image.tag_v2.get(258, (8,)) if hasattr(image, "tag_v2") else (8,)
        bits = bits if isinstance(bits, tuple) else (bits,)
        return max(bits) == 16
    return False


def on_white(image):
    """The picture as 8-bit RGB, transparency flattened onto white with the loader's rounding."""
    if image.mode in ("I;16", "I;16B", "I;16L", "I"):
        # 16-bit grey: rounded to 8 bits as the loader does.
        grey = ImageMath.eval("(a * 255 + 32767) / 65535", a=image.convert("I")).convert("L")
        return grey.convert("RGB")
    if image.mode == "RGB":
        return image
    has_alpha = image.mode in ("RGBA", "LA", "PA", "La", "RGBa") or "transparency" in image.info
    if not has_alpha:
        return image.convert("RGB")
    rgba = image.convert("RGBA")
    r, g, b, a = rgba.split()
    if a.getextrema() == (255, 255):
        return rgba.convert("RGB")
    a32 = a.convert("I")
    bands = [
        ImageMath.eval("(c * a + 255 * (255 - a) + 127) / 255", c=c.convert("I"), a=a32).convert("L")
        for c in (r, g, b)
    ]
    return Image.merge("RGB", bands)


def pillow_decode(path):
    with Image.open(path) as image:
        image.seek(0)
        image.load()
        fmt = family(path)
        note = lossy(path, fmt, image)
        wide = sixteen_bit(path, fmt, image)
        try:
            upright = ImageOps.exif_transpose(image)
        except Exception:  # Pillow stumbles over some multi-page TIFFs; turn by hand
            turns = {2: Image.FLIP_LEFT_RIGHT, 3: Image.ROTATE_180, 4: Image.FLIP_TOP_BOTTOM,
                     5: Image.TRANSPOSE, 6: Image.ROTATE_270, 7: Image.TRANSVERSE,
                     8: Image.ROTATE_90}
            orientation = image.getexif().get(0x0112, 1)
            upright = image.transpose(turns[orientation]) if orientation in turns else image
        return on_white(upright), note, wide


def run_cli(cli, files, out_dir):
    """Runs the command line over `files` (linked into a folder under numbered names); returns
    the output path of each file, None where it wrote nothing."""
    in_dir = tempfile.mkdtemp(dir=out_dir)
    names = []
    for i, path in enumerate(files):
        name = f"f{i:06d}"
        os.symlink(os.path.abspath(path), os.path.join(in_dir, name + ".x"))
        names.append(name)
    config = tempfile.mkdtemp(dir=out_dir)
    env = dict(os.environ, XDG_CONFIG_HOME=config)
    subprocess.run(
        [cli, "--width", "0.4", "--format", "bmp", "--output", out_dir, in_dir],
        env=env,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
        check=False,
    )
    outputs = []
    for name in names:
        out = os.path.join(out_dir, name + "-shadowed.bmp")
        outputs.append(out if os.path.exists(out) else None)
    return outputs


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folders", nargs="+")
    parser.add_argument("--cli", default="build/bin/penumbrix-cli")
    parser.add_argument("--tolerance", type=int, default=8, help="per channel, for lossy codings")
    parser.add_argument("--batch", type=int, default=300, help="files per command-line run")
    args = parser.parse_args()

    files = []
    seen = set()
    for folder in args.folders:
        for root, _, names in os.walk(folder):
            for name in sorted(names):
                path = os.path.join(root, name)
                if os.path.islink(path) or not os.path.isfile(path):
                    continue
                key = os.path.realpath(path)
                if key in seen:
                    continue
                seen.add(key)
                fmt = family(path)
                if fmt:
                    files.append((path, fmt))

    counts = collections.defaultdict(collections.Counter)
    findings = []
    with tempfile.TemporaryDirectory() as work:
        for start in range(0, len(files), args.batch):
            batch = files[start : start + args.batch]
            out_dir = tempfile.mkdtemp(dir=work)
            outputs = run_cli(args.cli, [p for p, _ in batch], out_dir)
            for (path, fmt), out in zip(batch, outputs):
                counts[fmt]["files"] += 1
                try:
                    theirs, note, wide = pillow_decode(path)
                    pillow_error = None
                except Exception as e:  # Pillow refuses in many ways
                    theirs, note, wide, pillow_error = None, None, False, f"{type(e).__name__}: {e}"
                if out is None and theirs is None:
                    counts[fmt]["both refuse"] += 1
                    findings.append((fmt, path, f"both refuse ({pillow_error})"))
                    continue
                if out is None:
                    counts[fmt]["only we refuse"] += 1
                    findings.append((fmt, path, "we refuse; Pillow reads it" + (f" ({note})" if note else "")))
                    continue
                if theirs is None:
                    counts[fmt]["only Pillow refuses"] += 1
                    findings.append((fmt, path, f"Pillow refuses ({pillow_error}); we read it"))
                    continue
                with Image.open(out) as ours_file:
                    ours = ours_file.convert("RGB")
                if ours.size != theirs.size:
                    counts[fmt]["size differs"] += 1
                    findings.append((fmt, path, f"size {ours.size} against Pillow's {theirs.size}"))
                    continue
                diff = ImageChops.difference(ours, theirs)
                worst = max(high for _, high in diff.getextrema())
                # Pillow keeps the high byte of a 16-bit sample where we round; with alpha the
                # two differences add up.
                allowed = args.tolerance if note else (2 if wide else 0)
                if worst == 0:
                    counts[fmt]["identical"] += 1
                elif worst <= allowed:
                    counts[fmt]["within tolerance"] += 1
                else:
                    counts[fmt]["differ"] += 1
                    box = diff.getbbox()
                    findings.append((fmt, path, f"differs by up to {worst} in {box}" + (f" ({note})" if note else "")))
            for name in os.listdir(out_dir):
                p = os.path.join(out_dir, name)
                if os.path.isfile(p):
                    os.remove(p)

    for fmt, path, what in findings:
        print(f"{fmt}\t{path}\t{what}")
    print()
    for fmt in sorted(counts):
        c = counts[fmt]
        parts = ", ".join(f"{k} {v}" for k, v in c.items() if k != "files")
        print(f"{fmt}: {c['files']} files: {parts}")
    return 1 if any(not what.startswith("both refuse") for _, _, what in findings) else 0


if __name__ == "__main__":
    sys.exit(main())
