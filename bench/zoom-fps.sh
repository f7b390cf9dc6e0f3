#!/usr/bin/env bash
# Runs bench/zoom-fps under Xvfb: frames per second during zooms of a 1,000,000-node tree
# and the CPU the window uses while nothing moves.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD:-$root/build}
cmake --build "$build" --target zoom-fps >/dev/null
QT_QPA_PLATFORM=xcb "$root/scripts/with-xvfb" "$build/zoom-fps"
