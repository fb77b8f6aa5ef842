#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, then
# configures and builds into build/ (or $PENUMBRIX_BUILD_DIR): every target, or only those
# named in $PENUMBRIX_BUILD_TARGETS (separated by spaces).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins qt6-qpa-plugins
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    libturbojpeg0-dev libgif-dev libexiv2-dev libwmf-dev libemf2svg-dev libuemf-dev fonts-urw-base35
    libexpat1-dev libjpeg-dev libpng-dev libfreetype-dev libx11-dev zlib1g-dev
    libtiff-dev libwebp-dev libheif-dev libjxl-dev libdeflate-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    fonts-liberation xvfb xauth clang-format parallel dbus-daemon
    appstream desktop-file-utils lintian bash-completion
)

# The metafile fuzzers need clang and its libFuzzer runtime.
if [[ "${PENUMBRIX_CMAKE_ARGS:-}" == *PENUMBRIX_BUILD_FUZZERS=ON* ]]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        apt=(apt-get)
    elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        apt=(sudo apt-get)
    else
        echo "setup: these Debian packages are missing:" >&2
        echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
        echo "setup: run that (or run this script as root), then try again." >&2
        exit 1
    fi
    echo "setup: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    "${apt[@]}" update -qq
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

build=${PENUMBRIX_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${PENUMBRIX_CMAKE_ARGS:-} >/dev/null
elif [ -n "${PENUMBRIX_CMAKE_ARGS:-}" ]; then
    # An existing tree takes the options too (-DPENUMBRIX_WERROR=ON from scripts/test.sh).
    cmake -S . -B "$build" ${PENUMBRIX_CMAKE_ARGS} >/dev/null
fi
cmake --build "$build" ${PENUMBRIX_BUILD_TARGETS:+--target $PENUMBRIX_BUILD_TARGETS}
