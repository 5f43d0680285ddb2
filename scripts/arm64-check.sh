#!/usr/bin/env bash
# Cross-builds the whole project for 64-bit ARM (Debian's aarch64 cross compilers, arm64 libraries through
# multiarch) into build-arm64/, then runs the unit and integration tests under qemu-user. Installs what it
# needs on first use. Not part of CI: a full run takes a while (see the time it prints at the end).
#   scripts/arm64-check.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# The arm64 -dev packages must be the same versions as the native ones (multiarch "same" packages share
# files), so both come from the same archive; jack is pinned to the implementation already installed.
arm64_packages=(
    libsdl2-dev:arm64 libsdl2-mixer-dev:arm64 libjack-dev:arm64 libjack0:arm64
    libgles-dev:arm64 libegl-dev:arm64 libbullet-dev:arm64 libsqlite3-dev:arm64
    libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64
)
tools=(g++-aarch64-linux-gnu qemu-user-static)
missing=()
for p in "${tools[@]}" "${arm64_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "arm64-check: installing ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
        $sudo dpkg --add-architecture arm64
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-arm64 -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake >/dev/null
cmake --build build-arm64 -j"$jobs"
built=$(date +%s)

file build-arm64/inkfist | grep -q "ARM aarch64" || { echo "arm64-check: inkfist is not an arm64 binary" >&2; exit 1; }

# ctest runs every test program through the toolchain's emulator. The render tests need a GL context,
# which software GL under an emulated processor cannot give in useful time: they stay on the native run.
cd build-arm64
ctest -L 'unit|integration' --output-on-failure -j"$jobs" --timeout 900 "$@"
end=$(date +%s)
echo "arm64-check: passed; build $((built - start)) s, tests $((end - built)) s, total $((end - start)) s"
