#!/usr/bin/env bash
# Proves the Debian package on this machine, as root (meant for a fresh Debian 12, e.g.
# ../shared/tools/fresh-machine.sh scripts/check-install.sh): builds and checks the package
# (or takes the .deb given as its argument, so a machine without the build's packages shows
# that the package's own dependencies suffice), installs it with apt-get, starts the window
# from its menu entry under Xvfb and has it shadow the installed WMF example, does the same
# with penumbrix-cli and compares the two, reads the manual pages, validates the installed
# desktop files, runs the file managers' helper on a copy of the example, then removes and
# purges the package and checks that nothing of it is left.
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "check-install: $*" >&2; exit 1; }
step() { echo "== $*"; }
[ "$(id -u)" -eq 0 ] || fail "run as root: it installs and removes the package"
export DEBIAN_FRONTEND=noninteractive

if [ $# -gt 0 ]; then
    deb=$(realpath "$1")
else
    step "build and check the package"
    # A build tree of its own without tests or benchmarks: only what the package holds.
    export PENUMBRIX_BUILD_DIR=${PENUMBRIX_BUILD_DIR:-build-package}
    export PENUMBRIX_CMAKE_ARGS=${PENUMBRIX_CMAKE_ARGS:-"-DPENUMBRIX_BUILD_TESTS=OFF -DPENUMBRIX_BUILD_BENCH=OFF"}
    scripts/setup.sh
    scripts/check-package.sh
    deb=$(ls "$PWD/$PENUMBRIX_BUILD_DIR"/package/penumbrix_*.deb)
fi

step "install $deb"
apt-get update -qq
# The package first, so its dependencies alone bring what it needs; then the test's tools.
apt-get install -y -qq "$deb" >/dev/null
apt-get install -y -qq --no-install-recommends xvfb xauth xdotool man-db desktop-file-utils \
    appstream >/dev/null
sample=/usr/share/penumbrix/Samples/sailboat.wmf
[ -f "$sample" ] || fail "the example $sample is not installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/Tarnwick" "$work/window" "$work/cli"
dpkg -L penumbrix | LC_ALL=C sort >"$work/files"
# The window's choices: width 10, BMP, into $work/window.
cat >"$work/config/Tarnwick/Penumbrix.conf" <<CONF
[Penumbrix]
Shadow%20Width=10
Option1=True
Option2=False
Output%20Folder=$work/window/
CONF
export XDG_CONFIG_HOME=$work/config

step "penumbrix-cli on the installed example"
penumbrix-cli --width 10 --format bmp --output "$work/cli" "$sample"
[ -s "$work/cli/sailboat-shadowed.bmp" ] || fail "penumbrix-cli wrote nothing"

step "the window from its menu entry, pressing Start Adding"
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/penumbrix.desktop)
read -ra launch <<<"${exec_line//%F/}"
command -v "${launch[0]}" >/dev/null || fail "the menu entry runs '${launch[0]}', which is not installed"
result="$work/window/sailboat-shadowed.bmp"
RESULT=$result xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -euo pipefail
    "$@" &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Penumbrix\$" | head -n1)
    # "Start Adding" spans the window from 8 to 528 pixels across and 424 to 451 down.
    xdotool mousemove --window "$window" 268 437 click 1
    # The run ends with its "Done." message, a second window of the same title.
    for _ in $(seq 60); do
        [ "$(xdotool search --onlyvisible --name "^Penumbrix\$" | wc -l)" -ge 2 ] && break
        sleep 0.5
    done
    kill "$pid"
    wait "$pid" || true' _ "${launch[@]}" "$sample"
[ -s "$work/window/sailboat-shadowed.bmp" ] || fail "the window wrote nothing"
cmp "$work/window/sailboat-shadowed.bmp" "$work/cli/sailboat-shadowed.bmp" ||
    fail "the window and penumbrix-cli wrote different pictures"
echo "the window and penumbrix-cli wrote the same $(stat -c %s "$work/cli/sailboat-shadowed.bmp")-byte BMP"
# Start-up records the example images it finds; an empty record means it looked beside
# /usr/bin instead of in /usr/share/penumbrix.
grep -q '^Snapshot=.' "$work/config/Tarnwick/Penumbrix.conf" ||
    fail "the window found no example images in /usr/share/penumbrix"

step "man penumbrix-cli"
# Justified text has runs of spaces; squeeze them before looking. grep reads the whole page
# (no -q): stopping early would kill the writers with SIGPIPE, which pipefail counts as failure.
for page in penumbrix-cli penumbrix; do
    MANPAGER=cat MANWIDTH=80 man "$page" | tr -s ' ' | grep "^ $page - " >/dev/null ||
        fail "man $page shows no page"
done
MANPAGER=cat MANWIDTH=80 man penumbrix-cli | grep -- "--width TEXT" >/dev/null ||
    fail "man penumbrix-cli lacks its options"

step "validators on the installed files"
desktop-file-validate /usr/share/applications/penumbrix.desktop
appstreamcli validate --no-net /usr/share/metainfo/example.penumbrix.penumbrix.metainfo.xml
scripts/check-service-menu.sh /usr/share/kio/servicemenus/penumbrix-add-shadow.desktop

step "Add Drop Shadow from a file manager, on a name with a space and quotes"
mkdir "$work/selection"
picked="$work/selection/it's a \"boat\".wmf"
cp "$sample" "$picked"
/usr/libexec/penumbrix/penumbrix-selection "$picked"
cmp "$work/window/it's a \"boat\"-shadowed.bmp" "$work/cli/sailboat-shadowed.bmp" ||
    fail "the file managers' helper did not write what penumbrix-cli writes"
[ "$(ls -A "$work/selection")" = "$(basename "$picked")" ] ||
    fail "the helper wrote beside the selection"

step "remove and purge"
apt-get remove -y -qq penumbrix >/dev/null
# With no configuration files of its own the package is gone already, and apt-get purge would
# not find it any more; dpkg purges whatever may be left either way.
dpkg --purge penumbrix
dpkg-query -W -f='${Status}' penumbrix 2>/dev/null | grep -q installed && fail "penumbrix is still known to dpkg"
left=()
while read -r path; do
    # A folder that still holds other files, or belongs to another package, is not ours.
    [ -e "$path" ] || continue
    [ -d "$path" ] && [ -n "$(ls -A "$path")" ] && continue
    dpkg -S "$path" >/dev/null 2>&1 || left+=("$path")
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "left behind: ${left[*]}"
echo "check-install: passed"
