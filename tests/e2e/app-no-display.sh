#!/usr/bin/env bash
# The application started where there is no display: --help and --version still answer,
# and a plain start says in one line what is missing instead of aborting.
# usage: app-no-display.sh ORBISIGHT_BINARY
set -uo pipefail
app=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
failed=0
check() {   # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then echo "FAIL: $1: expected [$2], got [$3]"; failed=1; fi
}

for option in --help --version; do
  timeout 20 "$app" "$option" >"$work/out" 2>"$work/err"
  check "$option status" 0 $?
  test -s "$work/out" || { echo "FAIL: $option printed nothing"; failed=1; }
done
check "--version output" "orbisight" "$(cut -d' ' -f1 "$work/out")"

timeout 20 "$app" >"$work/out" 2>"$work/err"
check "plain start status" 1 $?
check "plain start message" "orbisight: no display to show the window on (DISPLAY is not set)" "$(cat "$work/err")"
check "plain start output" "" "$(cat "$work/out")"

# X11 asked for by name needs a display just the same.
QT_QPA_PLATFORM=xcb timeout 20 "$app" >"$work/out" 2>"$work/err"
check "xcb start status" 1 $?
check "xcb start message" "orbisight: no display to show the window on (DISPLAY is not set)" "$(cat "$work/err")"
exit $failed
