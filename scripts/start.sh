#!/usr/bin/env bash
# Sets up and starts Penumbrix. Without a display, runs the command-line twin on the
# bundled samples instead and says where the results are.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
bin=build/bin
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin/penumbrix" "$@"
fi
out="$PWD/out/samples-shadowed"
mkdir -p "$out"
echo "No display found: running penumbrix-cli on the bundled samples."
status=0
"$bin/penumbrix-cli" --width 10 --format bmp --output "$out" "$bin/Samples" || status=$?
echo "Results: $out"
ls -1 "$out"
exit $status
