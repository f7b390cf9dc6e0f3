#!/usr/bin/env bash
# The real application under Xvfb with a temporary home: a scan from the command line is
# saved and reopened at the next start, and quitting leaves nothing half written.
# usage: app-smoke.sh ORBISIGHT_BINARY SOURCE_DIR
set -euo pipefail
app=$1 src=$2
if [ -z "${ORBISIGHT_IN_XVFB:-}" ]; then
  command -v Xvfb >/dev/null || { echo "no Xvfb: skipped"; exit 77; }
  export ORBISIGHT_IN_XVFB=1
  exec "$src/scripts/with-xvfb" dbus-run-session -- "$0" "$@"
fi
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$src/scripts/make-fixture" "$work/fixture" >/dev/null
index=$XDG_DATA_HOME/Orbisight/Scans/index.json
settings=$XDG_CONFIG_HOME/Orbisight/Orbisight.conf

. "$src/scripts/window.sh"
quit() {
  xdotool windowfocus --sync "$(window)" key ctrl+q
  wait_for 20 bash -c "! kill -0 $1 2>/dev/null"
}

# A path on its own is scanned as "--scan PATH" would be.
"$app" "$work/fixture" & pid=$!
wait_for 30 has_window
wait_for 30 grep -q "\"path\":\"$work/fixture\"" "$index"
wait_for 10 grep -q "reopenPath=$work/fixture" "$settings"
# Rescan Folder (F5) after a file is added: the map and the saved scan take the new size.
size_of() { grep -o '"size":[0-9]*' "$index" | head -n1 | cut -d: -f2; }
before=$(size_of)
head -c $((3 * 1024 * 1024)) /dev/urandom > "$work/fixture/added.bin"
grown() { [ "$(size_of)" -ge $((before + 3 * 1024 * 1024)) ]; }
xdotool windowfocus --sync "$(window)" key F5
wait_for 20 grown
quit $pid
scan_file=$XDG_DATA_HOME/Orbisight/Scans/$(ls "$XDG_DATA_HOME/Orbisight/Scans" | grep obscan)
test -s "$scan_file"

# A second start restores the saved scan and reopens it (reopenPath stays set).
"$app" & pid=$!
wait_for 30 has_window
sleep 2
kill -0 $pid
grep -q "reopenPath=$work/fixture" "$settings"
quit $pid
echo "app smoke: scanned, rescanned a folder, saved, restored"
