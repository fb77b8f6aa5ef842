#!/usr/bin/env bash
# Sets up, checks formatting, builds and runs every test; then again under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the threaded parts under
# ThreadSanitizer (scripts/test-tsan.sh). Warnings fail every build. The benchmarks run once
# on tiny inputs with the tests (label "bench"), the fuzz seeds in both full builds.
set -euo pipefail
cd "$(dirname "$0")/.."
PENUMBRIX_CMAKE_ARGS="-DPENUMBRIX_WERROR=ON" scripts/setup.sh

unformatted=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep -c "warning:" || true)
if [ "$unformatted" != "0" ]; then
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep "warning:" | head -20
    echo "test: $unformatted formatting problems; run clang-format -i on the files above" >&2
    exit 1
fi

ctest --test-dir build --output-on-failure -j2 --no-tests=error

# The Debian package: its file list, control fields and desktop files.
scripts/check-package.sh

PENUMBRIX_BUILD_DIR=build-asan PENUMBRIX_CMAKE_ARGS="-DPENUMBRIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DPENUMBRIX_BUILD_BENCH=OFF -DPENUMBRIX_WERROR=ON" \
    scripts/setup.sh
# Qt keeps some process-lifetime allocations; leaks are not what this run looks for.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j2 --no-tests=error

scripts/test-tsan.sh
