#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's run beside penumbrix-cli's on the same lists: the photos of bench/make-corpus.sh
# and 10,000 tiny pictures (48x32, made here in CORPUS/tiny from the small set when missing).
# Usage: bench/window-vs-cli.sh CORPUS [ROUNDS]   (15 rounds by default)
#
# Both write JPEG with a 14 px shadow into a fresh folder, two workers each (--jobs 2; the
# window takes one per core). The window is the real main window offscreen, driven by
# event_loop_gap_bench, which clicks "Start Adding" and times the run to "Done." (with
# --no-gaps: its 1 ms timer would take time from the run); the command line is timed whole,
# start-up included. A round's ratio swings by 10 % or more either way over the photos, whose
# syncs dominate, hence the many rounds. Rounds alternate the two; the table gives
# the median seconds and the median ratio window / command line of the same round, then the
# window's resident memory idle before a first run and after three runs of the photos.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 CORPUS [ROUNDS]" >&2
    exit 2
fi
corpus=$(cd "$1" && pwd)
rounds=${2:-15}
repo=$(cd "$(dirname "$0")/.." && pwd)
bin=${BUILD_DIR:-$repo/build}/bin
for exe in penumbrix-cli event_loop_gap_bench; do
    [ -x "$bin/$exe" ] || {
        echo "window-vs-cli: $bin/$exe is missing; build it: cmake --build build --target $exe" >&2
        exit 1
    }
done
[ -d "$corpus/photos" ] && [ -d "$corpus/small" ] || {
    echo "window-vs-cli: run bench/make-corpus.sh $corpus first" >&2
    exit 1
}

tiny=$corpus/tiny
if [ "$(find "$tiny" -maxdepth 1 -name '*.jpg' 2>/dev/null | wc -l)" -lt 10000 ]; then
    command -v vips >/dev/null || { echo "window-vs-cli: needs vips (libvips-tools)" >&2; exit 1; }
    mkdir -p "$tiny"
    # 50 different pictures, each copied to 200 names: the same work per file, a real list.
    i=0
    for f in $(find "$corpus/small" -maxdepth 1 -name '*.jpg' | sort | head -50); do
        VIPS_WARNING=0 vips thumbnail "$f" "$tiny/seed$i.jpg[Q=90]" 48 --height 32 --size force
        i=$((i + 1))
    done
    for n in $(seq 0 9999); do cp "$tiny/seed$((n % 50)).jpg" "$tiny/t$n.jpg"; done
    rm -f "$tiny"/seed*.jpg
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
declare -A list
for s in photos tiny; do
    find "$corpus/$s" -maxdepth 1 -name '*.jpg' | sort >"$work/$s.list"
    list[$s]=$work/$s.list
done
results=$work/results  # set round tool seconds
: >"$results"
for r in $(seq 1 "$rounds"); do
    for s in photos tiny; do
        n=$(wc -l <"${list[$s]}")
        order=(window cli)
        [ $((r % 2)) = 0 ] && order=(cli window)
        for tool in "${order[@]}"; do
            out=$work/out && rm -rf "$out" && mkdir "$out"
            sync
            if [ $tool = window ]; then
                secs=$("$bin/event_loop_gap_bench" --no-gaps --rows "$n" --output "$out" \
                    --files-from "${list[$s]}" 2>/dev/null | sed -n 's/.* run \([0-9.]*\) s.*/\1/p')
            else
                start=$(date +%s.%N)
                "$bin/penumbrix-cli" -q --jobs 2 --width 14 --format jpg --output "$out" \
                    --files-from "${list[$s]}" >/dev/null
                secs=$(echo "$(date +%s.%N) - $start" | bc -l)
            fi
            echo "$s $r $tool $secs" >>"$results"
        done
    done
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "| list | files | window (s) | penumbrix-cli (s) | window / cli |"
echo "|---|---:|---:|---:|---:|"
for s in photos tiny; do
    w=$(awk -v s=$s '$1 == s && $3 == "window" { print $4 }' "$results" | median)
    c=$(awk -v s=$s '$1 == s && $3 == "cli" { print $4 }' "$results" | median)
    ratio=$(awk -v s=$s '$1 == s { t[$2 " " $3] = $4 } END {
        for (k in t) { split(k, p, " "); if (p[2] == "window") print t[k] / t[p[1] " cli"] } }' \
        "$results" | median)
    printf '| %s | %d | %.2f | %.2f | %.3f |\n' $s "$(wc -l <"${list[$s]}")" "$w" "$c" "$ratio"
done
echo
out=$work/out && rm -rf "$out" && mkdir "$out"
"$bin/event_loop_gap_bench" --rows "$(wc -l <"${list[photos]}")" --runs 3 --output "$out" \
    --files-from "${list[photos]}" 2>/dev/null | grep -o 'idle resident memory[^,]*' | sed 's/^/    /'
