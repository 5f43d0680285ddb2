#!/usr/bin/env bash
# Plays Story One levels and survival headless, one after another, for MINUTES of wall-clock time, leaving
# each result the ways a person does (next, retry, the level list, the main menu) and choosing again on the
# menu screen. Watches what the game prints at its scene changes and judges the run:
#   resident memory  flat: nothing after the first minute above that minute's last reading by more than 5 %
#   live objects     no scene arrives in the run's second half with more objects than in its first half
#   error lines      none
# Prints the memory curve (one reading a minute). The game's own lines go to soak-<date>.log beside the
# profile in the work folder, which is kept.
# usage: scripts/soak.sh MINUTES [more game options, e.g. --content DIR]
#        (INKFIST=path picks the binary, default build/inkfist)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:?usage: scripts/soak.sh MINUTES [game options]}
shift
bin=${INKFIST:-build/inkfist}
[ -x "$bin" ] || { echo "soak: no game binary at $bin (run scripts/build.sh)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/inkfist-soak.XXXXXX")
out="$work/soak.out"
err="$work/soak.err"
echo "soak: $minutes minutes, lines in $work"
status=0
"$bin" --headless --soak "$((minutes * 60))" --seed 1 --difficulty medium --profile "$work/profile.db" "$@" \
    >"$out" 2>"$err" || status=$?

awk -v status="$status" -v errfile="$err" '
    /^soak: t=/ {
        delete f
        for (i = 2; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] }
        t = f["t"] + 0; rss = f["rss_mib"] + 0; objects = f["objects"] + 0
        scene = f["scene"] " (" f["play"] ")"
        minute = int(t / 60)
        if (!(minute in curve)) { curve[minute] = rss; order[++n] = minute }
        count++; atTime[count] = t; atScene[count] = scene; atObjects[count] = objects
        if (t < 60) { base = rss; next }
        if (base == 0) base = rss
        if (rss > peak) peak = rss
        readings++
    }
    /^soak: done/ { done = $0 }
    END {
        while ((getline line < errfile) > 0) if (line ~ /\[error\]/) errors++
        printf "soak: resident memory a minute (MiB):"
        for (i = 1; i <= n; i++) printf " %.1f", curve[order[i]]
        printf "\n"
        bad = 0
        if (done == "") { print "soak: the run did not finish (exit status " status ")"; bad = 1 }
        else print done
        if (readings == 0) { print "soak: no readings after the first minute (run it for 2 minutes or more)"; bad = 1 }
        else {
            growth = (peak - base) / base * 100
            printf "soak: memory after the first minute %.1f MiB, peak later %.1f MiB (%+.1f %%)\n", base, peak, growth
            if (growth > 5) { print "soak: resident memory grew more than 5 %"; bad = 1 }
        }
        # Live objects: a scene may arrive in a few states (the main menu or the level list), so growth is
        # an arrival in the second half of the run above every arrival of that scene in the first half.
        half = atTime[count] / 2
        for (i = 1; i <= count; i++) {
            s = atScene[i]
            if (atTime[i] <= half) { if (!(s in early) || atObjects[i] > early[s]) early[s] = atObjects[i] }
            else if (!(s in late) || atObjects[i] > late[s]) late[s] = atObjects[i]
        }
        for (s in late) {
            if (!(s in early)) continue
            printf "soak: objects on arriving in %s: at most %d in the first half, at most %d in the second\n", s, early[s], late[s]
            if (late[s] > early[s]) { print "soak: the live object count grows in " s; bad = 1 }
        }
        printf "soak: %d error lines\n", errors
        if (errors > 0 || status != 0) bad = 1
        exit bad
    }' "$out"
