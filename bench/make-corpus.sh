#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the speed corpus from Debian's wallpaper packages:
#   DIR/photos  the photographs, as shipped (~37 files, 1.3 to 20.4 MP, baseline and progressive)
#   DIR/large   10 of them upscaled to about 24 MP, baseline JPEG q90
#   DIR/small   300 pictures of 640x480 cut from them, baseline JPEG q90
# Usage: bench/make-corpus.sh DIR
# Each step is skipped when its result is already there; the .debs are kept in DIR/debs.
#
# Which files count as photographs: every JPEG of the packages, one per distinct content (the
# wallpaper packages ship one picture under many size names), no thumbnails (under 1.2 MP),
# and not the drawn or rendered art named in `drawn` below (looked at by eye once; their colour
# counts do not tell them from photos, so the list goes by name).
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 DIR" >&2
    exit 2
fi
mkdir -p "$1"
dir=$(cd "$1" && pwd)

packages=(plasma-workspace-wallpapers mate-backgrounds lomiri-wallpapers-16.04 lomiri-wallpapers-20.04)
drawn='^(Fossa_by_Jasper_Roks|Painting-Colors_by__herobrine7gamer|Infinite-Sea_by_Aury88|umang_by_Abhishek_Mudgal|Elephants.*|GreenTraditional|Autumn|Flow.*|Honeywave|PastelHills|SafeLanding|Shell|Volna)$'

need=()
command -v vips >/dev/null || need+=(libvips-tools)
command -v convert-im6.q16 >/dev/null || need+=(imagemagick-6.q16)
command -v dpkg-deb >/dev/null || need+=(dpkg)
if [ ${#need[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        DEBIAN_FRONTEND=noninteractive flock /tmp/penumbrix-apt.lock \
            apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
    else
        echo "make-corpus: needs: sudo apt-get install --no-install-recommends ${need[*]}" >&2
        exit 1
    fi
fi
export VIPS_WARNING=0  # the packages' EXIF resolution units make vips chatty

# 1. The packages, downloaded once. apt's sandbox user cannot write into most directories, so
#    the download happens in a temporary directory it can reach.
mkdir -p "$dir/debs"
for p in "${packages[@]}"; do
    if ! compgen -G "$dir/debs/${p}_*.deb" >/dev/null; then
        tmp=$(mktemp -d)
        chmod 777 "$tmp"
        (cd "$tmp" && { apt-get download -q "$p" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true; })
        mv "$tmp"/*.deb "$dir/debs/"
        rmdir "$tmp"
    fi
done

# 2. Unpacked once.
if [ ! -f "$dir/extract/.done" ]; then
    rm -rf "$dir/extract"
    mkdir -p "$dir/extract"
    for d in "$dir"/debs/*.deb; do dpkg-deb -x "$d" "$dir/extract"; done
    touch "$dir/extract/.done"
fi

# 3. The photographs under short names: a wallpaper package's directory name, or the file's name.
if [ ! -f "$dir/photos/.done" ]; then
    rm -rf "$dir/photos"
    mkdir -p "$dir/photos"
    declare -A seen=()
    while IFS= read -r -d '' f; do
        sum=$(md5sum <"$f" | cut -d' ' -f1)
        [ -n "${seen[$sum]:-}" ] && continue
        seen[$sum]=1
        case "$f" in
            */wallpapers/*/contents/*)
                name=${f#*/wallpapers/}
                name=${name%%/*}
                [[ $f == */images_dark/* ]] && name+=-dark
                ;;
            *) name=$(basename "$f" .jpg) ;;
        esac
        [[ $name =~ $drawn ]] && continue
        w=$(vipsheader -f width "$f") h=$(vipsheader -f height "$f")
        ((w * h < 1200000)) && continue
        cp "$f" "$dir/photos/$name.jpg"
    done < <(find "$dir/extract" -name '*.jpg' -type f -print0 | sort -z)
    touch "$dir/photos/.done"
fi
mapfile -t photos < <(find "$dir/photos" -name '*.jpg' | sort)
echo "photos: ${#photos[@]}"

# 4. Ten photos (every fourth) upscaled to about 24 MP, keeping their aspect.
mkdir -p "$dir/large"
for ((i = 0; i < ${#photos[@]} && i < 40; i += 4)); do
    f=${photos[i]}
    out="$dir/large/$(basename "$f" .jpg)-24mp.jpg"
    [ -f "$out" ] && continue
    w=$(vipsheader -f width "$f") h=$(vipsheader -f height "$f")
    scale=$(awk -v w="$w" -v h="$h" 'BEGIN { printf "%.6f", sqrt(24000000 / (w * h)) }')
    vips resize "$f" "$out.tmp.jpg[Q=90,strip]" "$scale"
    mv "$out.tmp.jpg" "$out"
done
echo "large: $(find "$dir/large" -name '*.jpg' | wc -l)"

# 5. 300 small pictures: each photo filled into 1920x1440 and cut into nine 640x480 tiles.
if [ ! -f "$dir/small/.done" ]; then
    rm -rf "$dir/small"
    mkdir -p "$dir/small"
    for f in "${photos[@]}"; do
        convert-im6.q16 "$f" -resize '1920x1440^' -gravity center -extent 1920x1440 \
            -crop 640x480 +repage -interlace none -quality 90 "$dir/small/$(basename "$f" .jpg)-%d.jpg"
        (($(find "$dir/small" -name '*.jpg' | wc -l) >= 300)) && break
    done
    # Exactly 300: the last photo's spare tiles go.
    find "$dir/small" -name '*.jpg' | sort | tail -n +301 | xargs -r rm -f
    touch "$dir/small/.done"
fi
echo "small: $(find "$dir/small" -name '*.jpg' | wc -l)"
