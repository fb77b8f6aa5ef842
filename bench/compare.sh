#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Speed of penumbrix-cli's JPEG batch against the codec's own limit and other image tools, on the
# corpus that bench/make-corpus.sh builds (sets photos, large, small).
# Usage: bench/compare.sh CORPUS [ROUNDS]   (3 rounds by default)
#
# Every tool does the same job: each file enlarged by 14 px right and down with a grey border,
# JPEG quality 85, 4:2:0, into a fresh output folder beside the corpus. The rounds interleave
# the tools (each once per round, the order rotated from round to round), so a slow spell of the
# machine spreads over all of them. For each set it prints the median megapixels per second
# over the rounds (megapixels: the set's input pixels), the median ratio to codec_limit of the
# same round and thread count, and the peak RSS over the rounds. codec_limit with fresh buffers
# for each file is the yardstick; its --reuse rows show what keeping them between files is worth. /usr/bin/time's %M of a
# process tree is its largest single process, so for the 2-process tools it is the largest
# worker, not their sum. The table also goes into README.md between the bench markers.
#
# Needs penumbrix-cli and codec_limit in $BUILD_DIR/bin (default build/); the other tools
# (libvips-tools, imagemagick-6.q16, graphicsmagick, python3-pil, time) are installed when run
# as root, else the apt-get line is printed and their rows are left out.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 CORPUS [ROUNDS]" >&2
    exit 2
fi
corpus=$(cd "$1" && pwd)
rounds=${2:-3}
repo=$(cd "$(dirname "$0")/.." && pwd)
bin=${BUILD_DIR:-$repo/build}/bin
cli=$bin/penumbrix-cli
codec=$bin/codec_limit
readme=$repo/README.md
for exe in "$cli" "$codec"; do
    if [ ! -x "$exe" ]; then
        echo "compare: $exe is missing; build it: cmake --build build --target penumbrix-cli codec_limit" >&2
        exit 1
    fi
done

# The other tools are for this bench alone, so they are installed here, not by setup.sh.
declare -A pkg_of=([vips]=libvips-tools [convert-im6.q16]=imagemagick-6.q16 [gm]=graphicsmagick
    [/usr/bin/time]=time)
missing=()
for c in "${!pkg_of[@]}"; do command -v "$c" >/dev/null || missing+=("${pkg_of[$c]}"); done
/usr/bin/python3 -c 'import PIL' 2>/dev/null || missing+=(python3-pil)
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "compare: installing ${missing[*]}" >&2
        DEBIAN_FRONTEND=noninteractive flock /tmp/penumbrix-apt.lock \
            apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    else
        echo "compare: missing tools; their rows are left out. To have them:" >&2
        echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    fi
fi
[ -x /usr/bin/time ] || { echo "compare: /usr/bin/time is needed" >&2; exit 1; }
export VIPS_WARNING=0

# Until penumbrix-cli has --jobs, both of its rows run it as it is, and say so.
if "$cli" --help 2>&1 | grep -q -- '--jobs'; then
    jobs_flag=1
    cli_note=""
else
    jobs_flag=0
    cli_note=" (no --jobs yet)"
fi

work=$corpus/out
rm -rf "$work"
mkdir -p "$work"
results=$work/results.tsv  # set round tool seconds rss_kb ok
: >"$results"

tools=(cli1 cli2 codec1 codec2 reuse1 reuse2 vips2 im2 gm2 pil2)
declare -A label=([cli1]="penumbrix-cli --jobs 1$cli_note" [cli2]="penumbrix-cli --jobs 2$cli_note"
    [codec1]="codec_limit -t 1" [codec2]="codec_limit -t 2"
    [reuse1]="codec_limit -t 1 --reuse" [reuse2]="codec_limit -t 2 --reuse" [vips2]="vips embed, 2 processes"
    [im2]="ImageMagick 6 convert, 2 processes" [gm2]="GraphicsMagick convert, 2 processes"
    [pil2]="Pillow, 2 processes")
declare -A threads=([cli1]=1 [cli2]=2 [codec1]=1 [codec2]=2 [reuse1]=1 [reuse2]=2 [vips2]=2 [im2]=2 [gm2]=2 [pil2]=2)
available() {
    case $1 in
        vips2) command -v vips >/dev/null ;;
        im2) command -v convert-im6.q16 >/dev/null ;;
        gm2) command -v gm >/dev/null ;;
        pil2) /usr/bin/python3 -c 'import PIL' 2>/dev/null ;;
        *) true ;;
    esac
}

# Per set: the file list, its megapixels, and for the one-file-per-process tools a command
# file (sizes read now, outside the timing).
sets=(photos large small)
declare -A mp count
for s in "${sets[@]}"; do
    find "$corpus/$s" -maxdepth 1 -name '*.jpg' | sort >"$work/$s.list"
    count[$s]=$(wc -l <"$work/$s.list")
    if [ "${count[$s]}" -eq 0 ]; then
        echo "compare: $corpus/$s has no pictures; run bench/make-corpus.sh $corpus" >&2
        exit 1
    fi
    : >"$work/$s.vips" && : >"$work/$s.im" && : >"$work/$s.gm"
    total=0
    # $OUT is left for the shell that runs each line.
    # shellcheck disable=SC2016
    while IFS= read -r f; do
        w=$(vipsheader -f width "$f") h=$(vipsheader -f height "$f")
        total=$((total + w * h))
        W=$((w + 14)) H=$((h + 14))
        n=$(basename "$f" .jpg)
        qf=$(printf %q "$f")
        printf 'vips embed %s "$OUT"/%q 0 0 %d %d --extend background --background 128\n' \
            "$qf" "$n-shadowed.jpg[Q=85,subsample_mode=on,strip]" $W $H >>"$work/$s.vips"
        printf 'convert-im6.q16 %s -background grey -gravity northwest -extent %dx%d -quality 85 -sampling-factor 2x2 "$OUT"/%q\n' \
            "$qf" $W $H "$n-shadowed.jpg" >>"$work/$s.im"
        printf 'gm convert %s -background grey -gravity northwest -extent %dx%d -quality 85 -sampling-factor 2x2 "$OUT"/%q\n' \
            "$qf" $W $H "$n-shadowed.jpg" >>"$work/$s.gm"
    done <"$work/$s.list"
    mp[$s]=$(awk -v p=$total 'BEGIN { printf "%.2f", p / 1e6 }')
    echo "set $s: ${count[$s]} files, ${mp[$s]} MP" >&2
done

# One timed run: prints "seconds rss_kb" and leaves the outputs in $2.
run_tool() {
    local tool=$1 out=$2 s=$3
    local list=$work/$s.list input=/dev/null
    local cmd
    case $tool in
        cli1 | cli2)
            cmd=("$cli" -q --width 14 --format jpg --output "$out" --files-from "$list")
            [ $jobs_flag = 1 ] && cmd+=(--jobs "${threads[$tool]}")
            ;;
        codec1 | codec2) cmd=("$codec" -t "${threads[$tool]}" -o "$out" --files-from "$list") ;;
        reuse1 | reuse2) cmd=("$codec" -t "${threads[$tool]}" --reuse -o "$out" --files-from "$list") ;;
        pil2) cmd=(/usr/bin/python3 "$repo/bench/pillow_shadow.py" -j 2 -o "$out" --files-from "$list") ;;
        # xargs reads the set's command file: one shell and one tool process per file, two at a time.
        vips2 | im2 | gm2)
            input=$work/$s.${tool%2}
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
        n=${#tools[@]}
        for ((k = 0; k < n; k++)); do
            tool=${tools[$(((k + r - 1) % n))]}
            available "$tool" || continue
            out=$work/run-$r-$s-$tool
            rm -rf "$out" && mkdir -p "$out"
            sync
            read -r secs rss < <(run_tool "$tool" "$out" "$s")
            made=$(find "$out" -name '*-shadowed.jpg' | wc -l)
            ok=$([ "$made" -eq "${count[$s]}" ] && echo 1 || echo 0)
            [ "$ok" = 1 ] || echo "compare: $tool on $s wrote $made of ${count[$s]} files (see $out.err)" >&2
            printf '%s\t%d\t%s\t%s\t%s\t%s\n' "$s" "$r" "$tool" "$secs" "$rss" "$ok" >>"$results"
            printf 'round %d %-6s %-7s %6.2f s %7d KB\n' "$r" "$s" "$tool" "$secs" "$rss" >&2
            rm -rf "$out"
        done
    done
done
elapsed=$((SECONDS - start))

# The table: median MP/s, median of the per-round ratios to codec_limit with the same thread
# count, and the largest peak RSS of any round.
table=$(
    for s in "${sets[@]}"; do
        echo
        echo "**$s** (${count[$s]} files, ${mp[$s]} MP)"
        echo
        echo "| tool | MP/s | vs codec_limit | peak RSS (MB) |"
        echo "| --- | ---: | ---: | ---: |"
        for tool in "${tools[@]}"; do
            awk -F'\t' -v s="$s" -v tool="$tool" -v mp="${mp[$s]}" -v ref="codec${threads[$tool]}" \
                -v name="${label[$tool]}" '
                function median(a, n,   i, j, t) {
                    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {
                        t = a[j]; a[j] = a[j - 1]; a[j - 1] = t
                    }
                    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
                }
                $1 == s && $3 == ref { refspeed[$2] = mp / $4 }
                $1 == s && $3 == tool { speed[$2] = mp / $4; if ($5 > rss) rss = $5; if (!$6) bad = 1 }
                END {
                    n = 0; m = 0
                    for (r in speed) { v[++n] = speed[r]; if (r in refspeed) q[++m] = speed[r] / refspeed[r] }
                    if (n == 0) exit
                    printf "| %s | %.1f | %.2f | %.0f |\n", name (bad ? " (FAILED files)" : ""),
                        median(v, n), median(q, m), rss / 1024
                }' "$results"
        done
    done
)
cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
summary="$(date -u +%Y-%m-%d), $(nproc) cores ($cpu), $rounds rounds, ${elapsed} s in all."
echo "$summary"
echo "$table"

# README.md: the table between the markers, under a "## Speed" section made if missing.
if ! grep -q '<!-- bench:begin -->' "$readme"; then
    {
        echo
        echo "## Speed"
        echo
        echo "penumbrix-cli's JPEG batch against TurboJPEG alone (\`bench/codec_limit.cpp\`) and"
        echo "other image tools; rerun with"
        echo "\`bench/make-corpus.sh /tmp/corpus && bench/compare.sh /tmp/corpus\`."
        echo
        echo '<!-- bench:begin -->'
        echo '<!-- bench:end -->'
    } >>"$readme"
fi
block=$work/readme-block.md
{
    echo '<!-- bench:begin -->'
    echo "Measured $summary"
    echo "$table"
    echo '<!-- bench:end -->'
} >"$block"
awk -v block="$block" '
    /<!-- bench:begin -->/ { while ((getline line < block) > 0) print line; skip = 1; next }
    /<!-- bench:end -->/ { skip = 0; next }
    !skip' "$readme" >"$readme.tmp"
mv "$readme.tmp" "$readme"
echo "compare: table written into $readme" >&2
