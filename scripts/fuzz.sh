#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer, leak checks) into
# build-fuzz/ and runs each one until it has executed RUNS inputs or SECONDS have passed, at most WORKERS
# targets at a time (one process each). One target per loader:
#   SceneLoaderFuzz         scene files and object templates     AnimatorControllerFuzz  animation controllers
#   SoundRecipeFuzz         sound recipes (content/audio)         WavFuzz                 WAV files
#   InputMapFuzz            the input mapping (content/input.json) GameDataFuzz           the game's data tables
#   SpriteFuzz              sprites (PNG)                          ProfileFuzz             a foreign profile file
#   AdsConfigFuzz           the ad networks' settings (content/ads.json)
# Seeds come from fuzz/corpus/TARGET and from the game's own content; what the fuzzer finds grows
# build-fuzz/corpus/TARGET, and a failing input is written to build-fuzz/crash-* (or leak-*, timeout-*,
# oom-*). Prints the executions each target reached. Not part of ./test.
# usage: scripts/fuzz.sh [RUNS (default 10000000)] [SECONDS per target (default 3600)] [TARGET...]
#        FUZZ_WORKERS=N (default 4) targets run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
seconds=${2:-3600}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(SceneLoaderFuzz AnimatorControllerFuzz SoundRecipeFuzz WavFuzz InputMapFuzz
    GameDataFuzz SpriteFuzz ProfileFuzz AdsConfigFuzz)
workers=${FUZZ_WORKERS:-4}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8 # the machine is shared

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINK_SANITIZE=ON \
    -DINK_BUILD_FUZZ=ON -DINK_BUILD_TESTS=OFF -DINK_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"

root=$PWD
seeds="$root/build-fuzz/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{SceneLoaderFuzz,AnimatorControllerFuzz,SoundRecipeFuzz,WavFuzz,InputMapFuzz,GameDataFuzz,SpriteFuzz,ProfileFuzz,AdsConfigFuzz}
cp content/scenes/*.json content/templates/*.json "$seeds/SceneLoaderFuzz/"
cp content/anim/*.json "$seeds/AnimatorControllerFuzz/"
cp content/audio/*.json "$seeds/SoundRecipeFuzz/"
cp content/input.json "$seeds/InputMapFuzz/"
cp content/data/*.json "$seeds/GameDataFuzz/"
cp content/sprites/*.png "$seeds/SpriteFuzz/"
cp content/ads.json "$seeds/AdsConfigFuzz/"
# Profiles: one of ours, one with a layout version below 1, one from a newer build, one of another program.
layout="CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value NOT NULL);
        CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
        INSERT INTO prefs VALUES('Cash', 120), ('PlayerName', 'Ink'), ('LevelsOfStory_One', 2);"
if command -v sqlite3 >/dev/null; then
    for version in 1 0 2; do
        sqlite3 "$seeds/ProfileFuzz/profile-v$version.db" "$layout
            INSERT INTO meta VALUES('app', 'inkfist-profile'), ('schema_version', $version);"
    done
    sqlite3 "$seeds/ProfileFuzz/foreign.db" "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);
        INSERT INTO notes(text) VALUES('not a profile');"
fi

# Longest input per target: enough for the largest real file of its kind to be mutated whole.
max_len_for() {
    case $1 in
    SoundRecipeFuzz) echo 32768 ;;
    SceneLoaderFuzz | ProfileFuzz) echo 16384 ;;
    *) echo 8192 ;;
    esac
}

dict_for() {
    case $1 in
    SceneLoaderFuzz) echo "-dict=$root/fuzz/scene.dict" ;;
    *) echo "" ;;
    esac
}

run_target() {
    local target=$1 dict
    dict=$(dict_for "$target")
    mkdir -p "build-fuzz/corpus/$target"
    local extra=()
    [ -d "fuzz/corpus/$target" ] && extra+=("$root/fuzz/corpus/$target")
    (cd build-fuzz && "./fuzz/$target" "corpus/$target" "$seeds/$target" "${extra[@]}" ${dict:+"$dict"} \
        -max_len="$(max_len_for "$target")" -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$root/build-fuzz/$target-" >"log-$target.txt" 2>&1) &&
        echo 0 >"build-fuzz/status-$target" || echo $? >"build-fuzz/status-$target"
}

mkdir -p build-fuzz
names=()
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$workers" ]; do
        wait -n || true
    done
    echo "fuzz: $target started $(date -u +%H:%M:%S)"
    rm -f "build-fuzz/status-$target"
    run_target "$target" &
    names+=("$target")
done
wait
failed=0
for i in "${!names[@]}"; do
    status=$(cat "build-fuzz/status-${names[$i]}" 2>/dev/null || echo 1)
    log="build-fuzz/log-${names[$i]}.txt"
    executed=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo 0)
    took=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1 | grep -o 'in [0-9]*' | grep -o '[0-9]*' || echo "?")
    if [ "$status" -ne 0 ]; then
        failed=1
        echo "fuzz: ${names[$i]}: FAILED after ${executed:-?} executions (exit $status); see $log"
        grep -m1 -A12 "ERROR\|fuzz check failed\|runtime error" "$log" || tail -n 20 "$log"
    else
        echo "fuzz: ${names[$i]}: ${executed:-0} executions in ${took} s, no crash, hang or leak"
    fi
done
exit "$failed"
