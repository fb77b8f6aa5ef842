#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Speed, output size and memory of penumbrix-cli's PNG and WebP outputs against other image
# tools writing the same format, on two sets: the photographs of bench/make-corpus.sh
# (CORPUS/photos) and the screenshots of bench/make-screenshots.sh (CORPUS/screenshots).
# Usage: bench/compare-formats.sh CORPUS [ROUNDS]   (3 rounds by default)
#   TOOLS="cli1 cli2 pil2" and FORMATS="png jpg" run a part of the table (all by default;
#   the formats are png png-rgba webp jpg).
#
# Every tool does the same job: each file enlarged by 14 px right and down, written as PNG
# (each tool at its own default compression) and as lossy WebP at quality 85 (each at its
# default effort). penumbrix's border is a see-through shadow, so its PNGs are RGBA; the other
# tools paint a flat grey border (128) and write RGB. Their "PNG RGBA" rows (format png-rgba)
# do penumbrix's PNG job instead: a transparent border, an 8-bit RGBA file. vips cannot add
# the alpha band and the border in one command, so its RGBA row passes the picture through a
# temporary file in /dev/shm and counts it. A JPEG row of penumbrix-cli is the yardstick for
# memory. As in compare.sh, the rounds interleave the tools with the order rotated
# from round to round; the table gives the median MP/s over the rounds (input pixels), the
# median total size of the set's outputs, and the largest peak RSS of any round (for the
# 2-process tools, the largest single process). The table goes into README.md between the
# format-bench markers.
#
# Needs penumbrix-cli in $BUILD_DIR/bin (default build/); the other tools (libvips-tools,
# imagemagick-6.q16, graphicsmagick, python3-pil, time) are installed when run as root, else
# the apt-get line is printed and their rows are left out.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 CORPUS [ROUNDS]" >&2
    exit 2
fi
corpus=$(cd "$1" && pwd)
rounds=${2:-3}
repo=$(cd "$(dirname "$0")/.." && pwd)
cli=${BUILD_DIR:-$repo/build}/bin/penumbrix-cli
readme=$repo/README.md
if [ ! -x "$cli" ]; then
    echo "compare-formats: $cli is missing; build it: cmake --build build --target penumbrix-cli" >&2
    exit 1
fi

declare -A pkg_of=([vips]=libvips-tools [convert-im6.q16]=imagemagick-6.q16 [gm]=graphicsmagick
    [/usr/bin/time]=time)
missing=()
for c in "${!pkg_of[@]}"; do command -v "$c" >/dev/null || missing+=("${pkg_of[$c]}"); done
/usr/bin/python3 -c 'import PIL' 2>/dev/null || missing+=(python3-pil)
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "compare-formats: installing ${missing[*]}" >&2
        DEBIAN_FRONTEND=noninteractive flock /tmp/penumbrix-apt.lock \
            apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    else
        echo "compare-formats: missing tools; their rows are left out. To have them:" >&2
        echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    fi
fi
[ -x /usr/bin/time ] || { echo "compare-formats: /usr/bin/time is needed" >&2; exit 1; }
export VIPS_WARNING=0

# A work folder of its own, so that compare.sh can run on the same corpus.
work=$corpus/out-formats
rm -rf "$work"
mkdir -p "$work"
results=$work/results.tsv  # set format round tool seconds rss_kb bytes ok
: >"$results"

read -r -a formats <<<"${FORMATS:-png png-rgba webp jpg}"
read -r -a tools <<<"${TOOLS:-cli1 cli2 vips2 im2 gm2 pil2}"
declare -A label=([cli1]="penumbrix-cli --jobs 1" [cli2]="penumbrix-cli --jobs 2"
    [vips2]="vips embed, 2 processes" [im2]="ImageMagick 6 convert, 2 processes"
    [gm2]="GraphicsMagick convert, 2 processes" [pil2]="Pillow, 2 processes")
available() {
    case $1 in
        vips2) command -v vips >/dev/null ;;
        im2) command -v convert-im6.q16 >/dev/null ;;
        gm2) command -v gm >/dev/null ;;
        pil2) /usr/bin/python3 -c 'import PIL' 2>/dev/null ;;
        *) true ;;
    esac
}
# JPEG is here for penumbrix's memory alone; penumbrix's own PNG rows are the RGBA job.
wanted() {
    case $2 in
        jpg) [ "$1" = cli1 ] || [ "$1" = cli2 ] ;;
        png-rgba) [ "$1" != cli1 ] && [ "$1" != cli2 ] ;;
        *) true ;;
    esac
}
ext() { echo "${1%-rgba}"; }
declare -A format_name=([png]=PNG [png-rgba]="PNG RGBA" [webp]=WEBP [jpg]=JPG)
declare -A vips_opts=([png]="" [webp]="[Q=85,strip]" [jpg]="")
declare -A magick_opts=([png]="" [webp]="-quality 85" [jpg]="")

sets=(photos screenshots)
declare -A mp count ext_of=([photos]=jpg [screenshots]=png)
for s in "${sets[@]}"; do
    find "$corpus/$s/" -maxdepth 1 -name "*.${ext_of[$s]}" | sort >"$work/$s.list"
    count[$s]=$(wc -l <"$work/$s.list")
    if [ "${count[$s]}" -eq 0 ]; then
        echo "compare-formats: $corpus/$s has no pictures; run bench/make-corpus.sh $corpus" \
            "and bench/make-screenshots.sh $corpus" >&2
        exit 1
    fi
    total=0
    for f in png png-rgba webp; do : >"$work/$s.$f.vips" && : >"$work/$s.$f.im" && : >"$work/$s.$f.gm"; done
    # $OUT is left for the shell that runs each line.
    # shellcheck disable=SC2016
    while IFS= read -r f; do
        w=$(vipsheader -f width "$f") h=$(vipsheader -f height "$f")
        total=$((total + w * h))
        W=$((w + 14)) H=$((h + 14))
        n=$(basename "$f" ".${ext_of[$s]}")
        qf=$(printf %q "$f")
        for x in png webp; do
            printf 'vips embed %s "$OUT"/%q 0 0 %d %d --extend background --background 128\n' \
                "$qf" "$n-shadowed.$x${vips_opts[$x]}" $W $H >>"$work/$s.$x.vips"
            printf 'convert-im6.q16 %s -background grey50 -gravity northwest -extent %dx%d %s "$OUT"/%q\n' \
                "$qf" $W $H "${magick_opts[$x]}" "$n-shadowed.$x" >>"$work/$s.$x.im"
            printf 'gm convert %s -background grey50 -gravity northwest -extent %dx%d %s "$OUT"/%q\n' \
                "$qf" $W $H "${magick_opts[$x]}" "$n-shadowed.$x" >>"$work/$s.$x.gm"
        done
        printf 't=$(mktemp /dev/shm/compare-formats.XXXXXX.v) && vips bandjoin_const %s "$t" 255 && vips embed "$t" "$OUT"/%q 0 0 %d %d --extend background --background 0; rm -f "$t"\n' \
            "$qf" "$n-shadowed.png" $W $H >>"$work/$s.png-rgba.vips"
        printf 'convert-im6.q16 %s -alpha set -background none -gravity northwest -extent %dx%d PNG32:"$OUT"/%q\n' \
            "$qf" $W $H "$n-shadowed.png" >>"$work/$s.png-rgba.im"
        printf 'gm convert %s -matte -background none -gravity northwest -extent %dx%d PNG32:"$OUT"/%q\n' \
            "$qf" $W $H "$n-shadowed.png" >>"$work/$s.png-rgba.gm"
    done <"$work/$s.list"
    mp[$s]=$(awk -v p=$total 'BEGIN { printf "%.2f", p / 1e6 }')
    echo "set $s: ${count[$s]} files, ${mp[$s]} MP" >&2
done

# One timed run: prints "seconds rss_kb" and leaves the outputs in $2.
run_tool() {
    local tool=$1 out=$2 s=$3 x=$4
    local list=$work/$s.list input=/dev/null
    local cmd
    case $tool in
        cli1 | cli2)
            cmd=("$cli" -q --width 14 --format "$x" --jobs "${tool#cli}" --output "$out"
                --files-from "$list")
            ;;
        pil2)
            cmd=(/usr/bin/python3 "$repo/bench/pillow_shadow.py" -j 2 --format "$(ext "$x")" -o "$out"
                --files-from "$list")
            [ "$x" != png-rgba ] || cmd+=(--transparent)
            ;;
        vips2 | im2 | gm2)
            input=$work/$s.$x.${tool%2}
            cmd=(env OUT="$out" xargs -P 2 -d '\n' -n 1 sh -c)
            ;;
    esac
    # time's own clock counts hundredths, too coarse for the small set's quarter second.
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$out.time" "${cmd[@]}" <"$input" >/dev/null 2>"$out.err" || true
    end=$(date +%s%N)
    echo "$(awk -v ns=$((end - start)) 'BEGIN { printf "%.4f", ns / 1e9 }') $(tail -n 1 "$out.time")"
}

start=$SECONDS
for ((r = 1; r <= rounds; r++)); do
    for s in "${sets[@]}"; do
        for x in "${formats[@]}"; do
            n=${#tools[@]}
            for ((k = 0; k < n; k++)); do
                tool=${tools[$(((k + r - 1) % n))]}
                available "$tool" && wanted "$tool" "$x" || continue
                out=$work/run-$r-$s-$x-$tool
                rm -rf "$out" && mkdir -p "$out"
                sync
                read -r secs rss < <(run_tool "$tool" "$out" "$s" "$x")
                made=$(find "$out" -name "*-shadowed.$(ext "$x")" | wc -l)
                bytes=$(find "$out" -name "*-shadowed.$(ext "$x")" -printf '%s\n' | awk '{ t += $1 } END { print t + 0 }')
                ok=$([ "$made" -eq "${count[$s]}" ] && echo 1 || echo 0)
                [ "$ok" = 1 ] || echo "compare-formats: $tool $x on $s wrote $made of ${count[$s]} files (see $out.err)" >&2
                printf '%s\t%s\t%d\t%s\t%s\t%s\t%s\t%s\n' "$s" "$x" "$r" "$tool" "$secs" "$rss" \
                    "$bytes" "$ok" >>"$results"
                printf 'round %d %-11s %-4s %-5s %6.2f s %7d KB %10d B\n' "$r" "$s" "$x" "$tool" \
                    "$secs" "$rss" "$bytes" >&2
                [ -n "${KEEP_OUTPUTS:-}" ] || rm -rf "$out"
            done
        done
    done
done
elapsed=$((SECONDS - start))

table=$(
    for s in "${sets[@]}"; do
        echo
        echo "**$s** (${count[$s]} files, ${mp[$s]} MP)"
        echo
        echo "| format | tool | MP/s | output (MB) | peak RSS (MB) |"
        echo "| --- | --- | ---: | ---: | ---: |"
        for x in "${formats[@]}"; do
            for tool in "${tools[@]}"; do
                awk -F'\t' -v s="$s" -v x="$x" -v tool="$tool" -v mp="${mp[$s]}" \
                    -v name="${label[$tool]}" -v format="${format_name[$x]}" '
                    function median(a, n,   i, j, t) {
                        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {
                            t = a[j]; a[j] = a[j - 1]; a[j - 1] = t
                        }
                        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
                    }
                    $1 == s && $2 == x && $4 == tool {
                        speed[++n] = mp / $5; size[n] = $7
                        if ($6 > rss) rss = $6
                        if (!$8) bad = 1
                    }
                    END {
                        if (n == 0) exit
                        printf "| %s | %s | %.1f | %.2f | %.0f |\n", format,
                            name (bad ? " (FAILED files)" : ""), median(speed, n),
                            median(size, n) / 1e6, rss / 1024
                    }' "$results"
            done
        done
    done
)
cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
summary="$(date -u +%Y-%m-%d), $(nproc) cores ($cpu), $rounds rounds, ${elapsed} s in all."
echo "$summary"
echo "$table"

if grep -q '<!-- format-bench:begin -->' "$readme"; then
    block=$work/readme-block.md
    {
        echo '<!-- format-bench:begin -->'
        echo "Measured $summary"
        echo "$table"
        echo '<!-- format-bench:end -->'
    } >"$block"
    awk -v block="$block" '
        /<!-- format-bench:begin -->/ { while ((getline line < block) > 0) print line; skip = 1; next }
        /<!-- format-bench:end -->/ { skip = 0; next }
        !skip' "$readme" >"$readme.tmp"
    mv "$readme.tmp" "$readme"
    echo "compare-formats: table written into $readme" >&2
else
    echo "compare-formats: README.md has no format-bench markers; table not written" >&2
fi
