#!/usr/bin/env bash
# Fails when an include breaks the one-way dependencies of the source tree: the core depends on nothing
# of ours, the engine never on the game, the UI never on the renderer, and the game makes no platform calls.
set -uo pipefail
root="${1:?usage: layering.sh SOURCE_ROOT}"
cd "$root" || exit 2
status=0
# folder | include pattern it must not contain | why
check() {
    local found
    found=$(grep -rnE --include='*.h' --include='*.cpp' "$2" "$1" 2>/dev/null)
    if [ -n "$found" ]; then
        echo "$1 must not include $3:"
        echo "$found"
        status=1
    fi
}
check engine/core '#include "engine/(prefs|physics|anim|render|ui|audio|platform|assets)/' "another engine module"
check engine '#include "game/' "game code"
check engine/ui '#include "engine/render/' "renderer headers (shared plain types live in engine/core)"
check game '#include <(SDL|GLES|EGL|sqlite3|btBulletDynamicsCommon|bullet/)' "platform or third-party engine headers"
exit $status
