#!/usr/bin/env bash
# Plays every story level of both stories on every difficulty over a number of seeds with the scripted
# player, headless, and writes a table (win rate, median time, median health left per level and difficulty)
# and a chart of the difficulty curve. Not part of CI: a full run is 1600 plays.
#
#   scripts/balance.sh [seeds (default 20)] [parallel jobs (default 4)]
#
# Output: build/balance/runs.tsv (one line a play), build/balance/balance.md, build/balance/curve.png.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-20}
jobs=${2:-4}
out=build/balance
binary=build/inkfist
[ -x "$binary" ] || { echo "balance: build the game first (scripts/build.sh)" >&2; exit 2; }
mkdir -p "$out/profiles"
: > "$out/runs.tsv"

plays() {
    for story in 1 2; do
        for level in $(seq 1 10); do
            for difficulty in easy medium hard impossible; do
                for seed in $(seq 1 "$seeds"); do
                    echo "$story $level $difficulty $seed"
                done
            done
        done
    done
}

play() {
    local story=$1 level=$2 difficulty=$3 seed=$4 out=$5 binary=$6
    local scene=StoryOne_Levels
    [ "$story" = 2 ] && scene=StoryTwo_Levels
    local profile="$out/profiles/s$story-l$level-$difficulty-$seed.db"
    rm -f "$profile"
    local line
    line=$("$binary" --headless --autoplay --scene "$scene" --level "$level" --difficulty "$difficulty" \
        --seed "$seed" --profile "$profile" 2>/dev/null | grep '^autoplay:' || true)
    rm -f "$profile"
    printf '%s\t%s\t%s\t%s\t%s\n' "$story" "$level" "$difficulty" "$seed" "$line"
}
export -f play

plays | xargs -P "$jobs" -n 4 bash -c 'play "$0" "$1" "$2" "$3" "'"$out"'" "'"$binary"'"' >> "$out/runs.tsv"
python3 scripts/balance_report.py "$out/runs.tsv" "$out/balance.md" "$out/curve.png"
cat "$out/balance.md"
