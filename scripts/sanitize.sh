#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer, UndefinedBehaviorSanitizer and leak checks into
# build-san/, runs the whole test suite there, then the scripted player on every Story One level and the
# long-run player (next, retry, menus, survival) for a while. Any finding stops the run that made it and
# fails the script. Not part of ./test: a sanitized build and run take several minutes.
# usage: scripts/sanitize.sh [soak seconds, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
soakSeconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8 # the machine is shared
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINK_SANITIZE=ON -DINK_BUILD_BENCH=OFF >/dev/null
cmake --build build-san -j"$jobs"

# Leaks inside the system's libraries are theirs, not ours: scripts/lsan.supp names them.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

xvfb=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb=(xvfb-run -a -s "-screen 0 1280x720x24")
fi
# The GL driver is loaded and unloaded by the system's GL library: what it leaks at exit can no longer be
# traced to any module (LeakSanitizer prints "<unknown module>"), so runs that open a GL context keep the
# address and undefined-behaviour checks but not the leak check.
noLeaks="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}"
failed=0
ctestJobs=$((jobs < 6 ? jobs : 6))
echo "sanitize: the test suite without a GL context (leak checks on)"
(cd build-san && ctest -j"$ctestJobs" -LE render --output-on-failure) || failed=1
echo "sanitize: the render tests (GL context: no leak check)"
(cd build-san && ASAN_OPTIONS="$noLeaks" "${xvfb[@]}" ctest -j"$ctestJobs" -L render --output-on-failure) || failed=1

work=$(mktemp -d "${TMPDIR:-/tmp}/inkfist-sanitize.XXXXXX")
trap 'rm -rf "$work"' EXIT
for level in 1 2 3; do
    echo "sanitize: scripted player on Story One level $level"
    build-san/inkfist --headless --autoplay --scene StoryOne_Levels --level "$level" --difficulty medium --seed 1 \
        --profile "$work/level$level.db" 2>"$work/level$level.err" || {
        status=$?
        # Exit status 1 is a lost level, which is no finding; anything a sanitizer says is.
        if [ "$status" -ne 1 ] || grep -q "Sanitizer\|runtime error" "$work/level$level.err"; then
            failed=1
            tail -n 40 "$work/level$level.err"
        fi
    }
    grep -q "Sanitizer\|runtime error" "$work/level$level.err" && { failed=1; tail -n 40 "$work/level$level.err"; }
done
echo "sanitize: scripted player in a window on Story One level 1"
ASAN_OPTIONS="$noLeaks" "${xvfb[@]}" build-san/inkfist --autoplay --scene StoryOne_Levels --level 1 --difficulty medium --seed 1 \
    --profile "$work/window.db" >/dev/null 2>"$work/window.err" || true
grep -q "Sanitizer\|runtime error" "$work/window.err" && { failed=1; tail -n 40 "$work/window.err"; }
echo "sanitize: long-run player for $soakSeconds s (every level, survival, next, retry, menus)"
build-san/inkfist --headless --soak "$soakSeconds" --seed 1 --profile "$work/soak.db" >"$work/soak.out" \
    2>"$work/soak.err" || { failed=1; tail -n 40 "$work/soak.err"; }
tail -n 1 "$work/soak.out"

if [ "$failed" -ne 0 ]; then
    echo "sanitize: FINDINGS (see above)"
    exit 1
fi
echo "sanitize: clean"
