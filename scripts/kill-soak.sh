#!/usr/bin/env bash
# Kills the game with SIGKILL at random instants while it writes a real profile file, then checks that the
# file is sound (SQLite's integrity check, still one of our profiles) and that every group of writes that
# belongs together landed whole or not at all:
#   level end  the next level opens exactly when the level's cash is paid (headless scripted player)
#   first run  the start-up defaults (sound, music, the first level of each story) are all there or none
#   purchase   the scripted player buys a fighter in the shop on its way to level 1: the fighter is owned
#              exactly when its price is paid (and the level end after it is held as above)
# Half of the kills of a level run fall anywhere in it, half in the stretch where the level ends; a purchase
# run is killed from a tenth to two fifths of its length, around the purchase. Runs are seeded and
# headless on the virtual clock, so each one plays the same way; only the instant of the kill varies.
# usage: scripts/kill-soak.sh [KILLS]     (default 1000; INKFIST=path picks the binary, default build/inkfist;
#        INKFIST_CONTENT=DIR plays that content folder; KILL_SOAK_ONLY=level, first or purchase kills only that kind of run)
# Exit status 0 only when no profile was damaged or torn.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-1000}
bin=${INKFIST:-build/inkfist}
# A cross build runs the game through an emulator (INKFIST_LAUNCHER, e.g. "qemu-aarch64-static -L /usr/aarch64-linux-gnu").
read -r -a launcher <<< "${INKFIST_LAUNCHER:-}"
contentArgs=()
[ -n "${INKFIST_CONTENT:-}" ] && contentArgs=(--content "$INKFIST_CONTENT")
[ -x "$bin" ] || { echo "kill-soak: no game binary at $bin (run scripts/build.sh)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "kill-soak: needs the sqlite3 command (scripts/install-deps.sh)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/inkfist-kill-soak.XXXXXX")
trap 'rm -rf "$work"' EXIT
log="$work/game.log"
startCash=500
shopCash=5000 fighterPrice=500 levelOneReward=100 # content/data/GameData.json

now_us() { echo $(( $(date +%s%N) / 1000 )); }

# Runs the game in the background on profile $1 with the scenario's arguments.
launch() {
    local profile=$1 scenario=$2 level=$3
    case $scenario in
    level) "${launcher[@]}" "$bin" --headless --autoplay --scene StoryOne_Levels --level "$level" --difficulty medium --seed 1 \
               --profile "$profile" "${contentArgs[@]}" >/dev/null 2>>"$log" & ;;
    first) "${launcher[@]}" "$bin" --headless --scene Splash --seconds 4 --seed 1 --profile "$profile" "${contentArgs[@]}" \
               >/dev/null 2>>"$log" & ;;
    purchase) "${launcher[@]}" "$bin" --headless --autoplay --from-menus --buy-fighter --level 1 --difficulty medium \
               --seed 1 --ads none --profile "$profile" "${contentArgs[@]}" >/dev/null 2>>"$log" & ;;
    esac
    pid=$!
}

# A profile as the level selection leaves it before level $2 starts: the scripted player's own choice
# writes the same values again, so the level end is the only group of writes in the run.
seed_level_profile() {
    local profile=$1 level=$2
    rm -f "$profile" "$profile-wal" "$profile-shm" "$profile-journal"
    cp "$work/base.db" "$profile"
    sqlite3 "$profile" "INSERT OR REPLACE INTO prefs(key, value) VALUES
        ('GameMode', 0), ('Map', 1), ('CurrentLevelOfStoryOne', $level), ('GameDifficulty', 1),
        ('LevelsOfStory_One', $level), ('Cash', $startCash);"
}

# A profile past its first run with cash for a fighter, as the shop finds it.
seed_shop_profile() {
    rm -f "$1" "$1-wal" "$1-shm" "$1-journal"
    cp "$work/shop.db" "$1"
}

query() { sqlite3 -batch -noheader "$1" "$2" 2>&1; }

# Prints before, after, torn or damaged for the profile a run left behind.
verdict() {
    local profile=$1 scenario=$2 level=$3
    if [ ! -s "$profile" ]; then
        # Killed before the profile was laid out: nothing was written, nothing can be torn.
        [ "$scenario" = first ] && { echo before; return; }
        echo "damaged (the file is empty or gone)"; return
    fi
    local check app
    check=$(query "$profile" "PRAGMA integrity_check;")
    [ "$check" = ok ] || { echo "damaged (integrity check: $check)"; return; }
    # The integrity check has rolled back a hot journal by now: a layout that never committed leaves an
    # empty database, which the game lays out again on its next start.
    if [ -z "$(query "$profile" "SELECT name FROM sqlite_master;")" ]; then
        [ "$scenario" = first ] && { echo before; return; }
        echo "damaged (the profile lost its tables)"; return
    fi
    app=$(query "$profile" "SELECT value FROM meta WHERE name = 'app';")
    [ "$app" = inkfist-profile ] || { echo "damaged (no profile identity: $app)"; return; }
    case $scenario in
    level)
        local opened cash
        opened=$(query "$profile" "SELECT value FROM prefs WHERE key = 'LevelsOfStory_One';")
        cash=$(query "$profile" "SELECT value FROM prefs WHERE key = 'Cash';")
        if [ "$opened" = "$level" ] && [ "$cash" = "$startCash" ]; then
            echo before
        elif [ "$opened" = "$((level + 1))" ] && [ -n "$cash" ] && [ "$cash" -gt "$startCash" ]; then
            echo after
        else
            echo "torn (next level opened: $opened, cash: $cash, was $level and $startCash)"
        fi
        ;;
    purchase)
        local owned cash opened
        owned=$(query "$profile" "SELECT value FROM prefs WHERE key = 'UnlockCharacter1';")
        cash=$(query "$profile" "SELECT value FROM prefs WHERE key = 'Cash';")
        opened=$(query "$profile" "SELECT value FROM prefs WHERE key = 'LevelsOfStory_One';")
        if [ "$owned" != 3 ] && [ "$cash" = "$shopCash" ] && [ "$opened" = 1 ]; then
            echo before
        elif [ "$owned" = 3 ] && { { [ "$cash" = $((shopCash - fighterPrice)) ] && [ "$opened" = 1 ]; } ||
            { [ "$cash" = $((shopCash - fighterPrice + levelOneReward)) ] && [ "$opened" = 2 ]; }; }; then
            echo after
        else
            echo "torn (fighter owned: ${owned:-no}, cash: $cash, levels open: $opened; was $shopCash and 1)"
        fi
        ;;
    first)
        local present
        present=$(query "$profile" "SELECT count(*) FROM prefs WHERE key IN
            ('AmbientSound', 'AmbientMusic', 'LevelsOfStory_One', 'LevelsOfStory_Two');")
        case $present in
        0) echo before ;;
        4) echo after ;;
        *) echo "torn ($present of the 4 start-up defaults written)" ;;
        esac
        ;;
    esac
}

# How long a run lasts from launch to exit, in microseconds (the longest of three).
calibrate() {
    local scenario=$1 level=$2 longest=0 t0 t1 i
    for i in 1 2 3; do
        rm -f "$work/cal.db"*
        [ "$scenario" = level ] && seed_level_profile "$work/cal.db" "$level"
        [ "$scenario" = purchase ] && seed_shop_profile "$work/cal.db"
        t0=$(now_us)
        launch "$work/cal.db" "$scenario" "$level"
        wait "$pid" || { echo "kill-soak: the $scenario run fails without a kill; see $log" >&2; cat "$log" >&2; exit 2; }
        t1=$(now_us)
        [ $((t1 - t0)) -gt "$longest" ] && longest=$((t1 - t0))
        v=$(verdict "$work/cal.db" "$scenario" "$level")
        [ "$v" = after ] || { echo "kill-soak: an unkilled $scenario run left its profile $v" >&2; exit 2; }
    done
    echo "$longest"
}

# A profile file with the layout and no keys, copied for every level run.
"${launcher[@]}" "$bin" --headless --scene Splash --frames 1 --profile "$work/base.db" "${contentArgs[@]}" >/dev/null 2>>"$log"
sqlite3 "$work/base.db" "PRAGMA wal_checkpoint(TRUNCATE); DELETE FROM prefs;" >/dev/null
# The shop's profile: a finished first run, then the cash.
"${launcher[@]}" "$bin" --headless --scene Splash --seconds 4 --seed 1 --profile "$work/shop.db" "${contentArgs[@]}" \
    >/dev/null 2>>"$log"
sqlite3 "$work/shop.db" "PRAGMA wal_checkpoint(TRUNCATE); INSERT OR REPLACE INTO prefs(key, value) VALUES ('Cash', $shopCash);" \
    >/dev/null

declare -A runLength
for level in 1 2 3; do
    runLength[level$level]=$(calibrate level "$level")
done
runLength[first]=$(calibrate first 0)
runLength[purchase]=$(calibrate purchase 1)

killed=0 finished=0 damaged=0 torn=0 before=0 after=0 attempts=0
t_start=$(now_us)
while [ "$killed" -lt "$kills" ]; do
    attempts=$((attempts + 1))
    if [ "$attempts" -gt $((kills * 6 + 30)) ]; then
        echo "kill-soak: too few runs could be killed ($killed of $attempts)" >&2
        exit 2
    fi
    # Half of the kills on a level end, a quarter each on a first run and on a purchase.
    pick=${KILL_SOAK_ONLY:-}
    if [ -z "$pick" ]; then
        case $((RANDOM % 4)) in
        0 | 1) pick=level ;;
        2) pick=first ;;
        3) pick=purchase ;;
        esac
    fi
    case $pick in
    level) scenario=level level=$((RANDOM % 3 + 1)) length=${runLength[level$level]} ;;
    purchase) scenario=purchase level=1 length=${runLength[purchase]} ;;
    *) scenario=first level=0 length=${runLength[first]} ;;
    esac
    profile="$work/p.db"
    rm -f "$profile" "$profile-wal" "$profile-shm" "$profile-journal"
    [ "$scenario" = level ] && seed_level_profile "$profile" "$level"
    [ "$scenario" = purchase ] && seed_shop_profile "$profile"
    r=$(( (RANDOM << 15 | RANDOM) % 1000000 )) # 0 .. 1 in millionths
    if [ "$scenario" = purchase ]; then
        delay=$(( length * 10 / 100 + length * 30 / 100 * r / 1000000 ))
    elif [ "$scenario" = first ] || [ $((RANDOM % 2)) -eq 0 ]; then
        delay=$(( length * 90 / 100 * r / 1000000 ))
    else
        # A level's results are written in the last part of its run (the result screen lingers after them).
        delay=$(( length * 60 / 100 + length * 35 / 100 * r / 1000000 ))
    fi
    launch "$profile" "$scenario" "$level"
    sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
    kill -KILL "$pid" 2>/dev/null || true
    status=0
    wait "$pid" 2>/dev/null || status=$?
    if [ "$status" -eq 137 ]; then
        killed=$((killed + 1))
    elif [ "$status" -eq 0 ]; then
        finished=$((finished + 1))
    else
        echo "kill-soak: a $scenario run exited with status $status before the kill; see below" >&2
        tail -n 20 "$log" >&2
        exit 2
    fi
    v=$(verdict "$profile" "$scenario" "$level")
    case $v in
    before) before=$((before + 1)) ;;
    after) after=$((after + 1)) ;;
    damaged*)
        damaged=$((damaged + 1))
        echo "kill-soak: $scenario run (level $level) killed after ${delay} us: $v" >&2 ;;
    *)
        torn=$((torn + 1))
        echo "kill-soak: $scenario run (level $level) killed after ${delay} us: $v" >&2 ;;
    esac
done
t_end=$(now_us)

echo "kill-soak: $killed kills ($finished runs ended before their kill), $before before the writes," \
     "$after after them, $damaged damaged, $torn torn, in $(( (t_end - t_start) / 1000000 )) s"
echo "kill-soak: run lengths (us): level 1 ${runLength[level1]}, level 2 ${runLength[level2]}," \
     "level 3 ${runLength[level3]}, first run ${runLength[first]}, purchase ${runLength[purchase]}"
[ "$damaged" -eq 0 ] && [ "$torn" -eq 0 ]
