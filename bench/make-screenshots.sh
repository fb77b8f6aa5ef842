#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the screenshot set of the speed bench: DIR/screenshots, about 40 PNG screenshots of
# desktop programs from Debian (xterm with text, the X11 sample programs, GTK 3's demos and
# widget factory, penumbrix's own window) taken on a virtual X screen. Most are one window as
# a screenshot tool grabs it; some are the whole screen with several windows on it.
# Usage: bench/make-screenshots.sh DIR   (BUILD_DIR for penumbrix's window, default build/)
# The set is made again from nothing on each run; it takes about two minutes.
set -euo pipefail

# The part that runs on the virtual screen: ${0} --on-screen SHOTS_DIR WINDOW_PROGRAM.
if [ "${1:-}" = --on-screen ]; then
    SHOTS=$2 WINDOW=$3
    # shot NAME MODE COMMAND...: starts COMMAND, waits for its window,
    # grabs it (MODE "window") or the whole screen (MODE "screen"), and ends it.
    export NO_AT_BRIDGE=1 GDK_BACKEND=x11 QT_QPA_PLATFORM=xcb
    # The largest visible window of process $1 (or, for programs that do not give their process
    # id, of class $2) but for one titled $SKIP_TITLE: toolkits map small helper windows too,
    # and the GTK demos open the demo list beside the demo.
    largest() {
        local w best="" area=0 a
        for w in $( (xdotool search --onlyvisible --pid "$1" || xdotool search --onlyvisible \
            --classname "$2") 2>/dev/null); do
            [ -n "${SKIP_TITLE:-}" ] && [ "$(xdotool getwindowname "$w")" = "$SKIP_TITLE" ] && continue
            a=$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 }
                END { print w * h }')
            if [ "${a:-0}" -gt "$area" ]; then area=$a best=$w; fi
        done
        echo "$best"
    }
    shot() {
        local name=$1 mode=$2
        shift 2
        "$@" >/dev/null 2>&1 &
        local pid=$! id=""
        for _ in $(seq 100); do
            xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
            xdotool search --onlyvisible --classname "$(basename "$1")" >/dev/null 2>&1 && break
            sleep 0.2
        done
        sleep 2  # drawing done, text laid out, the window at its final size
        id=$(largest "$pid" "$(basename "$1")")
        if [ -z "$id" ]; then
            echo "make-screenshots: $name showed no window" >&2
        elif [ "$mode" = screen ]; then
            import -window root "$SHOTS/$name.png"
        else
            import -window "$id" "$SHOTS/$name.png"
        fi
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    }
    term() {  # term NAME GEOMETRY COLOURS SHELL-COMMAND
        local name=$1 geometry=$2 colours=$3
        # shellcheck disable=SC2086
        shot "$name" window xterm -geometry "$geometry" $colours -fa Monospace -fs 10 \
            -e sh -c "$4; sleep 60"
    }

    term xterm-ls 140x50 "-bg white -fg black" "ls -l --color=always /usr/lib/x86_64-linux-gnu | head -48"
    term xterm-man 100x60 "-bg black -fg grey" "MANWIDTH=98 man -P cat bash 2>/dev/null | sed -n 200,260p"
    term xterm-top 160x45 "-bg #1e1e2e -fg #cdd6f4" "top -b -n 1 | head -44"
    term xterm-dpkg 200x55 "-bg white -fg navy" "dpkg -l | head -54"
    term xterm-source 120x70 "-bg #fdf6e3 -fg #586e75" "cat -n /usr/include/png.h | sed -n 300,368p"
    term xterm-env 90x30 "-bg black -fg green" "env | sort | cut -c1-88 | head -29"
    shot xclock-analog window xclock -geometry 300x300 -update 1
    shot xclock-digital window xclock -digital -geometry 400x60
    shot xlogo window xlogo -geometry 500x500
    shot xeyes window xeyes -geometry 400x300
    shot xcalc window xcalc
    shot xedit window xedit /usr/include/zlib.h
    shot xfontsel window xfontsel
    shot xmore window xmore /usr/share/common-licenses/Apache-2.0
    shot xload window xload -geometry 600x200 -update 1
    shot xgc window xgc
    shot xmessage window xmessage -center "$(head -30 /usr/share/common-licenses/GPL-3)"
    for demo in builder colorsel combobox dialog expander flowbox \
        font_features headerbar iconview infobar links menus panes pickers \
        shortcuts sidebar stack tabs textview css_accordion css_basics css_shadows \
        editable_cells list_store tree_store; do
        SKIP_TITLE="Application Class" shot "gtk3-$demo" window gtk3-demo --run="$demo"
    done
    shot gtk3-demo-main window gtk3-demo
    shot gtk3-widget-factory window gtk3-widget-factory
    shot gtk3-widget-factory-screen screen gtk3-widget-factory
    [ -x "$WINDOW" ] && shot penumbrix window "$WINDOW"
    [ -x "$WINDOW" ] && shot penumbrix-screen screen "$WINDOW"
    # A busy screen: several windows at once.
    xterm -geometry 100x40+0+0 -fa Monospace -fs 10 -e sh -c "ls -lR /usr/share/doc | head -80; sleep 60" &
    xclock -geometry 250x250+1600+20 &
    xlogo -geometry 300x300+1550+700 &
    sleep 1
    shot desktop-busy screen gtk3-demo --run=tree_store
    kill $(jobs -p) 2>/dev/null || true
    exit 0
fi

if [ $# -ne 1 ]; then
    echo "usage: $0 DIR" >&2
    exit 2
fi
mkdir -p "$1"
dir=$(cd "$1" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
window=${BUILD_DIR:-$repo/build}/bin/penumbrix

declare -A pkg_of=([xvfb-run]=xvfb [xauth]=xauth [import]=imagemagick-6.q16 [xdotool]=xdotool
    [xterm]=xterm [xclock]=x11-apps [xcalc]=x11-apps [xedit]=x11-apps [xfontsel]=x11-apps
    [gtk3-demo]=gtk-3-examples [man]=man-db)
need=()
for c in "${!pkg_of[@]}"; do command -v "$c" >/dev/null || need+=("${pkg_of[$c]}"); done
if [ ${#need[@]} -gt 0 ]; then
    mapfile -t need < <(printf '%s\n' "${need[@]}" | sort -u)
    if [ "$(id -u)" -eq 0 ]; then
        DEBIAN_FRONTEND=noninteractive flock /tmp/penumbrix-apt.lock \
            apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
    else
        echo "make-screenshots: needs: sudo apt-get install --no-install-recommends ${need[*]}" >&2
        exit 1
    fi
fi

rm -rf "$dir/screenshots"
mkdir -p "$dir/screenshots"

xvfb-run -a -s '-screen 0 1920x1080x24 -dpi 96' bash "$0" --on-screen "$dir/screenshots" "$window"
n=$(find "$dir/screenshots" -name '*.png' | wc -l)
echo "screenshots: $n in $dir/screenshots"
