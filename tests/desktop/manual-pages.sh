#!/usr/bin/env bash
# The manual pages render without a warning and list exactly the options --help lists, each
# once; every option orbisight-scan's help names is one it takes.
# usage: manual-pages.sh GENERATED_DIR ORBISIGHT_SCAN [ORBISIGHT]
set -uo pipefail
dir=$(realpath "$1")
command -v man >/dev/null || { echo "FAIL: man is missing"; exit 1; }
failed=0
fail() { echo "FAIL: $*"; failed=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for program in "${@:2}"; do
  name=$(basename "$program")
  page=$dir/$name.1
  [ -s "$page" ] || { fail "no page $page"; continue; }
  MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" >"$work/text" 2>"$work/warnings"
  [ $? -eq 0 ] || fail "man -l $name.1 failed"
  [ -s "$work/warnings" ] && fail "man -l $name.1 warns: $(cat "$work/warnings")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS; do
    grep -qx "$section" "$work/text" || fail "$name.1 has no $section"
  done
  # An option's entry in the page starts a line of the OPTIONS section, indented by the page.
  sed -n '/^OPTIONS$/,/^[A-Z]/p' "$work/text" | grep -oE '^ {7}--[a-z][a-z-]*' | tr -d ' ' | sort >"$work/page"
  env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C timeout 20 "$program" --help |
    grep -oE '^  --[a-z][a-z-]*' | tr -d ' ' | sort >"$work/help"
  [ -s "$work/help" ] || fail "$name --help lists no options"
  diff -u "$work/help" "$work/page" >"$work/diff" || fail "$name.1 and $name --help differ: $(cat "$work/diff")"
done

# An option named by the help but not taken would be a usage error before --help answers.
scan=$2
touch "$work/empty"
LC_ALL=C "$scan" --help | grep -E '^  --' | while read -r option arg _; do
  value=()
  case $arg in FILE) value=("$work/empty") ;; [A-Z]|[A-Z][A-Z]*) value=(1) ;; esac
  "$scan" "$option" "${value[@]}" --help >/dev/null 2>"$work/err" || echo "$option: $(cat "$work/err")"
done >"$work/refused"
[ -s "$work/refused" ] && fail "orbisight-scan refuses options its help names: $(cat "$work/refused")"
exit $failed
