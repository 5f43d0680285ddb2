#!/usr/bin/env bash
# Checks that every C++ source of the project agrees with .clang-format; prints the files that do not.
# Fast (a dry run, nothing is rewritten); `scripts/format-check.sh --fix` rewrites them in place.
# The layout rules are those of clang-format 14 (Debian 12's); another major version may lay out a few
# constructs differently, so with one the check only warns.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
    echo "format-check: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find app bench engine fuzz game tests -name '*.cpp' -o -name '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
jobs=$(nproc 2>/dev/null || echo 2)
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
    xargs -0 -n 16 -P "$jobs" clang-format --dry-run --Werror 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
[ ${#bad[@]} -eq 0 ] && exit 0
major=$(clang-format --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
printf 'format-check: these files differ from .clang-format (run scripts/format-check.sh --fix):\n' >&2
printf '  %s\n' "${bad[@]}" >&2
if [ "$major" != "14" ]; then
    echo "format-check: clang-format $major is not the version the rules are kept with (14); only a warning" >&2
    exit 0
fi
exit 1
