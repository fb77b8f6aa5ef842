#!/usr/bin/env bash
# Builds build-tsan with ThreadSanitizer and runs what shares memory between threads under it:
# the runner's, the replacing file's and kept memory's tests, the command-line and window tests,
# and penumbrix-cli itself over pictures of every family with 2, 4 and 8 workers and stopped by
# interrupts in the middle of a run. Any ThreadSanitizer report fails the stage.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-tsan

engine_tests=(batch_runner_test batch_runner_jpeg_test batch_runner_pool_test replacing_file_test
    kept_memory_test)
mapfile -t front_tests < <(sed -n 's/^penumbrix_test(\([a-z_]*\) .*/\1/p' \
    tests/cli/CMakeLists.txt tests/app/CMakeLists.txt)
tests=("${engine_tests[@]}" "${front_tests[@]}")

PENUMBRIX_BUILD_DIR=$build \
    PENUMBRIX_CMAKE_ARGS="-DPENUMBRIX_SANITIZE_THREAD=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENUMBRIX_BUILD_BENCH=OFF -DPENUMBRIX_WERROR=ON" \
    PENUMBRIX_BUILD_TARGETS="penumbrix-cli penumbrix-metafile penumbrix-test-pictures penumbrix_tsan_children ${tests[*]}" \
    scripts/setup.sh

bin=$root/$build/bin
logs=$root/$build/tsan-logs
rm -rf "$logs"
mkdir -p "$logs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Reports go to files of their own (tsan.PID), so that one from a process whose stderr is not
# kept (the metafile helper, a program a test starts) is not lost either. The window's tests of
# closing during a run fork the test program (death tests) and run the batch in the child.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 die_after_fork=0 log_path=$logs/tsan suppressions=$root/scripts/tsan-suppressions.txt"
export XDG_CONFIG_HOME=$work/config
# Children that Qt starts (the metafile helper) get memory of their own rather than sharing the
# parent's until exec, which ThreadSanitizer cannot follow (tests/support/CopiedChildMemory.cpp).
export LD_PRELOAD=$root/$build/tests/libpenumbrix_tsan_children.so
failed=0
fail() {
    echo "test-tsan: $*" >&2
    failed=1
}

# The tests, two processes at a time, each test program's cases in one process.
run_test() {
    if timeout 1200 "$bin/$1" >"$logs/$1.log" 2>&1; then
        echo "test-tsan: $1 passed"
    else
        echo "test-tsan: $1 FAILED (exit $?), see $logs/$1.log"
        tail -30 "$logs/$1.log"
        return 1
    fi
}
export -f run_test
export bin logs
printf '%s\n' "${tests[@]}" | xargs -P 2 -I{} bash -c 'run_test {}' || fail "a test failed"

# A mixed list: the samples, the resources' icon and cursor, and the pictures of every family
# the test tool writes, each under several names so that every worker has files to take.
pictures=$work/pictures
mkdir -p "$pictures"
cp resources/Samples/* resources/HAND-M.CUR resources/drag.ico "$pictures"/
"$bin/penumbrix-test-pictures" "$pictures"
listed() {  # COPIES FOLDER: links to every picture, COPIES times, in FOLDER; prints their paths
    mkdir -p "$2"
    for ((i = 1; i <= $1; ++i)); do
        for p in "$pictures"/*; do
            ln "$p" "$2/$i-${p##*/}"
            echo "$2/$i-${p##*/}"
        done
    done
}
listed 2 "$work/mixed" >"$work/mixed.list"
rows=$(wc -l <"$work/mixed.list")

for run in "2 jpg" "4 bmp" "8 jpg"; do
    read -r jobs format <<<"$run"
    out=$work/out-$jobs
    mkdir -p "$out"
    status=0
    "$bin/penumbrix-cli" -q -j "$jobs" --width 20 --format "$format" --output "$out" \
        --files-from "$work/mixed.list" >"$logs/cli-j$jobs.log" 2>&1 || status=$?
    # Rows of one name are numbered (NAME-shadowed-2.EXT, ...).
    written=$(find "$out" -type f \( -name "*-shadowed.$format" -o -name "*-shadowed-[0-9]*.$format" \) |
        wc -l)
    if [ "$status" != 0 ] || [ "$written" != "$rows" ]; then
        fail "penumbrix-cli -j $jobs: exit $status, $written of $rows written"
        tail -20 "$logs/cli-j$jobs.log" >&2
    else
        echo "test-tsan: penumbrix-cli -j $jobs: $written written"
    fi
done

# Interrupted once (the run stops after the files begun) and twice (it ends at once): exit
# status 130 and no file left but whole outputs.
listed 20 "$work/long" >"$work/long.list"
rows=$(wc -l <"$work/long.list")
for interrupts in 1 2; do
    out=$work/out-stopped-$interrupts
    err=$logs/cli-interrupt-$interrupts.log
    mkdir -p "$out"
    "$bin/penumbrix-cli" --verbose -j 4 --format bmp --output "$out" \
        --files-from "$work/long.list" >/dev/null 2>"$err" &
    pid=$!
    for ((t = 0; t < 3000; ++t)); do
        grep -q "penumbrix-cli: 1/$rows " "$err" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    # Apart, or the two would arrive as one.
    for ((i = 0; i < interrupts; ++i)); do kill -INT "$pid" 2>/dev/null && sleep 0.05 || true; done
    status=0
    wait "$pid" || status=$?
    # Rows of one name are numbered (NAME-shadowed-2.bmp, ...).
    written=$(find "$out" -type f \( -name '*-shadowed.bmp' -o -name '*-shadowed-[0-9]*.bmp' \) | wc -l)
    others=$(find "$out" -type f ! -name '*-shadowed.bmp' ! -name '*-shadowed-[0-9]*.bmp' | wc -l)
    if [ "$status" != 130 ] || [ "$others" != 0 ] || [ "$written" -ge "$rows" ] ||
        { [ "$interrupts" = 1 ] && ! grep -q "penumbrix-cli: stopped: " "$err"; }; then
        fail "penumbrix-cli interrupted $interrupts time(s): exit $status, $written of $rows" \
            "written, $others other files left"
        tail -5 "$err" >&2
    else
        echo "test-tsan: penumbrix-cli interrupted $interrupts time(s): exit 130, $written of" \
            "$rows written, nothing else left"
    fi
done

if compgen -G "$logs/tsan.*" >/dev/null || grep -ls "ThreadSanitizer" "$logs"/* >/dev/null; then
    for f in "$logs"/tsan.* $(grep -ls "ThreadSanitizer" "$logs"/*.log); do
        [ -f "$f" ] || continue
        echo "== $f" >&2
        head -60 "$f" >&2
    done
    fail "ThreadSanitizer reported; the reports are in $logs"
fi
[ "$failed" = 0 ] || exit 1
echo "test-tsan: no ThreadSanitizer report"
