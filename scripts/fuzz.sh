#!/usr/bin/env bash
# Builds the scene loader fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs it for the given number of seconds (default 60). Found inputs grow the corpus
# in build-fuzz/corpus; a crashing input is written to build-fuzz/crash-*. Not part of ./test.
# Several workers: scripts/fuzz.sh 300 -workers=4 -jobs=4
# usage: scripts/fuzz.sh [seconds] [more libFuzzer options]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINK_SANITIZE=ON \
    -DINK_BUILD_FUZZ=ON -DINK_BUILD_TESTS=OFF -DINK_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target SceneLoaderFuzz
mkdir -p build-fuzz/corpus
# From inside build-fuzz/, so the worker logs of -jobs=N (fuzz-N.log) land there too.
cd build-fuzz
exec fuzz/SceneLoaderFuzz corpus ../fuzz/corpus -dict=../fuzz/scene.dict -max_len=8192 \
    -max_total_time="$seconds" -print_final_stats=1 "$@"
