#!/usr/bin/env bash
# Builds the Debian package from build/ (or $PENUMBRIX_BUILD_DIR) into <build>/package and
# checks it: its file list against scripts/package-contents.txt, its control fields, that
# its programs are stripped, the desktop entry and AppStream validators, the file managers'
# menus, the bash completion, and lintian. Exits non-zero on the first problem.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PENUMBRIX_BUILD_DIR:-build}
fail() { echo "check-package: $*" >&2; exit 1; }
[ -f "$build/CPackConfig.cmake" ] || fail "$build is not configured; run scripts/setup.sh"

cmake --build "$build"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$PWD/package" >/dev/null)
debs=("$build"/package/penumbrix_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single penumbrix_*.deb"
deb=${debs[0]}
echo "check-package: built $deb"

# Paths with their permissions: a helper that lost its execute bit shows here too.
expected=scripts/package-contents.txt
actual=$(dpkg-deb -c "$deb" | awk '{ print $6, $1 }' | LC_ALL=C sort)
# Through standard input: a minimal system (a chroot, a container) may have no /dev/fd.
if ! printf '%s\n' "$actual" | diff -u "$expected" -; then
    fail "the package's files differ from $expected (lines with - are expected, + are found)"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# Depends comes from dpkg-shlibdeps: without it the Qt libraries would be missing.
for dep in libqt6widgets6 libqt6dbus6 libturbojpeg0 libpng16-16 libtiff6 libwebp7 libgif7 \
    libexiv2-27 libwmf-0.2-7 libheif1 libjxl0.7; do
    field Depends | grep -q "\b$dep\b" || fail "Depends lacks $dep: $(field Depends)"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for program in usr/bin/penumbrix usr/bin/penumbrix-cli usr/libexec/penumbrix/penumbrix-metafile \
    usr/libexec/penumbrix/penumbrix-exif.so; do
    if readelf -S "$root/$program" | grep -q '\.debug_\|\.symtab'; then
        fail "$program is not stripped"
    fi
done

desktop-file-validate "$root/usr/share/applications/penumbrix.desktop"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

# The file managers' menus run the helper where the package puts it (Nemo has no validator in
# Debian; tests/cli/FileManagerMenus_test.cpp checks its action file).
scripts/check-service-menu.sh "$root/usr/share/kio/servicemenus/penumbrix-add-shadow.desktop"
helper=/usr/libexec/penumbrix/penumbrix-selection
grep -qxF "Exec=\"$helper\" %F" "$root/usr/share/kio/servicemenus/penumbrix-add-shadow.desktop" ||
    fail "the service menu does not run $helper"
grep -qxF "Exec=\"$helper\" --uris %U" "$root/usr/share/nemo/actions/penumbrix-add-shadow.nemo_action" ||
    fail "the Nemo action does not run $helper"
sh -n "$root$helper" || fail "$helper is no valid shell script"

# The completion offers the options and the values of --format.
if [ -f /usr/share/bash-completion/bash_completion ]; then
    completions=$(bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"
        complete_words() {
            COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
            COMPREPLY=(); _penumbrix_cli; echo "${COMPREPLY[*]}"
        }
        complete_words penumbrix-cli --fo
        complete_words penumbrix-cli --format ""' _ \
        "$root/usr/share/bash-completion/completions/penumbrix-cli")
    [ "$completions" = $'--format\nbmp jpg png webp' ] || fail "completion answered: $completions"
fi

if command -v lintian >/dev/null; then
    lintian --fail-on error,warning --suppress-tags-from-file scripts/lintian-suppressed "$deb"
fi
echo "check-package: $deb passed"
