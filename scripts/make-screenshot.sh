#!/usr/bin/env bash
# Takes the screenshot the AppStream metainfo shows (resources/screenshots/penumbrix.png):
# the window built in build/, under Xvfb, with the example images listed. Run after a change
# to the window's look; the result is committed. Needs xvfb, xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "make-screenshot: $tool is missing" >&2; exit 1; }
done
[ -x build/bin/penumbrix ] || { echo "make-screenshot: build first (scripts/setup.sh)" >&2; exit 1; }

# A fixed, readable place for the listed files and a store of its own, so the picture never
# shows this machine's paths or choices.
stage=${TMPDIR:-/tmp}/penumbrix-screenshot
rm -rf "$stage"
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/config/Tarnwick" "$stage/Pictures"
cp build/bin/Samples/* "$stage/Pictures/"
cat >"$stage/config/Tarnwick/Penumbrix.conf" <<CONF
[Penumbrix]
Shadow%20Width=10
Option1=False
Option2=True
Save%20Format=png
Output%20Folder=$stage/Pictures/Shadowed/
CONF

out=$PWD/resources/screenshots/penumbrix.png
XDG_CONFIG_HOME=$stage/config OUT=$out xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -euo pipefail
    build/bin/penumbrix "$@" &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Penumbrix\$" | head -n1)
    sleep 1  # let the first paint finish
    import -window "$window" -strip -define png:exclude-chunks=date,time "$OUT"
    kill "$pid"
    wait "$pid" || true' _ "$stage"/Pictures/*
identify "$out"
